/*
 * Implements GDI font creation, in-memory font registration, text drawing and text measuring on
 * top of Pango and Cairo. The drawing and measuring calls resolve the DC handle, convert the text
 * to UTF-8 and build a DcLayout from the DC's current font; DrawLayout then paints it with the
 * DC's colours. They hold the shared text lock from before the layout is built until after it is
 * destroyed. Handles of in-memory fonts live in a separate table with a lock of its own.
 */
#include "platform/base/WinError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontSystem.h"
#include "platform/gdi/Gdi.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <pango/pangocairo.h>
#include <unordered_map>

using platform::DeviceContext;

namespace {

// Its heap address serves as the handle given to the caller, so the object must stay in the table
// for as long as that handle is valid.
struct FontResource {
    DWORD faces = 0;
};

struct FontResourceTable {
    std::mutex lock;
    std::unordered_map<HANDLE, std::unique_ptr<FontResource>> resources;
};

FontResourceTable& FontResources()
{
    // Created on first use; the language makes this initialisation thread-safe, and the table's
    // own lock guards later access.
    static FontResourceTable table;
    return table;
}

void SetSourceColor(cairo_t* cr, COLORREF color)
{
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// A layout of the text in the DC's font; underline and strike-out come from the font, and one more
// underlined byte range may be given (the '&' prefix).
class DcLayout {
public:
    // Callers hold platform::TextLock() for the whole life of the object. An underlineStart of -1
    // means no extra underline; otherwise both positions are byte offsets into the UTF-8 text.
    DcLayout(DeviceContext& dc, const std::string& text, int underlineStart = -1, int underlineEnd = -1)
        : m_layout(pango_layout_new(platform::TextContext(true)))
    {
        const auto& font = dc.Current().font;
        pango_layout_set_font_description(m_layout, font->description);
        PangoAttrList* attributes = pango_attr_list_new();
        // An attribute made without a range covers the whole text, and the list takes ownership of
        // what is inserted.
        if (font->logFont.lfUnderline)
            pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font->logFont.lfStrikeOut)
            pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        if (underlineStart >= 0) {
            PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            underline->start_index = static_cast<guint>(underlineStart);
            underline->end_index = static_cast<guint>(underlineEnd);
            pango_attr_list_insert(attributes, underline);
        }
        pango_layout_set_attributes(m_layout, attributes);
        // The layout holds its own reference to the list, so this one is dropped.
        pango_attr_list_unref(attributes);
        pango_layout_set_text(m_layout, text.c_str(), static_cast<int>(text.size()));
    }
    ~DcLayout() { g_object_unref(m_layout); }
    DcLayout(const DcLayout&) = delete;
    DcLayout& operator=(const DcLayout&) = delete;

    PangoLayout* Get() const { return m_layout; }
    // The logical rectangle in pixels, which spans the full line height rather than the ink, so
    // even empty text has a height.
    PangoRectangle Extents() const
    {
        PangoRectangle logical {};
        pango_layout_get_pixel_extents(m_layout, nullptr, &logical);
        return logical;
    }

private:
    PangoLayout* m_layout;
};

// (x, y) is the top left corner of the layout, not the baseline. The source colour is left
// changed, so callers wrap this in cairo_save and cairo_restore.
void DrawLayout(DeviceContext& dc, cairo_t* cr, const DcLayout& layout, int x, int y)
{
    const auto& state = dc.Current();
    if (state.backgroundMode == OPAQUE) {
        // In a layout with a set width, extents.x carries the alignment shift, so the background
        // sits behind the text and does not fill the whole width.
        const PangoRectangle extents = layout.Extents();
        SetSourceColor(cr, state.backgroundColor);
        cairo_rectangle(cr, x + extents.x, y + extents.y, extents.width, extents.height);
        cairo_fill(cr);
    }
    SetSourceColor(cr, state.textColor);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.Get());
}

