#pragma once
// What every dialog that takes a user name (or a password) as it is typed
// shares: the rule result shown in the status line, and a refused field emptied
// without its change handler answering the emptying as if it were typed. The
// dialogs keep their own texts and their own reading of the field.
#include "Framework.h"

#include <functional>

class CRuleFieldDialog : public fw::Dialog {
public:
    using fw::Dialog::Dialog;

protected:
    struct RuleTexts {
        UINT ok;         // the prompt for the next step
        UINT empty;      // "Please enter User Name" or the password's prompt
        UINT tooLong;    // "Data is too long.  Try again."
        UINT forbidden;  // "Illegal character set.  Try again."
    };

    // Runs `check` whenever field `id` changes (typed or set), except while
    // the dialog empties it.
    void OnFieldChange(int id, std::function<void()> check);

    // Shows a rule result for field `id` in status line `statusId`: too long
    // and forbidden characters empty the field and take the focus back.
    void ShowRule(int statusId, int id, int result, const RuleTexts& texts);

    // Empties a field quietly: its change handler does not run.
    void ClearItem(int id);

private:
    bool quiet_ = false;
};
