// Registry export files come from another program: any bytes must be handled.
#include "RegistryFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto sections = regfile::KeySections(std::string_view(reinterpret_cast<const char*>(data), size));
    if (sections) {
        const std::string merged = regfile::MergeExports({*sections, *sections});
        if (!regfile::KeySections(merged)) __builtin_trap();
    }
    return 0;
}
