#include "RcStrings.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace testing_rc {

std::u16string FromUtf8(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        char32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else { cp = c & 0x07; extra = 3; }
        if (extra && i + extra >= text.size()) throw std::runtime_error("bad UTF-8");
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += 1 + extra;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

namespace {

// The escapes the resource compiler resolves inside a quoted string.
std::string Unescape(const std::string& quoted) {
    std::string out;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '"' && i + 1 < quoted.size() && quoted[i + 1] == '"') { out += '"'; ++i; continue; }
        if (c == '\\' && i + 1 < quoted.size()) {
            const char n = quoted[++i];
            switch (n) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            default: out += '\\'; out += n; break;
            }
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

std::map<unsigned, std::u16string> LoadStringTable(const std::string& path, int primary, int sub) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string script = buffer.str();

    const std::regex language("LANGUAGE\\s+" + std::to_string(primary) + "\\s*,\\s*" + std::to_string(sub) + "\\b");
    std::smatch m;
    if (!std::regex_search(script, m, language)) throw std::runtime_error("no such LANGUAGE in " + path);
    const std::size_t begin = script.find("BEGIN", m.position(0));
    const std::size_t end = script.find("\nEND", begin);
    if (begin == std::string::npos || end == std::string::npos) throw std::runtime_error("no STRINGTABLE block");

    std::map<unsigned, std::u16string> table;
    std::istringstream lines(script.substr(begin + 5, end - begin - 5));
    const std::regex entry("^\\s*(\\d+)\\s*,?\\s*\"((?:[^\"]|\"\")*)\"\\s*$");
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch e;
        if (std::regex_match(line, e, entry)) table[std::stoul(e[1])] = FromUtf8(Unescape(e[2]));
    }
    return table;
}

} // namespace testing_rc
