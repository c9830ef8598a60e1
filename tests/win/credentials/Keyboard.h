#pragma once
// Real keys for another process's window: SendInput goes the way a user's
// keys go (focus, default buttons, the dialog manager), which posted commands skip.
#include <windows.h>

#include <initializer_list>

namespace credtest {

// Brings `window` to the front and presses each virtual key in turn; the keys
// queue in order, so a caller waits for one key's effect before the next step's key.
inline bool PressKeys(HWND window, std::initializer_list<WORD> keys) {
    SetForegroundWindow(window);
    for (WORD key : keys) {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_KEYBOARD;
        input[0].ki.wVk = input[1].ki.wVk = key;
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
        if (SendInput(2, input, sizeof(INPUT)) != 2) return false;
    }
    return true;
}

// The control id that has the keyboard focus in `dialog`'s thread, 0 when none.
inline int FocusedId(HWND dialog) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || !info.hwndFocus) return 0;
    return GetParent(info.hwndFocus) == dialog ? GetDlgCtrlID(info.hwndFocus) : 0;
}

// Waits until control `id` of `dialog` has the focus; false after `ms`.
inline bool WaitFocus(HWND dialog, int id, DWORD ms = 15000) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (FocusedId(dialog) != id) {
        if (GetTickCount64() > end) return false;
        Sleep(20);
    }
    return true;
}

} // namespace credtest
