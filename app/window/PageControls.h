#pragma once

// What the DPI and light pages' builders make many of: panels, texts, help icons and image buttons, each on
// a page container with the empty rectangle that the layout replaces.
#include "platform/base/CString.h"
#include "ui/controls/PictureTypes.h"

namespace DUI {
class MControlFont;
class MTabLayout;
}

namespace PageControls {

// The nine-slice with four margins of the pages' captioned panels.
constexpr int kMarginLeft = 10;
constexpr int kMarginTop = 50;
constexpr int kMarginRight = 260;
constexpr int kMarginBottom = 10;
constexpr int kPanelCorner = 10;
constexpr DUI::enumShowMode kOneCorner = 3;
constexpr DUI::enumShowMode kFourMargins = 4;
// The size of the pages\' combo boxes\' text.
constexpr int kComboFontSize = 14;

// Where a picture or a text is drawn: among the page's areas, in the order built, or with its controls, above
// every area, taking no input.
enum class Layer { Areas, Controls };

// A picture of the skin image, nine-sliced with one corner, or with the captioned panels' four margins.
DUI::MControlFont* Panel(
    DUI::MTabLayout* page, UINT id, const wchar_t* image, DUI::enumShowMode mode, Layer layer = Layer::Areas);
// A white text of the language id in the font face, at the size when one is given.
DUI::MControlFont* Text(
    DUI::MTabLayout* page, UINT id, const CString& text, const CString& face, int size = 0, Layer layer = Layer::Areas);
DUI::MControlFont* Help(DUI::MTabLayout* page, UINT id, const CString& text);
// A four-frame image button with a tooltip when one is given.
DUI::MControlFont* ImageButton(DUI::MTabLayout* page, UINT id, const wchar_t* image, const CString& tooltip = {});

}
