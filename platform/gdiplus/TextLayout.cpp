/*
 * Configures a PangoLayout from text, a font description and a StringFormat, and works out where
 * to draw it. Accelerator marks are resolved first, because attributes refer to bytes of the final
 * text; then width, wrapping, ellipsis and alignment are set and the result is measured. Pango
 * aligns horizontally when the layout has a width, otherwise the origin is moved; vertical
 * alignment goes through the origin in both cases.
 */
#include "platform/gdiplus/TextLayout.h"

#include "platform/text/CodePage.h"

#include <pango/pango.h>

namespace Gdiplus {

namespace {

    // "&x" is an accelerator: the '&' goes, and x is underlined when the prefix is shown.
    std::string WithoutPrefixes(std::wstring_view text, bool show, PangoAttrList* attributes)
    {
        std::wstring plain;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // "&File" becomes "File" with its F underlined if show is set, while "A&&B" becomes
            // "A&B" without an underline.
            if (text[i] == L'&' && i + 1 < text.size()) {
                ++i;
                if (text[i] != L'&' && show) {
                    PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
                    // Pango counts attribute ranges in UTF-8 bytes, so the text kept so far is
                    // converted to find the offset: after one "é" it is 2, not 1.
                    underline->start_index = static_cast<guint>(platform::ToUtf8(plain).size());
                    underline->end_index
                        = underline->start_index + static_cast<guint>(platform::ToUtf8(text.substr(i, 1)).size());
                    pango_attr_list_insert(attributes, underline);
                }
            } else if (text[i] == L'&') {
                continue;
            }
            plain.push_back(text[i]);
        }
        return platform::ToUtf8(plain);
    }

}

PlacedText LayOutText(PangoLayout* layout, std::wstring_view text, const PangoFontDescription* description, INT style,
    const RectF& layoutRect, const StringFormat& format)
{
    PangoAttrList* attributes = pango_attr_list_new();
    if (style & FontStyleUnderline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (style & FontStyleStrikeout)
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    const std::string utf8 = format.GetHotkeyPrefix() == HotkeyPrefixNone
        ? platform::ToUtf8(text)
        : WithoutPrefixes(text, format.GetHotkeyPrefix() == HotkeyPrefixShow, attributes);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_attributes(layout, attributes);
    // The layout holds its own reference by now, so only ours is given up.
    pango_attr_list_unref(attributes);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));

    const INT flags = format.GetFormatFlags();
    const StringTrimming trimming = format.GetTrimming();
    const bool bounded = layoutRect.Width > 0;
    const bool wraps = bounded && !(flags & StringFormatFlagsNoWrap);
    const bool ellipsis = bounded
        && (trimming == StringTrimmingEllipsisCharacter || trimming == StringTrimmingEllipsisWord
            || trimming == StringTrimmingEllipsisPath);
    const bool boxed = wraps || ellipsis;
    // Pango wants its own units, 1024 to a pixel, so a width of 100 becomes 102400; -1 means no
    // width limit.
    pango_layout_set_width(layout, boxed ? static_cast<int>(layoutRect.Width * PANGO_SCALE) : -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_ellipsize(layout, ellipsis ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    // With -1 Pango ellipsizes each paragraph on its first line. A real height lets wrapped lines
    // fill the box before the text is cut.
    pango_layout_set_height(
        layout, wraps && ellipsis && layoutRect.Height > 0 ? static_cast<int>(layoutRect.Height * PANGO_SCALE) : -1);
    const StringAlignment alignment = format.GetAlignment();
    pango_layout_set_alignment(layout,
        alignment == StringAlignmentCenter    ? PANGO_ALIGN_CENTER
            : alignment == StringAlignmentFar ? PANGO_ALIGN_RIGHT
                                              : PANGO_ALIGN_LEFT);

    PangoRectangle logical {};
    pango_layout_get_extents(layout, nullptr, &logical);
    const double x = logical.x / double(PANGO_SCALE);
    const double y = logical.y / double(PANGO_SCALE);
    const double width = logical.width / double(PANGO_SCALE);
    const double height = logical.height / double(PANGO_SCALE);

    PlacedText placed;
    placed.originX = layoutRect.X;
    // For text 40 wide in a rectangle 100 wide, centring moves the origin by 30 and far alignment
    // by 60; at a point of width 0 the moves are -20 and -40.
    if (!boxed) {
        // Without a box, alignment places the text around the rectangle (or the point) itself.
        if (alignment == StringAlignmentCenter)
            placed.originX += (layoutRect.Width - width) / 2 - x;
        else if (alignment == StringAlignmentFar)
            placed.originX += layoutRect.Width - width - x;
    }
    placed.originY = layoutRect.Y;
    const StringAlignment lineAlignment = format.GetLineAlignment();
    if (lineAlignment == StringAlignmentCenter)
        placed.originY += (layoutRect.Height - height) / 2;
    else if (lineAlignment == StringAlignmentFar)
        placed.originY += layoutRect.Height - height;
    // Inside a box the logical x already holds Pango's alignment offset, so adding it makes the
    // bounds follow the text and not the box.
    placed.bounds = RectF(static_cast<REAL>(placed.originX + x), static_cast<REAL>(placed.originY + y),
        static_cast<REAL>(width), static_cast<REAL>(height));
    return placed;
}

}
