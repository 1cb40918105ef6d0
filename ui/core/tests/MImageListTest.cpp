/*
 * Checks a list of images that is addressed by position or by id and draws its entries as icons.
 * Before each test the fixture writes two PNG files into a folder of its own, and the tests add
 * them by path, next to a path that does not exist. One of the files is a strip of four frames in
 * different colours, so a pixel read back from the canvas tells which frame was drawn and where.
 */
#include "ui/core/MImageList.h"

#include "RenderTestSupport.h"
#include "platform/gdi/tests/TestImages.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using DUI::MImageList;

namespace {

class MImageListTest : public rendertest::GdiplusFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the images are made and removed
        // within its lifetime.
        GdiplusFixture::SetUp();
        // Tests run in parallel processes: each gets its own folder.
        m_folder = std::filesystem::temp_directory_path()
            / ("mimagelist-" + std::to_string(getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
        // 120 × 10, four frames of 30: red, green, blue, white.
        testimages::Pixels strip { 120, 10, std::vector<std::uint32_t>(1200) };
        // Opaque ARGB values, picked by x / 30: column 59 is still green (1), column 60 is the
        // first blue one (2).
        const std::uint32_t colours[] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF };
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 120; ++x)
                strip.argb[y * 120 + x] = colours[x / 30];
        m_strip = Write("strip.png", testimages::Png(strip));
        m_other = Write("other.png", testimages::Png(testimages::Checker(8, 8, 0xFF000000, 0xFF000000)));
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_folder);
        GdiplusFixture::TearDown();
    }
    std::wstring Write(const char* name, const testimages::Bytes& bytes)
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is handed out.
        std::ofstream(m_folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return (m_folder / name).wstring();
    }

    std::filesystem::path m_folder;
    // Kept as members so that the c_str() pointers given to the list stay valid for the whole
    // test.
    std::wstring m_strip;
    std::wstring m_other;
};

TEST_F(MImageListTest, AppendsAndInsertsByIndex)
{
    MImageList list;
    EXPECT_EQ(list.AddImage(m_strip.c_str(), 10, 4), 0);
    EXPECT_EQ(list.AddImage(m_other.c_str(), 11, 1), 1);
    // A file that cannot be loaded still takes a place and gets an index.
    EXPECT_EQ(list.AddImage(L"/nonexistent.png", 12, 1), 2);
    // Moves the later entries up by one: the ids 10, 11, 12 become 10, 13, 11, 12, so 11 is now at
    // index 2 and the missing file at 3.
    EXPECT_EQ(list.InsertImage(1, m_other.c_str(), 13, 1), 1);
    EXPECT_EQ(list.GetImageCount(), 4);
    EXPECT_EQ(list.GetItemImageData(2)->id, 11);
    EXPECT_EQ(list.GetItemImageData(1)->id, 13);

    EXPECT_EQ(list.InsertImage(4, m_other.c_str(), 14, 1), -1); // only −1 appends
    EXPECT_EQ(list.InsertImage(-2, m_other.c_str(), 14, 1), -1);
    EXPECT_EQ(list.InsertImage(-1, nullptr, 14, 1), -1);
    EXPECT_EQ(list.GetImageCount(), 4);

    const auto* strip = list.GetItemImageData(0);
    // 120 pixels of strip divided by 4 frames.
    EXPECT_EQ(strip->frameWidth, 30);
    EXPECT_EQ(strip->height, 10);
    EXPECT_EQ(strip->frameCount, 4);
    const auto* missing = list.GetItemImageData(3);
    EXPECT_EQ(missing->image, nullptr);
    EXPECT_EQ(missing->frameWidth, 0);
    EXPECT_EQ(missing->path, CString(L"/nonexistent.png"));
    EXPECT_EQ(list.GetItemImageData(4), nullptr);
    EXPECT_EQ(list.GetItemImageData(-1), nullptr);
}

TEST_F(MImageListTest, LookupsByIdTakeTheFirstMatch)
{
    MImageList list;
    list.AddImage(m_other.c_str(), 7, 1);
    list.AddImage(m_strip.c_str(), 7, 4);
    EXPECT_EQ(list.GetImageDataByID(7), list.GetItemImageData(0));
    EXPECT_EQ(list.GetImageDataByID(8), nullptr);
    EXPECT_EQ(list.GetImagePathByID(7), CString(m_other.c_str()));
    EXPECT_EQ(list.GetImagePathByID(8), CString());
    EXPECT_EQ(list.GetImagePath(1), CString(m_strip.c_str()));
    // An index past the end gives an empty path, just as an unknown id does.
    EXPECT_EQ(list.GetImagePath(5), CString());
    EXPECT_EQ(list.SetDrawImgSize(24, 20), 1);
    EXPECT_EQ(list.GetIconSize(), CSize(24, 20));
    EXPECT_EQ(list.DelAllImages(), 1);
    EXPECT_EQ(list.GetImageCount(), 0);
    EXPECT_EQ(list.GetImageDataByID(7), nullptr);
}

TEST_F(MImageListTest, DrawsTheFirstFrameStretchedOrAGivenFrameCentred)
{
    MImageList list;
    list.AddImage(m_strip.c_str(), 1, 4);
    list.AddImage(L"/nonexistent.png", 2, 1);
    rendertest::Canvas canvas(100, 40);
    Gdiplus::Graphics graphics(canvas.dc());
    // Without a frame number the first frame is stretched over the rectangle. Right and bottom are
    // exclusive: (59, 19) is the last pixel drawn and column 60 stays empty.
    list.DrawItemIcon(graphics, CRect(0, 0, 60, 20), 0);
    EXPECT_EQ(canvas.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(59, 19), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(60, 0), 0u);

    canvas.Fill(0);
    list.DrawItemIcon(graphics, CRect(0, 20, 50, 40), 0, 2); // source x 60: blue, centred at (10, 25)
    EXPECT_EQ(canvas.At(10, 25), 0xFF0000FFu);
    EXPECT_EQ(canvas.At(39, 34), 0xFF0000FFu);
    EXPECT_EQ(canvas.At(9, 25), 0u);
    EXPECT_EQ(canvas.At(40, 25), 0u);
    // A frame number past the end falls back to the last frame. It is centred as before: 50 + (50
    // - 30) / 2 = 60 across, 20 + (20 - 10) / 2 = 25 down.
    list.DrawItemIcon(graphics, CRect(50, 20, 100, 40), 0, 9); // the last frame: white
    EXPECT_EQ(canvas.At(60, 25), 0xFFFFFFFFu);

    canvas.Fill(0);
    // An entry without an image, an index past the end and a negative index draw nothing and leave
    // no error in the graphics object.
    list.DrawItemIcon(graphics, CRect(0, 0, 60, 20), 1);
    list.DrawItemIcon(graphics, CRect(0, 0, 60, 20), 5);
    list.DrawItemIcon(graphics, CRect(0, 0, 60, 20), -1, 0);
    EXPECT_EQ(canvas.At(10, 10), 0u);
    EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::Ok);
}

}
