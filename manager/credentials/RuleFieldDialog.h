#pragma once
// What every dialog that takes a user name (or a password) as it is typed
// shares: the rule result shown in the status line while the field is typed,
// and the refusal of an action while a field breaks its rule. A refused text
// stays in its field as typed: emptying it let the keys that followed become
// another name (the tail of the refused one), which an action then used.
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

    // Shows the rule result of a field in status line `statusId` as the
    // field is typed. Too long and forbidden characters keep the text and the
    // caret where they are, so that the keys that follow still add to the
    // refused text and never start a new name.
    void ShowRule(int statusId, int result, const RuleTexts& texts);

    // Before an action: true when field `id` breaks its rule. Then the rule's
    // text is in the status line and the field has the focus with its text
    // selected, so that the next key starts it again.
    bool Refuse(int statusId, int id, int result, const RuleTexts& texts);

    // Empties a field quietly: its change handler does not run.
    void ClearItem(int id);

private:
    bool quiet_ = false;
};
