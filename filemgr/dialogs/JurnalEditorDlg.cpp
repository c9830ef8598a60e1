#include "JurnalEditorDlg.h"

#include <cstdio>

#include "JournalText.h"
#include "ModuleState.h"
#include "resource.h"

void CJurnalEditorDlg::Edit(HWND owner) {
    JournalTextRead read;
    {
        fw::WaitCursor wait;
        read = ReadJournalText(*g_fileHandler, JournalKeyboard());
    }
    // A journal shown in part would be written back in part by OK.
    if (!read.ok()) {
        fw::ShowMessage(owner, read.status == JournalReadStatus::TooLarge ? IDS_JOURNAL_TOO_LARGE : IDS_JOURNAL_NOT_READ,
                        MB_OK | MB_ICONWARNING);
        return;
    }
    CJurnalEditorDlg editor(owner, std::move(read.text));
    editor.DoModal();
}

CJurnalEditorDlg::CJurnalEditorDlg(HWND owner, std::string text)
    : fw::Dialog(IDD_EDITOR, owner), text_(std::move(text)) {
    OnClicked(IDC_EDITOR_CONVERT, [this] { OnConvert(); });
}

BOOL CJurnalEditorDlg::OnInitDialog() {
    fw::WaitCursor wait;
    // Journals of a few hundred records make texts past the edit box's default limit.
    SendDlgItemMessageA(Handle(), IDC_EDITOR_TEXT, EM_SETLIMITTEXT, 0, 0);
    if (g_hookHandler->IsMessageKind()) ShowWindow(Item(IDC_EDITOR_CONVERT), SW_SHOW);
    SetItemText(IDC_EDITOR_TEXT, text_);
    text_.clear();
    FocusItem(IDCANCEL);
    return FALSE;
}

void CJurnalEditorDlg::OnOK() {
    fw::WaitCursor wait;
    if (Report(WriteJournalText(*g_fileHandler, ItemText(IDC_EDITOR_TEXT), JournalKeyboard()))) End(IDOK);
}

void CJurnalEditorDlg::OnConvert() {
    if (!g_hookHandler->IsMessageKind()) return;
    fw::WaitCursor wait;
    Report(ConvertMessageTextToInputJournal(*g_fileHandler, ItemText(IDC_EDITOR_TEXT), JournalKeyboard()));
}

bool CJurnalEditorDlg::Report(const JournalWriteResult& result) {
    if (result.ok()) return true;
    // The dialog stays open with the text as typed, so nothing of the edit is lost.
    if (result.status == JournalWriteStatus::LineTooLong) {
        char text[512];
        snprintf(text, sizeof text, fw::LoadStr(IDS_LINE_TOO_LONG).c_str(), result.line);
        Message(text, MB_OK | MB_ICONWARNING);
    } else {
        Message(IDS_JOURNAL_NOT_WRITTEN, MB_OK | MB_ICONWARNING);
    }
    return false;
}
