// Registry files come from another program or a person: any bytes must give
// either values or an error with its line, and the writers must take any values.
#include "FileSettings.h"
#include "PolicyDefinitions.h"
#include "PolicyTemplate.h"
#include "RegistryFile.h"

#include <cstddef>
#include <cstdint>

namespace {

class NoStrings : public policy::StringTable {
public:
    std::u16string Load(unsigned) override { return u"x"; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    regfile::ParseError error;
    auto registry = regfile::ReadRegistryFile(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!registry) {
        if (error.message.empty()) __builtin_trap();
        return 0;
    }
    policy::FileSettings settings(std::move(*registry));
    NoStrings strings;
    policy::BuildTemplate(settings, strings);
    policy::BuildDefinitions(settings);
    policy::BuildDefinitionResources(settings, strings);
    return 0;
}
