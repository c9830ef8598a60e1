// uidriver: the UI driver for shell scripts. One subcommand per call; windows
// are named by the handle that a wait-* subcommand printed. Texts are printed
// in UTF-8. Exit code 0 on success, 1 on failure (reason on stderr), 2 on misuse.
#include "Driver.h"

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::wstring>;

void Write(FILE* stream, const std::wstring& text) {
    // The first call only measures the UTF-8 size, and the second fills a string of exactly that
    // size. An empty text gives n = 0, so nothing is written.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), stream);
    // The flush after each write lets a script reading the pipe see the line at once.
    fflush(stream);
}

void Print(const std::wstring& line) { Write(stdout, line + L"\n"); }

// Prints the text that the failing driver call left in LastError and gives exit code 1.
int Failed() {
    Write(stderr, L"uidriver: " + uidriver::LastError() + L"\n");
    return 1;
}

int Usage() {
    Write(stderr,
          L"usage: uidriver <command> [arguments]\n"
          L"  start [--cwd DIR] [--env NAME=VALUE]... -- PROGRAM [ARG]...   prints the process id\n"
          L"  wait-exit PID [TIMEOUT_MS]            prints the exit code\n"
          L"  kill PID\n"
          L"  wait-window PID CAPTION [CLASS] [TIMEOUT_MS]   prints the window handle\n"
          L"  wait-msgbox PID CAPTION [TIMEOUT_MS]  prints the message box handle\n"
          L"  wait-gone HWND [TIMEOUT_MS]\n"
          L"  windows PID                           lists the process's top-level windows\n"
          L"  children HWND                         lists a window's controls\n"
          L"  rect HWND [client]                    prints the window's (or its client area's) screen rectangle: x y width height\n"
          L"  text HWND [ID]                        prints a window's or control's text\n"
          L"  msgbox-text HWND\n"
          L"  state HWND ID                         prints enabled=0|1 visible=0|1\n"
          L"  click HWND ID\n"
          L"  set-text HWND ID TEXT\n"
          L"  answer HWND ok|cancel|yes|no|ID\n"
          L"  syscommand HWND close|about|ID\n"
          L"  file-dialog HWND PATH                 types PATH into an Open/Save As dialog and presses OK\n"
          L"  list-count HWND ID\n"
          L"  list-text HWND ID ITEM [SUBITEM]\n"
          L"  list-select HWND ID ITEM...\n"
          L"  list-selected HWND ID\n"
          L"  list-rclick HWND ID ITEM              right-clicks a list's row\n");
    return 2;
}

// Base 0 accepts decimal, 0x-prefixed hex and 0-prefixed octal, so handles printed by Handle read
// back, and "010" reads as 8. Text that is not a number reads as 0.
long Number(const std::wstring& text) { return std::wcstol(text.c_str(), nullptr, 0); }

// The handle is parsed as an unsigned number with base 0, the same form that Handle prints.
HWND Window(const std::wstring& text) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoul(text.c_str(), nullptr, 0)));
}

