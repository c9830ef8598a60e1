// Every static text, button and group box of every dialog template must show
// its whole text, measured with the font the control really gets, in the
// language this process runs in (the templates of that language) and at the
// screen's DPI. A text that does not fit is reported with its dialog, control,
// text and missing width; so are controls that overlap, and icon buttons whose
// icon would be clipped or stretched.
//
// Every template of the deliverables is checked, so a new dialog is covered
// without a change here; texts that a dialog puts into a control later (status
// lines, a button's second caption) are listed in kShownTexts.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const LPCWSTR kDialogType = MAKEINTRESOURCEW(5);  // RT_DIALOG
const LPCWSTR kStringType = MAKEINTRESOURCEW(6);  // RT_STRING

// Texts a dialog shows in a control after it opened: the string resources of
// the same language. Extend by one line per control.
struct ShownText {
    const wchar_t* module;  // file name of the deliverable
    UINT dialog;
    int control;
    std::vector<UINT> strings;
    // The widest numbers the strings' %d take in use, in order; without them
    // a format would be measured with its short "%d" in place of the number.
    std::vector<int> numbers = {};
    // Texts shown as they stand (numbers the dialog writes itself).
    std::vector<const wchar_t*> texts = {};
};

const std::vector<ShownText> kShownTexts = {
    // The administrator gate and Register Admin: their status label.
    {L"ParvionManager.exe", 130, 1009, {140, 141, 142, 143, 144, 145, 147, 148, 149, 183, 128, 129}},
    {L"ParvionManager.exe", 131, 1009, {140, 141, 142, 143, 144, 145, 148, 149, 183, 210, 212, 242, 128, 129}},
    // Unregister Admin: status label and the button that alternates its caption.
    {L"ParvionManager.exe", 132, 1009, {189, 221, 222, 223, 226, 239}},
    {L"ParvionManager.exe", 132, 1024, {224, 238}},
    // Batch Set Password: the status line of the run.
    {L"ParvionManager.exe", 133, 1008, {622, 624, 628, 629}},
    // Set Password, Delete Password, Delete Certificate & Private Key.
    {L"ParvionManager.exe", 134, 1009, {600, 601, 602, 603, 604, 605, 606, 607, 608, 609}},
    {L"ParvionManager.exe", 135, 1009, {600, 601, 602, 610, 611, 612}},
    {L"ParvionManager.exe", 137, 1009, {600, 601, 602, 610, 613, 614, 615, 616, 617, 618}},
    // The well-known user dialogs.
    {L"ParvionManager.exe", 139, 1009, {600, 601, 602, 640, 641, 642, 643, 644}},
    {L"ParvionManager.exe", 140, 1009, {645, 648, 650}},
    {L"ParvionManager.exe", 140, 1024, {646, 647}},
    // The file manager's two status lines.
    {L"QuilletAdminFileMgr.dll", 28001, 28005, {28013, 28014}},
    {L"QuilletAdminFileMgr.dll", 28001, 28011, {28015, 28016}},
    // The unattended run's progress window: row N of M of a file of a hundred
    // thousand lines, the counts, the label of a check run, the time left.
    {L"ParvionManager.exe", 170, 1102, {767}, {100000, 100000}},
    {L"ParvionManager.exe", 170, 1103, {}, {}, {L"100000"}},
    {L"ParvionManager.exe", 170, 1104, {}, {}, {L"100000"}},
    {L"ParvionManager.exe", 170, 1105, {}, {}, {L"100000"}},
    {L"ParvionManager.exe", 170, 1107, {773}},
    {L"ParvionManager.exe", 170, 1106, {768, 769}},
    {L"ParvionManager.exe", 170, 1106, {774}, {999, 59}},
};

// Buttons that show an icon in place of their text, loaded at the small-icon size.
struct IconButton {
    const wchar_t* module;
    UINT dialog;
    int control;
    UINT iconGroup;
};
const std::vector<IconButton> kIconButtons = {
    // The file manager's copy arrows.
    {L"QuilletAdminFileMgr.dll", 28001, 28012, 28002},
    {L"QuilletAdminFileMgr.dll", 28001, 28013, 28003},
};

