#pragma once
// The well-known user list: user names (or name prefixes) that log on without
// a device, kept by the logon product as one text of names each followed by ";".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wellknown {

// The logon product's own list, in force whenever no list can be read.
inline constexpr std::u16string_view kDefaultList =
    u"Administrator;Guest;IUSR_;IWAM_;VUSR_;SQLDebugger;krbtgt;TsInternetUser;HelpAssistant";

// Longest list text the logon product accepts, terminator not counted.
inline constexpr std::size_t kMaxListChars = 2047;

// Largest stored value the reader takes, in bytes (2049 UTF-16 units): the
// list, its terminator and one unit of slack for a writer that left it off.
inline constexpr std::size_t kMaxValueBytes = 4098;

// The list text of a stored REG_SZ value given as raw little-endian UTF-16
// bytes: the text up to its first NUL. A trailing odd byte is not a unit and
// is dropped.
std::u16string ListFromValueData(const unsigned char* data, std::size_t bytes);

// The names of a list text, in stored order; empty pieces between semicolons
// carry no name.
std::vector<std::u16string> SplitList(std::u16string_view list);

// The stored form of names: each followed by ";".
std::u16string JoinList(const std::vector<std::u16string>& names);

} // namespace wellknown
