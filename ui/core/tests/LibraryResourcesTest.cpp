/*
 * Checks that the library's images and its font can be found and used through the library's own
 * module handle. Images go through MRender, while the font is fetched with the plain resource
 * calls and given to GDI+.
 */
#include "platform/gdiplus/Gdiplus.h"
#include "platform/module/Resource.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using DUI::LibraryInstance;
using DUI::Manager;
using DUI::MRender;

class LibraryResourcesTest : public ::testing::Test {
protected:
    // The tests make GDI+ objects, so it is started first. Those objects are locals and are gone
    // before TearDown ends it.
    void SetUp() override { Manager::InitGdiplus(); }
    void TearDown() override { Manager::UnInitGdiplus(); }
};

TEST_F(LibraryResourcesTest, ScrollBarImagesAreTheLibrarysOwn)
{
    struct Case {
        UINT id;
        UINT width;
        UINT height;
    };
    // The exact sizes tell these images from others that have the same id in another module.
    for (const Case& c : { Case { 101, 22, 20 }, Case { 102, 12, 72 } }) {
        std::unique_ptr<Gdiplus::Image> image(MRender::LoadImageFromIDResource(c.id, L"PNG", LibraryInstance()));
        ASSERT_NE(image, nullptr) << c.id;
        EXPECT_EQ(image->GetWidth(), c.width) << c.id;
        EXPECT_EQ(image->GetHeight(), c.height) << c.id;
    }
    // The program's own resources are another module's: the library's ids are not found there.
    EXPECT_EQ(FindResourceW(LibraryInstance(), MAKEINTRESOURCEW(103), L"PNG"), nullptr);
}

TEST_F(LibraryResourcesTest, TipFontIsATrueTypeFontWithOneFamily)
{
    // Resource types are matched without regard to case, so both spellings must find the font.
    // Each pass uses a new collection, which is why the family count is 1 both times.
    for (const wchar_t* type : { L"TTF", L"ttf" }) {
        HRSRC resource = FindResourceW(LibraryInstance(), MAKEINTRESOURCEW(106), type);
        ASSERT_NE(resource, nullptr) << type;
        HGLOBAL data = LoadResource(LibraryInstance(), resource);
        DWORD size = SizeofResource(LibraryInstance(), resource);
        // Guards against an empty or cut-off resource before its bytes are handed on as a font.
        ASSERT_GT(size, 1000u);
        Gdiplus::PrivateFontCollection fonts;
        ASSERT_EQ(fonts.AddMemoryFont(LockResource(data), static_cast<INT>(size)), Gdiplus::Ok);
        EXPECT_EQ(fonts.GetFamilyCount(), 1);
    }
}

}