std::wstring LangTag(LANGID lang) { return PRIMARYLANGID(lang) == LANG_JAPANESE ? L"ja" : L"en"; }

bool IsJapanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

// The language of the templates this process shows: Japanese or English.
LANGID ResourceLanguage() {
    return IsJapanese() ? MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT) : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

const void* Resource(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID lang, DWORD* size = nullptr) {
    HRSRC res = FindResourceExW(module, type, name, lang);
    if (!res) return nullptr;
    if (size) *size = SizeofResource(module, res);
    HGLOBAL data = LoadResource(module, res);
    return data ? LockResource(data) : nullptr;
}

std::wstring LoadString(HMODULE module, UINT id, LANGID lang) {
    DWORD size = 0;
    auto* p = static_cast<const WCHAR*>(Resource(module, kStringType, MAKEINTRESOURCEW(id / 16 + 1), lang, &size));
    if (!p) return {};
    const WCHAR* end = p + size / sizeof(WCHAR);
    for (UINT i = 0; i < id % 16 && p < end; ++i) p += 1 + *p;
    if (p >= end) return {};
    return std::wstring(p + 1, *p);
}

// The text as the program shows it once its %d are numbers (at most two).
std::wstring Formatted(const std::wstring& format, const std::vector<int>& numbers) {
    if (numbers.empty()) return format;
    wchar_t text[512] = {};
    _snwprintf(text, 511, format.c_str(), numbers[0], numbers.size() > 1 ? numbers[1] : 0);
    return text;
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<UINT>*>(param)->push_back(LOWORD(name));
    return TRUE;
}

std::vector<UINT> DialogIds(HMODULE module, LANGID lang) {
    std::vector<UINT> ids;
    EnumResourceNamesW(module, kDialogType, CollectName, reinterpret_cast<LONG_PTR>(&ids));
    std::vector<UINT> present;
    for (UINT id : ids)
        if (FindResourceExW(module, kDialogType, MAKEINTRESOURCEW(id), lang)) present.push_back(id);
    return present;
}

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct GroupIconHeader {
    WORD reserved, type, count;
    GroupIconEntry entries[1];
};
#pragma pack(pop)

// Whether the icon group holds an image of exactly this size: any other is
// stretched to it when loaded, and looks blurred.
bool HoldsIconOfSize(HMODULE module, UINT group, LANGID lang, int cx, int cy) {
    DWORD size = 0;
    auto* dir = static_cast<const GroupIconHeader*>(Resource(module, MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(group), lang, &size));
    if (!dir) dir = static_cast<const GroupIconHeader*>(
                  Resource(module, MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(group), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), &size));
    if (!dir) return false;
    for (WORD i = 0; i < dir->count; ++i) {
        const int w = dir->entries[i].width ? dir->entries[i].width : 256;
        const int h = dir->entries[i].height ? dir->entries[i].height : 256;
        if (w == cx && h == cy) return true;
    }
    return false;
}

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Controls placed over one another: two controls that intersect, or a control
// that a group box cuts through. A group box may hold controls whole.
std::vector<std::wstring> Overlaps(HWND dialog) {
    struct Placed {
        HWND hwnd;
        RECT rect;
        bool group;
    };
    std::vector<Placed> placed;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        const bool group = _wcsicmp(ClassOf(child).c_str(), L"Button") == 0 &&
                           (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
        placed.push_back({child, r, group});
    }
    auto inside = [](const RECT& inner, const RECT& outer) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    };
    auto name = [](HWND w) {
        wchar_t text[128] = {};
        GetWindowTextW(w, text, 128);
        return std::to_wstring(GetDlgCtrlID(w)) + L" \"" + text + L"\"";
    };
    std::vector<std::wstring> found;
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& a = placed[i];
            const Placed& b = placed[j];
            RECT common{};
            if (!IntersectRect(&common, &a.rect, &b.rect)) continue;
            if (a.group && inside(b.rect, a.rect)) continue;
            if (b.group && inside(a.rect, b.rect)) continue;
            found.push_back(name(a.hwnd) + L" overlaps " + name(b.hwnd));
        }
    return found;
}

