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

CJurnalEditorDlg::~CJurnalEditorDlg() {
    if (textFont_) DeleteObject(textFont_);
}

// The journal text is ASCII and full of underscores (INPUT_MOUSE ...). Japanese
// UI fonts draw the underscore below their line, where the next line paints
// over it, and a user who retypes such a line types other words: under a
// Japanese dialog font the text gets a Latin font of the same size.
void CJurnalEditorDlg::UseLatinTextFont() {
    HWND edit = Item(IDC_EDITOR_TEXT);
    const HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0));
    LOGFONTA font{};
    if (!GetObjectA(dialogFont, sizeof font, &font)) return;
    // The character set of the face the font really got, not the one asked for.
    HDC dc = GetDC(edit);
    const HGDIOBJ old = SelectObject(dc, dialogFont);
    const int charset = GetTextCharset(dc);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    if (charset != SHIFTJIS_CHARSET) return;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynA(font.lfFaceName, "Courier New", LF_FACESIZE);
    textFont_ = CreateFontIndirectA(&font);
    if (textFont_) SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(textFont_), FALSE);
}

BOOL CJurnalEditorDlg::OnInitDialog() {
    fw::WaitCursor wait;
    // Journals of a few hundred records make texts past the edit box's default limit.
    SendDlgItemMessageA(Handle(), IDC_EDITOR_TEXT, EM_SETLIMITTEXT, 0, 0);
    UseLatinTextFont();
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
