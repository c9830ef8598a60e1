// The event log end of the audit trail.
#include "Audit.h"

#include "Framework.h"
#include "ResultCodes.h"

#define SECURITY_WIN32
#include <security.h>

#include <vector>

namespace audit {

namespace {

// The event source that the event ids and categories of AuditEvents.h belong to.
constexpr wchar_t kSourceName[] = L"Parvion Manager";

class CEventLogWriter final : public EventWriter {
public:
    // A failed registration leaves a null handle, and Write then returns false for each event,
    // which the trail remembers.
    CEventLogWriter() : source_(RegisterEventSourceW(nullptr, kSourceName)) {}
    ~CEventLogWriter() override {
        if (source_) DeregisterEventSource(source_);
    }
    CEventLogWriter(const CEventLogWriter&) = delete;
    CEventLogWriter& operator=(const CEventLogWriter&) = delete;

    bool Write(const Event& event) override {
        if (!source_) return false;
        std::vector<LPCWSTR> strings;
        strings.reserve(event.strings.size());
        // char16_t and wchar_t are both UTF-16 on Windows, so the insertion strings are passed
        // without conversion; they stay alive in event for the whole call.
        for (const auto& s : event.strings) strings.push_back(reinterpret_cast<LPCWSTR>(s.c_str()));
        return ReportEventW(source_, static_cast<WORD>(event.type), static_cast<WORD>(event.category), event.id,
                            nullptr, static_cast<WORD>(strings.size()), 0, strings.data(), nullptr)
               != FALSE;
    }

private:
    HANDLE source_;
};

// DOMAIN\user of the process's token; the computer's name stands for the
// domain when Windows cannot say.
std::wstring WindowsAccount() {
    wchar_t name[512];
    ULONG size = 512;
    if (GetUserNameExW(NameSamCompatible, name, &size) && size > 0) return name;
    wchar_t user[257] = L"", computer[MAX_COMPUTERNAME_LENGTH + 1] = L"";
    DWORD userSize = 257, computerSize = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetUserNameW(user, &userSize)) user[0] = L'\0';
    if (!GetComputerNameW(computer, &computerSize)) computer[0] = L'\0';
    return std::wstring(computer) + L"\\" + user;
}

} // namespace

std::u16string U16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

void StartTrail() {
    // One writer for the process, registered on the first call and deregistered at exit; a later
    // call reuses it and sets the account again.
    static CEventLogWriter writer;
    Current().SetWriter(&writer);
    Current().Who().account = U16(WindowsAccount());
}

void Record(const Event& event) { Current().Record(event); }

const Actor& Who() { return Current().Who(); }

void SetAdministrator(const std::wstring& name) { Current().Who().administrator = U16(name); }

// A textId of 0 gives an empty text instead of loading a string.
Result CodeAndText(int code, UINT textId) { return {code, textId ? U16(fw::LoadStr(textId)) : std::u16string()}; }

Result TextOnly(UINT textId) {
    Result result = CodeAndText(0, textId);
    result.hasCode = false;
    return result;
}

Result PasswordCode(int code) { return {code, U16(PasswordResultText(code))}; }

std::wstring FailureNotice() {
    // Gives an empty text unless a write has failed and the notice has not yet been taken.
    return Current().TakeFailureNotice() ? fw::LoadStr(IDS_AUDIT_NOT_WRITTEN) : std::wstring();
}

} // namespace audit
