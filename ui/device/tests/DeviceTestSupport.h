/*
 * Provides a window fixture whose SetUp writes five single-colour PNG skins, so a test can tell
 * from one pixel which image was drawn there. Flat makes the pixels, PerProcess names the files,
 * and the fixture's name members are what a test hands to a widget as its skin.
 */
#pragma once

// Skin images for the device widgets, written per process into the skin folder.
#include "ui/controls/tests/ControlTestSupport.h"

#include <string>

namespace devicetest {

inline testimages::Pixels Flat(int width, int height, std::uint32_t argb)
{
    return testimages::Pixels { width, height,
        std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), argb) };
}

inline std::wstring PerProcess(const wchar_t* stem)
{
    // The process id keeps test processes that run side by side off each other's files: stem
    // "outline" in process 4321 gives device_outline_4321.png.
    return std::wstring(L"device_") + stem + L"_" + std::to_wstring(getpid()) + L".png";
}

constexpr DWORD OutlineColor = 0xFF808080;
constexpr DWORD SegmentColor = 0xFF00C000;
constexpr DWORD ChargingColor = 0xFFC00000;
constexpr DWORD BackgroundColor = 0xFF0000C0;
constexpr DWORD PictureColor = 0xFFC0C000;

class DeviceWindowTest : public controltest::ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        // Outline 30 x 22; segment strip 33 wide gives segments of 10; charging mark 8 x 12.
        WriteSkin(outline, testimages::Png(Flat(30, 22, OutlineColor)));
        WriteSkin(segment, testimages::Png(Flat(33, 14, SegmentColor)));
        WriteSkin(charging, testimages::Png(Flat(8, 12, ChargingColor)));
        WriteSkin(background, testimages::Png(Flat(10, 10, BackgroundColor)));
        WriteSkin(picture, testimages::Png(Flat(64, 32, PictureColor)));
    }
    // Initialised on construction, so the names are ready when SetUp writes the files.
    const std::wstring outline = PerProcess(L"outline");
    const std::wstring segment = PerProcess(L"segment");
    const std::wstring charging = PerProcess(L"charging");
    const std::wstring background = PerProcess(L"background");
    const std::wstring picture = PerProcess(L"picture");
};

}
