/*
 * Test helpers that convert between UTF-8 and UTF-16, throwing on malformed UTF-8, and that read a
 * whole resource script in binary so one language's string table can be parsed from it.
 */
#include "RcStrings.h"

#include "ResourceScript.h"
#include "Utf8.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_rc {

std::u16string FromUtf8(const std::string& text) {
    auto wide = utf8::ToUtf16(text);
    if (!wide) throw std::runtime_error("bad UTF-8");
    return *wide;
}

std::string ToUtf8(std::u16string_view text) {
    return utf8::FromUtf16(text);
}

std::map<unsigned, std::u16string> LoadStringTable(const std::string& path, int primary, int sub) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return rcscript::StringTable(buffer.str(), primary, sub);
}

} // namespace testing_rc
