#pragma once

// What the X server shows of a window, and its PNG in the build folder's screenshot folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct Image {
    int width = 0;
    int height = 0;
    // 0x00RRGGBB, rows from the top.
    std::vector<std::uint32_t> pixels;

    bool Empty() const { return pixels.empty(); }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Image&) const = default;
};

// <build folder>/screenshots, made when missing.
std::filesystem::path ScreenshotFolder();

// Writes <ScreenshotFolder>/<name>.png; the file, or an empty path when it could not be written.
std::filesystem::path SavePng(const Image& image, const std::string& name);

// Writes <ScreenshotFolder>/<name>.png, the pictures side by side, each titled with its file name
// (ImageMagick's montage); the file, or an empty path when it could not be made.
std::filesystem::path SaveContactSheet(const std::vector<std::filesystem::path>& pictures, const std::string& name);

}
