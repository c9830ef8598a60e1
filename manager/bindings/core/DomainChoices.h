#pragma once
// The choice of the "Domain Name" box of the password dialogs, and the local
// rule that tells a local account from a domain account. Portable: the inputs
// come from Windows queries made by the shell.
#include <string>
#include <string_view>
#include <vector>

namespace domain {

struct Environment {
    std::u16string computerName;     // this computer's name
    std::u16string localEntry;       // "<computer name> (this computer)"
    std::u16string lastLogonDomain;  // domain of the last interactive logon, "" when unknown
    std::u16string domainName;       // what the LSA policy names
    bool domainMember = false;
    bool domainController = false;
};

struct Choices {
    std::vector<std::u16string> entries;
    int selected = -1;   // index into entries
    bool enabled = true; // false: the box and its label are disabled
};

// Compares two names without regard to letter case. The shell passes the
// system's own comparison; the default folds ASCII letters only.
using SameText = bool (*)(std::u16string_view a, std::u16string_view b);
bool EqualsNoCaseAscii(std::u16string_view a, std::u16string_view b);

Choices ChooseDomainEntries(const Environment& env, SameText same = EqualsNoCaseAscii);

// True when `domain` begins with `computerName`, letter case ignored.
bool IsLocalDomain(std::u16string_view domain, std::u16string_view computerName,
                   SameText same = EqualsNoCaseAscii);

} // namespace domain
