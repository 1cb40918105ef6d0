/*
 * Lays out the text, scrolls it, paints it and places the caret. Layout builds a DocumentLayout on
 * first need from style, font and width, and the layout asks back for its paragraphs through the
 * ParagraphSource methods here. It is kept until DropLayout, so a change of font, size or style
 * must drop it, while an edit renews just the touched part through Relayout. Drawing, caret and
 * hit testing share TextOrigin to get between layout and client coordinates, so they agree on
 * scrolling and alignment.
 */
#include "platform/gdi/Gdi.h"
#include "platform/window/EditControl.h"

#include <algorithm>

namespace platform::window {

using textserv::TextAlign;

namespace {

    TextAlign AlignOf(DWORD style)
    {
        // Centre wins when both alignment bits are set.
        if (style & ES_CENTER)
            return TextAlign::Center;
        if (style & ES_RIGHT)
            return TextAlign::Right;
        return TextAlign::Left;
    }

    int Width(const RECT& rect) { return rect.right - rect.left; }
    int Height(const RECT& rect) { return rect.bottom - rect.top; }

}

std::size_t EditControl::ParagraphCount() const { return OnePiece() ? 1 : m_core.Buffer().ParagraphCount(); }

std::size_t EditControl::ParagraphStart(std::size_t paragraph) const
{
    // A paragraph past the only one starts at the end of the text, which closes the range of
    // paragraph 0.
    if (OnePiece())
        return paragraph == 0 ? 0 : m_core.Length();
    return m_core.Buffer().ParagraphStart(paragraph);
}

std::size_t EditControl::ContentEnd(std::size_t paragraph) const
{
    return OnePiece() ? m_core.Length() : m_core.Buffer().ContentEnd(paragraph);
}

std::size_t EditControl::ParagraphOf(std::size_t position) const
{
    return OnePiece() ? 0 : m_core.Buffer().ParagraphOf(position);
}

textserv::ParagraphPiece EditControl::Piece(std::size_t paragraph)
{
    textserv::ParagraphPiece piece;
    textserv::TextRange content { ParagraphStart(paragraph), ContentEnd(paragraph) };
    // One mask character stands for each character of the text, so positions in the shown string
    // are positions in the text and caret and hit testing need no mapping.
    if (IsPassword())
        piece.shown.assign(content.Length(), m_passwordChar);
    else
        piece.shown = m_core.TextOf(content);
    return piece;
}

textserv::DocumentLayout& EditControl::Layout()
{
    if (!m_layout) {
        DWORD style = Style();
        textserv::LayoutStyle layoutStyle;
        layoutStyle.singleLine = !(style & ES_MULTILINE);
        // Lines wrap only in a multi-line edit that does not scroll sideways. The width stays at
        // least 1 even when the margins use up the client area.
        if (!layoutStyle.singleLine && !(style & ES_AUTOHSCROLL))
            layoutStyle.wrapWidth = std::max(1, Width(FormatRect()));
        layoutStyle.align = AlignOf(style);
        m_layout = std::make_unique<textserv::DocumentLayout>(
            static_cast<textserv::ParagraphSource&>(*this), m_font, layoutStyle, 0);
    }
    return *m_layout;
}

void EditControl::DropLayout() { m_layout.reset(); }

// True makes the caller repaint down to the end of the text. It is also the answer where nothing
// can be compared: no layout yet, a single piece, or a changed number of paragraphs.
bool EditControl::Relayout(const textserv::ParagraphChange& change)
{
    if (!m_layout)
        return true;
    if (OnePiece()) {
        m_layout->ParagraphsChanged(0, 0);
        return true;
    }
    int before = m_layout->ParagraphsReplaced(change.first, change.removed, change.inserted);
    if (change.removed != change.inserted)
        return true;
    std::size_t last = change.first + change.inserted - 1;
    m_layout->Measure(change.first, last);
    // With as many paragraphs as before, only their height can move what follows. If one grows
    // from 16 to 32 by wrapping, the rest moved; if it stays at 16, the rest can keep its pixels.
    return m_layout->Top(last + 1) - m_layout->Top(change.first) != before;
}

RECT EditControl::FormatRect() const
{
    RECT client {};
    GetClientRect(m_window, &client);
    client.left += m_leftMargin;
    // Margins wider than the client area give an empty rectangle and not one of negative width.
    client.right = std::max(client.left, client.right - m_rightMargin);
    return client;
}

// Where the layout's origin sits in the client area: scrolled, and a single line that is
// shorter than the edit placed by the alignment.
POINT EditControl::TextOrigin()
{
    RECT format = FormatRect();
    POINT origin { format.left - m_scrollX, format.top - m_scrollY };
    DWORD style = Style();
    if (!(style & ES_MULTILINE)) {
        Layout().Measure(0, 0);
        // In an edit 100 wide, a text of 40 leaves 60: centred it starts at 30, right-aligned at
        // 59, which keeps one pixel for the caret behind the text.
        int spare = Width(format) - Layout().Size().cx;
        if (spare > 0) {
            TextAlign align = AlignOf(style);
            origin.x += align == TextAlign::Center ? spare / 2 : align == TextAlign::Right ? spare - 1 : 0;
        }
    }
    return origin;
}

// Without automatic scrolling an edit takes only what it can show.
bool EditControl::TextFits()
{
    DWORD style = Style();
    if (style & ((style & ES_MULTILINE) ? ES_AUTOVSCROLL : ES_AUTOHSCROLL))
        return true;
    RECT format = FormatRect();
    // The total size has to take in all paragraphs, not just those measured for display.
    Layout().MeasureAll();
    SIZE size = Layout().Size();
    return (style & ES_MULTILINE) ? size.cy <= Height(format) : size.cx <= Width(format);
}

void EditControl::ScrollToCaret()
{
    RECT format = FormatRect();
    auto& layout = Layout();
    RECT caret = layout.CaretRect(m_core.Caret());
    SIZE size = layout.Size();
    DWORD style = Style();
    bool wraps = (style & ES_MULTILINE) && !(style & ES_AUTOHSCROLL);
    if (wraps || size.cx < Width(format)) {
        m_scrollX = 0;
    } else {
        int width = std::max(1, Width(format));
        // The view moves just far enough. With width 100 and the caret at 130, the scroll becomes
        // 31 and the caret stands in the last column, 99.
        if (caret.left - m_scrollX >= width)
            m_scrollX = caret.left - width + 1;
        if (caret.left < m_scrollX)
            m_scrollX = caret.left;
        // The extra 1 leaves room for a caret behind the last character: a text of 130 in a width
        // of 100 may scroll by 31. The clamp also pulls the view back after the text has shrunk.
        m_scrollX = std::clamp(m_scrollX, 0, std::max(0, size.cx + 1 - width));
    }
    if (!(style & ES_MULTILINE)) {
        m_scrollY = 0;
        return;
    }
    int height = std::max(1, Height(format));
    // The top is checked last, so it wins when a line is taller than the edit. With height 20 and
    // a caret from 30 to 62, the scroll is first 42 and then 30.
    if (caret.bottom - m_scrollY > height)
        m_scrollY = caret.bottom - height;
    if (caret.top < m_scrollY)
        m_scrollY = caret.top;
    m_scrollY = std::clamp(m_scrollY, 0, std::max(0, size.cy - height));
}

// A thread shares one caret between its windows; moving it without the focus would disturb another
// window.
void EditControl::PlaceCaret()
{
    if (!m_focused)
        return;
    RECT caret = Layout().CaretRect(m_core.Caret());
    POINT origin = TextOrigin();
    SetCaretPos(origin.x + caret.left, origin.y + caret.top);
}

void EditControl::ShowCaretIfFocused()
{
    if (!m_focused)
        return;
    RECT caret = Layout().CaretRect(m_core.Caret());
    // A new caret starts hidden, so it is placed before ShowCaret makes it visible.
    CreateCaret(m_window, nullptr, 1, std::max(1, static_cast<int>(caret.bottom - caret.top)));
    PlaceCaret();
    ShowCaret(m_window);
}

void EditControl::SelectionChanged()
{
    int scrollX = m_scrollX;
    int scrollY = m_scrollY;
    ScrollToCaret();
    InvalidateRect(m_window, nullptr, scrollX != m_scrollX || scrollY != m_scrollY);
    PlaceCaret();
}

// After an edit only what follows the first changed character can look different: up to the end of
// the paragraphs it touched, or, when what follows moved, of the longer of the old and the new
// text; a little more covers glyphs that overhang.
void EditControl::InvalidateFrom(std::size_t index, SIZE before, std::size_t lastTouched, bool moved)
{
    RECT format = FormatRect();
    DWORD style = Style();
    auto& layout = Layout();
    SIZE now = layout.Size();
    POINT origin = TextOrigin();
    auto [top, bottom] = layout.LineSpanAt(index);
    int overhang = (bottom - top) / 4 + 1;
    RECT area = format;
    area.top = origin.y + top;
    if (style & ES_MULTILINE) {
        area.bottom = origin.y + (moved ? std::max(before.cy, now.cy) : layout.Top(lastTouched + 1));
    } else {
        area.bottom = area.top + (bottom - top);
        // Only left-aligned text keeps its place before the edited character. Centred or
        // right-aligned text shifts as a whole when its width changes, so there the full width
        // stays in the area.
        if (AlignOf(style) == TextAlign::Left) {
            area.left = origin.x + layout.CaretRect(index).left - overhang;
            area.right = origin.x + std::max(before.cx, now.cx) + overhang;
        }
    }
    IntersectRect(&area, &area, &format);
    InvalidateRect(m_window, &area, TRUE);
}

std::size_t EditControl::IndexAt(POINT client)
{
    POINT origin = TextOrigin();
    return Layout().IndexAt({ client.x - origin.x, client.y - origin.y });
}

void EditControl::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    if (!dc)
        return;
    bool enabled = IsWindowEnabled(m_window);
    // Read-only and disabled edits ask for the colours of static text.
    bool asStatic = !enabled || IsReadOnly();
    // The defaults go into the device context before the parent is asked, so its handler can
    // replace them.
    COLORREF background = GetSysColor(asStatic ? COLOR_BTNFACE : COLOR_WINDOW);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, background);
    HBRUSH brush = nullptr;
    if (m_parent && IsWindow(m_parent))
        brush = reinterpret_cast<HBRUSH>(SendMessageW(m_parent, asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
            reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_window)));
    // The parent's handler may have destroyed the window; the painting is still closed before
    // leaving.
    if (m_destroyed) {
        EndPaint(m_window, &paint);
        return;
    }
    // A brush from the parent is used but not deleted. An answer that is no brush, such as 0, is
    // replaced by one made here, which is deleted after the fill.
    HBRUSH ownBrush = brush && GetObjectType(brush) == OBJ_BRUSH ? nullptr : CreateSolidBrush(background);
    RECT client {};
    GetClientRect(m_window, &client);
    FillRect(dc, &client, ownBrush ? ownBrush : brush);
    if (ownBrush)
        DeleteObject(ownBrush);

    textserv::TextColors colors;
    // The text colour is read back because the parent may have set its own; a disabled edit is
    // grey regardless.
    colors.text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    colors.selectedText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    colors.selectedBackground = GetSysColor(COLOR_HIGHLIGHT);
    textserv::TextRange selection;
    if (m_focused || (Style() & ES_NOHIDESEL))
        selection = m_core.Selection();
    Layout().Draw(dc, TextOrigin(), FormatRect(), colors, selection);
    EndPaint(m_window, &paint);
}

}
