#pragma once
// A small dialog framework: an application object, modal dialogs built from
// resource templates with command and notification routing, string resources
// in the chosen UI language, message boxes captioned with the application name,
// the wait cursor and the status-line helper.
//
// It is compiled twice: Unicode (for the manager) and ANSI (for the file
// manager library), so it speaks TCHAR.
#include <windows.h>
#include <tchar.h>

#include <functional>
#include <string>
#include <vector>

namespace fw {

using String = std::basic_string<TCHAR>;

// The module whose resources and name a deliverable uses: the program itself,
// or the library for a DLL. One per deliverable.
class Module {
public:
    static Module& Current();

    // hinstance: the module that holds the resources (null: the process image).
    void Init(HINSTANCE hinstance);
    HINSTANCE Instance() const { return instance_; }
    // Base name of the module's file, without extension.
    const String& Name() const { return name_; }

    // Resources are looked up in this language (LANG_JAPANESE or LANG_ENGLISH
    // templates and strings), following the thread's UI language choice.
    void SetResourceLanguage(LANGID lang) { language_ = lang; }
    LANGID ResourceLanguage() const { return language_; }

    // The language-specific resource, falling back to any language.
    HRSRC FindRes(LPCTSTR type, LPCTSTR name) const;

    // The string shown when a handler fails with an exception (0: a fixed English text).
    void SetFailureText(UINT stringId) { failureText_ = stringId; }
    UINT FailureText() const { return failureText_; }

private:
    HINSTANCE instance_ = nullptr;
    String name_;
    LANGID language_ = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    UINT failureText_ = 0;
};

// The string resource with this id in the resource language; empty when absent.
String LoadStr(UINT id);

// A message box owned by `owner`, captioned with the module's name.
int ShowMessage(HWND owner, const String& text, UINT type);
int ShowMessage(HWND owner, UINT stringId, UINT type);
// Tells the user that a command failed with an exception (out of memory, most
// likely); never throws itself.
void ReportFailure(HWND owner) noexcept;

// Shows the wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};

// Text of a window or control.
String GetText(HWND window);

// Opens a drop-down list as wide as its longest entry, never narrower than the
// box: an entry that the closed box cuts shows whole in the list.
void FitDroppedWidth(HWND combo);

// A modal dialog from a resource template. Handlers for commands and
// notifications are entries of a table that the derived class fills in its
// constructor; a handler runs on the UI thread and returns when its work is done.
class Dialog {
public:
    explicit Dialog(UINT templateId, HWND parent = nullptr);
    virtual ~Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the dialog modally; IDOK, IDCANCEL, the value given to End, or -1
    // when the template cannot be found or the dialog cannot be created.
    INT_PTR DoModal();
    void End(INT_PTR result);

    HWND Handle() const { return hwnd_; }
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    UINT TemplateId() const { return templateId_; }

    String ItemText(int id) const { return GetText(Item(id)); }
    void SetItemText(int id, const String& text) { SetDlgItemText(hwnd_, id, text.c_str()); }
    void EnableItem(int id, bool enable) { EnableWindow(Item(id), enable ? TRUE : FALSE); }
    bool IsItemEnabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    void FocusItem(int id) { SetFocus(Item(id)); }
    bool IsChecked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
    void SetChecked(int id, bool on) { CheckDlgButton(hwnd_, id, on ? BST_CHECKED : BST_UNCHECKED); }
    // Checks button `index` of the radio group [first, last] (-1: none).
    void SetRadioIndex(int first, int last, int index);

    // Sets a status line and repaints it at once, so that it shows while the
    // command that set it is still running.
    void SetStatus(int id, const String& text);
    void SetStatus(int id, UINT stringId) { SetStatus(id, LoadStr(stringId)); }

    int Message(const String& text, UINT type) { return fw::ShowMessage(hwnd_, text, type); }
    int Message(UINT stringId, UINT type) { return fw::ShowMessage(hwnd_, stringId, type); }

    void CenterOnScreen();
    // Centres the dialog over its owner window, or on the screen when it has none.
    void CenterOverOwner();

protected:
    using Handler = std::function<void()>;
    using NotifyHandler = std::function<LRESULT(NMHDR*)>;

    // Routes WM_COMMAND (id, notification code) to a handler.
    void OnCommand(int id, UINT code, Handler handler);
    void OnClicked(int id, Handler handler) { OnCommand(id, BN_CLICKED, std::move(handler)); }
    // Routes WM_NOTIFY (id, code) to a handler.
    void OnNotify(int id, UINT code, NotifyHandler handler);

    // Return TRUE to let the dialog manager place the focus.
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { End(IDOK); }
    virtual void OnCancel() { End(IDCANCEL); }
    // Any other message; set `handled` to keep the default processing away.
    virtual INT_PTR OnMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);

private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    INT_PTR Dispatch(UINT message, WPARAM wparam, LPARAM lparam);

    struct CommandEntry { int id; UINT code; Handler handler; };
    struct NotifyEntry { int id; UINT code; NotifyHandler handler; };

    UINT templateId_;
    HWND parent_;
    HWND hwnd_ = nullptr;
    std::vector<CommandEntry> commands_;
    std::vector<NotifyEntry> notifies_;
};

} // namespace fw
