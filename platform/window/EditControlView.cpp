#include "platform/gdi/Gdi.h"
#include "platform/window/EditControl.h"

#include <algorithm>

namespace platform::window {

using textserv::TextAlign;

namespace {

    TextAlign AlignOf(DWORD style)
    {
        if (style & ES_CENTER)
            return TextAlign::Center;
        if (style & ES_RIGHT)
            return TextAlign::Right;
        return TextAlign::Left;
    }

    int Width(const RECT& rect) { return rect.right - rect.left; }
    int Height(const RECT& rect) { return rect.bottom - rect.top; }

}

const textserv::TextLayout& EditControl::Layout()
{
    if (!m_layout) {
        DWORD style = Style();
        textserv::LayoutStyle layoutStyle;
        layoutStyle.singleLine = !(style & ES_MULTILINE);
        if (!layoutStyle.singleLine && !(style & ES_AUTOHSCROLL))
            layoutStyle.wrapWidth = std::max(1, Width(FormatRect()));
        layoutStyle.align = AlignOf(style);
        const std::wstring& text = m_core.Text();
        std::wstring shown = IsPassword() ? std::wstring(text.size(), m_passwordChar) : text;
        m_layout = std::make_unique<textserv::TextLayout>(m_font, shown, layoutStyle);
    }
    return *m_layout;
}

void EditControl::DropLayout() { m_layout.reset(); }

RECT EditControl::FormatRect() const
{
    RECT client {};
    GetClientRect(m_window, &client);
    client.left += m_leftMargin;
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
    RECT format = FormatRect();
    if (!(style & ES_MULTILINE))
        return (style & ES_AUTOHSCROLL) || Layout().Size().cx <= Width(format);
    return (style & ES_AUTOVSCROLL) || Layout().Size().cy <= Height(format);
}

void EditControl::ScrollToCaret()
{
    RECT format = FormatRect();
    const auto& layout = Layout();
    SIZE size = layout.Size();
    RECT caret = layout.CaretRect(m_core.Caret());
    DWORD style = Style();
    bool wraps = (style & ES_MULTILINE) && !(style & ES_AUTOHSCROLL);
    if (wraps || size.cx < Width(format)) {
        m_scrollX = 0;
    } else {
        int width = std::max(1, Width(format));
        if (caret.left - m_scrollX >= width)
            m_scrollX = caret.left - width + 1;
        if (caret.left < m_scrollX)
            m_scrollX = caret.left;
        m_scrollX = std::clamp(m_scrollX, 0, std::max(0, size.cx + 1 - width));
    }
    if (!(style & ES_MULTILINE)) {
        m_scrollY = 0;
        return;
    }
    int height = std::max(1, Height(format));
    if (caret.bottom - m_scrollY > height)
        m_scrollY = caret.bottom - height;
    if (caret.top < m_scrollY)
        m_scrollY = caret.top;
    m_scrollY = std::clamp(m_scrollY, 0, std::max(0, size.cy - height));
}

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

// After an edit only what follows the first changed character, up to the end of the longer of
// the old and the new text, can look different; a little more covers glyphs that overhang.
void EditControl::InvalidateFrom(std::size_t index, SIZE before)
{
    RECT format = FormatRect();
    DWORD style = Style();
    const auto& layout = Layout();
    SIZE now = layout.Size();
    POINT origin = TextOrigin();
    int line = layout.LineOf(index);
    int overhang = layout.LineHeight(line) / 4 + 1;
    RECT area = format;
    area.top = origin.y + layout.LineTop(line);
    if (style & ES_MULTILINE) {
        area.bottom = origin.y + std::max(before.cy, now.cy);
    } else {
        area.bottom = area.top + layout.LineHeight(line);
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
    COLORREF background = GetSysColor(asStatic ? COLOR_BTNFACE : COLOR_WINDOW);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, background);
    HBRUSH brush = nullptr;
    if (m_parent && IsWindow(m_parent))
        brush = reinterpret_cast<HBRUSH>(SendMessageW(m_parent, asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
            reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_window)));
    if (m_destroyed) {
        EndPaint(m_window, &paint);
        return;
    }
    HBRUSH ownBrush = brush && GetObjectType(brush) == OBJ_BRUSH ? nullptr : CreateSolidBrush(background);
    RECT client {};
    GetClientRect(m_window, &client);
    FillRect(dc, &client, ownBrush ? ownBrush : brush);
    if (ownBrush)
        DeleteObject(ownBrush);

    textserv::TextColors colors;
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
