/*
 * Implements the module object, string and message helpers and the modal dialog runtime declared
 * in Framework.h. Module::Init fills the instance and name that FindRes, LoadStr and the message
 * box captions read, so it must run before any of them. DoModal loads the template through FindRes
 * and passes the Dialog as the creation parameter. Proc stores that pointer at WM_INITDIALOG and
 * hands each message to Dispatch, which looks through the command and notify tables that the
 * derived constructor filled, then the OK and Cancel defaults, then OnMessage. Exceptions from
 * handlers stop in Proc and are reported by ReportFailure.
 */
#include "Framework.h"

#include <shlwapi.h>

#include <algorithm>

namespace fw {

// Built on the first call and shared by every later caller; its fields keep their defaults until
// Init runs.
Module& Module::Current() {
    static Module module;
    return module;
}

void Module::Init(HINSTANCE hinstance) {
    // A null handle falls back to the executable's own handle.
    instance_ = hinstance ? hinstance : GetModuleHandle(nullptr);
    // The spare zeroed element keeps the path terminated even when it fills all MAX_PATH
    // characters.
    TCHAR path[MAX_PATH + 1] = {};
    GetModuleFileName(instance_, path, MAX_PATH);
    const TCHAR* base = path;
    // base moves past every separator, ':' included; for example "C:\Tools\Mgr.exe" leaves
    // "Mgr.exe".
    for (const TCHAR* p = path; *p; ++p)
        if (*p == _T('\\') || *p == _T('/') || *p == _T(':')) base = p + 1;
    name_ = base;
    // Only the last dot is cut, so "Mgr.exe" becomes "Mgr", "a.b.exe" becomes "a.b", and a name
    // with no dot stays whole.
    const auto dot = name_.rfind(_T('.'));
    if (dot != String::npos) name_.erase(dot);
}

HRSRC Module::FindRes(LPCTSTR type, LPCTSTR name) const {
    // Tries the chosen language first, then US English, then plain FindResource; note that
    // FindResource takes the name before the type.
    HRSRC found = FindResourceEx(instance_, type, name, language_);
    if (!found) found = FindResourceEx(instance_, type, name, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (!found) found = FindResource(instance_, name, type);
    return found;
}

String LoadStr(UINT id) {
    // Strings live in blocks of 16 counted UTF-16 strings; block n holds ids 16(n-1) .. 16n-1.
    const Module& module = Module::Current();
    // For example, id 28009 is in block 28009/16+1 = 1751, at index 28009%16 = 9 within it.
    HRSRC res = module.FindRes(RT_STRING, MAKEINTRESOURCE(id / 16 + 1));
    if (!res) return {};
    HGLOBAL data = LoadResource(module.Instance(), res);
    const WCHAR* p = data ? static_cast<const WCHAR*>(LockResource(data)) : nullptr;
    if (!p) return {};
    const WCHAR* end = p + SizeofResource(module.Instance(), res) / sizeof(WCHAR);
    // Each entry is a length word followed by that many characters with no terminator, so an empty
    // entry takes up just one word.
    for (UINT i = 0; i < id % 16 && p < end; ++i) p += 1 + *p;
    // An index past the block's end, or a length that runs past it, gives an empty string rather
    // than a read beyond the resource.
    if (p >= end || p + 1 + *p > end) return {};
    std::wstring wide(p + 1, *p);
#ifdef UNICODE
    return wide;
#else
    // ANSI build: the first call measures the text in the system code page and the second fills
    // it.
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
#endif
}

int ShowMessage(HWND owner, const String& text, UINT type) {
    return ::MessageBox(owner, text.c_str(), Module::Current().Name().c_str(), type);
}

int ShowMessage(HWND owner, UINT stringId, UINT type) {
    return ShowMessage(owner, LoadStr(stringId), type);
}

void ReportFailure(HWND owner) noexcept {
    static const TCHAR kFallback[] = _T("The command could not be completed. Nothing more has been changed.");
    // The catch path calls MessageBox with the static text alone, so it builds no String that
    // could throw again.
    try {
        const UINT id = Module::Current().FailureText();
        const String text = id ? LoadStr(id) : String();
        ShowMessage(owner, text.empty() ? kFallback : text.c_str(), MB_OK | MB_ICONWARNING);
    } catch (...) {
        ::MessageBox(owner, kFallback, nullptr, MB_OK | MB_ICONWARNING);
    }
}

String GetText(HWND window) {
    const int length = GetWindowTextLength(window);
    // The length may be more than GetWindowText copies, so the string is cut to the count it
    // returned; 0 or a failure gives an empty string.
    String text(length + 1, _T('\0'));
    const int copied = GetWindowText(window, text.data(), length + 1);
    text.resize(copied > 0 ? copied : 0);
    return text;
}

void FitDroppedWidth(HWND combo) {
    HDC dc = GetDC(combo);
    // The combo's font is selected so the extents match what the list draws; it is put back before
    // the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(combo, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, i, 0);
        // Empty entries and CB_ERR are skipped.
        if (length <= 0) continue;
        String text(static_cast<size_t>(length) + 1, _T('\0'));
        SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(length), &size);
        if (size.cx > widest) widest = size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(combo, dc);
    // The list's border, the item's margins and a scroll bar for a long list.
    const LONG frame = 2 * GetSystemMetrics(SM_CXEDGE) + 2 * GetSystemMetrics(SM_CXBORDER) + 4 +
                       GetSystemMetrics(SM_CXVSCROLL);
    RECT box{};
    GetWindowRect(combo, &box);
    // Say the widest entry is 180 and the frame is 2*2+2*1+4+17 = 27: the list is then 207 wide,
    // or the box's width if that is larger.
    const LONG width = widest + frame > box.right - box.left ? widest + frame : box.right - box.left;
    SendMessage(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

// ---------------------------------------------------------------- Dialog

Dialog::Dialog(UINT templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

INT_PTR Dialog::DoModal() {
    const Module& module = Module::Current();
    HRSRC res = module.FindRes(RT_DIALOG, MAKEINTRESOURCE(templateId_));
    HGLOBAL data = res ? LoadResource(module.Instance(), res) : nullptr;
    auto* tmpl = data ? static_cast<LPCDLGTEMPLATE>(LockResource(data)) : nullptr;
    if (!tmpl) return -1;
    // this becomes WM_INITDIALOG's lparam, which Proc stores in DWLP_USER.
    return DialogBoxIndirectParam(module.Instance(), tmpl, parent_, &Dialog::Proc, reinterpret_cast<LPARAM>(this));
}

void Dialog::End(INT_PTR result) { EndDialog(hwnd_, result); }

void Dialog::SetRadioIndex(int first, int last, int index) {
    // An index of -1, or any index outside the group, unchecks every button.
    for (int id = first; id <= last; ++id) SetChecked(id, id - first == index);
}

void Dialog::SetStatus(int id, const String& text) {
    HWND control = Item(id);
    SetWindowText(control, text.c_str());
    UpdateWindow(control);
}

void Dialog::CenterOnScreen() {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // Uses the work area, so the taskbar is left out of the centring.
    const int x = work.left + ((work.right - work.left) - (r.right - r.left)) / 2;
    const int y = work.top + ((work.bottom - work.top) - (r.bottom - r.top)) / 2;
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Dialog::CenterOverOwner() {
    HWND owner = GetWindow(hwnd_, GW_OWNER);
    // A hidden or minimised owner gives no useful rectangle, so the dialog centres on the screen
    // instead.
    if (!owner || !IsWindowVisible(owner) || IsIconic(owner)) {
        CenterOnScreen();
        return;
    }
    RECT r{}, over{};
    GetWindowRect(hwnd_, &r);
    GetWindowRect(owner, &over);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfo(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int w = r.right - r.left, h = r.bottom - r.top;
    int x = over.left + ((over.right - over.left) - w) / 2;
    int y = over.top + ((over.bottom - over.top) - h) / 2;
    // A dialog larger than its owner must not lose its title bar off the screen.
    x = (std::max)(static_cast<int>(work.left), (std::min)(x, static_cast<int>(work.right) - w));
    y = (std::max)(static_cast<int>(work.top), (std::min)(y, static_cast<int>(work.bottom) - h));
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Dialog::OnCommand(int id, UINT code, Handler handler) {
    // Dispatch runs the first matching entry, so a second registration for the same id and code
    // never runs.
    commands_.push_back({id, code, std::move(handler)});
}

void Dialog::OnNotify(int id, UINT code, NotifyHandler handler) {
    notifies_.push_back({id, code, std::move(handler)});
}

INT_PTR Dialog::OnMessage(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

INT_PTR CALLBACK Dialog::Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Dialog* self;
    // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find DWLP_USER still 0 and get
    // FALSE.
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lparam);
        self->hwnd_ = hwnd;
        SetWindowLongPtr(hwnd, DWLP_USER, lparam);
    } else {
        self = reinterpret_cast<Dialog*>(GetWindowLongPtr(hwnd, DWLP_USER));
    }
    if (!self) return FALSE;
    // An exception must not unwind through the system's dialog code (it ends
    // the process): the command stops here and the dialog stays usable.
    INT_PTR result = FALSE;
    try {
        result = self->Dispatch(message, wparam, lparam);
    } catch (...) {
        ReportFailure(hwnd);
    }
    // WM_NCDESTROY is the window's last message, so Handle() is null once DoModal has returned.
    if (message == WM_NCDESTROY) self->hwnd_ = nullptr;
    return result;
}

INT_PTR Dialog::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    // Centring runs before OnInitDialog, so a dialog can still move itself there.
    case WM_INITDIALOG:
        // Where Windows programs open their dialogs; a dialog that wants another
        // place moves itself in OnInitDialog.
        CenterOverOwner();
        return OnInitDialog();
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        const UINT code = HIWORD(wparam);
        for (const CommandEntry& entry : commands_) {
            // Both the id and the code must match: an EN_CHANGE from the same control does not run
            // a BN_CLICKED handler.
            if (entry.id == id && entry.code == code) {
                entry.handler();
                return TRUE;
            }
        }
        // These defaults apply only when the table has no entry, so a registered IDOK handler
        // replaces OnOK.
        if (code == BN_CLICKED && id == IDOK) { OnOK(); return TRUE; }
        if (code == BN_CLICKED && id == IDCANCEL) { OnCancel(); return TRUE; }
        break;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lparam);
        for (const NotifyEntry& entry : notifies_) {
            if (entry.id == static_cast<int>(header->idFrom) && entry.code == header->code) {
                // A dialog procedure's return value only says whether the message was handled, so
                // the notification's result goes in DWLP_MSGRESULT.
                SetWindowLongPtr(hwnd_, DWLP_MSGRESULT, entry.handler(header));
                return TRUE;
            }
        }
        break;
    }
    default:
        break;
    }
    // handled starts true, so an override that leaves it alone counts as handling the message;
    // only the base version resets it.
    bool handled = true;
    const INT_PTR result = OnMessage(message, wparam, lparam, handled);
    return handled ? result : FALSE;
}

} // namespace fw
