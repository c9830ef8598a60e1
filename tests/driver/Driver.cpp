/*
 * Drives another process's windows from outside for the uidriver subcommands. Waiting is done by
 * taking a fresh snapshot of a process's top-level windows every kPoll ms until a deadline. Every
 * synchronous message goes through SendMessageTimeoutW, so a hung target cannot hold the driver
 * indefinitely. Failures return false, null, -1 or an empty result and leave a message in the
 * thread-local g_error, which LastError hands out; the wait failures also list the process's
 * windows. List view messages that carry pointers go through RemoteBuffer, memory allocated inside
 * the list's own process.
 */
#include "Driver.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <map>

namespace uidriver {

namespace {

constexpr DWORD kPoll = 50;          // ms between looks for a window
// How long a synchronous message may wait for its target: a target that is
// merely busy (a loaded machine, a command still running) is waited for as
// long as the tests wait for anything, never given up on sooner.
constexpr UINT kSendTimeout = 15000;  // ms, as long as the tests wait for a window

// Each thread keeps one error text. Every Fail replaces it, and no success path clears it.
thread_local std::wstring g_error;

// Returns false so that bool functions can write "return Fail(...)". Other callers call it and
// then return their own failure value.
bool Fail(std::wstring message) {
    g_error = std::move(message);
    return false;
}

std::wstring Hex(const void* p) {
    wchar_t buffer[32];
    swprintf(buffer, 32, L"0x%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(p)));
    return buffer;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    // An invalid window leaves the zeroed buffer, so it gives an empty class name.
    GetClassNameW(window, name, 256);
    return name;
}

Child Describe(HWND window) {
    Child c{};
    c.hwnd = window;
    // The id is narrowed to 16 bits, so a control whose id reads as -1 is listed as 65535 and IDOK
    // as 1.
    c.id = static_cast<int>(static_cast<WORD>(GetDlgCtrlID(window)));
    c.className = ClassName(window);
    c.text = Text(window);
    c.visible = IsWindowVisible(window) != FALSE;
    c.enabled = IsWindowEnabled(window) != FALSE;
    GetWindowRect(window, &c.rect);
    return c;
}

// "windows of process N: 0x1 #32770 "caption" (hidden); ..." for failure messages.
std::wstring WindowList(DWORD pid) {
    std::wstring list = L"windows of process " + std::to_wstring(pid) + L":";
    const std::vector<Child> windows = TopLevelWindows(pid);
    if (windows.empty()) list += L" none";
    for (const Child& w : windows)
        list += L" [" + Hex(w.hwnd) + L" " + w.className + L" \"" + w.text + L"\"" + (w.visible ? L"" : L" hidden") + L"]";
    DWORD code = 0;
    if (HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
        // GetExitCodeProcess reports STILL_ACTIVE while the process runs, so only a different code
        // is shown as an ended process.
        if (GetExitCodeProcess(p, &code) && code != STILL_ACTIVE) list += L" (process has ended, exit code " + std::to_wstring(code) + L")";
        CloseHandle(p);
    }
    return list;
}

struct EnumState { DWORD pid; std::vector<HWND> found; };

BOOL CALLBACK CollectTopLevel(HWND w, LPARAM lp) {
    auto* state = reinterpret_cast<EnumState*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    // Keeps only windows of the wanted process. Returning TRUE lets EnumWindows go on through
    // every top-level window.
    if (owner == state->pid) state->found.push_back(w);
    return TRUE;
}

std::vector<HWND> TopLevelHandles(DWORD pid) {
    EnumState state{pid, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

template <typename Pred>
HWND FindTopLevel(DWORD pid, Pred pred) {
    // Takes a fresh snapshot on each call, so windows created since the previous poll are seen.
    for (HWND w : TopLevelHandles(pid))
        if (pred(w)) return w;
    return nullptr;
}

template <typename Pred>
HWND WaitTopLevel(DWORD pid, DWORD timeoutMs, const std::wstring& what, Pred pred) {
    // GetTickCount64 does not wrap. The loop looks once before checking the deadline, so a zero
    // timeout still makes one look.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (HWND w = FindTopLevel(pid, pred)) return w;
        if (GetTickCount64() >= deadline) break;
        Sleep(kPoll);
    }
    // The failure text lists the process's windows as they are at the timeout, which shows, for
    // example, a caption that differs from the one awaited.
    Fail(L"no " + what + L" within " + std::to_wstring(timeoutMs) + L" ms; " + WindowList(pid));
    return nullptr;
}

// The environment block of this process with `extra` entries added or replaced,
// sorted by name as Windows expects.
std::vector<wchar_t> EnvironmentBlock(const std::vector<std::wstring>& extra) {
    auto upper = [](std::wstring s) {
        // Upper-casing the keys makes names compare without regard to case, so PATH and Path land
        // on the same map entry.
        for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
        return s;
    };
    std::map<std::wstring, std::wstring> entries;  // upper-case name -> "Name=value"
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
            const std::wstring entry = p;
            const size_t eq = entry.find(L'=', 1);  // "=C:=C:\..." names start with '='
            // An entry without any '=' takes its whole text as the name, since substr with npos
            // runs to the end.
            entries[upper(entry.substr(0, eq))] = entry;
        }
        FreeEnvironmentStringsW(block);
    }
    // Extra entries replace inherited ones of the same name with the spelling and value given. For
    // example, "path=C:\x" replaces an inherited "Path=...".
    for (const std::wstring& entry : extra) entries[upper(entry.substr(0, entry.find(L'=', 1)))] = entry;
    std::vector<wchar_t> result;
    // std::map iterates in key order, so the block comes out sorted by upper-case name. The final
    // extra NUL closes the block.
    for (const auto& [name, entry] : entries) {
        result.insert(result.end(), entry.begin(), entry.end());
        result.push_back(L'\0');
    }
    result.push_back(L'\0');
    return result;
}

// Memory in another process for the list view messages, whose pointers are not marshalled.
class RemoteBuffer {
public:
    RemoteBuffer(HWND window, SIZE_T size) : size_(size) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        // Opening needs VM operation, read and write rights on the list's process. If opening or
        // allocating fails, the object tests false, and callers check that before use.
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer() {
        // The remote allocation is released first, because that call needs the process handle that
        // is closed next.
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    explicit operator bool() const { return address_ != nullptr; }
    BYTE* At(SIZE_T offset) const { return static_cast<BYTE*>(address_) + offset; }
    bool Write(SIZE_T offset, const void* data, SIZE_T size) const {
        // Both accessors refuse a range past the allocated size before touching the other process.
        // With a size of 40, offset 32 with size 16 fails.
        return offset + size <= size_ && WriteProcessMemory(process_, At(offset), data, size, nullptr);
    }
    bool Read(SIZE_T offset, void* data, SIZE_T size) const {
        return offset + size <= size_ && ReadProcessMemory(process_, At(offset), data, size, nullptr);
    }

private:
    SIZE_T size_;
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
};

HWND ListView(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    // The error is set here, so callers only need to return their own failure value.
    if (!list) Fail(L"dialog " + Hex(dialog) + L" has no control " + std::to_wstring(id));
    return list;
}

bool SetItemState(HWND list, int item, UINT state, UINT mask) {
    RemoteBuffer remote(list, sizeof(LVITEMW));
    // LVM_SETITEMSTATE uses only state and stateMask from the item, and an item of -1 applies the
    // state to every item.
    if (!remote) return Fail(L"cannot reach the list view's process");
    LVITEMW lv{};
    lv.stateMask = mask;
    lv.state = state;
    if (!remote.Write(0, &lv, sizeof lv)) return Fail(L"cannot write into the list view's process");
    DWORD_PTR result = 0;
    // Both a send that fails or times out and a zero result from the list count as failure.
    if (!SendMessageTimeoutW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(remote.At(0)),
                             SMTO_NORMAL, kSendTimeout, &result) || !result)
        return Fail(L"LVM_SETITEMSTATE failed for item " + std::to_wstring(item));
    return true;
}

} // namespace

const std::wstring& LastError() { return g_error; }

bool Start(const std::wstring& exe, const std::wstring& args, const std::wstring& workDir,
           const std::vector<std::wstring>& extraEnv, Process& out) {
    // The program path is quoted so that a path with spaces stays one argument. The arguments are
    // appended exactly as given.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!args.empty()) commandLine += L" " + args;
    // CreateProcessW may write into the command line, so it gets a writable copy with its own
    // terminator.
    std::vector<wchar_t> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back(L'\0');
    std::vector<wchar_t> env = EnvironmentBlock(extraEnv);

    // The program gets NUL as its standard streams and inherits nothing else:
    // under Wine a child otherwise keeps our output pipe open, and a script
    // reading our output would wait for the program to end.
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        HANDLE h = GetStdHandle(which);
        // Clearing the inherit flag on our own standard handles keeps them out of the child, even
        // though handle inheritance is switched on below for NUL.
        if (h && h != INVALID_HANDLE_VALUE) SetHandleInformation(h, HANDLE_FLAG_INHERIT, 0);
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // NUL is opened as inheritable so that the child can receive it through STARTF_USESTDHANDLES.
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nul;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(exe.c_str(), mutableLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT, env.data(),
                                        workDir.empty() ? nullptr : workDir.c_str(), &si, &pi);
    // The error is saved at once, so the CloseHandle below cannot replace the last error before it
    // is reported.
    const DWORD error = GetLastError();
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (!started) return Fail(L"cannot start " + exe + L" (error " + std::to_wstring(error) + L")");
    // The thread handle is not needed. The process handle goes to the caller, who releases it with
    // Close.
    CloseHandle(pi.hThread);
    out.handle = pi.hProcess;
    out.id = pi.dwProcessId;
    return true;
}

void Close(Process& process) {
    if (process.handle) CloseHandle(process.handle);
    // Resetting the Process keeps the closed handle from being used or closed again through this
    // object.
    process = Process{};
}

bool WaitExit(const Process& process, DWORD timeoutMs, DWORD* exitCode) {
    // Any result other than WAIT_OBJECT_0, whether a timeout or a failure, is reported together
    // with the process's windows.
    if (WaitForSingleObject(process.handle, timeoutMs) != WAIT_OBJECT_0)
        return Fail(L"process " + std::to_wstring(process.id) + L" still runs after " + std::to_wstring(timeoutMs) +
                    L" ms; " + WindowList(process.id));
    DWORD code = 0;
    GetExitCodeProcess(process.handle, &code);
    // exitCode may be null when the caller only needs to know that the process ended.
    if (exitCode) *exitCode = code;
    return true;
}

bool Kill(const Process& process) {
    // A process that has already ended counts as killed.
    if (WaitForSingleObject(process.handle, 0) == WAIT_OBJECT_0) return true;
    if (!TerminateProcess(process.handle, 1)) return Fail(L"cannot end process " + std::to_wstring(process.id));
    // TerminateProcess only starts the ending, so the call waits up to kDefaultTimeout for the
    // process to be gone.
    return WaitForSingleObject(process.handle, kDefaultTimeout) == WAIT_OBJECT_0 ||
           Fail(L"process " + std::to_wstring(process.id) + L" did not end after TerminateProcess");
}

HWND WaitWindow(DWORD pid, const std::wstring& caption, const wchar_t* className, DWORD timeoutMs) {
    std::wstring what = L"visible window \"" + caption + L"\"";
    if (className) what += L" of class " + std::wstring(className);
    return WaitTopLevel(pid, timeoutMs, what, [&](HWND w) {
        // Matches a visible window whose text equals the caption exactly. A null className accepts
        // any class.
        return IsWindowVisible(w) && Text(w) == caption && (!className || ClassName(w) == className);
    });
}

HWND WaitMessageBox(DWORD pid, const std::wstring& caption, DWORD timeoutMs) {
    return WaitTopLevel(pid, timeoutMs, L"message box \"" + caption + L"\"", [&](HWND w) {
        // #32770 is the dialog class. Requiring the message text control separates a message box
        // from another dialog with the same caption.
        return IsWindowVisible(w) && ClassName(w) == L"#32770" && Text(w) == caption &&
               GetDlgItem(w, kMessageBoxTextId) != nullptr;
    });
}

bool WaitGone(HWND window, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // Polls until the handle is no longer a window. A handle that never was a window returns true
    // at once.
    while (IsWindow(window)) {
        if (GetTickCount64() >= deadline)
            return Fail(L"window " + Hex(window) + L" \"" + Text(window) + L"\" still exists after " +
                        std::to_wstring(timeoutMs) + L" ms");
        Sleep(kPoll);
    }
    return true;
}

std::wstring Text(HWND window) {
    if (!window) return {};
    DWORD_PTR length = 0;
    // A window that does not answer within kSendTimeout, or that is invalid, gives empty text.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kSendTimeout, &length)) return {};
    // Room for length characters plus the terminator that WM_GETTEXT writes.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                             kSendTimeout, &copied))
        return {};
    // The copied count can differ from the announced length, so the smaller of the two is kept.
    // Length 5 with 3 copied keeps 3 characters.
    text.resize(std::min<size_t>(copied, length));
    return text;
}

std::wstring ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }

