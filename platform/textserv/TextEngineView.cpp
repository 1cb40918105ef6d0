/*
 * Feeds the engine's text to a DocumentLayout paragraph by paragraph and shows that layout in the
 * host's client rectangle, scrolled by m_scrollX and m_scrollY. Layout() builds the layout on
 * demand and builds it again when the client width changes. Edits pass through ParagraphsReplaced
 * or ParagraphsChanged into m_touched, and InvalidateTouched later turns that record into one
 * invalidated area. Calls to the host can come back into the engine and drop the layout, so state
 * is stored before such calls and m_layout is tested again after some of them.
 */
#include "platform/textserv/TextEngine.h"

#include "platform/gdi/Gdi.h"
#include "platform/window/WinUser.h"

#include <algorithm>
#include <pango/pango.h>

namespace platform::textserv {

namespace {

    // Stands for each hidden character when m_passwordCharacter is zero.
    constexpr wchar_t kPasswordShown = 0x25CF;
    // The largest size and rise text is laid out with, zoom included: beyond it a glyph's bitmap
    // alone would take tens of megabytes.
    constexpr long long kLargestPixels = 4096;

    // Multiplying by 257 spreads 8 bits over the 16 that Pango wants: 0 stays 0, 0x80 becomes
    // 0x8080 and 255 becomes 65535.
    guint16 Channel(BYTE value) { return static_cast<guint16>(value * 257); }

