// A handler that throws (out of memory, most likely) must not end the program
// that shows the dialog: the framework stops the command at its dispatch
// boundary, says so in a box, and the dialog goes on.
#include "Framework.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>
#include <thread>

namespace {

class ThrowingDlg : public fw::Dialog {
public:
    ThrowingDlg() : fw::Dialog(100) {
        OnClicked(101, [this] {
            ++runs;
            throw std::bad_alloc();
        });
    }
    int runs = 0;

protected:
    BOOL OnInitDialog() override {
        PostMessageA(Handle(), WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0);
        return TRUE;
    }
};

// The first visible window of this process with this caption, within 20 s.
HWND WaitForWindow(const char* caption) {
    for (int i = 0; i < 400; ++i) {
        HWND w = FindWindowA("#32770", caption);
        if (w && IsWindowVisible(w)) return w;
        Sleep(50);
    }
    return nullptr;
}

TEST(DialogDispatch, AnExceptionInAHandlerIsReportedAndTheDialogGoesOn) {
    fw::Module::Current().Init(nullptr);
    std::string boxText;
    std::atomic<bool> answered{false};
    std::thread user([&] {
        HWND box = WaitForWindow(fw::Module::Current().Name().c_str());
        if (!box) return;
        char text[512] = {};
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        boxText = text;
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // The dialog is still there to be closed as usual.
        if (HWND dialog = WaitForWindow("Dispatch test")) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            answered = true;
        }
    });
    ThrowingDlg dialog;
    const INT_PTR result = dialog.DoModal();
    user.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(boxText, "The command could not be completed. Nothing more has been changed.");
}

}  // namespace
