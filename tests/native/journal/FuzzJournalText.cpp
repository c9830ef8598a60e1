// Edited journal text is outside input: every text must convert without a
// fault, and a refused text must give no records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "BuiltinLayouts.h"
#include "JournalText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The input's length picks the layout, so both are covered at the cost of one.
    for (const KeyboardLayout* layout : {size % 2 ? &UsLayout() : &JapaneseLayout()}) {
        const auto input = TextToInputRecords(text, *layout);
        const auto message = TextToMessageRecords(text, *layout);
        const auto converted = MessageTextToInputRecords(text, *layout);
        if (input.tooLongLine != message.tooLongLine || input.tooLongLine != converted.tooLongLine) std::abort();
        if (input.tooLongLine && (!input.records.empty() || !message.records.empty())) std::abort();
        // What the editor shows next time never holds a NUL, which would cut the edit box's text.
        if (MessageRecordsToText(message.records, *layout).find('\0') != std::string::npos) std::abort();
        if (InputRecordsToText(input.records, *layout).find('\0') != std::string::npos) std::abort();
        if (InputRecordsToText(converted.records, *layout).find('\0') != std::string::npos) std::abort();
    }
    return 0;
}
