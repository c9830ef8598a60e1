/*
 * Classifies an export path by its extension, compared without regard to ASCII case.
 */
#include "ExportTarget.h"

namespace exportcmd {

namespace {

bool HasExtension(std::u16string_view path, std::u16string_view wanted) {
    const std::size_t slash = path.find_last_of(u"\\/");
    // Only the last path part is searched, so a dot in a folder name is ignored: "C:\a.b\file" has
    // no extension.
    const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) return false;
    const std::u16string_view ext = name.substr(dot + 1);
    // The length must match exactly, so "x.admx" is not a template name.
    if (ext.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        char16_t c = ext[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != wanted[i]) return false;
    }
    return true;
}

} // namespace

bool IsTemplateName(std::u16string_view path) { return HasExtension(path, u"adm"); }

bool IsDefinitionsName(std::u16string_view path) { return HasExtension(path, u"admx"); }

} // namespace exportcmd
