/*
 * Creates a page's pictures, labels, help buttons and image buttons with their look already set.
 * Panel and Text go through New, which makes an area or a control according to the layer. Help and
 * ImageButton make controls directly, without the SetRresponse call that New adds.
 */
#include "app/window/PageControls.h"

#include "app/window/MainWindowControls.h"
#include "ui/controls/CHelpButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MTabLayout.h"
#include "ui/controls/MText.h"

namespace PageControls {

namespace {

    constexpr Gdiplus::ARGB kTextColor = 0xFFFFFFFF;
    constexpr int kImageFrames = 4;

    // The created object is cast without a check, so Control has to be the class that className
    // names.
    template <class Control>
    Control* New(DUI::MTabLayout* page, const wchar_t* className, UINT id, const wchar_t* title, Layer layer)
    {
        if (layer == Layer::Areas)
            return NewArea<Control>(page, className, id, title);
        auto* control = NewControl<Control>(page, className, id, title);
        // Reached by controls only, since areas have returned above.
        control->SetRresponse(0);
        return control;
    }

}

DUI::MControlFont* Panel(DUI::MTabLayout* page, UINT id, const wchar_t* image, DUI::enumShowMode mode, Layer layer)
{
    auto* panel = New<DUI::MPicture>(page, L"MPicture", id, L"", layer);
    panel->SetImage(image, 1);
    panel->SetShowMode(mode, kPanelCorner);
    // The margins are handed over for this mode alone; any other gets just the corner value.
    if (mode == kFourMargins)
        panel->SetShowModeMID(kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);
    return panel;
}

DUI::MControlFont* Text(DUI::MTabLayout* page, UINT id, const CString& text, const CString& face, int size, Layer layer)
{
    auto* label = New<DUI::MText>(page, L"MText", id, text, layer);
    label->SetTextColor(Gdiplus::Color(kTextColor));
    label->SetFontName(face);
    // A size of 0 keeps the font width the label was created with.
    if (size)
        label->SetFontWidth(size);
    return label;
}

DUI::MControlFont* Help(DUI::MTabLayout* page, UINT id, const CString& text)
{
    auto* help = NewControl<DUI::CHelpButton>(page, L"CHelpButton", id, text);
    help->SetImage(L"img_help.png", kImageFrames);
    return help;
}

DUI::MControlFont* ImageButton(DUI::MTabLayout* page, UINT id, const wchar_t* image, const CString& tooltip)
{
    auto* button = NewControl<DUI::CImageButton>(page, L"CImageButton", id);
    button->SetImage(image, kImageFrames);
    // An empty text means no tooltip is set at all.
    if (!tooltip.IsEmpty())
        button->SetTooltip(tooltip.GetString());
    return button;
}

}
