// The chosen name decides between the policy template, the policy definitions
// and the registry export.
#include "ExportTarget.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportTarget, TheExtensionInAnyCaseChoosesTemplateOrDefinitions) {
    struct Case { std::u16string_view path; bool isTemplate; bool isDefinitions; };
    const Case cases[] = {
        {u"D:\\config.adm", true, false},
        {u"D:\\config.ADM", true, false},
        {u"config.aDm", true, false},
        {u"D:\\dir.v2\\config.adm", true, false},
        {u"D:\\config.admx", false, true},
        {u"D:\\Parvion.ADMX", false, true},
        {u"D:\\dir.adm\\config.aDmX", false, true},
        {u"D:\\config.qvx", false, false},         // typed without extension: the default one
        {u"D:\\config.reg", false, false},
        {u"D:\\config.adm.reg", false, false},
        {u"D:\\config.admx.reg", false, false},
        {u"D:\\config.adml", false, false},
        {u"D:\\configadm", false, false},
        {u"D:\\configadmx", false, false},
        {u"D:\\config.", false, false},
        {u"D:\\policies.adm\\config", false, false},  // the dot belongs to the folder
        {u"D:\\policies.admx\\config", false, false},
        {u"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exportcmd::IsTemplateName(c.path), c.isTemplate) << std::string(c.path.begin(), c.path.end());
        EXPECT_EQ(exportcmd::IsDefinitionsName(c.path), c.isDefinitions) << std::string(c.path.begin(), c.path.end());
    }
}

} // namespace
