/*
 * Extracts one language's string table from a resource script's text. StringTable finds the
 * LANGUAGE statement with the given ids and takes the text between the next BEGIN and the next
 * line starting with END. It matches each line against an id-and-quoted-string pattern and skips
 * lines that don't match. Unescape resolves the quoting before the bytes are converted to UTF-16;
 * an id seen twice keeps its later text.
 */
#include "ResourceScript.h"

#include "Utf8.h"

#include <regex>
#include <sstream>

namespace rcscript {
namespace {

// The escapes the resource compiler resolves inside a quoted string.
std::string Unescape(const std::string& quoted) {
    std::string out;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        // A doubled quote stands for one quote character: He said ""hi"" gives He said "hi".
        if (c == '"' && i + 1 < quoted.size() && quoted[i + 1] == '"') { out += '"'; ++i; continue; }
        if (c == '\\' && i + 1 < quoted.size()) {
            const char n = quoted[++i];
            switch (n) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            // Unknown escapes keep their backslash, so \x stays \x.
            default: out += '\\'; out += n; break;
            }
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

std::map<unsigned, std::u16string> StringTable(std::string_view text, int primary, int sub) {
    const std::string script(text);
    // The trailing \b keeps LANGUAGE 9, 1 from matching LANGUAGE 9, 10.
    const std::regex language("LANGUAGE\\s+" + std::to_string(primary) + "\\s*,\\s*" + std::to_string(sub) + "\\b");
    std::smatch m;
    if (!std::regex_search(script, m, language)) throw std::runtime_error("no such LANGUAGE in the resource script");
    const std::size_t begin = script.find("BEGIN", m.position(0));
    const std::size_t end = script.find("\nEND", begin);
    if (begin == std::string::npos || end == std::string::npos) throw std::runtime_error("no STRINGTABLE block");

    std::map<unsigned, std::u16string> table;
    std::istringstream lines(script.substr(begin + 5, end - begin - 5));
    const std::regex entry("^\\s*(\\d+)\\s*,?\\s*\"((?:[^\"]|\"\")*)\"\\s*$");
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch e;
        if (!std::regex_match(line, e, entry)) continue;
        const auto wide = utf8::ToUtf16(Unescape(e[2]));
        if (!wide) throw std::runtime_error("a string of the resource script is not UTF-8");
        table[std::stoul(e[1])] = *wide;
    }
    return table;
}

} // namespace rcscript
