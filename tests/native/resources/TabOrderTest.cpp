// The Tab key walks a dialog in the order its template lists the controls
// that take the focus. That order must be the order in which a user reads
// the dialog: left to right, top to bottom, a group box read as one block at
// its own place. Every dialog template of both deliverables, in both
// languages, is read from the resource scripts as they ship.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(const Rect& r) const { return r.x >= x && r.y >= y && r.x + r.w <= x + w && r.y + r.h <= y + h; }
};

struct Control {
    std::string line;  // as written, for the failure message
    Rect rect;
    bool tabStop = false;
    bool groupBox = false;
};

struct Template {
    std::string where;  // script, language and template name
    std::vector<Control> controls;
};

// The comma-separated fields of a control statement; quoted texts may hold commas.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            fields.emplace_back();
            continue;
        }
        fields.back() += c;
    }
    for (auto& f : fields) {
        f.erase(0, f.find_first_not_of(" \t"));
        f.erase(f.find_last_not_of(" \t") + 1);
    }
    return fields;
}

bool Has(const std::string& style, const std::string& flag) {
    return std::regex_search(style, std::regex("(^|[^A-Z_])" + flag + "($|[^A-Z_])"));
}
bool HasNot(const std::string& style, const std::string& flag) {
    return std::regex_search(style, std::regex("NOT\\s+" + flag + "($|[^A-Z_])"));
}

// One control statement; false for lines that are none.
bool ParseControl(const std::string& line, Control& out) {
    static const std::regex statement(R"(^\s*([A-Z]+)\s+(.*)$)");
    std::smatch m;
    if (!std::regex_match(line, m, statement)) return false;
    const std::string kind = m[1];
    const std::vector<std::string> f = Fields(m[2]);
    // Where the rectangle starts, and whether the kind takes the focus unless told otherwise.
    std::size_t at;
    bool tabByDefault;
    if (kind == "PUSHBUTTON" || kind == "DEFPUSHBUTTON" || kind == "CHECKBOX" || kind == "AUTOCHECKBOX" ||
        kind == "RADIOBUTTON" || kind == "AUTORADIOBUTTON") {
        at = 2, tabByDefault = true;
    } else if (kind == "EDITTEXT" || kind == "COMBOBOX" || kind == "LISTBOX") {
        at = 1, tabByDefault = true;
    } else if (kind == "LTEXT" || kind == "RTEXT" || kind == "CTEXT" || kind == "GROUPBOX" || kind == "ICON") {
        at = 2, tabByDefault = false;
    } else if (kind == "CONTROL") {
        at = 4, tabByDefault = false;
    } else {
        return false;
    }
    if (f.size() < at + 4) return false;
    std::string style;
    for (std::size_t i = at + 4; i < f.size(); ++i) style += f[i] + " ";
    if (kind == "CONTROL") style += f[3];
    out.line = line;
    out.rect = {std::stoi(f[at]), std::stoi(f[at + 1]), std::stoi(f[at + 2]), std::stoi(f[at + 3])};
    // A combo box's height in the template is that of its dropped list; on
    // screen it is one line high.
    if (kind == "COMBOBOX") out.rect.h = std::min(out.rect.h, 14);
    out.groupBox = kind == "GROUPBOX";
    const bool hiddenCommand = HasNot(style, "WS_VISIBLE") && Has(style, "WS_DISABLED");
    out.tabStop = !hiddenCommand && !HasNot(style, "WS_TABSTOP") && (tabByDefault || Has(style, "WS_TABSTOP"));
    return true;
}

std::vector<Template> ReadTemplates(const std::filesystem::path& folder) {
    std::vector<Template> templates;
    const std::regex language(R"(^\s*LANGUAGE\s+(\w+))");
    const std::regex dialog(R"(^\s*(\w+)\s+DIALOGEX?\s)");
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".rc") continue;
        std::ifstream in(file.path());
        std::string lang;
        bool inDialog = false, inBody = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::smatch m;
            if (std::regex_search(line, m, language)) {
                lang = m[1];
            } else if (std::regex_search(line, m, dialog)) {
                templates.push_back({file.path().filename().string() + " " + lang + " " + std::string(m[1]), {}});
                inDialog = true;
            } else if (inDialog && line.rfind("BEGIN", 0) == 0) {
                inBody = true;
            } else if (inBody && line.rfind("END", 0) == 0) {
                inDialog = inBody = false;
            } else if (inBody) {
                Control control;
                if (ParseControl(line, control)) templates.back().controls.push_back(control);
            }
        }
    }
    return templates;
}

// Where a control is read: the group box around it, or its own place.
Rect ReadingPlace(const Template& t, const Control& c) {
    for (const Control& box : t.controls)
        if (box.groupBox && box.rect.Contains(c.rect)) return box.rect;
    return c.rect;
}

// Whether `a` is read before `b`: side by side (their heights overlap) the
// left one first, else the upper one.
bool ReadBefore(const Rect& a, const Rect& b) {
    const bool sideBySide = a.y < b.y + b.h && b.y < a.y + a.h;
    return sideBySide ? a.x < b.x : a.y < b.y;
}

std::vector<std::string> OrderFaults(const Template& t) {
    std::vector<const Control*> stops;
    for (const Control& c : t.controls)
        if (c.tabStop) stops.push_back(&c);
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < stops.size(); ++i)
        for (std::size_t j = i + 1; j < stops.size(); ++j) {
            const Rect a = ReadingPlace(t, *stops[i]), b = ReadingPlace(t, *stops[j]);
            const bool sameBlock = a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
            const Rect& ra = sameBlock ? stops[i]->rect : a;
            const Rect& rb = sameBlock ? stops[j]->rect : b;
            if (ReadBefore(rb, ra)) faults.push_back(stops[j]->line + "  is read before  " + stops[i]->line);
        }
    return faults;
}

TEST(TabOrder, EveryTemplateIsWalkedInReadingOrder) {
    std::vector<Template> templates;
    for (const char* folder : {PV_MANAGER_RESOURCES, PV_FILEMGR_RESOURCES})
        for (Template& t : ReadTemplates(folder)) templates.push_back(std::move(t));
    // Both deliverables, both languages: main, about, gate, register, unregister,
    // batch, set/delete password, delete certificate, well-known users, progress,
    // file manager and contents editor.
    ASSERT_EQ(templates.size(), 28u);
    for (const Template& t : templates) {
        SCOPED_TRACE(t.where);
        EXPECT_FALSE(t.controls.empty());
        for (const std::string& fault : OrderFaults(t)) ADD_FAILURE() << fault;
    }
}

TEST(TabOrder, TheCheckFindsAButtonOutOfPlace) {
    // The delete dialogs' old order: End before Cancel although Cancel is on its left.
    Template t{"sample", {}};
    for (const char* line : {"    PUSHBUTTON \"Delete\", 1024, 15, 58, 50, 14",
                             "    DEFPUSHBUTTON \"End\", IDOK, 136, 58, 50, 14",
                             "    PUSHBUTTON \"Cancel\", IDCANCEL, 76, 58, 50, 14",
                             "    LTEXT \"A, b\", -1, 0, 0, 10, 8"}) {
        Control c;
        ASSERT_TRUE(ParseControl(line, c)) << line;
        t.controls.push_back(c);
    }
    EXPECT_EQ(OrderFaults(t).size(), 1u);
    std::swap(t.controls[1], t.controls[2]);
    EXPECT_TRUE(OrderFaults(t).empty());
}

} // namespace
