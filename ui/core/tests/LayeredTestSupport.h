#pragma once

// Saves what the headless screen shows for a window as a PNG in the test's working folder (the
// build folder), for a look at layered windows.
#include "platform/display/headless/HeadlessDisplay.h"

#include <cairo.h>

#include <string>

inline void SaveWindowPng(platform::HeadlessDisplay& display, HWND window, const std::string& name)
{
    platform::Framebuffer framebuffer = display.FramebufferOf(window);
    if (!framebuffer.pixels || framebuffer.width <= 0 || framebuffer.height <= 0)
        return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        framebuffer.pixels, CAIRO_FORMAT_ARGB32, framebuffer.width, framebuffer.height, framebuffer.stride);
    cairo_surface_write_to_png(surface, (name + ".png").c_str());
    cairo_surface_destroy(surface);
}