std::wstring MessageBoxText(HWND box) { return ItemText(box, kMessageBoxTextId); }

bool IsItemEnabled(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    // A missing control counts as disabled.
    return item && IsWindowEnabled(item);
}

bool IsItemVisible(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item && IsWindowVisible(item);
}

bool ItemExists(HWND dialog, int id) { return GetDlgItem(dialog, id) != nullptr; }

std::vector<Child> Children(HWND window) {
    std::vector<Child> children;
    // Lists only direct children, in GetWindow order; their own children are not listed.
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(Describe(c));
    return children;
}

std::vector<Child> TopLevelWindows(DWORD pid) {
    std::vector<Child> windows;
    for (HWND w : TopLevelHandles(pid)) windows.push_back(Describe(w));
    return windows;
}

bool Click(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // WM_COMMAND with BN_CLICKED is posted to the dialog, so the call returns before the dialog
    // handles it. A command that opens a modal window therefore cannot block the driver.
    if (!PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)))
        return Fail(L"cannot post to window " + Hex(dialog));
    return true;
}

bool SetItemText(HWND dialog, int id, const std::wstring& text) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return Fail(L"window " + Hex(dialog) + L" has no control " + std::to_wstring(id));
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                             kSendTimeout, &result) || !result)
        return Fail(L"WM_SETTEXT failed on control " + std::to_wstring(id));
    return true;
}

