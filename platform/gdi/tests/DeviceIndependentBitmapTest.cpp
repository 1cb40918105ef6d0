/*
 * Builds DIB headers and small image files, turns them into bitmaps with CreateDIBitmap or
 * LoadImageW, and checks the resulting pixels or the refusal. Successful results are read back
 * through one helper that asks for 32-bit rows, so different source layouts are compared in the
 * same form. Refusals must give both a null handle and a particular last error, which is why that
 * error is reset before each such call. The file tests write into a folder of their own and remove
 * it at the end.
 */
#include "GdiTestSupport.h"
#include "TestImages.h"

#include "platform/base/WinError.h"
#include "platform/window/Messages.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The bitmap's pixels, top row first.
std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap, int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    BITMAPINFO request {};
    // The negative height asks GetDIBits for top-down rows, so index y * width + x addresses the
    // pixel at x, y whichever way the source was stored. At 32 bits a row is exactly width * 4
    // bytes, so no padding has to be skipped.
    request.bmiHeader = { sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &request, DIB_RGB_COLORS), height);
    DeleteDC(dc);
    return pixels;
}

// Has the layout of a BITMAPINFO with room for four colours: the table must follow the header
// directly, because the tests cast a pointer to this struct to BITMAPINFO.
struct IndexedDib {
    BITMAPINFOHEADER header;
    RGBQUAD colours[4];
};

}

