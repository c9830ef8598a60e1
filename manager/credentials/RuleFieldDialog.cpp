/*
 * Hooks field change checks that can be silenced, maps rule results to status texts, and refuses
 * actions on fields that break a rule.
 */
#include "RuleFieldDialog.h"

#include "Rules.h"

namespace {

// Only too long and forbidden results block an action; an empty field passes here and is left to
// the caller's own checks.
bool Broken(int result) { return result == credentials::kRuleTooLong || result == credentials::kRuleForbidden; }

} // namespace

void CRuleFieldDialog::OnFieldChange(int id, std::function<void()> check) {
    OnCommand(id, EN_CHANGE, [this, check = std::move(check)] {
        if (!quiet_) check();
    });
}

void CRuleFieldDialog::ShowRule(int statusId, int result, const RuleTexts& texts) {
    switch (result) {
    case credentials::kRuleOk: SetStatus(statusId, texts.ok); break;
    case credentials::kRuleEmpty: SetStatus(statusId, texts.empty); break;
    case credentials::kRuleTooLong: SetStatus(statusId, texts.tooLong); break;
    case credentials::kRuleForbidden: SetStatus(statusId, texts.forbidden); break;
    // Any other result leaves the status line unchanged.
    default: break;
    }
}

bool CRuleFieldDialog::Refuse(int statusId, int id, int result, const RuleTexts& texts) {
    if (!Broken(result)) return false;
    ShowRule(statusId, result, texts);
    FocusItem(id);
    SendMessageW(Item(id), EM_SETSEL, 0, -1);
    return true;
}

void CRuleFieldDialog::ClearItem(int id) {
    quiet_ = true;
    SetItemText(id, fw::String());
    quiet_ = false;
}