// The width the text needs beyond what the control offers (0: it fits), for
// the kinds of control whose text the user reads; -1 for the other kinds.
int MissingWidth(HWND control, const std::wstring& text) {
    const std::wstring cls = ClassOf(control);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    RECT client{};
    GetClientRect(control, &client);
    const int width = client.right, height = client.bottom;

    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    auto extent = [&](UINT flags, int wrapWidth) {
        RECT r{0, 0, wrapWidth, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT | DT_EXPANDTABS);
        return r;
    };
    int missing = -1;
    if (_wcsicmp(cls.c_str(), L"Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) {
            const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
            const RECT line = extent(DT_SINGLELINE | prefix, 0);
            if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) {
                missing = line.right > width ? line.right - width : 0;
            } else {
                // A wrapping label cuts the lines that fall below its bottom edge.
                const RECT wrapped = extent(DT_WORDBREAK | prefix, width);
                const bool fits = wrapped.right <= width && wrapped.bottom <= height;
                missing = fits ? 0 : (line.right > width ? line.right - width : 1);
            }
        }
    } else if (_wcsicmp(cls.c_str(), L"Button") == 0 && !(style & (BS_ICON | BS_BITMAP))) {
        const LONG type = style & BS_TYPEMASK;
        const RECT line = extent(DT_SINGLELINE, 0);
        int room = -1;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)
            room = width - 6;  // the 3D border and the focus rectangle
        else if (type == BS_GROUPBOX)
            room = width - 14;  // the caption starts 7 pixels in and ends 7 before the edge
        else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                 type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE)
            room = width - GetSystemMetrics(SM_CXMENUCHECK) - 4;
        if (room >= 0 || type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX)
            missing = line.right > room ? line.right - room : 0;
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return missing;
}

struct Hit {
    UINT dialog;
    std::wstring caption;
    int control;
    std::wstring text;
    int missing;
    std::wstring face;  // the font the control really got
};

std::wstring FaceOf(HWND control) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return face;
}

std::string Describe(const Hit& hit, LANGID lang) {
    return "dialog " + std::to_string(hit.dialog) + " \"" + Utf8(hit.caption) + "\" (" + Utf8(LangTag(lang)) +
           "), control " + std::to_string(hit.control) + ": \"" + Utf8(hit.text) + "\" needs " +
           std::to_string(hit.missing) + " more pixels (font " + Utf8(hit.face) + ")";
}

class FitCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // Measured as the deliverables see the screen: they declare themselves DPI aware.
        SetProcessDPIAware();
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
    }

    // Opens every template of the module in this process's language and
    // collects the texts that do not fit, the shown texts included.
    std::vector<Hit> Check(const wchar_t* path) {
        std::vector<Hit> hits;
        const LANGID lang = ResourceLanguage();
        HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        EXPECT_NE(module, nullptr) << "cannot load " << Utf8(path);
        if (!module) return hits;
        std::wstring file = path;
        file = file.substr(file.find_last_of(L"\\/") + 1);

        const std::vector<UINT> dialogs = DialogIds(module, lang);
        EXPECT_FALSE(dialogs.empty()) << Utf8(file) << " holds no dialog in " << Utf8(LangTag(lang));
        for (UINT id : dialogs) {
            auto* tmpl = static_cast<LPCDLGTEMPLATEW>(Resource(module, kDialogType, MAKEINTRESOURCEW(id), lang));
            HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), tmpl, nullptr, QuietProc, 0);
            EXPECT_NE(dialog, nullptr) << Utf8(file) << ": dialog " << id << " cannot be created";
            if (!dialog) continue;
            const std::wstring caption = [&] {
                wchar_t text[256] = {};
                GetWindowTextW(dialog, text, 256);
                return std::wstring(text);
            }();
            auto measure = [&](HWND control, const std::wstring& text) {
                const int missing = MissingWidth(control, text);
                if (missing >= 0) ++measured_;
                if (missing > 0) hits.push_back({id, caption, GetDlgCtrlID(control), text, missing, FaceOf(control)});
            };
            for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;  // never shown
                wchar_t text[512] = {};
                GetWindowTextW(child, text, 512);
                if (text[0]) measure(child, text);
            }
            for (const ShownText& shown : kShownTexts) {
                if (shown.module != file || shown.dialog != id) continue;
                HWND control = GetDlgItem(dialog, shown.control);
                EXPECT_NE(control, nullptr) << "dialog " << id << " has no control " << shown.control;
                if (!control) continue;
                for (UINT string : shown.strings) {
                    const std::wstring text = LoadString(module, string, lang);
                    EXPECT_FALSE(text.empty()) << Utf8(file) << " has no string " << string;
                    measure(control, Formatted(text, shown.numbers));
                }
                for (const wchar_t* text : shown.texts) measure(control, text);
            }
            for (const std::wstring& overlap : Overlaps(dialog))
                ADD_FAILURE() << "dialog " << id << " \"" << Utf8(caption) << "\" (" << Utf8(LangTag(lang)) << "): "
                              << Utf8(overlap);
            for (const IconButton& button : kIconButtons) {
                if (button.module != file || button.dialog != id) continue;
                const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
                EXPECT_TRUE(HoldsIconOfSize(module, button.iconGroup, lang, cx, cy))
                    << "icon " << button.iconGroup << " has no " << cx << "x" << cy << " image: it is drawn stretched";
                RECT client{};
                GetClientRect(GetDlgItem(dialog, button.control), &client);
                // The button's 3D border takes two pixels on each side.
                EXPECT_GE(client.right - 4, cx) << "button " << button.control << " clips its icon";
                EXPECT_GE(client.bottom - 4, cy) << "button " << button.control << " clips its icon";
            }
            DestroyWindow(dialog);
        }
        FreeLibrary(module);
        // What was looked at, so that a pass can be told from a check that saw nothing.
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        std::printf("%s: %u dialogs, %d texts measured (%s, %d DPI)\n", Utf8(file).c_str(),
                    static_cast<unsigned>(dialogs.size()), measured_, Utf8(LangTag(lang)).c_str(), dpi);
        EXPECT_GT(measured_, 0);
        return hits;
    }

    int measured_ = 0;

    void ExpectAllFit(const wchar_t* path) {
        const LANGID lang = ResourceLanguage();
        for (const Hit& hit : Check(path)) ADD_FAILURE() << Describe(hit, lang);
    }
};

// Journal lines and account names are full of underscores: the dialog font of
// this language must draw them ("svc_backup" must not read "svc backup").
TEST_F(FitCheck, TheDialogFontDrawsUnderscores) {
    const LANGID lang = ResourceLanguage();
    HMODULE module = LoadLibraryExW(PV_MANAGER_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    auto* tmpl = static_cast<LPCDLGTEMPLATEW>(Resource(module, kDialogType, MAKEINTRESOURCEW(139), lang));
    ASSERT_NE(tmpl, nullptr);
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), tmpl, nullptr, QuietProc, 0);
    ASSERT_NE(dialog, nullptr);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));

    // The two texts drawn alike would mean the underscore left no pixel.
    auto draw = [&](const wchar_t* text) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, font);
        PatBlt(dc, 0, 0, 200, 40, WHITENESS);
        TextOutW(dc, 4, 4, text, lstrlenW(text));
        GdiFlush();
        std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + 200 * 40);
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return pixels;
    };
    EXPECT_NE(draw(L"svc_backup"), draw(L"svc backup")) << "font " << Utf8(FaceOf(GetDlgItem(dialog, 1012)));
    DestroyWindow(dialog);
    FreeLibrary(module);
}

TEST_F(FitCheck, EveryManagerTextFits) { ExpectAllFit(PV_MANAGER_EXE); }

TEST_F(FitCheck, EveryFileManagerTextFits) { ExpectAllFit(PV_FILEMGR_DLL); }

} // namespace