TEST(DeviceIndependentBitmapTest, ConvertsIndexedAndMaskedRowsToOpaquePixels)
{
    // 4 bits, 3 x 2, bottom-up, three colours used: index 3 lies outside the table and is black.
    IndexedDib indexed { { sizeof(BITMAPINFOHEADER), 3, 2, 1, 4, BI_RGB, 0, 0, 0, 3, 0 },
        { { 0, 0, 0xFF, 0 }, { 0, 0xFF, 0, 0 }, { 0xFF, 0, 0, 0 }, { 0xFF, 0xFF, 0xFF, 0 } } };
    // A row is 12 bits padded to 4 bytes, high nibble first. The first row is the bottom one:
    // 0x21, 0x00 gives indices 2, 1, 0, which are blue, green, red. The second, 0x01, 0x30, gives
    // 0, 1, 3: red, green and then black, although the fourth table entry holds white.
    const BYTE rows[] = { 0x21, 0x00, 0, 0, 0x01, 0x30, 0, 0 };
    HBITMAP bitmap = CreateDIBitmap(
        nullptr, &indexed.header, CBM_INIT, rows, reinterpret_cast<const BITMAPINFO*>(&indexed), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(PixelsOf(bitmap, 3, 2),
        (std::vector<std::uint32_t> { 0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000 }));
    DeleteObject(bitmap);

    // 32 bits with masks, top-down; the fourth byte is no alpha.
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } masked { { sizeof(BITMAPINFOHEADER), 1, -2, 1, 32, BI_BITFIELDS, 0, 0, 0, 0, 0 },
        { 0x000000FF, 0x0000FF00, 0x00FF0000 } };
    // Read as little-endian, the first pixel is 0x00302010. The masks take red from the low byte,
    // so it becomes red 0x10, green 0x20, blue 0x30, or 0xFF102030. The second has 0x7F in its top
    // byte and must still come out opaque.
    const BYTE pixels[] = { 0x10, 0x20, 0x30, 0x00, 0xFF, 0x80, 0x00, 0x7F };
    bitmap = CreateDIBitmap(
        nullptr, &masked.header, CBM_INIT, pixels, reinterpret_cast<const BITMAPINFO*>(&masked), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(PixelsOf(bitmap, 1, 2), (std::vector<std::uint32_t> { 0xFF102030, 0xFFFF8000 }));
    DeleteObject(bitmap);
}

TEST(DeviceIndependentBitmapTest, RefusesHeadersItCannotConvert)
{
    const BYTE rows[16] {};
    // Each header has one property that rules it out. The huge one would need nearly 2^64 bytes of
    // pixels, more than signed 64-bit arithmetic can hold, so the size has to be refused before it
    // is used.
    const struct {
        const char* what;
        BITMAPINFOHEADER header;
    } cases[] = {
        { "run-length", { sizeof(BITMAPINFOHEADER), 1, 1, 1, 8, 1, 0, 0, 0, 0, 0 } },
        { "masks on 24 bits", { sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_BITFIELDS, 0, 0, 0, 0, 0 } },
        { "unknown depth", { sizeof(BITMAPINFOHEADER), 1, 1, 1, 7, BI_RGB, 0, 0, 0, 0, 0 } },
        { "no width", { sizeof(BITMAPINFOHEADER), 0, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0 } },
        { "huge", { sizeof(BITMAPINFOHEADER), 0x7FFFFFFF, 0x7FFFFFFF, 1, 32, BI_RGB, 0, 0, 0, 0, 0 } },
        { "short header", { 20, 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0 } },
    };
    for (const auto& test : cases) {
        // Without the reset, the error left by the previous case would satisfy the check below.
        SetLastError(0);
        EXPECT_EQ(CreateDIBitmap(nullptr, &test.header, CBM_INIT, rows,
                      reinterpret_cast<const BITMAPINFO*>(&test.header), DIB_RGB_COLORS),
            nullptr)
            << test.what;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << test.what;
    }
}

TEST(DeviceIndependentBitmapTest, LoadsBitmapsFromImageFiles)
{
    const auto folder = std::filesystem::temp_directory_path() / ("gdi-loadimage-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is closed and its bytes are in the file before the path is
    // returned.
    auto write = [&](const char* name, const testimages::Bytes& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (folder / name).wstring();
    };
    const testimages::Pixels checker = testimages::Checker(4, 3, 0xFFFF0000, 0xFF0000FF);
    for (const std::wstring& path :
        { write("a.png", testimages::Png(checker)), write("a.bmp", testimages::Bmp(checker)) }) {
        auto bitmap = static_cast<HBITMAP>(
            LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE | LR_LOADFROMFILE));
        ASSERT_NE(bitmap, nullptr);
        const std::vector<std::uint32_t> pixels = PixelsOf(bitmap, 4, 3);
        EXPECT_EQ(pixels[0], 0xFFFF0000u);
        EXPECT_EQ(pixels[1], 0xFF0000FFu);
        DeleteObject(bitmap);
    }
    // The table below keeps only pointers into these strings, so they must outlive the loop.
    const std::wstring png = (folder / "a.png").wstring();
    const std::wstring text = write("a.txt", testimages::Bytes { 'h', 'i' });
    const std::wstring missing = (folder / "missing.png").wstring();
    const struct {
        const char* what;
        const wchar_t* name;
        UINT type;
        int width;
        UINT flags;
        DWORD error;
    } failures[] = {
        { "missing file", missing.c_str(), IMAGE_BITMAP, 0, LR_LOADFROMFILE, ERROR_FILE_NOT_FOUND },
        { "not an image", text.c_str(), IMAGE_BITMAP, 0, LR_LOADFROMFILE, ERROR_INVALID_DATA },
        { "not from a file", png.c_str(), IMAGE_BITMAP, 0, 0, ERROR_INVALID_PARAMETER },
        { "an icon", png.c_str(), 1, 0, LR_LOADFROMFILE, ERROR_INVALID_PARAMETER },
        { "another size", png.c_str(), IMAGE_BITMAP, 8, LR_LOADFROMFILE, ERROR_NOT_SUPPORTED },
    };
    // The PNG that loaded above is used again here, so those cases fail for the flag, type or
    // width alone: a width of 8 is refused because the picture is 4 wide and is not scaled.
    for (const auto& test : failures) {
        SetLastError(0);
        EXPECT_EQ(LoadImageW(nullptr, test.name, test.type, test.width, 0, test.flags), nullptr) << test.what;
        EXPECT_EQ(GetLastError(), test.error) << test.what;
    }
    std::filesystem::remove_all(folder);
}
