/*
 * Lays out one string with Pango and answers questions about it in character indexes and pixels.
 * The constructor converts the string to UTF-8 and records where each character starts; queries go
 * through that table in both directions, because Pango counts in bytes. Lines can also be moved
 * right by m_lineShifts, which Pango knows nothing of, so caret, hit testing, selection and
 * drawing each account for them. AlignLines has to follow SetAttributes, which clears the shifts.
 * Calls into a layout are made under TextLock(), and methods that take it are called before the
 * caller locks.
 */
#include "platform/textserv/TextLayout.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontSystem.h"
#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <mutex>
#include <pango/pangocairo.h>

namespace platform::textserv {

namespace {

    // Rounds to the nearest pixel and not down: 1535 units give 1, 1536 give 2.
    int Pixels(int pangoUnits) { return PANGO_PIXELS(pangoUnits); }

    void SetSourceColor(cairo_t* cr, COLORREF color)
    {
        cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    }

}

TextLayout::TextLayout(HFONT font, std::wstring_view shown, const LayoutStyle& style)
    : m_font(FindGdiObjectOf<FontObject>(font))
{
    if (!m_font)
        m_font = std::static_pointer_cast<FontObject>(StockObject(DEFAULT_GUI_FONT));
    // For "a" followed by U+00E9 the offsets become 0, 1, 3: one entry per character and a last
    // one for the end. Each wchar_t is encoded on its own, so the table stays one to one with the
    // shown characters.
    std::string utf8;
    m_byteOffsets.reserve(shown.size() + 1);
    for (wchar_t c : shown) {
        m_byteOffsets.push_back(static_cast<int>(utf8.size()));
        auto code = static_cast<gunichar>(c);
        // What Pango would not take as UTF-8 shows as the replacement character.
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF || code == 0)
            code = 0xFFFD;
        // g_unichar_to_utf8 may write up to six bytes and adds no terminator, so its return value
        // gives the length.
        char bytes[6];
        utf8.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(code, bytes)));
    }
    m_byteOffsets.push_back(static_cast<int>(utf8.size()));

    // The conversion above needs no lock; from here on the shared Pango context is used.
    std::lock_guard guard(TextLock());
    m_layout = pango_layout_new(TextContext(true));
    pango_layout_set_font_description(m_layout, m_font->description);
    pango_layout_set_single_paragraph_mode(m_layout, style.singleLine);
    // Alignment is passed on only with a width, since Pango needs one to align within. WORD_CHAR
    // breaks inside a word that is wider than the line by itself.
    if (!style.singleLine && style.wrapWidth > 0) {
        pango_layout_set_width(m_layout, style.wrapWidth * PANGO_SCALE);
        pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(m_layout,
            style.align == TextAlign::Center      ? PANGO_ALIGN_CENTER
                : style.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                  : PANGO_ALIGN_LEFT);
    }
    pango_layout_set_text(m_layout, utf8.c_str(), static_cast<int>(utf8.size()));
}

// Gives up the reference that pango_layout_new returned, under the lock like other uses of the
// layout.
TextLayout::~TextLayout()
{
    std::lock_guard guard(TextLock());
    g_object_unref(m_layout);
}

// An index past the end gives the end offset. The table is never empty, so size() - 1 does not
// wrap.
int TextLayout::ByteOf(std::size_t index) const { return m_byteOffsets[std::min(index, m_byteOffsets.size() - 1)]; }

// The reverse of ByteOf, by binary search in the ascending offsets. A byte inside a character
// gives the next one: with offsets 0, 1, 3, byte 2 gives index 2.
std::size_t TextLayout::IndexOfByte(int byte) const
{
    auto found = std::lower_bound(m_byteOffsets.begin(), m_byteOffsets.end(), byte);
    return static_cast<std::size_t>(found - m_byteOffsets.begin());
}

SIZE TextLayout::Size() const
{
    std::lock_guard guard(TextLock());
    PangoRectangle logical {};
    pango_layout_get_pixel_extents(m_layout, nullptr, &logical);
    return { logical.width, logical.height };
}

int TextLayout::LineCount() const
{
    std::lock_guard guard(TextLock());
    return pango_layout_get_line_count(m_layout);
}

int TextLayout::LineOf(std::size_t index) const
{
    std::lock_guard guard(TextLock());
    int line = 0;
    int x = 0;
    pango_layout_index_to_line_x(m_layout, ByteOf(index), FALSE, &line, &x);
    return line;
}

TextRange TextLayout::LineRange(int line) const
{
    std::lock_guard guard(TextLock());
    PangoLayoutLine* layoutLine = pango_layout_get_line_readonly(m_layout, line);
    // Pango returns null for a line number out of range, which becomes an empty range.
    if (!layoutLine)
        return {};
    return { IndexOfByte(layoutLine->start_index), IndexOfByte(layoutLine->start_index + layoutLine->length) };
}

