#pragma once
// The string tables of a UTF-8 resource script, read the way the resource
// compiler reads them, for programs that carry the manager's texts without
// its resources (the command-line writer, the build's shipped definitions).
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rcscript {

// The STRINGTABLE entries after "LANGUAGE <primary>, <sub>"; throws
// std::runtime_error when the script has no such table.
std::map<unsigned, std::u16string> StringTable(std::string_view script, int primary, int sub);

} // namespace rcscript
