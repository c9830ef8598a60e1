#pragma once
// What the unattended run's benchmarks feed it: generated rows, and a logon
// interface in memory whose every call succeeds.
#include "UnattendedRun.h"

#include <cstdint>
#include <string>

namespace credentials::testing {

// `count` rows "i,useri,Secreti,Sales,CORP", CR LF ended.
inline std::string GeneratedRows(std::int64_t count) {
    std::string rows;
    for (std::int64_t i = 1; i <= count; ++i)
        rows += std::to_string(i) + ",user" + std::to_string(i) + ",Secret" + std::to_string(i) + ",Sales,CORP\r\n";
    return rows;
}

// Every call succeeds, but the read-back gives "Secret", which no generated
// row has: with the read-back on, every row runs all steps and fails it.
class ReadBackDiffers final : public PasswordSteps {
public:
    int SetPassword(std::u16string_view, std::u16string_view, std::u16string_view) override { return 0; }
    int GetPassword(std::u16string_view, std::u16string_view, std::u16string& stored) override {
        stored = u"Secret";
        return 0;
    }
    int SetWindowsPassword(std::u16string_view, std::u16string_view, std::u16string_view) override { return 0; }
};

} // namespace credentials::testing