// Steps through the lines from the top, as the iterator has no direct access. A number past the
// last line gives the span of the last one, and a negative one that of the first.
std::pair<int, int> TextLayout::LineSpan(int line) const
{
    std::lock_guard guard(TextLock());
    PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
    for (int i = 0; i < line && pango_layout_iter_next_line(iter); ++i) { }
    int top = 0;
    int bottom = 0;
    pango_layout_iter_get_line_yrange(iter, &top, &bottom);
    pango_layout_iter_free(iter);
    return { Pixels(top), Pixels(bottom) };
}

int TextLayout::LineTop(int line) const { return LineSpan(line).first; }

int TextLayout::LineHeight(int line) const
{
    auto [top, bottom] = LineSpan(line);
    return bottom - top;
}

RECT TextLayout::CaretRect(std::size_t index) const
{
    std::lock_guard guard(TextLock());
    PangoRectangle strong {};
    pango_layout_get_cursor_pos(m_layout, ByteOf(index), &strong, nullptr);
    int line = 0;
    int lineX = 0;
    // The line is needed only to look up its shift; the cursor position from Pango does not
    // include it.
    pango_layout_index_to_line_x(m_layout, ByteOf(index), FALSE, &line, &lineX);
    int x = Pixels(strong.x) + LineShift(line);
    return { x, Pixels(strong.y), x, Pixels(strong.y + strong.height) };
}

std::size_t TextLayout::IndexAt(POINT point) const
{
    // Undoes the line's shift so that Pango sees its own coordinates: on a line moved by 40, x 50
    // becomes 10. This comes before the lock because LineAtHeight takes it itself.
    if (!m_lineShifts.empty())
        point.x -= LineShift(LineAtHeight(point.y));
    std::lock_guard guard(TextLock());
    int byte = 0;
    int trailing = 0;
    pango_layout_xy_to_index(m_layout, point.x * PANGO_SCALE, point.y * PANGO_SCALE, &byte, &trailing);
    // trailing is 0 when the point is on the leading half of a character, and otherwise the number
    // of characters to step over to get behind it.
    std::size_t index = IndexOfByte(byte) + static_cast<std::size_t>(trailing);
    // A point past the end of a line that ends in a break lands before the break, not after it.
    int lineNumber = 0;
    int x = 0;
    pango_layout_index_to_line_x(m_layout, byte, FALSE, &lineNumber, &x);
    PangoLayoutLine* line = pango_layout_get_line_readonly(m_layout, lineNumber);
    if (line && trailing > 0) {
        std::size_t lineEnd = IndexOfByte(line->start_index + line->length);
        index = std::min(index, lineEnd);
    }
    return std::min(index, m_byteOffsets.size() - 1);
}

