// Loads and frees each DLL we build the way its callers do: the manager takes
// a library for one call and frees it again, thousands of times in a long
// batch. Whatever a DLL keeps per load beyond its unload (a TLS index above
// all: a process has about a thousand) ends such a run.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "StandInControl.h"

namespace {

constexpr int kCycles = 3000;
// Indices the first load may leave behind for good: system libraries that
// stay loaded once pulled in.
constexpr DWORD kSlack = 4;

DWORD LowestFreeTlsIndex() {
    DWORD index = TlsAlloc();
    if (index != TLS_OUT_OF_INDEXES) TlsFree(index);
    return index;
}

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

using WellknownFn = int(WINAPI*)(const char*);
using AllocFn = DWORD(WINAPI*)(DWORD, void**);
using FreeFn = DWORD(WINAPI*)(void*);

// Calls an export that has no lasting effect and shows no window; false when it misbehaves.
using Exercise = bool (*)(HMODULE);

bool AskWellknown(HMODULE module) {
    auto fn = Export<WellknownFn>(module, "IsWellknownUser");
    return fn && fn("Administrator") == 1;
}

bool AllocateBuffer(HMODULE module) {
    auto alloc = Export<AllocFn>(module, "NetApiBufferAllocate");
    auto release = Export<FreeFn>(module, "NetApiBufferFree");
    void* buffer = nullptr;
    return alloc && release && alloc(64, &buffer) == 0 && buffer && release(buffer) == 0;
}

// The file manager and the configuration library only open dialogs: their
// exports are looked up, not called.
bool FindExport(const char* name, HMODULE module) { return GetProcAddress(module, name) != nullptr; }
bool FindFmStart(HMODULE module) { return FindExport("FM_Start", module); }
bool FindCfgStart(HMODULE module) { return FindExport("CFG_Start", module); }

struct Library {
    const char* path;
    Exercise exercise;
};

void PrintTo(const Library& library, std::ostream* out) { *out << library.path; }

const Library kLibraries[] = {
    {PV_FILEMGR_DLL, FindFmStart},
    {STANDIN_OVCLIIF, AskWellknown},
    {STANDIN_OVGINAIF, AskWellknown},
    {PV_CONFIG_DLL, FindCfgStart},
    {PV_NETAPI32_DLL, AllocateBuffer},
};

class DllCycle : public testing::TestWithParam<Library> {
protected:
    void SetUp() override {
        standin_test::ResetStore();
        log_ = standin_test::ProgramDir() + L"dll_cycle.log";
        standin_test::UseLog(log_);
    }
    void TearDown() override {
        standin_test::ResetStore();
        DeleteFileW(log_.c_str());
    }
    std::wstring log_;
};

TEST_P(DllCycle, SurvivesThousandsOfLoads) {
    const std::wstring path = standin_test::WinPath(GetParam().path);
    std::wstring loaded(MAX_PATH, L'\0');

    // The first load may pull in system libraries for good; count from after it.
    HMODULE module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
    loaded.resize(GetModuleFileNameW(module, loaded.data(), MAX_PATH));
    EXPECT_EQ(CompareStringOrdinal(loaded.c_str(), -1, path.c_str(), -1, TRUE), CSTR_EQUAL)
        << "another library of that name was loaded";
    EXPECT_TRUE(GetParam().exercise(module));
    FreeLibrary(module);
    const DWORD baseline = LowestFreeTlsIndex();
    ASSERT_NE(baseline, TLS_OUT_OF_INDEXES);

    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        module = LoadLibraryW(path.c_str());
        ASSERT_NE(module, nullptr) << "cycle " << cycle << ", error " << GetLastError();
        ASSERT_TRUE(GetParam().exercise(module)) << "cycle " << cycle;
        ASSERT_TRUE(FreeLibrary(module)) << "cycle " << cycle;
        // Checked as it goes: a leak fails here long before the runtime aborts the process.
        if (cycle % 100 == 0) {
            ASSERT_LE(LowestFreeTlsIndex(), baseline + kSlack)
                << "TLS indices still taken after " << cycle << " loads and frees (first free index "
                << baseline << " after the first load)";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, DllCycle, testing::ValuesIn(kLibraries),
                         [](const testing::TestParamInfo<Library>& info) {
                             std::string name = info.param.path;
                             name = name.substr(name.find_last_of('/') + 1);
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

} // namespace
