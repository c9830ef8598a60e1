#pragma once
// The two-pane journal file manager: the user's local journal cache on the
// left, the flash disk on the right.
#include "Framework.h"
#include "ListView.h"

#include <string>
#include <vector>

class CQuilletAdminFileMgrDlg : public fw::Dialog {
public:
    explicit CQuilletAdminFileMgrDlg(HWND owner);

protected:
    BOOL OnInitDialog() override;
    INT_PTR OnMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

private:
    struct Pane {
        bool local;
        int listId;
        int statusId;
        UINT readyText;
        UINT failureText;
        UINT deleteAllQuestion;
        UINT copyAllQuestion;
        ListView list;
        std::string directory;  // as last filled; empty while unknown
        // The file title of each row, in row order. A row's text is only what
        // the list shows: in another code page it does not give the name back.
        std::vector<std::string> titles;
    };

    Pane& Other(const Pane& pane) { return &pane == &local_ ? flash_ : local_; }
    int FillDirectory(Pane& pane);

    void ListPane(Pane& pane);
    // False when the journal's file is there but cannot be removed; the row then stays.
    bool DeleteRow(Pane& pane, int row);
    void DeleteAll(Pane& pane);
    void CopyRow(Pane& from, int row);
    void CopySelected(Pane& from);
    void CopyAll(Pane& from);
    void OpenEditor(Pane& pane, int row);
    // Actions on the row that was clicked: nothing on empty space.
    LRESULT OnDoubleClick(Pane& pane, NMHDR* header);
    LRESULT OnRightClick(Pane& pane, NMHDR* header);
    static int ClickedRow(const Pane& pane, NMHDR* header);
    // The keyboard's ways to the same actions: Delete deletes, Shift+F10 and
    // the context-menu key open the editor, on the selected row.
    LRESULT OnListKey(Pane& pane, NMHDR* header);
    void OpenEditorOnSelected(Pane& pane);
    Pane* PaneOf(HWND window);

    bool NoFlashDisk();
    int Ask(UINT text, UINT caption, UINT type);
    void PlaceFromSettings();
    void SavePlacement();

    HICON copyToFlashIcon_ = nullptr;
    HICON copyToLocalIcon_ = nullptr;
    Pane local_;
    Pane flash_;
};
