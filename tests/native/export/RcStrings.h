#pragma once
// The string tables of a resource script, read the way the resource compiler
// reads them, so that native tests see the texts the program ships with.
#include <map>
#include <string>

namespace testing_rc {

// The STRINGTABLE entries after "LANGUAGE <primary>, <sub>" in a UTF-8 script.
std::map<unsigned, std::u16string> LoadStringTable(const std::string& path, int primary, int sub);

std::u16string FromUtf8(const std::string& text);
std::string ToUtf8(std::u16string_view text);

} // namespace testing_rc
