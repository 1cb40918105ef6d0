/*
 * Fills one band of a test dialog with rich edits in different dress: a field with mixed formats,
 * then plain, password, disabled, logon and spin variants. The skin files are written first, each
 * control is then added and given its images, and the files are removed last. All positions are
 * fixed dialog coordinates, so a new control must find free room within the band.
 */
#pragma once

// The rich edits' band of the gallery (x 0, y 600, 400 x 300): mixed formats and the variants.
#include "ui/controls/CImageButton.h"
#include "ui/controls/CLogonEdit.h"
#include "ui/controls/CSpinButton.h"
#include "ui/controls/MEditEx.h"
#include "ui/controls/tests/RichEditTestSupport.h"

namespace richedittest {

// The images are taken into the window's cache as the controls get them; their files, beside the
// theme's folder, go at the end.
inline void AddRichEditGallery(coretest::TestDialog& dialog, const std::filesystem::path& skins)
{
    // The process id keeps galleries drawn at the same time by different processes from
    // overwriting each other's files.
    const std::wstring frameName = L"../richedit_gallery_frame_" + std::to_wstring(getpid()) + L".png";
    const std::wstring spinName = L"../richedit_gallery_spin_" + std::to_wstring(getpid()) + L".png";
    const wchar_t* frame = frameName.c_str();
    // The stream is a temporary, so the file is complete and closed when the statement ends,
    // before any control loads it.
    auto write = [&](const std::wstring& name, const testimages::Bytes& bytes) {
        std::ofstream(skins / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write(frameName, testimages::Png(controltest::Strip(EditFrameColors, 4, 20)));
    write(spinName, SpinStrip());
    // Adds the edit to the dialog, skins it, then sets its own rectangle once more with the image
    // in place. It returns the base type, which is why the spin buttons are cast back below.
    auto place = [&](DUI::MRichEdit* edit) {
        dialog.manager.AddControl(1, edit);
        edit->SetImage(frame, 4);
        edit->SetControlRect(edit->GetRect());
        return edit;
    };
    using namespace platform::textserv;
    // Only the members named in the mask take effect, so the zeros passed for colour or height
    // change nothing. Height is in twips, 20 to a point: 300 is 15 points.
    auto format = [](DWORD mask, DWORD effects, COLORREF color, LONG twips) {
        CHARFORMAT2W chosen {};
        chosen.dwMask = mask;
        chosen.dwEffects = effects;
        chosen.crTextColor = color;
        chosen.yHeight = twips;
        return chosen;
    };

    auto* rich = place(new DUI::MRichEdit(&dialog, 600, CRect(10, 610, 390, 700), L"", 1, 1));
    rich->SetControlTitle(L"Bold, italic, underlined,\rred and large text\rin one field");
    struct Run {
        long start;
        long end;
        CHARFORMAT2W chosen;
    };
    Run runs[] = {
        { 0, 4, format(CFM_BOLD, CFE_BOLD, 0, 0) },
        { 6, 12, format(CFM_ITALIC, CFE_ITALIC, 0, 0) },
        { 14, 24, format(CFM_UNDERLINE, CFE_UNDERLINE, 0, 0) },
        { 27, 30, format(CFM_COLOR, 0, RGB(200, 30, 30), 0) },
        { 35, 40, format(CFM_SIZE | CFM_BOLD, CFE_BOLD, 0, 300) },
    };
    for (Run& run : runs) {
        rich->SetSel(run.start, run.end);
        rich->SetSelectionCharFormat(run.chosen);
    }
    // The second paragraph centred, the third right-aligned.
    PARAFORMAT2 aligned {};
    aligned.dwMask = PFM_ALIGNMENT;
    aligned.wAlignment = PFA_CENTER;
    // An empty selection is enough, because alignment applies to the whole paragraph around the
    // caret.
    rich->SetSel(30, 30);
    rich->SetParaFormat(aligned);
    aligned.wAlignment = PFA_RIGHT;
    rich->SetSel(50, 50);
    rich->SetParaFormat(aligned);
    rich->SetSelNone();

    auto* empty = place(new DUI::MEditEx(&dialog, 601, CRect(10, 710, 190, 740), L"Search devices", 1, 1));
    (void)empty;
    auto* filled = place(new DUI::MEditEx(&dialog, 602, CRect(210, 710, 390, 740), L"Search devices", 1, 1));
    filled->SetControlTitle(L"Gaming mouse");
    auto* password = place(new DUI::MEditEx(&dialog, 603, CRect(10, 750, 190, 780), L"Password", 1, 1));
    password->SetPassword(1);
    password->SetControlTitle(L"hunter2");
    auto* disabled = place(new DUI::MEditEx(&dialog, 604, CRect(210, 750, 390, 780), L"", 1, 1));
    disabled->SetControlTitle(L"Disabled");
    disabled->SetControlEnabled(0);

    auto* logonEmpty = place(new DUI::CLogonEdit(&dialog, 605, CRect(10, 790, 190, 835), L"Account", 1, 1));
    logonEmpty->SetIconImage(frame, 4);
    auto* logonFilled = place(new DUI::CLogonEdit(&dialog, 606, CRect(210, 790, 390, 835), L"Account", 1, 1));
    logonFilled->SetIconImage(frame, 4);
    logonFilled->SetTextColor(Gdiplus::Color(0xFFF0F0F0));
    logonFilled->SetControlTitle(L"player one");

    // The up and down buttons are controls of their own, so each gets the strip, apart from the
    // frame that place gives the edit.
    auto spinStrips = [&](DUI::CSpinButton* spin) {
        spin->GetUpButton()->SetImage(spinName.c_str(), 4);
        spin->GetDownButton()->SetImage(spinName.c_str(), 4);
        spin->SetControlRect(spin->GetRect());
    };
    auto* spin
        = static_cast<DUI::CSpinButton*>(place(new DUI::CSpinButton(&dialog, 607, CRect(10, 850, 110, 880), 1, 1)));
    spinStrips(spin);
    spin->SetCurValue(42);
    auto* spinOff
        = static_cast<DUI::CSpinButton*>(place(new DUI::CSpinButton(&dialog, 608, CRect(130, 850, 230, 880), 1, 1)));
    spinStrips(spinOff);
    spinOff->SetCurValue(7);
    spinOff->SetControlEnabled(0);
    std::filesystem::remove(skins / frameName);
    std::filesystem::remove(skins / spinName);
}

}
