#pragma once

// A window with rich edits on the headless display, typed into and clicked like a user would.
#include "platform/com/GlobalMemory.h"
#include "platform/window/Clipboard.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/MRichEdit.h"
#include "ui/controls/tests/ControlTestSupport.h"

#include <cwctype>
#include <string>

namespace richedittest {

// Light frames, so that only the text is dark: normal, hover, focused, disabled.
constexpr DWORD EditFrameColors[4] = { 0xFFF0F0F0, 0xFFE0F0FF, 0xFFFFFFFF, 0xFFC8C8C8 };
// The spin buttons' strips: 4 frames of 10 x 8 pixels.
constexpr DWORD SpinFrameColors[4] = { 0xFF3070C0, 0xFF4090E0, 0xFF2050A0, 0xFF909090 };

inline testimages::Bytes SpinStrip()
{
    testimages::Pixels strip { 40, 8, std::vector<std::uint32_t>(40 * 8) };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 40; ++x)
            strip.argb[static_cast<std::size_t>(y * 40 + x)] = SpinFrameColors[x / 10];
    return testimages::Png(strip);
}

class RichEditWindowTest : public controltest::ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        WriteSkin(editStripName, testimages::Png(controltest::Strip(EditFrameColors, 4, 20)));
        WriteSkin(spinStripName, SpinStrip());
    }
    template <typename Edit> Edit* Place(Edit* edit)
    {
        Add(edit);
        edit->SetImage(editStripName.c_str(), 4);
        edit->SetControlRect(edit->GetRect());
        dialog.notifications.clear();
        return edit;
    }
    void ClickAt(int x, int y, platform::MouseButton button = platform::MouseButton::Left)
    {
        display_->Click(button, Screen(window, x, y));
        Pump(&dialog);
    }
    void Type(const std::wstring& keys)
    {
        for (wchar_t key : keys) {
            display_->PressKey(static_cast<UINT>(std::towupper(key)));
            Pump(&dialog);
        }
    }
    void Chord(UINT modifier, UINT key)
    {
        display_->KeyDown(modifier);
        display_->PressKey(key);
        display_->KeyUp(modifier);
        Pump(&dialog);
    }
    std::wstring Title(DUI::MRichEdit* edit) { return edit->GetControlTitle().GetString(); }
    // Pixels of a rectangle of the window, row by row.
    std::vector<DWORD> Area(const CRect& area)
    {
        std::vector<DWORD> pixels;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    }
    // How many pixels of the area are darker than mid grey: the text drawn in it.
    int DarkPixels(const CRect& area)
    {
        int dark = 0;
        for (DWORD pixel : Area(area))
            dark += ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) < 3 * 0x60 ? 1 : 0;
        return dark;
    }
    std::wstring Clipboard()
    {
        std::wstring text;
        if (!OpenClipboard(window))
            return text;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* locked = static_cast<const wchar_t*>(GlobalLock(data))) {
                text = locked;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        return text;
    }
    void SetClipboard(const std::wstring& text) { display_->SetClipboardText(text); }

    // A spin button with this test's strips on its buttons, placed again for their size.
    template <typename Spin> Spin* WithSpinStrips(Spin* spin)
    {
        spin->GetUpButton()->SetImage(spinStripName.c_str(), 4);
        spin->GetDownButton()->SetImage(spinStripName.c_str(), 4);
        spin->SetControlRect(spin->GetRect());
        return spin;
    }

    // Beside the theme's folder, which holds the program's own images only.
    const std::wstring editStripName = L"../richedit_strip_" + std::to_wstring(getpid()) + L".png";
    const std::wstring spinStripName = L"../richedit_spin_" + std::to_wstring(getpid()) + L".png";
};

}
