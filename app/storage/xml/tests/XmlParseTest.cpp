#include "app/storage/xml/XmlDocument.h"

#include <gtest/gtest.h>

TEST(XmlParse, Smoke)
{
    XmlDocument doc;
    EXPECT_TRUE(doc.SetText(L"<a><b x='1'/></a>"));
}
