#include "PWValidateFunc.h"

#include "SystemText.h"
#include "shell/Settings.h"

CPWValidateFunc::~CPWValidateFunc() = default;

int CPWValidateFunc::CheckUserName(const std::wstring& name) {
    return credentials::CheckUserName(credentials::View(name), credentials::SystemText());
}

int CPWValidateFunc::CheckPassword(const std::wstring& password) {
    return credentials::CheckPassword(credentials::View(password), credentials::SystemText());
}

int CPWValidateFunc::IsVerifyEnabled() { return ReadAppSetting(L"EnableVerify", 0) == 1 ? 1 : 0; }
