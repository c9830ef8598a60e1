/*
 * Holds the fixed tables both exports are built from, and the helpers that turn a settings source
 * into the values shown. Policies lists each policy with its registry subkey and parts. Categories
 * groups those policies by index ranges into that list. Strings gives display keys a resource id
 * or a literal text. The part builders fill the Part aggregate in field order and leave the fields
 * their kind does not use at zero or empty. CurrentNumber, CurrentText and StringText read through
 * a SettingsKey or SettingsSource, so the same tables serve this machine, a registry file or the
 * defaults.
 */
#include "PolicyTable.h"

#include <initializer_list>

namespace policy {
namespace {

// Fields follow the Part aggregate: key, kind, value name, commented, fallback. The definitions
// writers skip a commented part entirely.
Part Check(std::u16string_view key, std::u16string_view value, std::uint32_t fallback, bool commented = false) {
    return {key, Kind::CheckBox, value, commented, fallback};
}

// min, max and step bound the spin box; a stored number outside min..max is shown as the nearer
// bound, so DialogTimeout stored as 500 shows 120.
Part Spin(std::u16string_view key, std::u16string_view value, int min, int max, int step, std::uint32_t fallback,
          bool commented = false) {
    return {key, Kind::Spin, value, commented, fallback, min, max, step};
}

// A Number carries no bounds, so the definitions allow any value from 0 to 4294967295.
Part Number(std::u16string_view key, std::u16string_view value, std::uint32_t fallback) {
    return {key, Kind::Number, value, false, fallback};
}

// Each item maps a string key to the number stored; the definitions mark as default the item whose
// number equals the stored one, and none if no item matches.
Part DropDown(std::u16string_view key, std::u16string_view value, std::uint32_t fallback, std::vector<Item> items) {
    return {key, Kind::DropDown, value, false, fallback, 0, 0, 0, std::move(items)};
}

// textFallback is used when the value is missing or refused; textFrom picks how CurrentText treats
// it, Stored unless given.
Part Text(std::u16string_view key, std::u16string_view value, bool commented = false,
          std::u16string_view fallback = u"", TextFrom from = TextFrom::Stored) {
    return {key, Kind::Text, value, commented, 0, 0, 0, 0, {}, fallback, from};
}

// kVersionKey is both the category key under Oravel and a string entry whose text StringText
// builds from the template version instead of loading it.
constexpr std::u16string_view kVersionKey = u"ParvionManager";
constexpr std::u16string_view kVersionPrefix = u"Parvion Manager ver. 5.0.11.0.";

} // namespace

const std::vector<Policy>& Policies() {
    // Order matters: Categories address policies by position. Part keys must be unique, as they
    // serve as element and string ids. Value names may repeat across subkeys, as EnableAuth does
    // under OVCert and OVCSP, or differ from the key, as ODBCDataSourceName does for
    // DataSourceName.
    static const std::vector<Policy> policies = {
        {u"ParvionConfig", u"Parvion\\Gina", {
            Check(u"EnableGina", u"EnableGina", 0),
            Check(u"EnableDomain", u"EnableDomain", 0),
            Check(u"EnableWorkgroup", u"EnableWorkgroup", 0),
            Check(u"EnableRemoveDrive", u"EnableRemoveDrive", 0),
            Check(u"EnableLogOff", u"EnableLogOff", 0),
            Check(u"AutoStartLogon", u"AutoStartLogon", 0),
            Check(u"DisableRegistPassword", u"DisableRegistPassword", 0),
            Check(u"SelfRegistPassword", u"SelfRegistPassword", 0),
            Check(u"DisableWelcomeCAD", u"DisableWelcomeCAD", 0),
            DropDown(u"ActionCAD", u"ActionCAD", 0, {
                {u"ActionCAD_DropDownList_OSdefault", u"\t", 0},
                {u"ActionCAD_DropDownList_Invalid", u"\t\t", 1},
                {u"ActionCAD_DropDownList_Lock", u"\t\t\t", 2},
                {u"ActionCAD_DropDownList_Logoff", u"\t\t", 3},
                {u"ActionCAD_DropDownList_Reboot", u"\t\t", 4},
            }),
            Spin(u"DialogTimeout", u"DialogTimeout", 0, 120, 1, 120),
            Check(u"InvalidVerify", u"InvalidVerify", 0),
            Text(u"ProductCode", u"ProductCode"),
            Text(u"ProductName", u"ProductName"),
            Text(u"HubName", u"HubName"),
            Spin(u"LogSyncPeriod", u"LogSyncPeriod", 1000, 60000, 1000, 30000, true),
            Spin(u"LogMaxWait", u"LogMaxWait", 1, 10, 1, 2, true),
            Text(u"LocalLogFileName", u"LocalLogFileName", true, u"parvion.log", TextFrom::StoredNonEmpty),
            Check(u"DisableSCProvider", u"DisableSCProvider", 0),
            Check(u"UseODBC", u"UseODBC", 0),
            Text(u"DataSourceName", u"ODBCDataSourceName"),
            Text(u"UserName", u"ODBCUserName"),
            Text(u"Authentication", u"ODBCAuthentication"),
            Spin(u"ConnectionTimeout", u"ODBCTimeout", 0, 15, 1, 1, true),
            Check(u"UseLocalDB", u"UseLocalDB", 0),
            Text(u"DBFileName", u"DBFileName"),
            Text(u"WellknownUserList", u"WellknownUserList", false, u"", TextFrom::WellKnownList),
        }},
        {u"ParvionPlugin", u"Parvion\\Plugins", {
            Check(u"AutoDetectDevice", u"AutoDetectDevice", 0),
            Text(u"Directory", u"Directory", true),
            Number(u"SelectedVenderCode", u"SelectedVenderCode", 0),
            Text(u"VenderCodeList", u"VenderCodeList"),
        }},
        {u"QuilletAdminConfig", u"Quillet", {
            Check(u"RecMode", u"RecMode", 1, true),
            Check(u"EnableConfig", u"EnableConfig", 1),
            Check(u"EnableAuthentication", u"EnableAuthentication", 1),
        }},
        {u"QuilletPlayer", u"Quillet\\QuilletPlayer", {
            Check(u"EnablePlayer", u"EnablePlayer", 1),
            Check(u"TypeDelay", u"TypeDelay", 1),
            Spin(u"MaxDelay", u"MaxDelay", 0, 64, 1, 40),
            Check(u"EnableSlider", u"EnableSlider", 1),
            Spin(u"MinRate", u"MinRate", 75, 100, 1, 75),
            Check(u"EnableSelectDevice", u"EnableSelectDevice", 1),
        }},
        {u"QuilletRecorder", u"Quillet\\QuilletRecorder", {
            Check(u"EnableRecorder", u"EnableRecorder", 1),
            Check(u"TestTypeDelay", u"TypeDelay", 1),
            Spin(u"TestMaxDelay", u"MaxDelay", 0, 255, 1, 200),
        }},
        {u"QuilletFileMgr", u"Quillet\\QuilletFileMgr", {
            Check(u"EnableFileMgr", u"EnableFileMgr", 1),
        }},
        {u"QuilletConfig", u"Quillet\\QuilletConfig", {
            Check(u"EnableSelectStorage", u"EnableSelectStorage", 1),
            Check(u"EnableFeatures", u"EnableFeatures", 1),
            DropDown(u"StorageArea", u"StorageArea", 0, {
                {u"StorageArea_DropDownList_Local", u"\t", 0},
                {u"StorageArea_DropDownList_Flash", u"\t", 1},
            }),
            Check(u"CompatibleMode", u"CompatibleMode", 0),
        }},
        {u"OVCert", u"Sorbic\\OVCert", {
            Check(u"OVCert_EnableSelectDevice", u"EnableSelectDevice", 0),
            Check(u"OVCert_EnableRetry", u"EnableRetry", 1),
            Check(u"OVCert_EnableAuth", u"EnableAuth", 0),
            Check(u"OVCert_EnableCache", u"EnableCache", 1),
            Check(u"OVCert_EnableDeleteKey", u"EnableDeleteKey", 0),
        }},
        {u"OVCSP", u"Sorbic\\OVCSP", {
            Check(u"OVCSP_EnableAuth", u"EnableAuth", 0),
            Check(u"OVCSP_EnableCache", u"EnableCache", 1),
        }},
    };
    return policies;
}

const std::vector<StringEntry>& Strings() {
    // Built once by the lambda on the first call. Each part key written to the definitions needs
    // an entry here, since the resources writer looks labels up with at(), which throws for a
    // missing key.
    static const std::vector<StringEntry> strings = [] {
        std::vector<StringEntry> s = {
            {u"Oravel", 0, u"Oravel"},
            {kVersionKey},
            {u"ParvionConfig", 0, u"Parvion"},
            {u"ParvionConfig_Explain", 254},
        };
        // run gives the listed keys consecutive ids from first: run(255, ...) numbers its fifteen
        // keys 255 to 269, ending with ActionCAD_DropDownList_Reboot.
        auto run = [&s](unsigned first, std::initializer_list<std::u16string_view> keys) {
            for (auto key : keys) s.push_back({key, first++});
        };
        run(255, {u"EnableGina", u"EnableDomain", u"EnableWorkgroup", u"EnableRemoveDrive", u"EnableLogOff",
                  u"AutoStartLogon", u"DisableRegistPassword", u"SelfRegistPassword", u"DisableWelcomeCAD",
                  u"ActionCAD", u"ActionCAD_DropDownList_OSdefault", u"ActionCAD_DropDownList_Invalid",
                  u"ActionCAD_DropDownList_Lock", u"ActionCAD_DropDownList_Logoff", u"ActionCAD_DropDownList_Reboot"});
        // Ten keys, numbered 270 to 279; the next run starts at 281, and the ODBC keys take their
        // own separate ids.
        run(270, {u"DialogTimeout", u"InvalidVerify", u"ProductCode", u"ProductName", u"HubName", u"LogSyncPeriod",
                  u"LogMaxWait", u"LocalLogFileName", u"DisableSCProvider", u"WellknownUserList"});
        run(281, {u"DBFileName"});
        run(146, {u"UseLocalDB"});
        run(184, {u"UseODBC"});
        run(328, {u"DataSourceName", u"UserName", u"Authentication", u"ConnectionTimeout"});
        // Entries pushed with id 0 use their literal text instead of a loaded string.
        s.push_back({u"ParvionPlugin", 0, u"Parvion Plugin"});
        run(282, {u"ParvionPlugin_Explain", u"AutoDetectDevice", u"Directory", u"SelectedVenderCode",
                  u"VenderCodeList"});
        s.push_back({u"Quillet", 0, u"Quillet"});
        run(287, {u"QuilletAdminConfig", u"QuilletAdminConfig_Explain", u"RecMode", u"EnableConfig",
                  u"EnableAuthentication"});
        run(292, {u"QuilletPlayer", u"QuilletPlayer_Explain", u"EnablePlayer", u"TypeDelay", u"MaxDelay",
                  u"EnableSlider", u"MinRate", u"EnableSelectDevice"});
        run(300, {u"QuilletRecorder", u"QuilletRecorder_Explain", u"EnableRecorder", u"TestTypeDelay",
                  u"TestMaxDelay"});
        run(305, {u"QuilletFileMgr", u"QuilletFileMgr_Explain", u"EnableFileMgr"});
        run(308, {u"QuilletConfig", u"QuilletConfig_Explain", u"EnableSelectStorage", u"EnableFeatures",
                  u"StorageArea", u"StorageArea_DropDownList_Local"});
        s.push_back({u"StorageArea_DropDownList_Flash", 0, u"Flash Disk"});
        run(314, {u"CompatibleMode"});
        s.push_back({u"Sorbic", 0, u"Sorbic"});
        run(316, {u"OVCert", u"OVCert_Explain", u"OVCert_EnableSelectDevice", u"OVCert_EnableRetry",
                  u"OVCert_EnableAuth", u"OVCert_EnableCache", u"OVCert_EnableDeleteKey"});
        run(323, {u"OVCSP", u"OVCSP_Explain", u"OVCSP_EnableAuth", u"OVCSP_EnableCache"});
        return s;
    }();
    return strings;
}

const std::vector<Category>& Categories() {
    // Each entry is key, parent, first policy index and policy count: ParvionManager covers
    // Policies()[0] and [1], Quillet [2] to [6], Sorbic [7] and [8]; Oravel holds none and has no
    // parent.
    static const std::vector<Category> categories = {
        {u"Oravel", u"", 0, 0},
        {u"ParvionManager", u"Oravel", 0, 2},
        {u"Quillet", u"ParvionManager", 2, 5},
        {u"Sorbic", u"ParvionManager", 7, 2},
    };
    return categories;
}

std::u16string Decimal(std::int64_t number) {
    // std::to_string gives ASCII digits and a minus sign, widened one char at a time: -1 becomes
    // u"-1".
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string StringText(const StringEntry& entry, SettingsSource& settings, StringTable& strings) {
    // Registry numbers are shown as the signed 32-bit values the editor shows.
    if (entry.key == kVersionKey)
        return std::u16string(kVersionPrefix) + Decimal(static_cast<std::int32_t>(settings.TemplateVersion()));
    // An id of 0 means the entry has literal text; the version entry has neither and is handled
    // above.
    if (entry.id != 0) return strings.Load(entry.id);
    return std::u16string(entry.literal);
}

// ReadDword returns the fallback for a missing or refused value, so the defaults export
// DialogTimeout as 120 and EnablePlayer as 1.
std::uint32_t CurrentNumber(const Part& part, SettingsKey& key) { return key.ReadDword(part.value, part.fallback); }

std::u16string CurrentText(const Part& part, SettingsKey& key, SettingsSource& settings) {
    switch (part.textFrom) {
    case TextFrom::Stored: return key.ReadText(part.value, part.textFallback);
    case TextFrom::StoredNonEmpty: {
        std::u16string text = key.ReadText(part.value, part.textFallback);
        // Only this case turns an empty stored text into the fallback: an empty LocalLogFileName
        // gives parvion.log.
        return text.empty() ? std::u16string(part.textFallback) : text;
    }
    // The well-known list ignores the part's key and value name and comes from the settings source
    // as a whole.
    case TextFrom::WellKnownList: return settings.WellKnownUsers();
    }
    return {};
}

std::size_t MaxTextLength(const Part& part) {
    // The logon product reads its list into 2048 characters; every other text
    // is a registry text of at most 260.
    return part.textFrom == TextFrom::WellKnownList ? 2048 : 260;
}

} // namespace policy
