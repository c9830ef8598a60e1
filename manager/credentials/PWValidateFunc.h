#pragma once
// The name and password rules as the dialogs call them, and the state and
// store primitives of a batch password registration.
#include <windows.h>

#include <string>

class CPWValidateFunc {
public:
    virtual ~CPWValidateFunc();

    // Rule results: 0 acceptable, -1 empty, -2 too long, -3 forbidden character.
    static int CheckUserName(const std::wstring& name);
    static int CheckPassword(const std::wstring& password);
    // 1 when the settings ask for the stored password to be read back.
    static int IsVerifyEnabled();
};
