#pragma once
// The administrator list in the registry: values "0", "1", ... of the key
// Software\Oravel\<application name>\AdminUsers under HKEY_LOCAL_MACHINE,
// which the product's installation creates and the manager never does.
// Create one on the stack for one operation; every call opens and closes the
// key, so it always sees the latest writes.
#include "admin/core/AdminList.h"

#include <string>

namespace admin {

// The system ANSI code page, without best-fit look-alikes.
const AnsiCodePage& SystemCodePage();

class RegistryAdminValues final : public AdminValues {
public:
    std::optional<std::u16string> Read(int index) override;
    bool Write(int index, std::u16string_view text) override;
    bool Delete(int index) override;
};

} // namespace admin

class CAdminUserAccess {
public:
    CAdminUserAccess() = default;
    virtual ~CAdminUserAccess() = default;
    CAdminUserAccess(const CAdminUserAccess&) = delete;
    CAdminUserAccess& operator=(const CAdminUserAccess&) = delete;

    // The name of entry `index`; empty when the key or value is missing, the
    // value is not a text, or it decodes to nothing.
    std::wstring ReadAdminEntry(int index);
    // 1 when stored, 0 otherwise (empty name, no exact ANSI form, key missing).
    int WriteAdminEntry(int index, const std::wstring& name);
    // 1 when deleted, 0 otherwise.
    int DeleteAdminEntry(int index);

    // UserPreCheck of the settings key; 1 when the key or value is missing.
    int IsUserPreCheck();
    // EnableSyncPassword of the settings key; 0 when the key or value is missing.
    int IsSyncPassword();

    // The scans over the list: registered test, add, rewrite.
    admin::AdminList& List() { return list_; }

private:
    admin::RegistryAdminValues values_;
    admin::AdminList list_{values_, admin::SystemCodePage()};
};
