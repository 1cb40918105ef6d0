/*
 * Tests loading, describing and animating images from encoded bytes built in memory. Helpers put
 * the bytes into temporary files or streams, and the fixture deletes the files before it shuts
 * GDI+ down. Good input must give the right sizes, pixels, frames and delays; bad input must give
 * an object with a fitting status, and must do so without waiting on special files.
 */
#include "GdiplusTestSupport.h"
#include "platform/com/GlobalMemory.h"
#include "platform/com/HGlobalStream.h"
#include "platform/files/tests/HostileFiles.h"
#include "platform/gdi/tests/TestImages.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Gdiplus;

namespace {

class ImageTest : public GdiplusTest {
protected:
    std::wstring Write(const char* name, const testimages::Bytes& bytes)
    {
        // The process id keeps test runs that go on at the same time from overwriting each other's
        // files.
        const auto path
            = std::filesystem::temp_directory_path() / ("gdiplus-image-test-" + std::to_string(getpid()) + "-" + name);
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        m_files.push_back(path);
        return path.wstring();
    }
    void TearDown() override
    {
        for (const auto& path : m_files)
            std::filesystem::remove(path);
        // This override hides the fixture's own TearDown, which has to run too so that the startup
        // from SetUp is balanced.
        GdiplusTest::TearDown();
    }

    static IStream* StreamOf(const testimages::Bytes& bytes)
    {
        // With fixed memory the handle is itself the address, so it can be copied to without
        // locking.
        HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size());
        std::memcpy(block, bytes.data(), bytes.size());
        IStream* stream = nullptr;
        // TRUE makes the stream free the block on its last release. The caller owns the one
        // reference returned.
        EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
        return stream;
    }

    std::vector<std::filesystem::path> m_files;
};

// Four pixels of one palette index make a 2 by 2 frame of a single colour. The delay is in
// hundredths of a second, as GIF stores it.
testimages::GifFrame Solid(int index, int delay)
{
    return { 0, 0, 2, 2, std::vector<GifPixelType>(4, static_cast<GifPixelType>(index)), delay };
}

TEST_F(ImageTest, LoadsFromFileAndStream)
{
    const auto png = testimages::Png(testimages::Checker(6, 3, 0xFFFF0000, 0xFF00FF00));
    std::unique_ptr<Image> fromFile(Image::FromFile(Write("a.png", png).c_str()));
    EXPECT_EQ(fromFile->GetLastStatus(), Ok);
    EXPECT_EQ(fromFile->GetWidth(), 6u);
    EXPECT_EQ(fromFile->GetHeight(), 3u);

    IStream* stream = StreamOf(png);
    std::unique_ptr<Bitmap> fromStream(Bitmap::FromStream(stream));
    // Released before any pixel is read, so the bitmap must manage without the caller's reference.
    stream->Release();
    EXPECT_EQ(fromStream->GetLastStatus(), Ok);
    Color color;
    EXPECT_EQ(fromStream->GetPixel(1, 0, &color), Ok);
    EXPECT_EQ(color.GetValue(), 0xFF00FF00u);

    std::unique_ptr<Image> thumbnail(fromFile->GetThumbnailImage(3, 9));
    EXPECT_EQ(thumbnail->GetLastStatus(), Ok);
    EXPECT_EQ(thumbnail->GetWidth(), 3u);
    EXPECT_EQ(thumbnail->GetHeight(), 9u);
    std::unique_ptr<Image> noThumbnail(fromFile->GetThumbnailImage(0, 9));
    EXPECT_EQ(noThumbnail->GetLastStatus(), InvalidParameter);
    // The failed thumbnail marks the source image as well as the returned object.
    EXPECT_EQ(fromFile->GetLastStatus(), InvalidParameter);
}

TEST_F(ImageTest, UnreadableImagesReportAFailedStatus)
{
    const auto png = testimages::Png(testimages::Checker(6, 3, 0xFFFF0000, 0xFF00FF00));
    struct Case {
        const char* name;
        testimages::Bytes bytes;
        Status status;
    };
    // The first 40 bytes of a PNG include its signature, so the cut file is recognised but cannot
    // be decoded. The text and the empty file match no format at all, hence the other status.
    const Case cases[] = {
        { "text.png", { 'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e' }, UnknownImageFormat },
        { "cut.png", testimages::Bytes(png.begin(), png.begin() + 40), InvalidParameter },
        { "empty.png", {}, UnknownImageFormat },
    };
    for (const Case& c : cases) {
        Image image(Write(c.name, c.bytes).c_str());
        EXPECT_EQ(image.GetLastStatus(), c.status) << c.name;
        EXPECT_EQ(image.GetWidth(), 0u);
        // The read above cleared the load failure; asking a failed image for its width then
        // returned 0 and recorded a failure of its own.
        EXPECT_EQ(image.GetLastStatus(), InvalidParameter);
        Bitmap target(2, 2);
        Graphics graphics(&target);
        EXPECT_EQ(graphics.DrawImage(&image, 0, 0), InvalidParameter);
    }
    Image missing(L"/nonexistent/folder/missing.png");
    EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
    // At 4 bytes a pixel this would take 40 GB, and the size must be refused through the status.
    Bitmap huge(100000, 100000);
    EXPECT_EQ(huge.GetLastStatus(), InvalidParameter);
}

