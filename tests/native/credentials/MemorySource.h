#pragma once
// A user data file held in memory, which a test may change or take away
// between passes, with a small double-byte code page: bytes 0x81-0x9F lead a
// two-byte character whose second byte must be 0x40-0xFC.
#include "UserDataFile.h"

#include <algorithm>
#include <string>

namespace credentials::testing {

class MemorySource final : public UserDataSource {
public:
    explicit MemorySource(std::string contents = {}) : contents(std::move(contents)) {}

    std::string contents;
    bool present = true;
    bool failReading = false;  // every pass ends on a read error after its first chunk
    int opens = 0;

    std::unique_ptr<ByteStream> Open() override {
        if (!present) return nullptr;
        ++opens;
        return std::make_unique<Stream>(contents, failReading);
    }

    bool Decode(std::string_view bytes, std::u16string& text) override {
        bool valid = true;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b >= 0x81 && b <= 0x9F) {
                const bool trail = i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x40
                                   && static_cast<unsigned char>(bytes[i + 1]) <= 0xFC;
                if (!trail) {
                    valid = false;
                    text.push_back(u'\u30FB');
                    continue;
                }
                text.push_back(static_cast<char16_t>(0x4E00 + ((b - 0x81) << 8) + static_cast<unsigned char>(bytes[++i])));
            } else {
                text.push_back(b);
            }
        }
        return valid;
    }

    std::u16string LocalDomain() override { return u"WINPC (this computer)"; }

private:
    class Stream final : public ByteStream {
    public:
        Stream(std::string_view data, bool fail) : data_(data), fail_(fail) {}
        std::size_t Read(char* buffer, std::size_t size) override {
            if (fail_ && served_ > 0) {
                failed_ = true;
                return 0;
            }
            const std::size_t n = std::min(size, data_.size() - at_);
            std::copy_n(data_.data() + at_, n, buffer);
            at_ += n;
            served_ += n;
            return n;
        }
        bool Failed() const override { return failed_; }

    private:
        std::string_view data_;
        bool fail_;
        std::size_t at_ = 0, served_ = 0;
        bool failed_ = false;
    };
};

} // namespace credentials::testing