bool Answer(HWND box, int buttonId) {
    // The button must exist and be visible before it is clicked.
    if (!IsItemVisible(box, buttonId))
        return Fail(L"message box \"" + MessageBoxText(box) + L"\" has no button " + std::to_wstring(buttonId));
    return Click(box, buttonId);
}

std::vector<int> MessageBoxButtons(HWND box) {
    std::vector<int> ids;
    // Scans the standard ids from IDOK through IDCONTINUE and keeps the visible Button controls,
    // in id order.
    for (int id = IDOK; id <= IDCONTINUE; ++id)
        if (IsItemVisible(box, id) && ClassName(GetDlgItem(box, id)) == L"Button") ids.push_back(id);
    return ids;
}

bool MessageBoxHasIcon(HWND box) {
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // Only visible static controls with the SS_ICON style are asked. A control counts only if
        // it actually returns an icon.
        if (!IsWindowVisible(c) || ClassName(c) != L"Static" ||
            (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
            continue;
        DWORD_PTR icon = 0;
        if (SendMessageTimeoutW(c, STM_GETICON, 0, 0, SMTO_NORMAL, kSendTimeout, &icon) && icon) return true;
    }
    return false;
}

bool SysCommand(HWND window, WPARAM command) {
    // Posted like Click, so the call does not wait for the command to run.
    if (!PostMessageW(window, WM_SYSCOMMAND, command, 0)) return Fail(L"cannot post to window " + Hex(window));
    return true;
}

bool FillFileDialog(HWND dialog, const std::wstring& path) {
    // The file-name field: ComboBoxEx32 (id 1148) > ComboBox > Edit.
    HWND comboEx = GetDlgItem(dialog, 1148);
    HWND combo = comboEx ? FindWindowExW(comboEx, nullptr, L"ComboBox", nullptr) : nullptr;
    HWND edit = combo ? FindWindowExW(combo, nullptr, L"Edit", nullptr) : nullptr;
    // Falls back to the first Edit directly under the outer combo or under the dialog when the
    // nested chain is absent.
    if (!edit) edit = FindWindowExW(comboEx ? comboEx : dialog, nullptr, L"Edit", nullptr);
    if (!edit) return Fail(L"file dialog " + Hex(dialog) + L" has no file name field");
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_NORMAL,
                             kSendTimeout, &result))
        return Fail(L"cannot set the file name");
    // Click posts, so the dialog may still be open when this returns.
    return Click(dialog, IDOK);
}