// Cuts the selection against each line's byte range and returns one rectangle per line that shares
// at least one character with it.
std::vector<RECT> TextLayout::SelectionRects(TextRange selection) const
{
    std::vector<RECT> rects;
    if (selection.Empty())
        return rects;
    std::lock_guard guard(TextLock());
    int start = ByteOf(selection.start);
    int end = ByteOf(selection.end);
    PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
    int lineNumber = -1;
    do {
        // Counted at the top because the continue below jumps to the loop's condition, which moves
        // the iterator on without reaching the end of the body.
        ++lineNumber;
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        int lineStart = line->start_index;
        int lineEnd = lineStart + line->length;
        int from = std::max(start, lineStart);
        int to = std::min(end, lineEnd);
        if (from >= to)
            continue;
        PangoRectangle logical {};
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        int x1 = 0;
        int x2 = 0;
        pango_layout_line_index_to_x(line, from, FALSE, &x1);
        // from < to holds here, so the line has at least one character and the step back by one
        // stays inside it. Asking for that character's trailing edge keeps the position on this
        // line.
        if (to == lineEnd) {
            // The end of a line is after its last character.
            int lastStart = ByteOf(IndexOfByte(lineEnd) - 1);
            pango_layout_line_index_to_x(line, lastStart, TRUE, &x2);
        } else {
            pango_layout_line_index_to_x(line, to, FALSE, &x2);
        }
        int top = 0;
        int bottom = 0;
        pango_layout_iter_get_line_yrange(iter, &top, &bottom);
        int shift = LineShift(lineNumber);
        // In right-to-left text the start lies to the right of the end, so the smaller x is taken
        // as left. The x values count from the line's own start, and logical.x adds where Pango
        // placed the line.
        rects.push_back({ Pixels(logical.x + std::min(x1, x2)) + shift, Pixels(top),
            Pixels(logical.x + std::max(x1, x2)) + shift, Pixels(bottom) });
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return rects;
}

// The list takes ownership of each attribute, so the caller must neither free it nor pass it
// again. Ranges are turned from characters into the byte offsets Pango expects. In an empty text
// the length is 0, so even an empty range reaches the end.
void TextLayout::SetAttributes(const std::vector<RangeAttribute>& attributes)
{
    PangoAttrList* list = pango_attr_list_new();
    std::size_t length = m_byteOffsets.size() - 1;
    for (const RangeAttribute& each : attributes) {
        each.attribute->start_index = static_cast<guint>(ByteOf(each.range.start));
        // What reaches the end covers the empty line there too.
        each.attribute->end_index
            = each.range.end >= length ? PANGO_ATTR_INDEX_TO_TEXT_END : static_cast<guint>(ByteOf(each.range.end));
        pango_attr_list_insert(list, each.attribute);
    }
    std::lock_guard guard(TextLock());
    // The layout takes its own reference to the list, so the one made here can be released. New
    // attributes may change line widths, which makes the old shifts worthless.
    pango_layout_set_attributes(m_layout, list);
    pango_attr_list_unref(list);
    m_lineShifts.clear();
}

void TextLayout::AlignLines(int width, const std::vector<ParagraphAlign>& paragraphs)
{
    m_lineShifts.clear();
    std::lock_guard guard(TextLock());
    std::vector<int> shifts;
    bool anyMoves = false;
    PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        std::size_t first = IndexOfByte(line->start_index);
        // Finds the last paragraph that starts at or before the line: with starts 0, 10 and 25, a
        // line at 12 belongs to the one at 10. The starts must be ascending for the search to
        // work, and a line before the first start stays left.
        auto after = std::upper_bound(paragraphs.begin(), paragraphs.end(), first,
            [](std::size_t index, const ParagraphAlign& paragraph) { return index < paragraph.start; });
        TextAlign align = after == paragraphs.begin() ? TextAlign::Left : std::prev(after)->align;
        PangoRectangle logical {};
        pango_layout_line_get_pixel_extents(line, nullptr, &logical);
        int room = std::max(0, width - logical.width);
        int shift = align == TextAlign::Right ? room : align == TextAlign::Center ? room / 2 : 0;
        anyMoves |= shift != 0;
        shifts.push_back(shift);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // Left empty when nothing moves, which lets ShowLines draw the layout in one call and IndexAt
    // skip the search for the line.
    if (anyMoves)
        m_lineShifts = std::move(shifts);
}

int TextLayout::LineShift(int line) const
{
    return line >= 0 && static_cast<std::size_t>(line) < m_lineShifts.size()
        ? m_lineShifts[static_cast<std::size_t>(line)]
        : 0;
}

int TextLayout::LineAtHeight(int y) const
{
    std::lock_guard guard(TextLock());
    PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
    int line = 0;
    do {
        int top = 0;
        int bottom = 0;
        pango_layout_iter_get_line_yrange(iter, &top, &bottom);
        if (y * PANGO_SCALE < bottom)
            break;
        ++line;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return std::min(line, pango_layout_get_line_count(m_layout) - 1);
}

// Takes no lock of its own; Draw holds it around both calls.
void TextLayout::ShowLines(cairo_t* cr, POINT origin) const
{
    if (m_lineShifts.empty()) {
        cairo_move_to(cr, origin.x, origin.y);
        pango_cairo_show_layout(cr, m_layout);
        return;
    }
    PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
    int line = 0;
    do {
        PangoRectangle logical {};
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        // A single line is drawn from its baseline, unlike a whole layout, which is drawn from its
        // top left corner. The parts stay fractional, as cairo takes doubles.
        double x = origin.x + LineShift(line++) + static_cast<double>(logical.x) / PANGO_SCALE;
        double y = origin.y + static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

void TextLayout::Draw(HDC dc, POINT origin, const RECT& clip, const TextColors& colors, TextRange selection) const
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    cairo_t* cr = context ? context->Cairo() : nullptr;
    if (!cr)
        return;
    // Worked out before the lock, because SelectionRects takes it itself.
    std::vector<RECT> selected = SelectionRects(selection);
    std::lock_guard guard(TextLock());
    cairo_save(cr);
    cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(cr);
    SetSourceColor(cr, colors.selectedBackground);
    for (const RECT& rect : selected)
        cairo_rectangle(cr, origin.x + rect.left, origin.y + rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_fill(cr);
    SetSourceColor(cr, colors.text);
    ShowLines(cr, origin);
    // The text is drawn a second time in the selection's colour, clipped to the selected
    // rectangles, so a glyph that crosses the edge changes colour exactly there. The new clip
    // narrows the earlier one, and cairo_restore removes both.
    if (!selected.empty()) {
        for (const RECT& rect : selected)
            cairo_rectangle(
                cr, origin.x + rect.left, origin.y + rect.top, rect.right - rect.left, rect.bottom - rect.top);
        cairo_clip(cr);
        SetSourceColor(cr, colors.selectedText);
        ShowLines(cr, origin);
    }
    cairo_restore(cr);
}

}
