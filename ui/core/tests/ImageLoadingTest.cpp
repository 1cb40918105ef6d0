#include "ui/core/MRender.h"

#include "RenderTestSupport.h"
#include "platform/gdi/tests/TestImages.h"
#include "platform/module/Module.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using DUI::MRender;

namespace {

class ImageLoadingTest : public rendertest::GdiplusFixture {
protected:
    CString Write(const char* name, const testimages::Bytes& bytes)
    {
        const auto path
            = std::filesystem::temp_directory_path() / ("mrender-load-" + std::to_string(getpid()) + "-" + name);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        m_files.push_back(path);
        return CString(path.wstring().c_str());
    }
    void TearDown() override
    {
        for (const auto& path : m_files)
            std::filesystem::remove(path);
        GdiplusFixture::TearDown();
    }
    std::vector<std::filesystem::path> m_files;
};

TEST_F(ImageLoadingTest, LoadsFilesAndThumbnails)
{
    const CString png = Write("strip.png", testimages::Png(testimages::Checker(40, 10, 0xFFFF0000, 0xFF0000FF)));
    std::unique_ptr<Gdiplus::Image> image(MRender::LoadImageFromFile(png));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 40u);

    std::unique_ptr<Gdiplus::Image> same(MRender::LoadImageFromFileEx(png, 0, 0));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(same->GetWidth(), 40u);
    EXPECT_EQ(same->GetHeight(), 10u);
    std::unique_ptr<Gdiplus::Image> small(MRender::LoadImageFromFileEx(png, 8, 2));
    EXPECT_EQ(small->GetWidth(), 8u);
    std::unique_ptr<Gdiplus::Image> failed(MRender::LoadImageFromFileEx(png, 0, 5));
    ASSERT_NE(failed, nullptr);
    EXPECT_NE(failed->GetLastStatus(), Gdiplus::Ok);

    EXPECT_EQ(MRender::LoadImageFromFile(CString(L"/nonexistent/skin.png")), nullptr);
    EXPECT_EQ(MRender::LoadImageFromFile(Write("bad.png", { 1, 2, 3, 4, 5 })), nullptr);
    EXPECT_EQ(MRender::LoadImageFromFileEx(CString(L"/nonexistent/skin.png"), 4, 4), nullptr);
}

TEST_F(ImageLoadingTest, LoadsImagesCompiledIntoTheProgram)
{
    HINSTANCE program = GetModuleHandleW(nullptr);
    std::unique_ptr<Gdiplus::Image> image(MRender::LoadImageFromIDResource(101, CString(L"PNG"), program));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(image->GetWidth(), 8u);
    EXPECT_EQ(image->GetHeight(), 4u);
    Gdiplus::Bitmap copy(8, 4);
    Gdiplus::Graphics graphics(&copy);
    graphics.DrawImage(image.get(), 0, 0);
    Gdiplus::Color color;
    copy.GetPixel(6, 1, &color);
    EXPECT_EQ(color.GetA(), 128);
    EXPECT_EQ(MRender::LoadImageFromIDResource(999, CString(L"PNG"), program), nullptr);
    EXPECT_EQ(MRender::LoadImageFromIDResource(101, CString(L"GIF"), program), nullptr);
}

TEST_F(ImageLoadingTest, IconFilesGiveTheirIcon)
{
    HICON icon = MRender::LoadIconFromFile(
        Write("tray.ico", testimages::Ico(testimages::Checker(16, 16, 0xFF00FF00, 0xFF00FF00))));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(MRender::LoadIconFromFile(CString(L"/nonexistent/tray.ico")), nullptr);
}

}