int ListCount(HWND dialog, int id) {
    HWND list = ListView(dialog, id);
    if (!list) return -1;
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, kSendTimeout, &count)) {
        Fail(L"LVM_GETITEMCOUNT failed");
        return -1;
    }
    return static_cast<int>(count);
}

std::wstring ListItemText(HWND dialog, int id, int item, int subItem) {
    HWND list = ListView(dialog, id);
    if (!list) return {};
    constexpr int kChars = 1024;
    // One allocation holds the LVITEMW followed by room for 1024 characters. pszText points into
    // that remote part, so the list writes the text there.
    RemoteBuffer remote(list, sizeof(LVITEMW) + kChars * sizeof(wchar_t));
    if (!remote) {
        Fail(L"cannot reach the list view's process");
        return {};
    }
    LVITEMW lv{};
    lv.iSubItem = subItem;
    lv.cchTextMax = kChars;
    lv.pszText = reinterpret_cast<LPWSTR>(remote.At(sizeof(LVITEMW)));
    DWORD_PTR length = 0;
    // The whole 2048 bytes after the item are copied back, whatever length the list returns.
    wchar_t text[kChars] = {};
    if (!remote.Write(0, &lv, sizeof lv) ||
        !SendMessageTimeoutW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(remote.At(0)),
                             SMTO_NORMAL, kSendTimeout, &length) ||
        !remote.Read(sizeof(LVITEMW), text, sizeof text)) {
        Fail(L"cannot read item " + std::to_wstring(item) + L" of the list view");
        return {};
    }
    // Ensures termination even when the remote buffer comes back full.
    text[kChars - 1] = L'\0';
    return text;
}

