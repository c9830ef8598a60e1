// The manifest inside the built manager, as the system's loader reads it: an
// activation context made from the executable's RT_MANIFEST resource 1 and
// queried for what Windows acts on (supported versions, execution level, the
// common controls assembly, DPI awareness). A manifest the loader cannot parse
// fails here too.
#include "Driver.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifndef PV_MANAGER_EXE
#error "the build names the manager"
#endif

namespace {

// Formats the GUID with braces and lowercases it, so it matches the lowercase literals in the
// test.
std::wstring GuidText(const GUID& id) {
    wchar_t text[64] = {};
    StringFromGUID2(id, text, 64);
    std::wstring lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::towlower);
    return lower;
}

// Owns an activation context built from the manifest in the executable's resource 1. CreateActCtxW
// returns INVALID_HANDLE_VALUE on failure; ok() reports that, and the destructor skips the release
// in that case.
class ActivationContext {
public:
    explicit ActivationContext(const wchar_t* exe) {
        ACTCTXW request{};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = exe;
        request.lpResourceName = MAKEINTRESOURCEW(1);
        handle_ = CreateActCtxW(&request);
    }
    ~ActivationContext() {
        if (ok()) ReleaseActCtx(handle_);
    }
    ActivationContext(const ActivationContext&) = delete;
    ActivationContext& operator=(const ActivationContext&) = delete;
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

    // Makes two calls: the first, with no buffer, only reports the required size, and the second
    // fills the buffer. Index 0 passes a null subinstance, while a nonzero index is passed by
    // pointer, as the per-assembly query needs. An empty result means there was no data or a query
    // failed.
    std::vector<BYTE> Query(ULONG infoClass, DWORD index = 0) const {
        SIZE_T size = 0;
        QueryActCtxW(0, handle_, index ? &index : nullptr, infoClass, nullptr, 0, &size);
        std::vector<BYTE> data(size);
        if (size == 0 || !QueryActCtxW(0, handle_, index ? &index : nullptr, infoClass, data.data(), size, &size))
            data.clear();
        return data;
    }

    // Supported-version GUIDs. Newer systems add a 64-bit field to each
    // element, which moves the array to an 8-byte boundary: the size tells.
    std::vector<std::wstring> SupportedOs() const {
        const std::vector<BYTE> data = Query(CompatibilityInformationInActivationContext);
        std::vector<std::wstring> ids;
        // Data shorter than the count field leaves nothing to read.
        if (data.size() < sizeof(DWORD)) return ids;
        const DWORD count = *reinterpret_cast<const DWORD*>(data.data());
        size_t offset = sizeof(DWORD), stride = sizeof(GUID) + sizeof(DWORD);
        // Picks the layout from the total size. The older layout takes 4 + count * 20 bytes and
        // the newer one 8 + count * 32. For five GUIDs the newer layout is 168 bytes, so elements
        // start at 8 and sit 32 apart; any other size keeps offset 4 and stride 20.
        if (count && data.size() == 8 + count * 32) offset = 8, stride = 32;
        // The bound check stops before any element that would run past the data.
        for (DWORD i = 0; i < count && offset + i * stride + stride <= data.size(); ++i) {
            const BYTE* element = data.data() + offset + i * stride;
            DWORD type = 0;
            memcpy(&type, element + sizeof(GUID), sizeof type);
            // Only OS-type entries are collected; other compatibility elements are skipped.
            if (type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
                ids.push_back(GuidText(*reinterpret_cast<const GUID*>(element)));
        }
        return ids;
    }

    // The encoded identities of the assemblies the context draws on (the
    // program's own first).
    std::vector<std::wstring> Assemblies() const {
        std::vector<std::wstring> identities;
        const std::vector<BYTE> detail = Query(ActivationContextDetailedInformation);
        if (detail.empty()) return identities;
        const auto* info = reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(detail.data());
        // Assembly indices start at 1 and run to the count reported in the context's detailed
        // information. Each identity is copied using its reported byte length converted to
        // characters, not by looking for a terminator.
        for (DWORD i = 1; i <= info->ulAssemblyCount; ++i) {
            const std::vector<BYTE> data = Query(AssemblyDetailedInformationInActivationContext, i);
            if (data.empty()) continue;
            const auto* assembly = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(data.data());
            identities.emplace_back(assembly->lpAssemblyEncodedAssemblyIdentity,
                                    assembly->ulEncodedAssemblyIdentityLength / sizeof(wchar_t));
        }
        return identities;
    }

    // Reads a manifest setting into a 64-character buffer; a failed query, such as one for an
    // absent setting, returns the marker text "(absent)".
    std::wstring Setting(const wchar_t* name) const {
        wchar_t value[64] = {};
        SIZE_T written = 0;
        if (!QueryActCtxSettingsW(0, handle_, nullptr, name, value, 64, &written)) return L"(absent)";
        return value;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

TEST(ManagerManifest, NamesEverySupportedWindowsRequiresAdministratorAndDrawsOnCommonControls6) {
    const ActivationContext context(uidriver::WindowsPath(PV_MANAGER_EXE).c_str());
    ASSERT_TRUE(context.ok()) << "no manifest the loader accepts, error " << GetLastError();

    const std::vector<std::wstring> expected{
        L"{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
        L"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        L"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        L"{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        L"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    };
    // Both lists are sorted so the comparison ignores the order in which the context reports the
    // GUIDs.
    std::vector<std::wstring> supported = context.SupportedOs();
    std::sort(supported.begin(), supported.end());
    std::vector<std::wstring> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, supported);

    const std::vector<BYTE> level = context.Query(RunlevelInformationInActivationContext);
    // The size is checked before the cast, so a short answer fails the test instead of reading
    // past the buffer.
    ASSERT_GE(level.size(), sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION));
    const auto* runLevel = reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(level.data());
    EXPECT_EQ(ACTCTX_RUN_LEVEL_REQUIRE_ADMIN, runLevel->RunLevel);
    EXPECT_EQ(0u, runLevel->UiAccess);

    const std::vector<std::wstring> assemblies = context.Assemblies();
    // Finds the dependency by a name fragment, because the full identity also carries the version
    // the loader bound.
    const auto commonControls = std::find_if(assemblies.begin(), assemblies.end(), [](const std::wstring& id) {
        return Contains(id, L"Microsoft.Windows.Common-Controls");
    });
    ASSERT_NE(assemblies.end(), commonControls) << "no common controls dependency among "
                                                << testing::PrintToString(assemblies);
    // The loader names the version it bound, the newest 6.0 one it has.
    for (const wchar_t* part : {L"version=\"6.0.", L"processorArchitecture=\"x86\"",
                                L"publicKeyToken=\"6595b64144ccf1df\""})
        EXPECT_TRUE(Contains(*commonControls, part)) << testing::PrintToString(*commonControls) << " lacks " << part;

    EXPECT_EQ(L"true", context.Setting(L"dpiAware"));
}

} // namespace
