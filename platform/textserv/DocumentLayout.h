#pragma once

// A text laid out paragraph by paragraph: each paragraph gets its own Pango layout when it is
// needed (drawn, hit, or asked for its lines), and a few of those are kept. Where each paragraph
// and each of its lines starts is kept in partitions, so that positions, points and line numbers
// find their paragraph without walking the text, and an edit lays out only what it touched.
// Paragraphs not laid out yet count with an estimated height.
#include "platform/textserv/Partitioning.h"
#include "platform/textserv/TextLayout.h"

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::textserv {

// What a paragraph shows: its characters (without its break), formats over them, its alignment.
struct ParagraphPiece {
    std::wstring shown;
    std::vector<RangeAttribute> attributes;
    TextAlign align = TextAlign::Left;
};

// The text a document layout lays out.
class ParagraphSource {
public:
    virtual std::size_t ParagraphCount() const = 0;
    // Where a paragraph starts; ParagraphStart(ParagraphCount()) is the length of the text.
    virtual std::size_t ParagraphStart(std::size_t paragraph) const = 0;
    // Where a paragraph's break begins.
    virtual std::size_t ContentEnd(std::size_t paragraph) const = 0;
    virtual std::size_t ParagraphOf(std::size_t position) const = 0;
    virtual ParagraphPiece Piece(std::size_t paragraph) = 0;

protected:
    ~ParagraphSource() = default;
};

// The layout work done since the layout was made (the characters a source copies out it counts itself).
struct LayoutWork {
    std::size_t paragraphsLaidOut = 0;
};

class DocumentLayout {
public:
    // Each paragraph is laid out in font with style; alignWidth > 0 places its lines by its
    // alignment within that many pixels.
    DocumentLayout(ParagraphSource& source, HFONT font, const LayoutStyle& style, int alignWidth);

    // The source's paragraphs first .. first + removed - 1 became first .. first + inserted - 1.
    // Returns the height the removed ones had.
    int ParagraphsReplaced(std::size_t first, std::size_t removed, std::size_t inserted);
    // Paragraphs first .. last look different.
    void ParagraphsChanged(std::size_t first, std::size_t last);

    // Width of the widest paragraph laid out so far, and the height of all.
    SIZE Size();
    int Top(std::size_t paragraph) const { return static_cast<int>(m_tops.Start(paragraph)); }
    std::size_t ParagraphAtHeight(int y) const { return m_tops.ItemAt(y); }
    // Lays out what is not laid out yet of paragraphs first .. last, or of all.
    void Measure(std::size_t first, std::size_t last);
    void MeasureAll() { MeasureBefore(m_widths.Length()); }

    // The caret before the character: x, top and bottom (left == right), in layout pixels.
    RECT CaretRect(std::size_t index);
    std::size_t IndexAt(POINT point);
    // The line that holds a character: its characters (without a break), and its top and bottom.
    TextRange LineRangeAt(std::size_t index);
    std::pair<int, int> LineSpanAt(std::size_t index);
    // Top and bottom of the line above (direction < 0) or below the one that holds a character;
    // nothing at the first or last line.
    std::optional<std::pair<int, int>> NeighbourLine(std::size_t index, int direction);

    // Lines counted through the whole text: these lay out every paragraph before the ones asked for.
    int LineCount();
    // Whether the text has that many lines and one more: lays out no further than that line.
    bool HasLine(int line);
    int LineOf(std::size_t index);
    TextRange LineRange(int line);
    int LineTop(int line);
    int LineHeight(int line);

    // The spans a selection covers within the paragraphs between heights top and bottom.
    std::vector<RECT> SelectionRects(TextRange selection, int top, int bottom);
    // Draws the paragraphs that reach into clip, the layout's origin at origin (DC coordinates).
    void Draw(HDC dc, POINT origin, const RECT& clip, const TextColors& colors, TextRange selection);

    const LayoutWork& Work() const { return m_work; }

private:
    struct Cached {
        std::size_t paragraph;
        std::shared_ptr<const TextLayout> layout;
    };

    std::shared_ptr<const TextLayout> Laid(std::size_t paragraph);
    std::shared_ptr<TextLayout> LayOut(std::size_t paragraph);
    void Record(std::size_t paragraph, const TextLayout& layout);
    void Calibrate(std::size_t paragraph, const TextLayout& layout);
    int EstimatedLines(std::size_t paragraph) const;
    bool IsMeasured(std::size_t paragraph) const { return m_widths[paragraph] >= 0; }
    // Lays out every paragraph before paragraph whose lines are not known.
    void MeasureBefore(std::size_t paragraph);
    std::size_t ParagraphOfLine(int line);
    // The character's place in its paragraph.
    std::size_t LocalIndex(std::size_t paragraph, std::size_t index) const;
    void Forget(std::size_t first, std::size_t last);

    ParagraphSource& m_source;
    HFONT m_font;
    LayoutStyle m_style;
    int m_alignWidth;
    Partitioning m_tops;
    Partitioning m_lines;
    // Width of each paragraph laid out; -1 for one not laid out since it changed.
    SplitVector<int> m_widths;
    std::size_t m_measuredPrefix = 0;
    int m_widest = 0;
    bool m_widestKnown = true;
    int m_lineHeight = 0;
    std::size_t m_charactersPerLine = 0;
    std::list<Cached> m_recent;
    std::unordered_map<std::size_t, std::list<Cached>::iterator> m_cached;
    LayoutWork m_work;
};

}
