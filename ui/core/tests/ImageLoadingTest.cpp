/*
 * Checks how images and icons are loaded from files and from resources of the program. Tests write
 * small generated images through the fixture, load them and compare size, status or a pixel; the
 * fixture deletes the files afterwards. Failure has two forms that callers must tell apart: a null
 * pointer, or an image object whose status is not Ok. Files that could block or never end are
 * loaded in a child process with a deadline, so that a fault there cannot hang the test run.
 */
#include "ui/core/MRender.h"

#include "RenderTestSupport.h"
#include "platform/files/tests/HostileFiles.h"
#include "platform/gdi/tests/TestImages.h"
#include "platform/module/Module.h"
#include "ui/core/ImageStore.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

using DUI::MRender;

namespace {

class ImageLoadingTest : public rendertest::GdiplusFixture {
protected:
    // The process id in the name keeps test programs that run at the same time apart. The stream
    // is a temporary, so the file is closed before its path is returned. The path is also
    // remembered for TearDown.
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
        // This override replaces the base version, so it has to call it. Images held by a test's
        // own locals are gone by then.
        GdiplusFixture::TearDown();
    }
    std::vector<std::filesystem::path> m_files;
};

// Size 0 by 0 keeps the original 40 by 10, and 8 by 2 gives a thumbnail. A width of 0 with a
// height of 5 gives an object with a failed status, whereas a missing file or five meaningless
// bytes give null.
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

// A FIFO, a link to /dev/zero and a file of 130 MB at a skin image's place give no image at once, shared or not, and
// each is named once in the log, however often it is asked for; a missing file is not named.
TEST_F(ImageLoadingTest, FilesThatGiveNoImageAreLeftOutAndNamedOnce)
{
    const auto folder = std::filesystem::temp_directory_path() / ("mrender-hostile-" + std::to_string(getpid()));
    const testing_support::HostileFiles hostile(folder, ".png");
    ASSERT_TRUE(hostile.Ready());
    const std::filesystem::path missing = folder / "missing.png";
    // Opening a FIFO can wait for a writer and /dev/zero has no end, so the loads run in a child
    // that can be given up on. The returned text is the result: empty means that everything held,
    // and no value means that the deadline passed.
    const std::optional<std::string> answer = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
        std::string wrong;
        testing::internal::CaptureStderr();
        // The second round repeats the requests within the same captured log. A file that is
        // refused throughout is asked for four times, twice through each loader, and must still be
        // named once.
        for (int round = 0; round < 2; ++round) {
            for (const auto& file : hostile.Files()) {
                const CString path(file.path.wstring().c_str());
                if (DUI::ImageStore::Load(path) || MRender::LoadImageFromFile(path))
                    wrong += std::string(file.what) + " gave an image\n";
            }
            if (DUI::ImageStore::Load(CString(missing.wstring().c_str())))
                wrong += "the missing file gave an image\n";
        }
        const std::string log = testing::internal::GetCapturedStderr();
        for (const auto& file : hostile.Files()) {
            // The path is matched together with the words that follow it in the message, so other
            // mentions of the path are not counted.
            const std::string named = file.path.string() + ": the file ";
            size_t count = 0;
            for (size_t at = log.find(named); at != std::string::npos; at = log.find(named, at + 1))
                ++count;
            if (count != 1)
                wrong += std::string(file.what) + " named " + std::to_string(count) + " times\n";
        }
        if (log.find(missing.string()) != std::string::npos)
            wrong += "the missing file is named\n";
        return wrong.empty() ? wrong : wrong + log;
    });
    // Removed before the assertions, since a failing ASSERT leaves the test at once.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(answer) << "a load waited or went on past the deadline";
    EXPECT_EQ(*answer, "");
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
    // An alpha of 128 after drawing onto an empty bitmap shows that the image's half transparency
    // survived loading.
    copy.GetPixel(6, 1, &color);
    EXPECT_EQ(color.GetA(), 128);
    // Both the id and the type must match: an unknown id and a known id under another type each
    // give null.
    EXPECT_EQ(MRender::LoadImageFromIDResource(999, CString(L"PNG"), program), nullptr);
    EXPECT_EQ(MRender::LoadImageFromIDResource(101, CString(L"GIF"), program), nullptr);
}

TEST_F(ImageLoadingTest, IconFilesGiveTheirIcon)
{
    HICON icon = MRender::LoadIconFromFile(
        Write("tray.ico", testimages::Ico(testimages::Checker(16, 16, 0xFF00FF00, 0xFF00FF00))));
    ASSERT_NE(icon, nullptr);
    // The caller owns the icon it gets and has to destroy it.
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(MRender::LoadIconFromFile(CString(L"/nonexistent/tray.ico")), nullptr);
}

}