std::wstring Handle(HWND window) {
    wchar_t buffer[32];
    swprintf(buffer, 32, L"0x%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
    return buffer;
}

DWORD Timeout(const Args& a, size_t index) {
    // An absent timeout argument falls back to kDefaultTimeout, while an explicit "0" gives a zero
    // timeout.
    return a.size() > index ? static_cast<DWORD>(Number(a[index])) : uidriver::kDefaultTimeout;
}

// Holds the process open only for the span of one call: scripts name processes by id.
struct OpenedProcess : uidriver::Process {
    explicit OpenedProcess(DWORD pid) {
        id = pid;
        // A null handle means the id names no process that can be opened. WaitExit reads that as
        // already ended, and kill treats it as success.
        handle = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
    }
    ~OpenedProcess() { uidriver::Close(*this); }
};

int Start(const Args& a) {
    std::wstring cwd;
    std::vector<std::wstring> env;
    size_t i = 1;
    // Options are read up to "--". An unknown option, or --cwd or --env with no value after it, is
    // misuse.
    for (; i < a.size() && a[i] != L"--"; ++i) {
        if (a[i] == L"--cwd" && i + 1 < a.size()) cwd = a[++i];
        else if (a[i] == L"--env" && i + 1 < a.size()) env.push_back(a[++i]);
        else return Usage();
    }
    // Steps past "--". If nothing follows it, or "--" never came, there is no program and the
    // usage text is shown.
    if (++i >= a.size()) return Usage();
    const std::wstring program = a[i];
    std::wstring tail;
    // Each remaining argument is wrapped in double quotes and joined by spaces, so "a b" and "c"
    // become "a b" "c" on the command line.
    for (++i; i < a.size(); ++i) tail += (tail.empty() ? L"\"" : L" \"") + a[i] + L"\"";
    uidriver::Process process;
    if (!uidriver::Start(program, tail, cwd, env, process)) return Failed();
    Print(std::to_wstring(process.id));
    // Only the id is printed, and the handle is closed at once, because later subcommands reopen
    // the process by that id.
    uidriver::Close(process);
    return 0;
}

int WaitExit(const Args& a) {
    OpenedProcess process(static_cast<DWORD>(Number(a[1])));
    if (!process.handle) {
        Print(L"gone");  // ended before we looked: its exit code is lost
        return 0;
    }
    DWORD code = 0;
    if (!uidriver::WaitExit(process, Timeout(a, 2), &code)) return Failed();
    Print(std::to_wstring(code));
    return 0;
}

// The names map to the standard dialog button ids. Any other word is read as a number, so "6" also
// answers yes.
int ButtonId(const std::wstring& name) {
    if (name == L"ok") return IDOK;
    if (name == L"cancel") return IDCANCEL;
    if (name == L"yes") return IDYES;
    if (name == L"no") return IDNO;
    return static_cast<int>(Number(name));
}

void PrintWindows(const std::vector<uidriver::Child>& windows) {
    // Prints one tab-separated line per window: handle, id, class, visibility, enabled state and
    // text.
    for (const uidriver::Child& w : windows)
        Print(Handle(w.hwnd) + L"\t" + std::to_wstring(w.id) + L"\t" + w.className + L"\t" + (w.visible ? L"visible" : L"hidden") +
              L"\t" + (w.enabled ? L"enabled" : L"disabled") + L"\t" + w.text);
}

int Run(const Args& a) {
    if (a.empty()) return Usage();
    const std::wstring& cmd = a[0];
    const size_t n = a.size();
    // Maps a driver call's bool to exit code 0, or to 1 with the reason printed on stderr.
    auto ok = [](bool done) { return done ? 0 : Failed(); };

    // Each subcommand is matched together with its argument count, so a wrong count falls through
    // to the usage text at the end.
    if (cmd == L"start") return Start(a);
    if (cmd == L"wait-exit" && n >= 2) return WaitExit(a);
    if (cmd == L"kill" && n == 2) {
        OpenedProcess process(static_cast<DWORD>(Number(a[1])));
        // A process that cannot be opened counts as already ended, so kill succeeds without doing
        // anything.
        return process.handle ? ok(uidriver::Kill(process)) : 0;
    }
    if (cmd == L"wait-window" && n >= 3) {
        // An empty class argument means any class, which lets a timeout follow as the fifth
        // argument.
        const wchar_t* cls = n >= 4 && !a[3].empty() ? a[3].c_str() : nullptr;
        HWND w = uidriver::WaitWindow(static_cast<DWORD>(Number(a[1])), a[2], cls, Timeout(a, 4));
        if (!w) return Failed();
        Print(Handle(w));
        return 0;
    }
    if (cmd == L"wait-msgbox" && n >= 3) {
        HWND w = uidriver::WaitMessageBox(static_cast<DWORD>(Number(a[1])), a[2], Timeout(a, 3));
        if (!w) return Failed();
        Print(Handle(w));
        return 0;
    }
    if (cmd == L"wait-gone" && n >= 2) return ok(uidriver::WaitGone(Window(a[1]), Timeout(a, 2)));
    if (cmd == L"windows" && n == 2) {
        PrintWindows(uidriver::TopLevelWindows(static_cast<DWORD>(Number(a[1]))));
        return 0;
    }
    if (cmd == L"children" && n == 2) {
        PrintWindows(uidriver::Children(Window(a[1])));
        return 0;
    }
    if (cmd == L"rect" && (n == 2 || (n == 3 && a[2] == L"client"))) {
        // Without a window manager under Xvfb nothing draws the frame: the client area is what shows.
        HWND w = Window(a[1]);
        RECT r{};
        // For the client area, GetClientRect gives a rectangle with origin 0,0. MapWindowPoints
        // then moves both corners, read as two POINTs, into screen coordinates.
        const bool known = n == 3 ? GetClientRect(w, &r) && MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&r), 2) >= 0
                                  : GetWindowRect(w, &r) != FALSE;
        // A failed query and a handle that is no longer a window are both reported as "no window",
        // with exit code 1.
        if (!known || !IsWindow(w)) {
            Write(stderr, L"uidriver: no window " + a[1] + L"\n");
            return 1;
        }
        // Prints x y width height, so a rectangle from 10,20 to 110,70 prints "10 20 100 50".
        Print(std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " + std::to_wstring(r.right - r.left) + L" " +
              std::to_wstring(r.bottom - r.top));
        return 0;
    }
    if (cmd == L"text" && (n == 2 || n == 3)) {
        HWND w = Window(a[1]);
        // With an ID the control's text is printed, otherwise the window's own. An unknown window
        // or control prints an empty line and still exits 0.
        Print(n == 3 ? uidriver::ItemText(w, static_cast<int>(Number(a[2]))) : uidriver::Text(w));
        return 0;
    }
    if (cmd == L"msgbox-text" && n == 2) {
        Print(uidriver::MessageBoxText(Window(a[1])));
        return 0;
    }
    if (cmd == L"state" && n == 3) {
        HWND w = Window(a[1]);
        const int id = static_cast<int>(Number(a[2]));
        // This check comes first because IsItemEnabled and IsItemVisible both return false for a
        // missing control, which would look like a disabled, hidden one.
        if (!uidriver::ItemExists(w, id)) {
            Write(stderr, L"uidriver: no control " + a[2] + L"\n");
            return 1;
        }
        Print(std::wstring(L"enabled=") + (uidriver::IsItemEnabled(w, id) ? L"1" : L"0") +
              L" visible=" + (uidriver::IsItemVisible(w, id) ? L"1" : L"0"));
        return 0;
    }
    if (cmd == L"click" && n == 3) return ok(uidriver::Click(Window(a[1]), static_cast<int>(Number(a[2]))));
    if (cmd == L"set-text" && n == 4) return ok(uidriver::SetItemText(Window(a[1]), static_cast<int>(Number(a[2])), a[3]));
    if (cmd == L"answer" && n == 3) return ok(uidriver::Answer(Window(a[1]), ButtonId(a[2])));
    if (cmd == L"syscommand" && n == 3) {
        const WPARAM command = a[2] == L"close" ? SC_CLOSE : a[2] == L"about" ? 0x0010 : static_cast<WPARAM>(Number(a[2]));
        return ok(uidriver::SysCommand(Window(a[1]), command));
    }
    if (cmd == L"file-dialog" && n == 3) return ok(uidriver::FillFileDialog(Window(a[1]), a[2]));
    if (cmd == L"list-count" && n == 3) {
        const int count = uidriver::ListCount(Window(a[1]), static_cast<int>(Number(a[2])));
        // ListCount returns -1 on failure and leaves the reason in LastError.
        if (count < 0) return Failed();
        Print(std::to_wstring(count));
        return 0;
    }
    if (cmd == L"list-text" && (n == 4 || n == 5)) {
        const std::wstring text = uidriver::ListItemText(Window(a[1]), static_cast<int>(Number(a[2])),
                                                         static_cast<int>(Number(a[3])), n == 5 ? static_cast<int>(Number(a[4])) : 0);
        // Each run performs one subcommand, so LastError is non-empty here only if this
        // ListItemText call failed. An empty cell with no error prints an empty line.
        if (text.empty() && !uidriver::LastError().empty()) return Failed();
        Print(text);
        return 0;
    }
    if (cmd == L"list-select" && n >= 4) {
        std::vector<int> items;
        // Items are passed in the order given, and ListSelect also gives the first one the focus.
        for (size_t i = 3; i < n; ++i) items.push_back(static_cast<int>(Number(a[i])));
        return ok(uidriver::ListSelect(Window(a[1]), static_cast<int>(Number(a[2])), items));
    }
    // Prints the selected item numbers on one line separated by spaces, such as "0 3". No
    // selection prints an empty line.
    if (cmd == L"list-selected" && n == 3) {
        std::wstring line;
        for (int item : uidriver::ListSelected(Window(a[1]), static_cast<int>(Number(a[2]))))
            line += (line.empty() ? L"" : L" ") + std::to_wstring(item);
        Print(line);
        return 0;
    }
    if (cmd == L"list-rclick" && n == 4) {
        // A real right-click at the row, as a user's hand gives it: the list finds
        // the row by hit testing the click.
        POINT point{};
        // When the row cannot be found, ok(false) prints the reason that ListItemPoint left in
        // LastError.
        if (!uidriver::ListItemPoint(Window(a[1]), static_cast<int>(Number(a[2])), static_cast<int>(Number(a[3])), &point))
            return ok(false);
        return ok(uidriver::MouseClick(point, uidriver::MouseButton::Right));
    }
    return Usage();
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // argv[0], the driver's own path, is dropped so that a[0] is the subcommand.
    Args args(argv + 1, argv + argc);
    return Run(args);
}
