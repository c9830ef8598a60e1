// Where the framework opens a dialog: centred over its owner, on the screen when
// it has none, and never with its title bar off the screen.
#include <gtest/gtest.h>

#include "Framework.h"

namespace {

// The manager's version information dialog, which asks for no placement of its own.
class ProbeDlg : public fw::Dialog {
public:
    explicit ProbeDlg(HWND owner) : fw::Dialog(100, owner) {}
    RECT placed{};

protected:
    BOOL OnInitDialog() override {
        GetWindowRect(Handle(), &placed);
        End(IDOK);
        return TRUE;
    }
};

struct Owner {
    HWND hwnd;
    explicit Owner(RECT r) {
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

int CentreX(const RECT& r) { return (r.left + r.right) / 2; }
int CentreY(const RECT& r) { return (r.top + r.bottom) / 2; }

class Placement : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        HMODULE manager = LoadLibraryExW(PV_MANAGER_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(manager, nullptr);
        fw::Module::Current().Init(manager);
    }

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

TEST_F(Placement, StaysOnTheScreenOverASmallOwnerAtItsEdge) {
    const RECT work = WorkArea();
    Owner owner({work.left - 5, work.top - 5, work.left + 40, work.top + 30});
    const RECT placed = Open(owner.hwnd);
    EXPECT_GE(placed.left, work.left);
    EXPECT_GE(placed.top, work.top);
}

} // namespace
