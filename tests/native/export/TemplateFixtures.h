#pragma once
// Configurations that the template golden files were made from; the Windows
// tests store the same ones in the real registry.
#include "FakeSettings.h"

namespace testing_export {

inline FakeSettings AllKeysWithValues() {
    FakeSettings s;
    s.version = 12;
    s.keys[u"Parvion\\Gina"] = Values{
        {u"EnableGina", 1u}, {u"EnableDomain", 1u}, {u"EnableWorkgroup", 0u}, {u"EnableRemoveDrive", 1u},
        {u"EnableLogOff", 1u}, {u"AutoStartLogon", 1u}, {u"DisableRegistPassword", 0u},
        {u"SelfRegistPassword", 1u}, {u"DisableWelcomeCAD", 1u}, {u"ActionCAD", 2u}, {u"DialogTimeout", 60u},
        {u"InvalidVerify", 1u}, {u"ProductCode", u"PID_1234"}, {u"ProductName", u"Disk Drive"},
        {u"HubName", u"PID_5678"}, {u"LogSyncPeriod", 5000u}, {u"LogMaxWait", 3u},
        {u"LocalLogFileName", u"gina.log"}, {u"DisableSCProvider", 1u}, {u"UseODBC", 1u},
        {u"ODBCDataSourceName", u"ParvionDSN"}, {u"ODBCUserName", u"odbcuser"},
        {u"ODBCAuthentication", u"s3cret"}, {u"ODBCTimeout", 5u}, {u"UseLocalDB", 1u},
        {u"DBFileName", u"C:\\Parvion\\local.db"}, {u"WellknownUserList", u"Administrator;Guest;svc_backup;"},
    };
    s.keys[u"Parvion\\Plugins"] = Values{
        {u"AutoDetectDevice", 1u}, {u"Directory", u"C:\\Program Files\\Parvion\\Plugins"},
        {u"SelectedVenderCode", 4660u}, {u"VenderCodeList", u"4660;4661;"},
    };
    s.keys[u"Quillet"] = Values{{u"RecMode", 0u}, {u"EnableConfig", 1u}, {u"EnableAuthentication", 0u}};
    s.keys[u"Quillet\\QuilletPlayer"] = Values{
        {u"EnablePlayer", 1u}, {u"TypeDelay", 0u}, {u"MaxDelay", 20u},
        {u"EnableSlider", 0u}, {u"MinRate", 90u}, {u"EnableSelectDevice", 1u},
    };
    s.keys[u"Quillet\\QuilletRecorder"] = Values{{u"EnableRecorder", 0u}, {u"TypeDelay", 1u}, {u"MaxDelay", 100u}};
    s.keys[u"Quillet\\QuilletFileMgr"] = Values{{u"EnableFileMgr", 0u}};
    s.keys[u"Quillet\\QuilletConfig"] = Values{
        {u"EnableSelectStorage", 1u}, {u"EnableFeatures", 0u}, {u"StorageArea", 1u}, {u"CompatibleMode", 1u},
    };
    s.keys[u"Sorbic\\OVCert"] = Values{
        {u"EnableSelectDevice", 1u}, {u"EnableRetry", 0u}, {u"EnableAuth", 1u},
        {u"EnableCache", 0u}, {u"EnableDeleteKey", 1u},
    };
    s.keys[u"Sorbic\\OVCSP"] = Values{{u"EnableAuth", 1u}, {u"EnableCache", 0u}};
    return s;
}

inline FakeSettings OnlyParvionKeys() {
    FakeSettings s;
    s.keys[u"Parvion\\Gina"] = {};
    s.keys[u"Parvion\\Plugins"] = {};
    return s;
}

// Stored values at the edges of what the writer has to cope with.
inline FakeSettings EdgeValues() {
    FakeSettings s;
    s.version = 3;
    s.keys[u"Parvion\\Gina"] = Values{
        {u"EnableGina", 2u},                    // not 1: unchecked
        {u"ActionCAD", 7u},                     // no item has this number
        {u"LocalLogFileName", u""},             // empty reads as the built-in name
        {u"ProductName", u"100% %s %d %%"},     // written as it stands
        {u"DialogTimeout", u"30"},              // wrong type: the default
        {u"LogMaxWait", 0xFFFFFFFFu},           // shown signed
        {u"WellknownUserList", u""},            // an empty list stays empty
    };
    s.keys[u"Parvion\\Plugins"] = {};
    s.keys[u"Quillet"] = Values{{u"RecMode", 2u}};
    for (auto key : {u"Quillet\\QuilletPlayer", u"Quillet\\QuilletRecorder", u"Quillet\\QuilletFileMgr",
                     u"Quillet\\QuilletConfig", u"Sorbic\\OVCert", u"Sorbic\\OVCSP"})
        s.keys[key] = {};
    return s;
}

} // namespace testing_export