bool ListSelect(HWND dialog, int id, const std::vector<int>& items) {
    HWND list = ListView(dialog, id);
    if (!list) return false;
    // First clears selection and focus on every item (item -1), so only the given items end up
    // selected. An empty list of items leaves nothing selected.
    if (!SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED)) return false;
    for (size_t i = 0; i < items.size(); ++i) {
        const UINT state = i == 0 ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED;
        if (!SetItemState(list, items[i], state, state)) return false;
    }
    return true;
}

std::vector<int> ListSelected(HWND dialog, int id) {
    std::vector<int> selected;
    HWND list = ListView(dialog, id);
    if (!list) return selected;
    if (ClassName(list) == L"ComboBox") {
        // A combo box has one selection at most, and no list view messages.
        DWORD_PTR current = 0;
        // CB_GETCURSEL gives -1 when nothing is selected, and that adds no item.
        if (!SendMessageTimeoutW(list, CB_GETCURSEL, 0, 0, SMTO_NORMAL, kSendTimeout, &current))
            Fail(L"CB_GETCURSEL failed");
        else if (static_cast<int>(current) >= 0)
            selected.push_back(static_cast<int>(current));
        return selected;
    }
    // LVM_GETNEXTITEM from -1 finds the first selected item, and after that the next one past
    // item. A result not greater than item, such as -1, ends the loop, so it cannot repeat
    // forever.
    for (int item = -1;;) {
        DWORD_PTR next = 0;
        if (!SendMessageTimeoutW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_SELECTED, SMTO_NORMAL,
                                 kSendTimeout, &next) || static_cast<int>(next) <= item)
            break;
        item = static_cast<int>(next);
        selected.push_back(item);
    }
    return selected;
}

