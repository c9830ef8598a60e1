// The chosen name decides between the policy template and the registry export.
#include "ExportTarget.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportTarget, OnlyAnAdmExtensionInAnyCaseMeansTemplate) {
    struct Case { std::u16string_view path; bool isTemplate; };
    const Case cases[] = {
        {u"D:\\config.adm", true},
        {u"D:\\config.ADM", true},
        {u"config.aDm", true},
        {u"D:\\dir.v2\\config.adm", true},
        {u"D:\\config.qvx", false},         // typed without extension: the default one
        {u"D:\\config.reg", false},
        {u"D:\\config.adm.reg", false},
        {u"D:\\config.admx", false},
        {u"D:\\configadm", false},
        {u"D:\\config.", false},
        {u"D:\\policies.adm\\config", false},  // the dot belongs to the folder
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportcmd::IsTemplateName(c.path), c.isTemplate)
            << std::string(c.path.begin(), c.path.end());
}

} // namespace
