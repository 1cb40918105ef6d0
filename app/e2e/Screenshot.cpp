/*
 * Writes captured images as PNG files and tiles saved ones into one labelled contact sheet, all in
 * a screenshot folder created on demand. A single image is encoded in-process with cairo, while
 * the sheet comes from ImageMagick's montage run as a child process over files already on disk.
 * Both report failure as an empty path.
 */
#include "app/e2e/Screenshot.h"

#include "app/e2e/Waiting.h"
#include "platform/base/tests/HelperProcess.h"

#include <cairo.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace e2e {

namespace {

    // The ">" only shrinks: a 960x600 picture becomes 480x300, a 400x200 one keeps its size.
    constexpr const char* kTileSize = "480x300>";
    // Four columns and as many rows as needed, so ten pictures take three rows.
    constexpr const char* kColumns = "4x";
    constexpr std::chrono::milliseconds kMontageTime { 120000 };

}

std::filesystem::path ScreenshotFolder()
{
    const std::filesystem::path folder = VEXTOR_E2E_SCREENSHOTS;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path SavePng(const Image& image, const std::string& name)
{
    if (image.Empty())
        return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Row by row, because cairo's stride is in bytes and may include padding, while the image's
    // rows lie directly after one another.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.pixels[static_cast<size_t>(y) * image.width], image.width,
            reinterpret_cast<std::uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride));
    cairo_surface_mark_dirty(surface);
    const std::filesystem::path file = ScreenshotFolder() / (name + ".png");
    const bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written ? file : std::filesystem::path();
}

std::filesystem::path SaveContactSheet(const std::vector<std::filesystem::path>& pictures, const std::string& name)
{
    if (pictures.empty())
        return {};
    const std::filesystem::path file = ScreenshotFolder() / (name + ".png");
    std::vector<std::string> arguments { "montage", "-label", "%t", "-geometry", std::string(kTileSize) + "+8+8",
        "-tile", kColumns, "-background", "#202020", "-fill", "white" };
    for (const std::filesystem::path& picture : pictures)
        arguments.push_back(picture.string());
    arguments.push_back(file.string());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // execvp needs the closing null; the pointers lead into arguments, which must not change from
    // here on.
    argv.push_back(nullptr);
    std::error_code ignored;
    // Without this, a sheet left by an earlier run would pass the existence check at the end.
    std::filesystem::remove(file, ignored);
    const pid_t pid = testing_support::ForkHelper();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        // Reached only when execvp fails; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    if (pid < 0)
        return {};
    int status = 0;
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, kMontageTime)) {
        testing_support::EndHelper(pid);
        return {};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return std::filesystem::exists(file) ? file : std::filesystem::path();
}

}
