#pragma once
// Drives another process's windows from outside, the way a user would: find
// its dialogs and message boxes, read and set control texts, press buttons.
// Everything that waits takes a timeout; a failed call leaves a description of
// what went wrong (and which windows the process had) in LastError(). Every
// result is to be checked (the compiler refuses a call that drops one); a
// cleanup that may fail casts it to void.
#include <windows.h>

#include <string>
#include <vector>

namespace uidriver {

constexpr DWORD kDefaultTimeout = 10000;  // ms
constexpr int kMessageBoxTextId = 0xFFFF;

// Why the last call of this thread failed.
[[nodiscard]] const std::wstring& LastError();

struct Process {
    HANDLE handle = nullptr;
    DWORD id = 0;
};

// Starts `exe` with `args` (already quoted as one command-line tail). `workDir`
// may be empty (the caller's); `extraEnv` entries "NAME=value" are added to, or
// replace, the caller's environment. Close the handle with Close().
[[nodiscard]] bool Start(const std::wstring& exe, const std::wstring& args, const std::wstring& workDir,
           const std::vector<std::wstring>& extraEnv, Process& out);
void Close(Process& process);

// Waits until the process ends; false on timeout. The exit code goes to `exitCode` when given.
[[nodiscard]] bool WaitExit(const Process& process, DWORD timeoutMs, DWORD* exitCode = nullptr);
// Ends the process (exit code 1) and waits for it to be gone.
[[nodiscard]] bool Kill(const Process& process);

// A visible top-level window of process `pid` with exactly this caption (and
// window class when `className` is not null), or null after `timeoutMs`.
[[nodiscard]] HWND WaitWindow(DWORD pid, const std::wstring& caption, const wchar_t* className, DWORD timeoutMs = kDefaultTimeout);
// A message box of process `pid`: a visible "#32770" window with this caption
// (the application name) that holds the message text control.
[[nodiscard]] HWND WaitMessageBox(DWORD pid, const std::wstring& caption, DWORD timeoutMs = kDefaultTimeout);
// Waits until `window` has been destroyed; false on timeout.
[[nodiscard]] bool WaitGone(HWND window, DWORD timeoutMs = kDefaultTimeout);

// The text of a window (WM_GETTEXT, marshalled across processes for every window class).
[[nodiscard]] std::wstring Text(HWND window);
// The text of the dialog's control `id`; empty when the control does not exist.
[[nodiscard]] std::wstring ItemText(HWND dialog, int id);
[[nodiscard]] std::wstring MessageBoxText(HWND box);
[[nodiscard]] bool IsItemEnabled(HWND dialog, int id);
[[nodiscard]] bool IsItemVisible(HWND dialog, int id);
[[nodiscard]] bool ItemExists(HWND dialog, int id);

struct Child {
    HWND hwnd;
    int id;
    std::wstring className;
    std::wstring text;
    bool visible;
    bool enabled;
    RECT rect;  // screen coordinates
};
// Direct children of `window`, in z-order (for controls without an id of their own, such as group boxes).
[[nodiscard]] std::vector<Child> Children(HWND window);
// Top-level windows of process `pid`, visible or not (for diagnostics).
[[nodiscard]] std::vector<Child> TopLevelWindows(DWORD pid);

// Presses button `id` of `dialog` (WM_COMMAND/BN_CLICKED posted to the dialog,
// so the call returns while the command runs). It reaches hidden and disabled
// buttons too, as a command message does: check the state first where a user's
// click is meant.
[[nodiscard]] bool Click(HWND dialog, int id);
// Sets the text of control `id`; an edit control reports EN_CHANGE to the dialog.
[[nodiscard]] bool SetItemText(HWND dialog, int id, const std::wstring& text);
// Answers a message box with one of its buttons (IDOK, IDYES, IDNO, ...).
[[nodiscard]] bool Answer(HWND box, int buttonId);
// Visible standard buttons (IDOK ... IDCONTINUE) of a message box, in id order.
[[nodiscard]] std::vector<int> MessageBoxButtons(HWND box);
// Whether a message box shows an icon (a visible icon control that holds one).
[[nodiscard]] bool MessageBoxHasIcon(HWND box);
// Posts WM_SYSCOMMAND (SC_CLOSE, or an item that the program added to its system menu).
[[nodiscard]] bool SysCommand(HWND window, WPARAM command);

// Types `path` into the file-name field of an Open or Save As dialog and presses its OK button.
[[nodiscard]] bool FillFileDialog(HWND dialog, const std::wstring& path);

// List views (report style) of another process.
[[nodiscard]] int ListCount(HWND dialog, int id);
[[nodiscard]] std::wstring ListItemText(HWND dialog, int id, int item, int subItem = 0);
// Selects exactly the given items and focuses the first.
[[nodiscard]] bool ListSelect(HWND dialog, int id, const std::vector<int>& items);
[[nodiscard]] std::vector<int> ListSelected(HWND dialog, int id);
// The screen point in the middle of item `item`'s label.
[[nodiscard]] bool ListItemPoint(HWND dialog, int id, int item, POINT* point);

// Real mouse input, as a user's hand gives it (SendInput): the pointer moves to
// `point` (screen coordinates) and the button is clicked `clicks` times in a
// row, so that the window under the pointer sees what it would see from a user:
// hit testing, activation, double clicks.
enum class MouseButton { Left, Right };
[[nodiscard]] bool MouseClick(POINT point, MouseButton button, int clicks = 1);

// A file's bytes; empty when it cannot be opened. The file is shared for
// writing and deletion while it is read, so that a test polling a file never
// makes the program under test fail to replace it.
[[nodiscard]] std::string ReadBytes(const std::wstring& path);

// "Z:\..." for an absolute Unix path (Wine maps Z: to /); other paths unchanged.
[[nodiscard]] std::wstring WindowsPath(const std::wstring& path);

} // namespace uidriver
