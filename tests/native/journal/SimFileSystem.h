#pragma once
// Real files in a scratch directory, with Windows' file attributes simulated
// on top: read-only files refuse writes and removal, and read-only, hidden or
// system files refuse being created over, as they do on Windows. Faults can be
// injected to show that a failed write leaves a journal as it was.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Platform.h"

class SimFileSystem : public FileSystem {
public:
    SimFileSystem();
    ~SimFileSystem() override;

    // The scratch directory, ending in a separator.
    const std::string& Dir() const { return dir_; }

    std::uint32_t GetAttributes(const std::string& path) override;
    bool SetAttributes(const std::string& path, std::uint32_t attributes) override;
    std::FILE* Open(const std::string& path, const char* mode) override;
    bool Replace(const std::string& source, const std::string& target) override;
    bool Remove(const std::string& path) override;

    // Test helpers.
    void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::uint32_t attributes = kAttrAtRest);
    std::vector<std::uint8_t> ReadBytes(const std::string& path) const;
    bool Exists(const std::string& path) const;
    std::vector<std::string> Files() const;  // names in the scratch directory

    // Faults: opens for writing fail; writes fail after so many bytes; reads
    // fail after so many bytes; replacing fails.
    bool failWriteOpens = false;
    long failWritesAfter = -1;
    long failReadsAfter = -1;
    bool failReplace = false;
    int writeOpens = 0;

private:
    std::string dir_;
    std::map<std::string, std::uint32_t> attributes_;
};
