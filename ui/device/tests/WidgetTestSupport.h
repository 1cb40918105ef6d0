#pragma once

// What the tests of the key page's and the macro page's widgets share: two-frame row strips in
// flat colours and the program's own, the notifications of one control as a named expected sequence, and pixel probes.
#include "ui/device/tests/DeviceTestSupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace devicetest {

// Frame 0 of the strips: a plain row or label; frame 1: a lit one.
constexpr DWORD PlainColor = 0xFF203040;
constexpr DWORD LitColor = 0xFF40A0F0;
constexpr DWORD WindowColor = 0xFF000000;

// One notification of a control: code, wParam, lParam.
struct Note {
    UINT code;
    long long wParam;
    long long lParam;
};
using Notes = std::vector<Note>;

inline const Notes NothingReported {};

inline std::string Format(const Notes& notes)
{
    std::ostringstream text;
    for (const Note& note : notes)
        text << (text.tellp() > 0 ? " " : "") << note.code << ":" << note.wParam << ":" << note.lParam;
    return text.str();
}

class WidgetWindowTest : public DeviceWindowTest {
protected:
    void SetUp() override
    {
        DeviceWindowTest::SetUp();
        const DWORD frames[2] = { PlainColor, LitColor };
        WriteSkin(twoFrames, testimages::Png(controltest::Strip(frames, 2, 20)));
    }
    // The notifications of the control since the last call, in order; the others are dropped.
    Notes TakeNotes(UINT id)
    {
        Notes notes;
        for (const coretest::Notification& note : dialog.notifications)
            if (note.id == id)
                notes.push_back({ note.code, static_cast<long long>(static_cast<INT_PTR>(note.wParam)),
                    static_cast<long long>(note.lParam) });
        dialog.notifications.clear();
        return notes;
    }
    // Compares the control's notifications with a named expected sequence and prints both.
    void ExpectNotes(UINT id, const char* name, const Notes& expected)
    {
        EXPECT_EQ(Format(TakeNotes(id)), Format(expected)) << "expected sequence: " << name;
    }
    // Whether any pixel of the rectangle is near white: drawn text.
    bool HasInk(CRect area)
    {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if ((Pixel(x, y) & 0xC0C0C0) == 0xC0C0C0)
                    return true;
        return false;
    }
    int LeftmostInk(CRect area)
    {
        for (int x = area.left; x < area.right; ++x)
            for (int y = area.top; y < area.bottom; ++y)
                if ((Pixel(x, y) & 0xC0C0C0) == 0xC0C0C0)
                    return x;
        return -1;
    }
    // The last column of the area with a pixel in the program's orange accent: where the marker of a chosen row of
    // its row strip ends; -1 without one.
    int RightmostAccent(CRect area)
    {
        for (int x = area.right - 1; x >= area.left; --x)
            for (int y = area.top; y < area.bottom; ++y) {
                if (IsAccent(Pixel(x, y)))
                    return x;
            }
        return -1;
    }
    static bool IsAccent(DWORD pixel)
    {
        return ((pixel >> 16) & 0xFF) >= 0xC0 && ((pixel >> 8) & 0xFF) <= 0x80 && (pixel & 0xFF) <= 0x40;
    }

    const std::wstring twoFrames = PerProcess(L"two_frames");
    // The program's row strip, from the copy of its skins the tests draw with: frame 1 marks a chosen row in the
    // accent colour at its left end, ProgramRowMarkerWidth pixels of the image wide.
    static constexpr const wchar_t* ProgramRowStrip = L"img_list_bkg.png";
    static constexpr int ProgramRowMarkerWidth = 3;
    // Whether the accent marker of a chosen row spans from the row's left edge over the image's marker at the
    // scale, to the pixel; the reason otherwise.
    testing::AssertionResult MarkerDrawnAtScale(CRect row, int markerRight, float scale)
    {
        const float width = static_cast<float>(ProgramRowMarkerWidth) * scale;
        const int drawn = markerRight - row.left + 1;
        if (!IsAccent(Pixel(row.left, row.CenterPoint().y)))
            return testing::AssertionFailure() << "the marker does not start at the row's left edge";
        if (static_cast<float>(drawn) < width - 1.0f || static_cast<float>(drawn) > width + 1.0f)
            return testing::AssertionFailure() << "the marker is " << drawn << " pixels wide, not " << width;
        return testing::AssertionSuccess();
    }
};

}