bool ListItemPoint(HWND dialog, int id, int item, POINT* point) {
    HWND list = ListView(dialog, id);
    if (!list) return false;
    RemoteBuffer remote(list, sizeof(RECT));
    RECT rect{};
    // LVM_GETITEMRECT reads the wanted part of the item from rect.left, and LVIR_LABEL asks for
    // the label area.
    rect.left = LVIR_LABEL;
    DWORD_PTR ok = 0;
    // Unlike the other sends, this one uses SMTO_ABORTIFHUNG, so it gives up early on a target
    // that is already hung.
    if (!remote || !remote.Write(0, &rect, sizeof rect) ||
        !SendMessageTimeoutW(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(remote.At(0)),
                             SMTO_ABORTIFHUNG, kSendTimeout, &ok) ||
        !ok || !remote.Read(0, &rect, sizeof rect))
        return Fail(L"cannot find item " + std::to_wstring(item) + L" of the list view");
    // Takes the middle of the label, so a rectangle 4,20,84,36 gives 44,28. The point is converted
    // from the list's client coordinates to screen coordinates for SendInput.
    POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    if (!ClientToScreen(list, &middle)) return Fail(L"cannot place the list view on the screen");
    *point = middle;
    return true;
}

bool MouseClick(POINT point, MouseButton button, int clicks) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // Below two pixels the divisor width - 1 or height - 1 would be 0.
    if (width < 2 || height < 2) return Fail(L"no screen to click on");
    std::vector<INPUT> inputs;
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Absolute coordinates span 0..65535 across the screen, and adding half the divisor rounds to
    // the nearest value. With a width of 1024, x 0 maps to 0 and x 1023 maps to 65535.
    move.mi.dx = static_cast<LONG>((point.x * 65535LL + (width - 1) / 2) / (width - 1));
    move.mi.dy = static_cast<LONG>((point.y * 65535LL + (height - 1) / 2) / (height - 1));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs.push_back(move);
    // Each click adds a button-down and a button-up event after the single move, and all of them
    // go out in one SendInput batch.
    for (int i = 0; i < clicks; ++i) {
        for (DWORD flags : {button == MouseButton::Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN,
                            button == MouseButton::Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP}) {
            INPUT press{};
            press.type = INPUT_MOUSE;
            press.mi.dwFlags = flags;
            inputs.push_back(press);
        }
    }
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // SendInput returns how many events it inserted, and anything fewer than the whole batch
    // counts as failure.
    if (sent != inputs.size()) return Fail(L"SendInput sent " + std::to_wstring(sent) + L" of the mouse events");
    return true;
}

std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (file == INVALID_HANDLE_VALUE) return bytes;
    // Reads in 64 KiB blocks until ReadFile fails or returns 0 bytes at the end of the file.
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

std::wstring WindowsPath(const std::wstring& path) {
    // Only paths starting with '/' are converted, by prefixing Z: and turning slashes into
    // backslashes. For example, /tmp/a.txt becomes Z:\tmp\a.txt.
    if (path.empty() || path[0] != L'/') return path;
    std::wstring result = L"Z:" + path;
    std::replace(result.begin(), result.end(), L'/', L'\\');
    return result;
}

} // namespace uidriver
