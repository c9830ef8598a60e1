// Where the framework opens a dialog: centred over its owner, on the screen when
// it has none, and never with its title bar off the screen. And how wide it
// opens a drop-down list: wide enough for its longest entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Framework.h"

namespace {

// The manager's version information dialog, which asks for no placement of its own.
class ProbeDlg : public fw::Dialog {
public:
    // Template 100 is looked up in the module that SetUpTestSuite hands to fw::Module; the owner
    // passed here is what the tests expect the dialog to be centred over, and nullptr means the
    // work area.
    explicit ProbeDlg(HWND owner) : fw::Dialog(100, owner) {}
    // Screen rectangle of the dialog as it stands when OnInitDialog runs; Open reads it after
    // DoModal has returned.
    RECT placed{};

protected:
    // The rectangle is taken before anything else can move the window, so the tests only pass if
    // the framework has placed the dialog by this point; End(IDOK) closes it at once, so DoModal
    // returns without any input.
    BOOL OnInitDialog() override {
        GetWindowRect(Handle(), &placed);
        End(IDOK);
        return TRUE;
    }
};

// A visible popup with a caption at the given screen rectangle, destroyed with the object; the
// system STATIC class needs no registration of its own.
struct Owner {
    HWND hwnd;
    explicit Owner(RECT r) {
        // CreateWindowExW takes a size, so the rectangle becomes width and height: {40, 30, 740,
        // 530} gives 700 by 500 at (40, 30).
        hwnd = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE | WS_CAPTION, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    }
    ~Owner() { DestroyWindow(hwnd); }
};

RECT WorkArea() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// The integer midpoint rounds down, so each test allows one pixel: 40 and 740 give 390.
int CentreX(const RECT& r) { return (r.left + r.right) / 2; }
int CentreY(const RECT& r) { return (r.top + r.bottom) / 2; }

class Placement : public ::testing::Test {
protected:
    // This runs once before any test; every DoModal in the suite needs the manager's resources, so
    // a load failure stops the suite here.
    static void SetUpTestSuite() {
        HMODULE manager = LoadLibraryExW(PV_MANAGER_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(manager, nullptr);
        fw::Module::Current().Init(manager);
    }

    // If the dialog were never created, DoModal would not return IDOK and placed would stay an
    // all-zero rectangle.
    RECT Open(HWND owner) {
        ProbeDlg dlg(owner);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return dlg.placed;
    }
};

TEST_F(Placement, CentredOverItsOwner) {
    Owner owner({40, 30, 740, 530});
    RECT ownerRect{};
    GetWindowRect(owner.hwnd, &ownerRect);
    const RECT placed = Open(owner.hwnd);
    EXPECT_NEAR(CentreX(placed), CentreX(ownerRect), 1);
    EXPECT_NEAR(CentreY(placed), CentreY(ownerRect), 1);
}

TEST_F(Placement, CentredOnTheScreenWithoutOwner) {
    const RECT placed = Open(nullptr);
    const RECT work = WorkArea();
    EXPECT_NEAR(CentreX(placed), CentreX(work), 1);
    EXPECT_NEAR(CentreY(placed), CentreY(work), 1);
}

// The owner is 45 by 35 and sticks 5 pixels past the top-left of the work area, so centring a
// larger dialog over it would push the dialog's top-left off the screen; only the left and top
// edges are checked, which keeps the title bar reachable.
TEST_F(Placement, StaysOnTheScreenOverASmallOwnerAtItsEdge) {
    const RECT work = WorkArea();
    Owner owner({work.left - 5, work.top - 5, work.left + 40, work.top + 30});
    const RECT placed = Open(owner.hwnd);
    EXPECT_GE(placed.left, work.left);
    EXPECT_GE(placed.top, work.top);
}

// A drop-down list opens as wide as its longest entry, and never narrower than its box.
TEST(DroppedWidth, FitsTheLongestEntry) {
    struct Case {
        std::vector<const wchar_t*> entries;
        bool widerThanTheBox;
    };
    // The box is 100 pixels wide. An empty list and two short entries must leave the drop-down at
    // the box's width, and a long entry must widen it.
    const Case cases[] = {
        {{}, false},
        {{L"VM", L"CORP"}, false},
        {{L"VM", L"WORKSTATION-0042 (this computer)", L"CORP"}, true},
        {{L"A-DOMAIN-NAME-OF-FIFTEEN", L"svc_backup_with_a_long_account_name_of_sixty_four_characters_xx"}, true},
    };
    for (const Case& c : cases) {
        Owner owner({40, 30, 440, 330});
        HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10,
                                     100, 120, owner.hwnd, nullptr, nullptr, nullptr);
        ASSERT_NE(combo, nullptr);
        // The same font is set on the combo box and selected into its DC, so widest is measured
        // exactly as the list draws its entries.
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        HDC dc = GetDC(combo);
        HGDIOBJ old = SelectObject(dc, font);
        LONG widest = 0;
        for (const wchar_t* entry : c.entries) {
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
            SIZE size{};
            GetTextExtentPoint32W(dc, entry, static_cast<int>(wcslen(entry)), &size);
            widest = std::max(widest, size.cx);
        }
        SelectObject(dc, old);
        ReleaseDC(combo, dc);

        fw::FitDroppedWidth(combo);
        const LONG dropped = static_cast<LONG>(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0));
        RECT box{};
        GetWindowRect(combo, &box);
        const std::string entries = c.entries.empty() ? "none" : std::to_string(c.entries.size());
        // The entry count labels the failure, since the entries themselves are not printed.
        EXPECT_GE(dropped, box.right - box.left) << entries;
        // The entry, its margins and the list's scroll bar.
        EXPECT_GE(dropped, widest + GetSystemMetrics(SM_CXVSCROLL) + 4) << entries;
        // The drop-down widens only when it has to: short entries must not make it wider than the
        // box.
        EXPECT_EQ(dropped > box.right - box.left, c.widerThanTheBox) << entries;
        DestroyWindow(combo);
    }
}

} // namespace
