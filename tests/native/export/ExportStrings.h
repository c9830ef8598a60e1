#pragma once
// The manager's own export strings, as the resource compiler reads them, for
// the template and definition writers under test.
#include "PolicyTemplate.h"
#include "RcStrings.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace testing_export {

class RcStringTable : public policy::StringTable {
public:
    // `primary`: the LANGUAGE of the string table (9 English, 17 Japanese).
    explicit RcStringTable(int primary) : table_(testing_rc::LoadStringTable(PV_EXPORT_RC, primary, 1)) {}
    std::u16string Load(unsigned id) override {
        auto it = table_.find(id);
        return it == table_.end() ? u"<missing " + testing_rc::FromUtf8(std::to_string(id)) + u">" : it->second;
    }

private:
    std::map<unsigned, std::u16string> table_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace testing_export
