#pragma once

// Saves what the headless screen shows for a window as a PNG beside the test program, in the build
// folder, for a look at layered windows.
#include "platform/display/headless/HeadlessDisplay.h"

#include <cairo.h>

#include <filesystem>
#include <string>

inline void SaveWindowPng(platform::HeadlessDisplay& display, HWND window, const std::string& name)
{
    platform::Framebuffer framebuffer = display.FramebufferOf(window);
    if (!framebuffer.pixels || framebuffer.width <= 0 || framebuffer.height <= 0)
        return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        framebuffer.pixels, CAIRO_FORMAT_ARGB32, framebuffer.width, framebuffer.height, framebuffer.stride);
    cairo_surface_write_to_png(
        surface, (std::filesystem::read_symlink("/proc/self/exe").parent_path() / (name + ".png")).c_str());
    cairo_surface_destroy(surface);
}
