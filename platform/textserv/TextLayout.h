#pragma once

// The text of an edit laid out with Pango in a GDI font: where each character sits, which
// character lies under a point, and drawing with a selection into a DC.
#include "platform/gdi/GdiTypes.h"
#include "platform/textserv/WordBreak.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoAttribute PangoAttribute;
typedef struct _cairo cairo_t;

namespace platform {
class FontObject;
}

namespace platform::textserv {

enum class TextAlign { Left, Center, Right };

struct LayoutStyle {
    bool singleLine = true;
    // Lines break at words to fit this many pixels; 0 or less keeps each line whole.
    int wrapWidth = 0;
    // Takes effect only with a wrap width; a single line is placed by its user.
    TextAlign align = TextAlign::Left;
};

struct TextColors {
    COLORREF text = 0;
    COLORREF selectedText = 0;
    COLORREF selectedBackground = 0;
};

// A paragraph's alignment, from its first character on.
struct ParagraphAlign {
    std::size_t start = 0;
    TextAlign align = TextAlign::Left;
};

struct RangeAttribute {
    PangoAttribute* attribute;
    TextRange range;
};

class TextLayout {
public:
    // A null font lays out in the stock GUI font.
    TextLayout(HFONT font, std::wstring_view shown, const LayoutStyle& style);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    SIZE Size() const;
    int LineCount() const;
    int LineOf(std::size_t index) const;
    // The characters of a line, without the line break that ends it.
    TextRange LineRange(int line) const;
    // Top of the line and its height, in layout pixels.
    int LineTop(int line) const;
    int LineHeight(int line) const;
    // The caret before the character: x, top and bottom (left == right), in layout pixels.
    RECT CaretRect(std::size_t index) const;
    std::size_t IndexAt(POINT point) const;
    // The spans of each line that a selection covers, in layout pixels.
    std::vector<RECT> SelectionRects(TextRange selection) const;
    // Draws at origin (DC coordinates), clipped to clip; the selection in its own colours.
    // Replaces the attributes (which the layout takes over) laid over ranges of characters.
    void SetAttributes(const std::vector<RangeAttribute>& attributes);
    // Places each line by the alignment of its paragraph (in order of their starts) within width
    // pixels; a line as wide or wider stays at the left. Lines move again after SetAttributes.
    void AlignLines(int width, const std::vector<ParagraphAlign>& paragraphs);
    void Draw(HDC dc, POINT origin, const RECT& clip, const TextColors& colors, TextRange selection) const;

private:
    std::pair<int, int> LineSpan(int line) const;
    int LineShift(int line) const;
    int LineAtHeight(int y) const;
    void ShowLines(cairo_t* cr, POINT origin) const;
    int ByteOf(std::size_t index) const;
    std::size_t IndexOfByte(int byte) const;

    std::shared_ptr<FontObject> m_font;
    PangoLayout* m_layout = nullptr;
    std::vector<int> m_byteOffsets; // one per character, then the end
    std::vector<int> m_lineShifts; // pixels each line moves right; empty when none moves
};

}
