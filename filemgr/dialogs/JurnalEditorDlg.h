#pragma once
// Shows the journal handler's current journal as text and writes the edited
// text back; in message-record mode it also converts the text into an
// input-record journal of the same name.
#include "Framework.h"

#include "FileHandler.h"

class CJurnalEditorDlg : public fw::Dialog {
public:
    explicit CJurnalEditorDlg(HWND owner);
    ~CJurnalEditorDlg() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnConvert();
    // True when the journal was written; otherwise the user has been told why.
    bool Report(const JournalWriteResult& result);
    void UseLatinTextFont();

    HFONT textFont_ = nullptr;
};
