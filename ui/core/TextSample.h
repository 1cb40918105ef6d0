#pragma once

#include "platform/base/CString.h"
#include "platform/gdiplus/Gdiplus.h"

#include <memory>

namespace DUI {

// A text in the font a control draws it in, laid out ahead of the window's first paint so that by then its fonts
// are found, loaded and measured.
struct TextSample {
    std::unique_ptr<Gdiplus::Font> font;
    CString text;
    Gdiplus::TextRenderingHint hint = Gdiplus::TextRenderingHintAntiAlias;
};

}
