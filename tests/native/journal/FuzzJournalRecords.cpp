// A journal file is outside input (it may come from any flash disk): any
// bytes, read with protection on or off, must read and show without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BuiltinLayouts.h"
#include "FileHandler.h"
#include "JournalText.h"

namespace {

// Every journal path opens the fuzzer's bytes, read-only and in memory.
class MemoryFiles : public FileSystem {
public:
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::uint32_t GetAttributes(const std::string&) override { return kAttrAtRest; }
    bool SetAttributes(const std::string&, std::uint32_t) override { std::abort(); }
    std::FILE* Open(const std::string&, const char* mode) override {
        if (mode[0] != 'r' || size == 0) return nullptr;
        return fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    }
    bool Replace(const std::string&, const std::string&) override { std::abort(); }
    bool Remove(const std::string&) override { std::abort(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryFiles files;
    files.data = data;
    files.size = size;
    CHookHandler hook;
    CFileHandler handler(files, hook);
    handler.SetCurrentJournal("C:\\journals\\", "bmFtZQ==");
    for (int protection : {1, 0}) {
        handler.recordProtection = protection;
        for (int kind : {kJournalKindMessage, kJournalKindInput}) {
            hook.journalKind = kind;
            const std::string text = ReadJournalText(handler, size % 2 ? UsLayout() : JapaneseLayout()).text;
            if (text.find('\0') != std::string::npos) std::abort();
        }
        const auto messages = handler.ReadAllMessageRecords().records;
        std::uint32_t n = 0;
        while (handler.ReadMessageRecord(n)) ++n;
        if (n != messages.size() || n != size / MessageRecord::kSize) std::abort();
        const auto inputs = handler.ReadAllInputRecords().records;
        if (inputs.size() != size / InputRecord::kSize) std::abort();
        if (inputs.size() && !(*handler.ReadInputRecord(0) == inputs[0])) std::abort();
    }
    return 0;
}
