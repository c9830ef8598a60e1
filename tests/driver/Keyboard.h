#pragma once
// Real keys for another process's window: SendInput goes the way a user's
// keys go (focus, default buttons, the dialog manager), which posted commands skip.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace uidriver {

// One key pressed and let go: a virtual key, or (`unicode`) a character.
[[nodiscard]] inline bool Stroke(WORD key, bool unicode = false) {
    INPUT input[2] = {};
    for (INPUT& i : input) {
        i.type = INPUT_KEYBOARD;
        (unicode ? i.ki.wScan : i.ki.wVk) = key;
        i.ki.dwFlags = unicode ? KEYEVENTF_UNICODE : 0;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    return SendInput(2, input, sizeof(INPUT)) == 2;
}

// Brings `window` to the front and presses each virtual key in turn; the keys
// queue in order, so a caller waits for one key's effect before the next step's key.
[[nodiscard]] inline bool PressKeys(HWND window, std::initializer_list<WORD> keys) {
    SetForegroundWindow(window);
    for (WORD key : keys)
        if (!Stroke(key)) return false;
    return true;
}

// Presses `key` while `modifier` (VK_SHIFT, VK_CONTROL, ...) is held down.
[[nodiscard]] inline bool PressChord(HWND window, WORD modifier, WORD key) {
    SetForegroundWindow(window);
    INPUT input[4] = {};
    for (INPUT& i : input) i.type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[3].ki.wVk = modifier;
    input[1].ki.wVk = input[2].ki.wVk = key;
    input[2].ki.dwFlags = input[3].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(4, input, sizeof(INPUT)) == 4;
}

// The control id that has the keyboard focus in `dialog`'s thread, 0 when none.
[[nodiscard]] inline int FocusedId(HWND dialog) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || !info.hwndFocus) return 0;
    return GetParent(info.hwndFocus) == dialog ? GetDlgCtrlID(info.hwndFocus) : 0;
}

// Waits until control `id` of `dialog` has the focus; false after `ms`.
[[nodiscard]] inline bool WaitFocus(HWND dialog, int id, DWORD ms = 15000) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (FocusedId(dialog) != id) {
        if (GetTickCount64() > end) return false;
        Sleep(20);
    }
    return true;
}


// Types `text` as a user's keyboard would, one character after the other
// (KEYEVENTF_UNICODE: any character, whatever the keyboard layout).
[[nodiscard]] inline bool TypeText(HWND window, const std::wstring& text) {
    SetForegroundWindow(window);
    for (wchar_t c : text)
        if (!Stroke(static_cast<WORD>(c), true)) return false;
    return true;
}

// The push buttons of `dialog` that show as the default button.
[[nodiscard]] inline std::vector<int> DefaultButtons(HWND dialog) {
    std::vector<int> ids;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(child, cls, 32);
        if (lstrcmpiW(cls, L"Button") == 0 && (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            ids.push_back(GetDlgCtrlID(child));
    }
    return ids;
}

} // namespace uidriver
