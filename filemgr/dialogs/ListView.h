#pragma once
// Thin wrappers over the list view messages the file manager's panes use.
#include <windows.h>
#include <commctrl.h>

#include <string>

class ListView {
public:
    explicit ListView(HWND list = nullptr) : list_(list) {}
    HWND Handle() const { return list_; }

    int Count() const { return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)); }
    void DeleteRow(int row) { SendMessageA(list_, LVM_DELETEITEM, row, 0); }
    void DeleteAll() {
        for (int n = Count(); n > 0; --n) DeleteRow(0);
    }
    void InsertRow(int row, const std::string& text) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<char*>(text.c_str());
        SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    // At most 260 bytes, as a row holds a journal name.
    std::string Text(int row) const {
        char buffer[261] = {};
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        SendMessageA(list_, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    // The next selected row after `row` (-1: the first), or -1.
    int NextSelected(int row) const {
        return static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, row, MAKELPARAM(LVNI_SELECTED, 0)));
    }
    // The row at a point of the list's client area, or -1 over empty space.
    int RowAt(POINT point) const {
        LVHITTESTINFO hit{};
        hit.pt = point;
        const int row = static_cast<int>(SendMessageA(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        return row >= 0 && (hit.flags & LVHT_ONITEM) ? row : -1;
    }

    void SwitchToReport() {
        const LONG style = GetWindowLongA(list_, GWL_STYLE);
        SetWindowLongA(list_, GWL_STYLE, (style & ~LVS_TYPEMASK) | LVS_REPORT);
    }
    void SetExtendedStyle(DWORD style) {
        SendMessageA(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, static_cast<WPARAM>(-1), style);
    }
    void InsertColumn(int index, const std::string& text, int width) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char*>(text.c_str());
        column.cx = width;
        SendMessageA(list_, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
    }
    int ClientWidth() const {
        RECT r{};
        GetClientRect(list_, &r);
        return r.right - r.left;
    }

private:
    HWND list_;
};
