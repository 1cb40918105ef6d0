#pragma once

// The first family of the library's embedded TrueType font, for the self-drawn pop-ups.
#include "platform/gdiplus/Gdiplus.h"

namespace DUI {

// A new family the caller owns; null when the resource is missing or holds no usable font.
Gdiplus::FontFamily* LoadLibraryFontFamily();

}