// Both offsets count UTF-8 bytes, as Pango expects; -1 stands for no underline.
struct PrefixedText {
    std::string utf8;
    int underlineStart = -1;
    int underlineEnd = -1;
};

// "&x" underlines x and "&&" is a literal '&'.
PrefixedText StripPrefixes(std::wstring_view text, bool showUnderline)
{
    PrefixedText result;
    std::wstring plain;
    // An index into `plain`, not into `text`. With several prefixes the last one wins.
    int underlined = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "A&&B&C" becomes "A&BC" with `underlined` at 3: the second '&' is copied as a plain
        // character, and C is noted before it is appended.
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != L'&')
                underlined = static_cast<int>(plain.size());
        } else if (text[i] == L'&') {
            // Reached only by an '&' at the very end, which has nothing to mark and is dropped.
            continue;
        }
        plain.push_back(text[i]);
    }
    if (underlined >= 0 && showUnderline) {
        // Converting the text before the mark turns the character index into a byte offset: in
        // "éx" with x marked, index 1 becomes byte 2 and the range is 2 to 3.
        result.underlineStart = static_cast<int>(platform::ToUtf8(plain.substr(0, underlined)).size());
        result.underlineEnd
            = result.underlineStart + static_cast<int>(platform::ToUtf8(plain.substr(underlined, 1)).size());
    }
    result.utf8 = platform::ToUtf8(plain);
    return result;
}

}

HFONT CreateFontIndirectW(const LOGFONTW* logFont)
{
    if (!logFont) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGFONTW font = *logFont;
    // The caller's name may fill the whole array without a terminator, so the copy gets one.
    font.lfFaceName[LF_FACESIZE - 1] = L'\0';
    return static_cast<HFONT>(platform::RegisterGdiObject(std::make_shared<platform::FontObject>(font)));
}