    TextAlign AlignOf(WORD alignment)
    {
        return alignment == PFA_CENTER ? TextAlign::Center
            : alignment == PFA_RIGHT   ? TextAlign::Right
                                       : TextAlign::Left;
    }

}

// The rectangle starts zeroed and the HRESULT is not looked at, so a host that fails without
// writing to it yields an empty area.
RECT TextEngine::Client() const
{
    RECT client {};
    m_host->TxGetClientRect(&client);
    return client;
}

// Where the layout's top left corner falls in client coordinates: with client.top 0 and a scroll
// of 30 it lies at -30, above the view.
POINT TextEngine::Origin() const
{
    RECT client = Client();
    return { client.left - m_scrollX, client.top - m_scrollY };
}

// A twip is 1/1440 inch, so 240 twips at 96 pixels per inch give 16 pixels, and 24 at a zoom of
// 3/2. The products are formed in 64 bits and clamped before they are narrowed; the lower bound is
// negative because a rise can go below the baseline.
int TextEngine::PixelsOfTwips(LONG twips) const
{
    long long pixels = static_cast<long long>(twips) * m_logPixels / 1440;
    if (Zoomed())
        pixels = pixels * m_zoomNumerator / m_zoomDenominator;
    return static_cast<int>(std::clamp(pixels, -kLargestPixels, kLargestPixels));
}

std::size_t TextEngine::ParagraphCount() const { return OnePiece() ? 1 : m_text.Buffer().ParagraphCount(); }

// When the text is one piece, any paragraph after 0 starts at the text's end, so the index one
// past the last paragraph still gives a usable position.
std::size_t TextEngine::ParagraphStart(std::size_t paragraph) const
{
    if (OnePiece())
        return paragraph == 0 ? 0 : m_text.Length();
    return m_text.Buffer().ParagraphStart(paragraph);
}

std::size_t TextEngine::ContentEnd(std::size_t paragraph) const
{
    return OnePiece() ? m_text.Length() : m_text.Buffer().ContentEnd(paragraph);
}

std::size_t TextEngine::ParagraphOf(std::size_t position) const
{
    return OnePiece() ? 0 : m_text.Buffer().ParagraphOf(position);
}

// Builds what the layout needs for one paragraph: the characters to show, the alignment, and Pango
// attributes whose ranges count from the paragraph's own start.
ParagraphPiece TextEngine::Piece(std::size_t paragraph)
{
    ParagraphPiece piece;
    TextRange content { ParagraphStart(paragraph), ContentEnd(paragraph) };
    // One substitute per real character keeps positions in the shown text equal to positions in
    // the real one, which caret and selection rely on.
    if (Has(TXTBIT_USEPASSWORD))
        piece.shown.assign(content.Length(), m_passwordCharacter ? m_passwordCharacter : kPasswordShown);
    else
        piece.shown = m_text.Buffer().Copy(content);
    piece.align = AlignOf(m_text.Alignment(OnePiece() ? 0 : paragraph));

    auto add = [&](StyleId id, TextRange range) {
        const CharStyle& run = m_text.Styles()[id];
        auto& attributes = piece.attributes;
        attributes.push_back({ pango_attr_weight_new(run.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL), range });
        attributes.push_back({ pango_attr_style_new(run.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL), range });
        attributes.push_back(
            { pango_attr_underline_new(run.underline ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE), range });
        // An absolute size is in device units, so Pango does not scale it by the resolution a
        // second time; 16 pixels become 16 * PANGO_SCALE. A height that rounds down to 0 is still
        // laid out at 1 pixel.
        attributes.push_back(
            { pango_attr_size_new_absolute(std::max(1, PixelsOfTwips(run.heightTwips)) * PANGO_SCALE), range });
        if (run.offsetTwips != 0)
            attributes.push_back({ pango_attr_rise_new(PixelsOfTwips(run.offsetTwips) * PANGO_SCALE), range });
        // A run with automatic colour gets no foreground attribute, so it takes the source colour
        // set at drawing time.
        if (!run.autoColor)
            attributes.push_back({ pango_attr_foreground_new(Channel(GetRValue(run.color)),
                                       Channel(GetGValue(run.color)), Channel(GetBValue(run.color))),
                range });
        if (!run.face.empty()) {
            std::string face(run.face.begin(), run.face.end());
            // A zero would end the C string early, and a lone byte from 0x80 up is not valid
            // UTF-8.
            for (char& c : face)
                if (static_cast<unsigned char>(c) >= 0x80 || c == 0)
                    c = '?';
            attributes.push_back({ pango_attr_family_new(face.c_str()), range });
        }
    };
    if (content.Empty()) {
        // An empty paragraph is as tall as its break (or, at the end, the character before it).
        add(m_text.Runs().At(content.start), {});
        return piece;
    }
    // Runs come in text positions and are moved to paragraph positions: a run over 12 to 15 in a
    // paragraph that starts at 10 is stored as 2 to 5.
    m_text.Runs().ForEach(content, [&](TextRange range, StyleId id) {
        add(id, { range.start - content.start, range.end - content.start });
    });
    return piece;
}

// Without a layout there is nothing to patch, as the next one is built from the current text.
// One-piece text has only paragraph 0, so a replacement there counts as a change of it.
void TextEngine::ParagraphsReplaced(const ParagraphChange& change)
{
    if (!m_layout)
        return;
    if (OnePiece()) {
        ParagraphsChanged(0, 0);
        return;
    }
    // Replacing 1 paragraph at 4 by 3 touches 4 to 6. Removing without inserting still touches
    // paragraph 4, where the max with 1 keeps the end from falling before the start.
    int height = m_layout->ParagraphsReplaced(change.first, change.removed, change.inserted);
    Touch(change.first, change.first + std::max<std::size_t>(change.inserted, 1) - 1, change.removed != change.inserted,
        height);
}

void TextEngine::ParagraphsChanged(std::size_t first, std::size_t last)
{
    if (!m_layout)
        return;
    if (OnePiece())
        first = last = 0;
    m_layout->ParagraphsChanged(first, last);
    // The height goes along so that InvalidateTouched can tell whether the paragraphs grew or
    // shrank, and so whether those below them moved.
    Touch(first, last, false, m_layout->Top(last + 1) - m_layout->Top(first));
}

// Keeps one span for all changes until the next InvalidateTouched: 2 to 3 followed by 5 to 5
// becomes 2 to 5. The height of a merged span no longer matters, since moved already extends the
// area to the bottom.
void TextEngine::Touch(std::size_t first, std::size_t last, bool moved, int height)
{
    if (m_touched) {
        // Several changes at once: what lies after the first moved, whatever each did.
        first = std::min(first, m_touched->first);
        last = std::max(last, m_touched->last);
        moved = true;
    }
    m_touched = Touched { first, last, moved, height };
}

void TextEngine::InvalidateTouched()
{
    if (m_redrawAll || !m_layout) {
        m_redrawAll = false;
        m_touched.reset();
        m_host->TxInvalidateRect(nullptr, FALSE);
        return;
    }
    if (!m_touched)
        return;
    // The record is copied and cleared before the host is called, so a change noted during that
    // call starts a fresh one.
    Touched touched = *m_touched;
    m_touched.reset();
    std::size_t count = ParagraphCount();
    // Later changes may have left fewer paragraphs than the record names. This needs at least one
    // paragraph, as count - 1 would wrap at zero.
    touched.first = std::min(touched.first, count - 1);
    touched.last = std::min(touched.last, count - 1);
    // Measuring comes first because the heights behind Top() may still be estimates.
    m_layout->Measure(touched.first, touched.last);
    int height = m_layout->Top(touched.last + 1) - m_layout->Top(touched.first);
    InvalidateParagraphs(touched.first, touched.last, touched.moved || height != touched.height);
}

// The area is cut to the client rectangle, and nothing is sent when the paragraphs lie outside it.
// With an origin at -100, paragraphs from 150 to 170 in the layout give an area from 50 to 70.
void TextEngine::InvalidateParagraphs(std::size_t first, std::size_t last, bool toTheEnd)
{
    RECT client = Client();
    RECT area = client;
    POINT origin = Origin();
    area.top = std::max(client.top, origin.y + m_layout->Top(first));
    if (!toTheEnd)
        area.bottom = std::min(client.bottom, origin.y + m_layout->Top(last + 1));
    if (area.bottom > area.top)
        m_host->TxInvalidateRect(&area, FALSE);
}

// Repaints the whole paragraphs the selection touches. The ends are clamped, so a selection that
// reaches past a text that has become shorter still names existing paragraphs.
void TextEngine::InvalidateSelection(TextRange selection)
{
    if (selection.Empty() || !m_layout)
        return;
    std::size_t length = m_text.Length();
    std::size_t first = ParagraphOf(std::min(selection.start, length));
    std::size_t last = ParagraphOf(std::min(selection.end, length));
    InvalidateParagraphs(first, last, false);
}

DocumentLayout& TextEngine::Layout()
{
    RECT client = Client();
    int clientWidth = static_cast<int>(client.right - client.left);
    // Only the width decides whether the layout can stay; a change of height alone does not affect
    // line breaks.
    if (m_layout && clientWidth == m_layoutWidth)
        return *m_layout;
    DropLayout();
    LayoutStyle style;
    style.singleLine = !Has(TXTBIT_MULTILINE);
    style.wrapWidth = Has(TXTBIT_MULTILINE) && Has(TXTBIT_WORDWRAP) ? clientWidth : 0;
    m_layout = std::make_unique<DocumentLayout>(static_cast<ParagraphSource&>(*this), nullptr, style, clientWidth);
    // Set before UpdateScrollBars, whose host calls may come back here and would otherwise find a
    // width that does not match and build again.
    m_layoutWidth = clientWidth;
    UpdateScrollBars();
    // The host may have dropped the new layout while the bars were reported, in which case another
    // is built.
    return m_layout ? *m_layout : Layout();
}

// Adds the layout's work count to a running total before it goes. The touched span referred to the
// old layout, so a full redraw replaces it, and a reported size of -1 by -1 matches no real size,
// which makes the next UpdateScrollBars report again.
void TextEngine::DropLayout()
{
    if (m_layout) {
        m_droppedWork.paragraphsLaidOut += m_layout->Work().paragraphsLaidOut;
        m_layout.reset();
    }
    m_touched.reset();
    m_redrawAll = true;
    m_reportedSize = { -1, -1 };
}

// Lays out the paragraphs in view and needs an existing layout. The last visible row is height - 1
// below the scroll position: 100 to 149 for a scroll of 100 and a height of 50. The loop runs at
// least once and ends when measuring no longer changes which paragraph is last.
void TextEngine::MeasureView()
{
    int height = static_cast<int>(Client().bottom - Client().top);
    std::size_t first = m_layout->ParagraphAtHeight(m_scrollY);
    std::size_t last = m_layout->ParagraphAtHeight(m_scrollY + std::max(0, height - 1));
    // Laying out may make paragraphs shorter than estimated: more of them then come into view.
    for (std::size_t measured = last + 1; measured != last;) {
        measured = last;
        m_layout->Measure(first, last);
        last = m_layout->ParagraphAtHeight(m_scrollY + std::max(0, height - 1));
    }
}

void TextEngine::UpdateScrollBars()
{
    // m_reportingBars stops the recursion through Layout(), which calls this method for each
    // layout it builds.
    if (m_reportingBars || !m_layout)
        return;
    MeasureView();
    SIZE size = m_layout->Size();
    if (size.cx == m_reportedSize.cx && size.cy == m_reportedSize.cy)
        return;
    // The host may lay the text area out again for a bar, which drops this layout: the new one
    // keeps the bars as they are, so that a text at the edge does not toggle them for ever.
    m_reportingBars = true;
    ReportScrollBars(true);
    if (!m_layout) {
        Layout();
        MeasureView();
        ReportScrollBars(false);
    }
    m_reportedSize = m_layout->Size();
    m_reportingBars = false;
}

int TextEngine::LineStep()
{
    auto [top, bottom] = Layout().LineSpanAt(0);
    // At least 1 pixel, so that a scroll by lines moves even if the span is empty.
    return std::max(1, bottom - top);
}

// Text 500 high in a client 200 high scrolls from 0 to 300, so a request for 350 gives 300. Text
// that fits gives a limit of 0.
void TextEngine::ScrollTo(int y)
{
    int most = std::max(0, static_cast<int>(Layout().Size().cy - (Client().bottom - Client().top)));
    int clamped = std::clamp(y, 0, most);
    if (clamped == m_scrollY)
        return;
    m_scrollY = clamped;
    m_host->TxSetScrollPos(SB_VERT, m_scrollY, TRUE);
    m_host->TxInvalidateRect(nullptr, FALSE);
    // Scrolling brings other paragraphs into view, and measuring them can change the total height
    // the bars were set for.
    UpdateScrollBars();
}

void TextEngine::ReportScrollBars(bool mayToggle)
{
    SIZE size = m_layout->Size();
    RECT client = Client();
    DWORD bars = 0;
    m_host->TxGetScrollBars(&bars);
    if (Has(TXTBIT_MULTILINE)) {
        bool needed = size.cy > client.bottom - client.top;
        // The vertical bar is switched only if the host has one and its state really changes. The
        // new state is stored before the call, since the host may come back into the engine from
        // it.
        if (mayToggle && (bars & WS_VSCROLL) && needed != m_verticalBarShown) {
            m_verticalBarShown = needed;
            m_host->TxShowScrollBar(SB_VERT, needed ? TRUE : FALSE);
        }
        // The layout that size was taken from is gone; UpdateScrollBars sees this and reports
        // again from a new one.
        if (!m_layout)
            return;
        m_host->TxSetScrollRange(SB_VERT, 0, size.cy, TRUE);
        if (needed)
            m_host->TxSetScrollPos(SB_VERT, m_scrollY, TRUE);
    }
    if (ScrollsHorizontally() && (bars & WS_HSCROLL)) {
        m_host->TxSetScrollRange(SB_HORZ, 0, size.cx, TRUE);
        if (size.cx > client.right - client.left)
            m_host->TxSetScrollPos(SB_HORZ, m_scrollX, TRUE);
    }
}

// Only wrapped multi-line text is fitted to the client width; a single line or unwrapped lines can
// run past it.
bool TextEngine::ScrollsHorizontally() const { return !(Has(TXTBIT_MULTILINE) && Has(TXTBIT_WORDWRAP)); }

void TextEngine::ScrollHorizontallyTo(int x)
{
    if (!ScrollsHorizontally())
        return;
    // One pixel past the text for the caret at its end.
    int most = std::max(0, static_cast<int>(Layout().Size().cx + 1 - (Client().right - Client().left)));
    int clamped = std::clamp(x, 0, most);
    if (clamped == m_scrollX)
        return;
    m_scrollX = clamped;
    m_host->TxSetScrollPos(SB_HORZ, m_scrollX, TRUE);
    m_host->TxInvalidateRect(nullptr, FALSE);
}

// The caret rectangle is in layout pixels, the same space as the scroll offsets, so the two
// compare directly. A caret from 110 to 126 in a view 100 high and unscrolled gives a scroll to
// 26, just enough to show its bottom.
void TextEngine::ScrollCaretIntoView()
{
    RECT caret = Layout().CaretRect(m_text.Core().Caret());
    int height = static_cast<int>(Client().bottom - Client().top);
    if (caret.top < m_scrollY)
        ScrollTo(caret.top);
    else if (caret.bottom > m_scrollY + height)
        ScrollTo(caret.bottom - height);
    int width = static_cast<int>(Client().right - Client().left);
    if (caret.left < m_scrollX)
        ScrollHorizontallyTo(caret.left);
    else if (caret.left + 1 > m_scrollX + width)
        ScrollHorizontallyTo(caret.left + 1 - width);
    else
        ScrollHorizontallyTo(m_scrollX); // the text may have become shorter
}

HRESULT TextEngine::TxDraw(DWORD drawAspect, LONG, void*, void*, HDC draw, HDC, const RECTL* bounds, const RECTL*,
    RECT* update, BOOL (*)(DWORD), DWORD, LONG)
{
    if (drawAspect != DVASPECT_CONTENT || !draw)
        return E_INVALIDARG;
    RECT area = bounds ? RECT { bounds->left, bounds->top, bounds->right, bounds->bottom } : Client();
    RECT clip = area;
    // A null update rectangle means the whole area is drawn; one that misses the area leaves
    // nothing to do, which counts as success.
    if (update && !IntersectRect(&clip, &area, update))
        return S_OK;
    // Starts as opaque, so the background is still filled if the host leaves the value alone.
    TXTBACKSTYLE back = TXTBACK_OPAQUE;
    m_host->TxGetBackStyle(&back);
    if (back == TXTBACK_OPAQUE) {
        HBRUSH brush = CreateSolidBrush(m_host->TxGetSysColor(COLOR_WINDOW));
        FillRect(draw, &clip, brush);
        DeleteObject(brush);
    }
    TextColors colors;
    colors.text
        = m_text.DefaultStyle().autoColor ? m_host->TxGetSysColor(COLOR_WINDOWTEXT) : m_text.DefaultStyle().color;
    colors.selectedText = m_host->TxGetSysColor(COLOR_HIGHLIGHTTEXT);
    colors.selectedBackground = m_host->TxGetSysColor(COLOR_HIGHLIGHT);
    // With the focus the selection is always shown; without it, either m_selectionHidden or the
    // host's property bit is enough to hide it.
    bool showSelection = m_focused || !(m_selectionHidden || Has(TXTBIT_HIDESELECTION));
    TextRange selection = showSelection ? m_text.Core().Selection() : TextRange {};
    // The origin is taken from area and not from Origin(), because bounds may place the text
    // elsewhere than the client rectangle.
    Layout().Draw(draw, { area.left - m_scrollX, area.top - m_scrollY }, clip, colors, selection);
    return S_OK;
}
}
