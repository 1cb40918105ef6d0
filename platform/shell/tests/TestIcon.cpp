/*
 * Builds a small .ico file in memory from a fixed pixel table, loads it through a temporary file
 * with ExtractAssociatedIconW and returns the handle, which the tests release with DestroyIcon.
 * The same table is given to the tests, so that they can compare what is shown with what went in.
 * A separate helper saves painted pixels as a PNG file.
 */
#include "TestIcon.h"

#include "platform/gdi/Gdi.h"

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace testing_support {

namespace {

    constexpr int kSize = 4;

    // Appends the low bytes of the value, lowest first: 40 with a count of 4 gives 28 00 00 00.
    void PutLittleEndian(std::vector<unsigned char>& bytes, std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }

}

const std::vector<std::uint32_t>& TestIconPixels()
{
    static const std::vector<std::uint32_t> pixels = {
        0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000, //
        0x80FF0000, 0x8000FF00, 0x800000FF, 0xFFFFFFFF, //
        0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, //
        0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, //
    };
    return pixels;
}

HICON LoadTestIcon()
{
    // An .ico file with one 32-bit image: directory, BITMAPINFOHEADER (height doubled), rows
    // bottom-up, then the AND mask.
    std::vector<unsigned char> file;
    PutLittleEndian(file, 0, 2);
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, 1, 2);
    // 40 for the header, 64 for the pixels and 16 for the mask make 120; a mask row of 4 bits is
    // padded to 4 bytes.
    const std::uint32_t imageSize = 40 + kSize * kSize * 4 + kSize * 4;
    file.push_back(kSize);
    file.push_back(kSize);
    file.push_back(0);
    file.push_back(0);
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, 32, 2);
    PutLittleEndian(file, imageSize, 4);
    // The image starts after the 6-byte directory header and its one 16-byte entry.
    PutLittleEndian(file, 22, 4);
    PutLittleEndian(file, 40, 4);
    PutLittleEndian(file, kSize, 4);
    PutLittleEndian(file, kSize * 2, 4);
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, 32, 2);
    for (int i = 0; i < 6; ++i)
        PutLittleEndian(file, 0, 4);
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; ++x)
            PutLittleEndian(file, TestIconPixels()[y * kSize + x], 4);
    }
    for (int y = 0; y < kSize; ++y)
        PutLittleEndian(file, 0, 4);
    // mkstemp fills in the X's in place, so this must be a writable array.
    char path[] = "/tmp/shell-icon-XXXXXX";
    int descriptor = mkstemp(path);
    close(descriptor);
    // The unnamed stream closes at the end of the statement, so the data is on file before it is
    // loaded.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    std::wstring widePath(path, path + std::char_traits<char>::length(path));
    WORD index = 0;
    HICON icon = ExtractAssociatedIconW(nullptr, widePath.data(), &index);
    unlink(path);
    return icon;
}

}

namespace testing_support {

void WritePng(const char* name, const std::vector<std::uint32_t>& pixels, int width, int height)
{
    // A wrong pixel count writes no file, which keeps the loops below inside the vector.
    if (pixels.size() != static_cast<std::size_t>(width) * height)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Cairo may pad its rows, so they are found by the stride and not by the width.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = pixels[static_cast<std::size_t>(y) * width + x];
    }
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).c_str());
    cairo_surface_destroy(surface);
}

}