HANDLE AddFontMemResourceEx(PVOID font, DWORD size, PVOID, DWORD* fontCount)
{
    // Cleared before any check, so a failed call reports zero fonts.
    if (fontCount)
        *fontCount = 0;
    if (!font || size == 0 || !fontCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto families = platform::AddProcessFontData(font, size);
    if (families.empty()) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto resource = std::make_unique<FontResource>();
    resource->faces = static_cast<DWORD>(families.size());
    *fontCount = resource->faces;
    // Taken before the move below empties `resource`; the object keeps its address inside the
    // table.
    HANDLE handle = resource.get();
    auto& table = FontResources();
    std::lock_guard guard(table.lock);
    table.resources.emplace(handle, std::move(resource));
    return handle;
}

// The fonts stay usable until the process ends: text already laid out may still refer to them.
BOOL RemoveFontMemResourceEx(HANDLE fontResource)
{
    auto& table = FontResources();
    std::lock_guard guard(table.lock);
    // An unknown handle, or one already removed, erases nothing and gives FALSE.
    return table.resources.erase(fontResource) ? TRUE : FALSE;
}

// The array of character distances is ignored; Pango's own spacing applies. With ETO_OPAQUE the
// rectangle is filled even when there is no text.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT*)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    cairo_t* cr = context ? context->Cairo() : nullptr;
    if (!cr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Keeps the colour and the clip set below from reaching later drawing on the same context.
    cairo_save(cr);
    if (rect && (options & ETO_OPAQUE)) {
        SetSourceColor(cr, context->Current().backgroundColor);
        cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        cairo_fill(cr);
    }
    if (text && count > 0) {
        if (rect && (options & ETO_CLIPPED)) {
            cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
            cairo_clip(cr);
        }
        // Declared before the layout, so the layout is destroyed while the lock is still held.
        std::lock_guard guard(platform::TextLock());
        DcLayout layout(*context, platform::ToUtf8(std::wstring_view(text, count)));
        DrawLayout(*context, cr, layout, x, y);
    }
    cairo_restore(cr);
    return TRUE;
}

// Returns the text height, or 0 on failure. With DT_CALCRECT it only adjusts the right and bottom
// of `rect` and draws nothing.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    if (!context || !text || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring_view view(text, count < 0 ? std::wcslen(text) : static_cast<std::size_t>(count));
    PrefixedText prefixed;
    if (format & DT_NOPREFIX)
        prefixed.utf8 = platform::ToUtf8(view);
    else
        prefixed = StripPrefixes(view, !(format & DT_HIDEPREFIX));
    const bool singleLine = format & DT_SINGLELINE;
    // Each line break is replaced by one space of the same byte length, so the underline offsets
    // stay valid.
    if (singleLine)
        std::replace_if(
            prefixed.utf8.begin(), prefixed.utf8.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');

    std::lock_guard guard(platform::TextLock());
    DcLayout layout(*context, prefixed.utf8, prefixed.underlineStart, prefixed.underlineEnd);
    PangoLayout* pango = layout.Get();
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    const bool wraps = (format & DT_WORDBREAK) && !singleLine;
    // On the one line that is laid out here, both kinds of ellipsis cut the end of the text.
    const bool ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
    // A boxed layout has a width and is aligned by Pango; any other is placed by shifting x
    // further down. Doing both would move the text twice.
    const bool boxed = wraps || ellipsis;
    if (boxed) {
        // Pango reads a negative width as no limit, so an inverted rectangle is clamped to 0.
        pango_layout_set_width(pango, std::max(width, 0) * PANGO_SCALE);
        // A word longer than the line is broken only for edit controls, as DrawText does.
        pango_layout_set_wrap(pango, (format & DT_EDITCONTROL) ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
        if (ellipsis)
            pango_layout_set_ellipsize(pango, PANGO_ELLIPSIZE_END);
    }
    pango_layout_set_alignment(pango,
        (format & DT_RIGHT)        ? PANGO_ALIGN_RIGHT
            : (format & DT_CENTER) ? PANGO_ALIGN_CENTER
                                   : PANGO_ALIGN_LEFT);
    const PangoRectangle extents = layout.Extents();
    if (format & DT_CALCRECT) {
        // In a rectangle 100 wide, text of 140 gives a width of 140 when unboxed, but at most 100
        // when boxed.
        rect->right = rect->left + (boxed ? std::min(extents.width, std::max(width, 0)) : extents.width);
        rect->bottom = rect->top + extents.height;
        return extents.height;
    }
    int x = rect->left;
    // Text of 40 in a width of 100 moves 30 to the right; text of 140 moves 20 to the left and
    // overhangs both sides equally.
    if (!boxed && (format & DT_CENTER))
        x += (width - extents.width) / 2;
    else if (!boxed && (format & DT_RIGHT))
        x = rect->right - extents.width;
    int y = rect->top;
    if (singleLine && (format & DT_VCENTER))
        y += (height - extents.height) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        y = rect->bottom - extents.height;

    cairo_t* cr = context->Cairo();
    if (!cr)
        return 0;
    cairo_save(cr);
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(cr, rect->left, rect->top, width, height);
        cairo_clip(cr);
    }
    DrawLayout(*context, cr, layout, x, y);
    cairo_restore(cr);
    // For centred or bottom text the result runs from the top of the rectangle to the end of the
    // text: 16 high, centred in 30, gives 7 + 16 = 23.
    return (singleLine && (format & (DT_VCENTER | DT_BOTTOM))) ? y - rect->top + extents.height : extents.height;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size)
{
    DeviceContext* context = DeviceContext::FromHandle(dc);
    // Null text is accepted with a count of 0. A negative count is refused here, whereas DrawTextW
    // takes it to mean null-terminated text.
    if (!context || !size || (count > 0 && !text) || count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(platform::TextLock());
    DcLayout layout(*context, count > 0 ? platform::ToUtf8(std::wstring_view(text, count)) : std::string());
    const PangoRectangle extents = layout.Extents();
    // Empty text is 0 wide but still reports the font's line height.
    size->cx = count > 0 ? extents.width : 0;
    size->cy = extents.height;
    return TRUE;
}
