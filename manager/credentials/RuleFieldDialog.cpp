#include "RuleFieldDialog.h"

#include "Rules.h"

void CRuleFieldDialog::OnFieldChange(int id, std::function<void()> check) {
    OnCommand(id, EN_CHANGE, [this, check = std::move(check)] {
        if (!quiet_) check();
    });
}

void CRuleFieldDialog::ShowRule(int statusId, int id, int result, const RuleTexts& texts) {
    switch (result) {
    case credentials::kRuleOk: SetStatus(statusId, texts.ok); break;
    case credentials::kRuleEmpty: SetStatus(statusId, texts.empty); break;
    case credentials::kRuleTooLong:
    case credentials::kRuleForbidden:
        ClearItem(id);
        SetStatus(statusId, result == credentials::kRuleTooLong ? texts.tooLong : texts.forbidden);
        FocusItem(id);
        break;
    default: break;
    }
}

void CRuleFieldDialog::ClearItem(int id) {
    quiet_ = true;
    SetItemText(id, fw::String());
    quiet_ = false;
}
