#pragma once

// A headless window for the standard controls, with skin strips written into the skin folder.
#include "platform/gdi/tests/TestImages.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace controltest {

using coretest::TestDialog;

// Four flat frames of 20 x 20 pixels: normal, hover, pressed and disabled.
constexpr DWORD FrameColors[4] = { 0xFFC80000, 0xFF00C800, 0xFF0000C8, 0xFF646464 };
constexpr int FrameSide = 20;

// Points inside and outside a control placed at the window's top-left corner.
inline const CPoint Inside(30, 30);
inline const CPoint Outside(200, 200);
// Eight frames of 16 x 16 pixels: unchecked normal, hover, pressed, disabled, then the same checked.
constexpr DWORD CheckFrameColors[8]
    = { 0xFF400000, 0xFF800000, 0xFFC00000, 0xFF404040, 0xFF004000, 0xFF008000, 0xFF00C000, 0xFF606060 };
constexpr int CheckSide = 16;

inline testimages::Pixels Strip(const DWORD* colors, int count, int side)
{
    testimages::Pixels strip { count * side, side,
        std::vector<std::uint32_t>(static_cast<std::size_t>(count * side * side)) };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < count * side; ++x)
            strip.argb[static_cast<std::size_t>(y * count * side + x)] = colors[x / side];
    return strip;
}

inline std::filesystem::path BesideTheProgram(const char* name)
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

class ControlWindowTest : public coretest::CoreWindowTest {
protected:
    void SetUp() override
    {
        CoreWindowTest::SetUp();
        OpenWindow();
    }
    // Writes the skin strips and opens the dialog on the display installed.
    void OpenWindow()
    {
        skins = std::filesystem::path(DUI::GetSkinDirectory().GetString());
        std::filesystem::create_directories(skins);
        WriteSkin(StripName, testimages::Png(Strip(FrameColors, 4, FrameSide)));
        WriteSkin(CheckStripName, testimages::Png(Strip(CheckFrameColors, 8, CheckSide)));
        testimages::Pixels icon { 16, 8, std::vector<std::uint32_t>(16 * 8, 0xFFFFFFFF) };
        WriteSkin(IconName, testimages::Png(icon));
        window = dialog.Open(WindowRect());
        // The library's default face, as the program registers it, from the system's Open Sans.
        dialog.manager.AddTempFont(
            DUI::Manager::GetFontName(), L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
        Pump(&dialog);
    }
    virtual CRect WindowRect() const { return CRect(100, 100, 500, 400); }
    void TearDown() override
    {
        dialog.DestroyWindow();
        for (const std::filesystem::path& name : written)
            std::filesystem::remove(skins / name);
        CoreWindowTest::TearDown();
    }
    void WriteSkin(const std::filesystem::path& name, const testimages::Bytes& bytes)
    {
        std::ofstream(skins / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        written.push_back(name);
    }
    // The spin field's arrows have fixed names and tests run side by side: each image is written
    // whole under a private name, renamed into place and left there.
    void WriteSpinArrows()
    {
        for (const char* name : { "img_spin_up.png", "img_spin_down.png" }) {
            std::filesystem::path temporary = skins / (std::string(name) + "." + std::to_string(getpid()));
            std::ofstream(temporary, std::ios::binary)
                .write(reinterpret_cast<const char*>(arrows.data()), static_cast<std::streamsize>(arrows.size()));
            std::filesystem::rename(temporary, skins / name);
        }
    }
    template <typename Control> Control* Add(Control* control)
    {
        dialog.manager.AddControl(1, control);
        return control;
    }
    void Paint()
    {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        Pump(&dialog);
    }
    DWORD Pixel(int x, int y) { return display_->PixelAt(window, x, y); }
    // A person's click at the window's point, the pointer brought there first, and a key; each taken by the window.
    void ClickAt(CPoint point)
    {
        display_->MoveMouse(Screen(window, point.x, point.y));
        display_->Click(platform::MouseButton::Left, Screen(window, point.x, point.y));
        Pump(&dialog);
    }
    void Type(UINT key)
    {
        display_->PressKey(key);
        Pump(&dialog);
    }
    std::string Codes()
    {
        std::string codes;
        for (const coretest::Notification& notification : dialog.notifications)
            codes += (codes.empty() ? "" : ",") + std::to_string(notification.code);
        dialog.notifications.clear();
        return codes;
    }
    // Each notification's code with its lParam, the check the two-state buttons report.
    std::string CodesWithCheck()
    {
        std::string codes;
        for (const coretest::Notification& notification : dialog.notifications)
            codes += (codes.empty() ? "" : ",") + std::to_string(notification.code) + "/"
                + std::to_string(notification.lParam);
        dialog.notifications.clear();
        return codes;
    }
    void SaveWindowPng(const char* name)
    {
        platform::Framebuffer frame = display_->FramebufferOf(window);
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            frame.pixels, CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.stride);
        cairo_surface_write_to_png(surface, BesideTheProgram(name).c_str());
        cairo_surface_destroy(surface);
    }

    // Per process: ctest runs the tests of this program side by side in one skin folder.
    const std::wstring stripName = L"controls_strip_" + std::to_wstring(getpid()) + L".png";
    const std::wstring checkStripName = L"controls_check_strip_" + std::to_wstring(getpid()) + L".png";
    const std::wstring iconName = L"controls_icon_" + std::to_wstring(getpid()) + L".png";
    const wchar_t* StripName = stripName.c_str();
    const wchar_t* CheckStripName = checkStripName.c_str();
    const wchar_t* IconName = iconName.c_str();
    // Four frames of 10 x 10 pixels in the frame colours.
    const testimages::Bytes arrows = testimages::Png(Strip(FrameColors, 4, 10));
    TestDialog dialog;
    HWND window = nullptr;
    std::filesystem::path skins;
    std::vector<std::filesystem::path> written;
};

}
