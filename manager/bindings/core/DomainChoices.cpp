#include "DomainChoices.h"

namespace domain {

namespace {

char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

} // namespace

bool EqualsNoCaseAscii(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

bool IsLocalDomain(std::u16string_view domain, std::u16string_view computerName, SameText same) {
    return domain.size() >= computerName.size() && same(domain.substr(0, computerName.size()), computerName);
}

Choices ChooseDomainEntries(const Environment& env, SameText same) {
    Choices choices;
    // A domain with no name is no domain: an empty entry would name no account.
    if (!env.domainMember || env.domainName.empty()) {
        choices.entries.push_back(env.localEntry);
        choices.selected = 0;
        choices.enabled = false;
        return choices;
    }
    int preferred = -1;
    // A domain controller has no local accounts of its own to offer.
    if (!env.domainController) {
        choices.entries.push_back(env.localEntry);
        if (same(env.computerName, env.lastLogonDomain)) preferred = 0;
    }
    choices.entries.push_back(env.domainName);
    const int domainIndex = static_cast<int>(choices.entries.size()) - 1;
    if (same(env.domainName, env.lastLogonDomain)) preferred = domainIndex;
    choices.selected = preferred >= 0 ? preferred : domainIndex;
    return choices;
}

} // namespace domain
