/*
 * Fills one region of a gallery dialog with media controls, so that a single picture shows them in
 * many states. AddMediaBand creates the controls, hands them to the dialog's manager, and puts
 * them into a state by calling their handlers directly, without real mouse input. Images made here
 * go out through the caller's writeSkin before a control is given their name. Control ids come
 * from one running counter, so the order of creation decides them.
 */
#pragma once

// The gallery's band for the text, icon, timer and help buttons, the progress bars, the level
// control, the pictures, the upgrade and the download button: each in its states, inside
// (800, 0) - (1200, 300).
#include "platform/gdi/tests/TestImages.h"
#include "ui/controls/CGifPicture.h"
#include "ui/controls/CHelpButton.h"
#include "ui/controls/CIconButton.h"
#include "ui/controls/CPhotoFrame.h"
#include "ui/controls/CSliderPicture.h"
#include "ui/controls/CTextButton.h"
#include "ui/controls/CTimerButton.h"
#include "ui/controls/DownloadButton.h"
#include "ui/controls/MLevelCtrl.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MProgress.h"
#include "ui/controls/MText.h"
#include "ui/controls/UpgradeButton.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <functional>
#include <string>

namespace controltest {

using SkinWriter = std::function<void(const std::wstring& name, const testimages::Bytes& bytes)>;

// strip and icon name images the caller has already provided; this function writes just the
// gallery_ files. Nothing is returned, and the controls are reached later through the dialog's
// manager.
inline void AddMediaBand(
    coretest::TestDialog& dialog, const SkinWriter& writeSkin, const wchar_t* strip, const wchar_t* icon)
{
    constexpr int Left = 810;
    UINT id = 800;
    // Registers the control and returns it with its concrete type, so the caller can go on with
    // setters that DUI::MControl need not have.
    auto add = [&](auto* control) {
        dialog.manager.AddControl(1, control);
        return control;
    };
    // 0 normal, 1 hover, 2 pressed, 3 disabled.
    auto drive = [](DUI::MControl* control, int state) {
        // The handlers get the centre of the control's own rectangle. No leave or release follows,
        // so the control stays hovered or pressed for the picture. State 0 does nothing.
        CPoint centre = control->GetRect().CenterPoint();
        if (state == 1)
            control->OnControlMouseMove(0, centre);
        if (state == 2)
            control->OnControlLButtonDown(0, centre);
        if (state == 3)
            control->SetEnabled(0);
    };
    // Captions take ids from the same counter: the first caption is 801 and the first text button
    // 802. Inserting a control shifts the ids of those after it.
    auto label = [&](int top, const wchar_t* text) {
        auto* caption = add(new DUI::MText(&dialog, ++id, CRect(Left, top, Left + 380, top + 14), text, 1));
        caption->SetFontWidth(11);
        caption->SetTextColor(Gdiplus::Color(0xFFB0B0B0));
    };

    label(2, L"Text, icon and timer buttons: normal, hover, pressed, disabled");
    // Four columns 95 pixels apart, each 85 wide: they start at 810, 905, 1000 and 1095, and the
    // last ends at 1180.
    for (int state = 0; state < 4; ++state) {
        int x = Left + state * 95;
        auto* text = add(new DUI::CTextButton(&dialog, ++id, CRect(x, 18, x + 85, 40), L"Text link", 1, 1));
        drive(text, state);
        auto* iconButton = add(new DUI::CIconButton(&dialog, ++id, CRect(x, 44, x + 85, 72), L"Icon", 1, 1));
        iconButton->SetImage(strip, 4);
        iconButton->SetIconImage(icon, 1);
        // The text starts at x 28 of the 85-pixel button, which leaves the left part free for the
        // icon.
        iconButton->SetTextRect(CRect(28, 0, 80, 28), CRect(8, 0, 0, 0));
        iconButton->SetTextButtonColor(Gdiplus::Color(0xFFFFFFFF), Gdiplus::Color(0xFFFFFF80),
            Gdiplus::Color(0xFFC0C0C0), Gdiplus::Color(0xFF323232));
        drive(iconButton, state);
        auto* timer = add(new DUI::CTimerButton(&dialog, ++id, CRect(x, 76, x + 85, 104), L"Wait", 1, 1));
        timer->SetImage(strip, 4);
        // Two columns show more than their state: the normal timer button is running, and the
        // hovered one also has the focus.
        if (state == 0)
            timer->SetRun(1);
        if (state == 1)
            timer->SetControlFocus(1);
        drive(timer, state);
    }

    label(108, L"Help icon, level 5 of 0-15, progress: line, strip, images");
    auto* help = add(new DUI::CHelpButton(&dialog, ++id, CRect(Left, 126, Left + 20, 146), L"Help text", 1, 1));
    help->SetImage(icon, 1);
    auto* level = add(new DUI::MLevelCtrl(&dialog, ++id, CRect(Left + 30, 124, Left + 230, 150), 1, 1));
    level->SetTitle(L"Level ");
    level->SetFontWidth(11);
    level->SetLevelValue(5);
    auto* line = add(new DUI::MProgress(&dialog, ++id, CRect(Left + 240, 124, Left + 380, 150), 1, 1));
    line->SetProgress(40);
    line->EnableShowText(1);
    // This bar takes both its parts from one image of two frames, while imageBar below uses
    // separate background and foreground files.
    const DWORD barColors[2] = { 0xFF303848, 0xFF40A0F0 };
    writeSkin(L"gallery_progress_strip.png", testimages::Png(Strip(barColors, 2, 14)));
    auto* stripBar = add(new DUI::MProgress(&dialog, ++id, CRect(Left, 156, Left + 180, 176), 1, 1));
    stripBar->SetImage(L"gallery_progress_strip.png", 2);
    stripBar->SetProgress(70);
    writeSkin(L"gallery_progress_fg.png", testimages::Png(Strip(FrameColors, 4, 12)));
    auto* imageBar = add(new DUI::MProgress(&dialog, ++id, CRect(Left + 200, 156, Left + 380, 176), 1, 1));
    imageBar->SetBackGroundImage(CString(strip));
    imageBar->SetForeGroundImage(CString(L"gallery_progress_fg.png"));
    imageBar->SetProgress(55);

    label(182, L"Pictures: natural, tiled, stretched, nine-slice; photo frame; GIF; slide");
    const int modes[4] = { 0, 1, 2, 3 };
    // The same image in the four show modes, in the order the caption names them; the last picture
    // ends at x 960 + 44 = 1004.
    for (int i = 0; i < 4; ++i) {
        int x = Left + i * 50;
        auto* picture = add(new DUI::MPicture(&dialog, ++id, CRect(x, 200, x + 44, 244), 1, 1));
        picture->SetImage(strip, 2);
        picture->SetShowMode(modes[i], 6);
    }
    writeSkin(L"gallery_photo_strip.png", testimages::Png(Strip(FrameColors, 4, 30)));
    // Three states only, without disabled. The frames end at x 1114, before the GIF at 1122.
    for (int state = 0; state < 3; ++state) {
        int x = Left + 200 + state * 36;
        auto* photo = add(new DUI::CPhotoFrame(&dialog, ++id, CRect(x, 200, x + 32, 244), 1, 1));
        photo->SetPhotoFrame(icon, 1);
        photo->SetShowMode(2, 4);
        photo->SetImage(L"gallery_photo_strip.png", 4);
        drive(photo, state);
    }
    std::vector<testimages::GifFrame> frames;
    // Three 8 × 8 frames, each filled with a single palette index: 64 pixels of 1, then of 2, then
    // of 3.
    for (GifPixelType color : { 1, 2, 3 })
        frames.push_back({ 0, 0, 8, 8, std::vector<GifPixelType>(64, color) });
    writeSkin(L"gallery_spinner.gif", testimages::Gif(8, 8, frames));
    auto* gif = add(new DUI::CGifPicture(&dialog, ++id, CRect(Left + 312, 200, Left + 336, 224), 1, 1));
    gif->SetImage(L"gallery_spinner.gif", 1);
    gif->SetRunState(1, 1);
    auto* slide = add(new DUI::CSliderPicture(&dialog, ++id, CRect(Left + 200, 250, Left + 380, 290), 1, 1));
    slide->SetImage(strip, 1);
    slide->SetShowMode(2, 4);
    slide->SetRun(1, DUI::CSliderPicture::FromLeft);
    // Calls the timer handler by hand, so the slide moves 60 steps without waiting for real time.
    for (int step = 0; step < 60; ++step)
        slide->OnTimer();

    // Upgrade button hovered; download button idle, then at 42 %.
    auto* upgrade = add(new DUI::UpgradeButton(&dialog, ++id, CRect(Left, 252, Left + 60, 276), L"Update", 1, 1));
    upgrade->SetImage(strip, 4);
    drive(upgrade, 1);
    for (int progress : { 0, 42 }) {
        // The idle button stands at x 876 and the one at 42 % at 940, ending at 998, clear of the
        // slide at 1010.
        int x = Left + 66 + (progress ? 64 : 0);
        auto* download = add(new DUI::DownloadButton(&dialog, ++id, CRect(x, 252, x + 58, 276), L"Get", 1, 1));
        download->SetImage(strip, 4);
        download->SetDownloadProcess(progress);
    }
}

}
