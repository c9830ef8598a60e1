#pragma once
// Shows the journal handler's current journal as text and writes the edited
// text back; in message-record mode it also converts the text into an
// input-record journal of the same name.
#include "Framework.h"

#include <string>

#include "FileHandler.h"

class CJurnalEditorDlg : public fw::Dialog {
public:
    // Reads the current journal and edits it; a journal that cannot be read
    // whole is not opened, the user is told why (in a box owned by `owner`).
    static void Edit(HWND owner);
    ~CJurnalEditorDlg() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CJurnalEditorDlg(HWND owner, std::string text);
    void OnConvert();
    // True when the journal was written; otherwise the user has been told why.
    bool Report(const JournalWriteResult& result);
    void UseLatinTextFont();

    HFONT textFont_ = nullptr;
    std::string text_;  // as read, until it is shown
};