// A FIFO without a writer or a link to /dev/zero at an image's place is refused at once, and so is a file of 130 MB,
// past the size of any image file the program reads, before it is read.
TEST_F(ImageTest, AFileThatIsNoRegularFileIsRefusedAtOnce)
{
    const auto folder = std::filesystem::temp_directory_path() / ("gdiplus-image-hostile-" + std::to_string(getpid()));
    const testing_support::HostileFiles hostile(folder, ".png");
    ASSERT_TRUE(hostile.Ready());
    // A load that blocks would hang the whole run, so the work is done under a deadline and the
    // findings come back as text. No value means that the time ran out.
    const std::optional<std::string> answer = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
        std::string wrong;
        for (const auto& file : hostile.Files()) {
            const bool large = file.kind == testing_support::HostileFiles::Kind::LargeFile;
            const Image image(file.path.wstring().c_str());
            const Status status = image.GetLastStatus();
            // An oversized regular file counts as OutOfMemory, the other kinds as AccessDenied.
            if (status != (large ? OutOfMemory : AccessDenied))
                wrong += std::string(file.what) + ": status " + std::to_string(status) + "\n";
        }
        return wrong;
    });
    // Done before the assertion, because a failing ASSERT leaves the test at once and the folder
    // would remain.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(answer) << "an image waited or went on past the deadline";
    EXPECT_EQ(*answer, "");
}

TEST_F(ImageTest, AnimatedGifFramesAndDelays)
{
    const auto gif = testimages::Gif(2, 2, { Solid(1, 10), Solid(2, 25), Solid(3, 40) });
    Image image(Write("anim.gif", gif).c_str());
    ASSERT_EQ(image.GetLastStatus(), Ok);
    ASSERT_EQ(image.GetFrameDimensionsCount(), 1u);
    GUID dimension {};
    ASSERT_EQ(image.GetFrameDimensionsList(&dimension, 1), Ok);
    EXPECT_TRUE(dimension == FrameDimensionTime);
    EXPECT_EQ(image.GetFrameCount(&FrameDimensionTime), 3u);
    // An animation has frames along time only, so by page there are 0. The still PNG further down
    // is counted by page and has 1.
    EXPECT_EQ(image.GetFrameCount(&FrameDimensionPage), 0u);

    // Header and data share one buffer supplied by the caller, so the size is asked for first and
    // must exceed the bare struct.
    const UINT size = image.GetPropertyItemSize(PropertyTagFrameDelay);
    ASSERT_GT(size, sizeof(PropertyItem));
    std::vector<BYTE> buffer(size);
    auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
    ASSERT_EQ(image.GetPropertyItem(PropertyTagFrameDelay, size, item), Ok);
    // Three frames with a 4-byte delay each make 12 bytes.
    EXPECT_EQ(item->length, 12u);
    const auto* delays = static_cast<const ULONG*>(item->value);
    EXPECT_EQ(delays[0], 10u);
    EXPECT_EQ(delays[2], 40u);

    Bitmap target(2, 2);
    Graphics graphics(&target);
    // The order jumps about, so a frame must come out right whichever one was active before.
    for (UINT frame : { 2u, 0u, 1u }) {
        ASSERT_EQ(image.SelectActiveFrame(&FrameDimensionTime, frame), Ok);
        graphics.DrawImage(&image, 0, 0);
        Color color;
        target.GetPixel(1, 1, &color);
        const ARGB expected[] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF };
        EXPECT_EQ(color.GetValue(), expected[frame]);
    }
    // Frames count from 0, so 3 is one past the last.
    EXPECT_EQ(image.SelectActiveFrame(&FrameDimensionTime, 3), InvalidParameter);

    std::unique_ptr<Image> copy(image.Clone());
    EXPECT_EQ(copy->GetFrameCount(&FrameDimensionTime), 3u);
    Image still(Write("still.png", testimages::Png(testimages::Checker(2, 2, 0xFF000000, 0xFF000000))).c_str());
    EXPECT_EQ(still.GetFrameCount(&FrameDimensionPage), 1u);
    EXPECT_EQ(still.GetPropertyItemSize(PropertyTagFrameDelay), 0u);
    EXPECT_EQ(still.GetLastStatus(), PropertyNotFound);
}

}
