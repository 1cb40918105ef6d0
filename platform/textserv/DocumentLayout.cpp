/*
 * Lays out a document paragraph by paragraph and answers questions about carets, lines and sizes
 * in document coordinates. Heights and line counts begin as estimates scaled from the first
 * paragraph and give way to measured ones as paragraphs are laid out, so positions and totals can
 * shift between calls. Laid keeps recent layouts in a list ordered by use, with a map pointing
 * into it, while the size tables cover all paragraphs. Functions that take a line number first
 * measure the paragraphs before it. When the source changes, ParagraphsReplaced or
 * ParagraphsChanged must bring the tables into step.
 */
#include "platform/textserv/DocumentLayout.h"

#include "platform/base/Geometry.h"

#include <algorithm>

namespace platform::textserv {

namespace {

    // Enough for the paragraphs of a tall screen and those the caret moves through.
    constexpr std::size_t kKeptLayouts = 512;

    using Value = Partitioning::Value;

}

DocumentLayout::DocumentLayout(ParagraphSource& source, HFONT font, const LayoutStyle& style, int alignWidth)
    : m_source(source)
    , m_font(font)
    , m_style(style)
    , m_alignWidth(alignWidth)
{
    std::size_t count = std::max<std::size_t>(1, m_source.ParagraphCount());
    // The first paragraph, laid out now, tells how tall the others may be.
    std::shared_ptr<TextLayout> first = LayOut(0);
    Calibrate(0, *first);
    std::vector<Value> heights(count);
    std::vector<Value> lines(count);
    // The estimates need the line height and line length that Calibrate has just set.
    for (std::size_t paragraph = 0; paragraph < count; ++paragraph) {
        lines[paragraph] = EstimatedLines(paragraph);
        heights[paragraph] = lines[paragraph] * m_lineHeight;
    }
    m_tops.Assign(heights);
    m_lines.Assign(lines);
    m_widths.InsertCopies(0, count, -1);
    // The first paragraph's real size can go in only once the tables have an item for it.
    Record(0, *first);
    m_recent.push_front({ 0, std::move(first) });
    m_cached[0] = m_recent.begin();
}

void DocumentLayout::Calibrate(std::size_t paragraph, const TextLayout& layout)
{
    int lines = std::max(1, layout.LineCount());
    m_lineHeight = std::max(1, static_cast<int>(layout.Size().cy) / lines);
    std::size_t characters = m_source.ContentEnd(paragraph) - m_source.ParagraphStart(paragraph);
    if (m_style.wrapWidth <= 0 || characters == 0)
        return;
    // A wrapped paragraph gives the length of its first line. A single line is scaled to the wrap
    // width: 20 characters that are 100 wide, with a wrap width of 300, give 60 to a line.
    m_charactersPerLine = lines > 1 ? layout.LineRange(0).Length()
                                    : characters * static_cast<std::size_t>(m_style.wrapWidth)
            / static_cast<std::size_t>(std::max<LONG>(1, layout.Size().cx));
    m_charactersPerLine = std::max<std::size_t>(1, m_charactersPerLine);
}

int DocumentLayout::EstimatedLines(std::size_t paragraph) const
{
    if (m_charactersPerLine == 0)
        return 1;
    std::size_t characters = m_source.ContentEnd(paragraph) - m_source.ParagraphStart(paragraph);
    // Rounds up: 130 characters at 60 to a line give (130 + 59) / 60 = 3 lines. An empty paragraph
    // still has one.
    return static_cast<int>(std::max<std::size_t>(1, (characters + m_charactersPerLine - 1) / m_charactersPerLine));
}

// Only builds a layout. Recording its size and keeping it are left to the caller, since
// MeasureBefore does the first without the second.
std::shared_ptr<TextLayout> DocumentLayout::LayOut(std::size_t paragraph)
{
    ParagraphPiece piece = m_source.Piece(paragraph);
    auto layout = std::make_shared<TextLayout>(m_font, piece.shown, m_style);
    if (!piece.attributes.empty())
        layout->SetAttributes(piece.attributes);
    if (m_alignWidth > 0)
        layout->AlignLines(m_alignWidth, { { 0, piece.align } });
    ++m_work.paragraphsLaidOut;
    return layout;
}

void DocumentLayout::Record(std::size_t paragraph, const TextLayout& layout)
{
    SIZE size = layout.Size();
    m_tops.Resize(paragraph, size.cy);
    m_lines.Resize(paragraph, std::max(1, layout.LineCount()));
    m_widths.Set(paragraph, static_cast<int>(size.cx));
    // While the widest is unknown it is left alone, as Size will go through all widths.
    if (m_widestKnown)
        m_widest = std::max(m_widest, static_cast<int>(size.cx));
}

std::shared_ptr<const TextLayout> DocumentLayout::Laid(std::size_t paragraph)
{
    if (auto found = m_cached.find(paragraph); found != m_cached.end()) {
        // Moves the entry to the front as the most recently used. Splicing keeps list iterators
        // valid, so the map needs no change.
        m_recent.splice(m_recent.begin(), m_recent, found->second);
        return found->second->layout;
    }
    std::shared_ptr<TextLayout> layout = LayOut(paragraph);
    Record(paragraph, *layout);
    m_recent.push_front({ paragraph, layout });
    m_cached[paragraph] = m_recent.begin();
    // Drops the layout used longest ago. Its size stays in the tables, and shared ownership keeps
    // it alive for a caller still holding it.
    if (m_recent.size() > kKeptLayouts) {
        m_cached.erase(m_recent.back().paragraph);
        m_recent.pop_back();
    }
    return layout;
}

void DocumentLayout::Forget(std::size_t first, std::size_t last)
{
    for (std::size_t paragraph = first; paragraph <= last && paragraph < m_widths.Length(); ++paragraph) {
        if (auto found = m_cached.find(paragraph); found != m_cached.end()) {
            m_recent.erase(found->second);
            m_cached.erase(found);
        }
        // A narrower paragraph cannot have set the maximum, so forgetting it spares Size a new
        // scan.
        if (m_widths[paragraph] >= m_widest)
            m_widestKnown = false;
        // -1 marks the width as unmeasured. Height and line count keep their old values as
        // estimates until the next layout.
        m_widths.Set(paragraph, -1);
    }
    m_measuredPrefix = std::min(m_measuredPrefix, first);
}

// The source must already hold the new paragraphs, because their estimates are read from it below.
// The result is the height the removed ones had, taken before the tables change.
int DocumentLayout::ParagraphsReplaced(std::size_t first, std::size_t removed, std::size_t inserted)
{
    int height = static_cast<int>(m_tops.Start(first + removed) - m_tops.Start(first));
    if (removed > 0)
        Forget(first, first + removed - 1);
    // Needed for a pure insertion, which does not call Forget.
    m_measuredPrefix = std::min(m_measuredPrefix, first);
    auto shift = static_cast<std::ptrdiff_t>(inserted) - static_cast<std::ptrdiff_t>(removed);
    // Entries behind the replaced range are renumbered: with 2 paragraphs removed and 3 inserted
    // at 4, paragraph 7 becomes 8. The map is rebuilt because its keys are these numbers.
    m_cached.clear();
    for (auto each = m_recent.begin(); each != m_recent.end(); ++each) {
        if (each->paragraph >= first + removed)
            each->paragraph = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(each->paragraph) + shift);
        m_cached[each->paragraph] = each;
    }

    m_widths.Delete(first, removed);
    m_widths.InsertCopies(first, inserted, -1);
    std::vector<Value> lines(inserted);
    std::vector<Value> heights(inserted);
    for (std::size_t i = 0; i < inserted; ++i) {
        lines[i] = EstimatedLines(first + i);
        heights[i] = lines[i] * m_lineHeight;
    }
    m_tops.Replace(first, removed, heights);
    m_lines.Replace(first, removed, lines);
    return height;
}

void DocumentLayout::ParagraphsChanged(std::size_t first, std::size_t last) { Forget(first, last); }

// The width covers measured paragraphs only and the height may include estimates, so both can
// change as more is laid out.
SIZE DocumentLayout::Size()
{
    if (!m_widestKnown) {
        m_widest = 0;
        for (std::size_t paragraph = 0; paragraph < m_widths.Length(); ++paragraph)
            m_widest = std::max(m_widest, m_widths[paragraph]);
        m_widestKnown = true;
    }
    return { m_widest, static_cast<LONG>(m_tops.Total()) };
}

void DocumentLayout::Measure(std::size_t first, std::size_t last)
{
    for (std::size_t paragraph = first; paragraph <= last && paragraph < m_widths.Length(); ++paragraph)
        if (!IsMeasured(paragraph))
            Laid(paragraph);
}

// Moves the measured prefix up to, but not including, the given paragraph, which makes that
// paragraph's first line number exact.
void DocumentLayout::MeasureBefore(std::size_t paragraph)
{
    // Counted only: kept, these layouts would push out those of the paragraphs on screen.
    for (; m_measuredPrefix < paragraph && m_measuredPrefix < m_widths.Length(); ++m_measuredPrefix)
        if (!IsMeasured(m_measuredPrefix))
            Record(m_measuredPrefix, *LayOut(m_measuredPrefix));
}

std::size_t DocumentLayout::LocalIndex(std::size_t paragraph, std::size_t index) const
{
    std::size_t start = m_source.ParagraphStart(paragraph);
    // Clamps to the paragraph: with content from 10 to 15, index 7 gives 0, 12 gives 2 and 20
    // gives 5.
    return std::min(index, m_source.ContentEnd(paragraph)) - std::min(index, start);
}

RECT DocumentLayout::CaretRect(std::size_t index)
{
    std::size_t paragraph = m_source.ParagraphOf(index);
    std::shared_ptr<const TextLayout> layout = Laid(paragraph);
    RECT caret = layout->CaretRect(LocalIndex(paragraph, index));
    OffsetRect(&caret, 0, Top(paragraph));
    return caret;
}

std::size_t DocumentLayout::IndexAt(POINT point)
{
    // Laying a paragraph out may change its height: the point is looked up again until it stays.
    std::size_t paragraph = ParagraphAtHeight(point.y);
    // Ends because each round measures one more paragraph.
    while (!IsMeasured(paragraph)) {
        Laid(paragraph);
        paragraph = ParagraphAtHeight(point.y);
    }
    std::shared_ptr<const TextLayout> layout = Laid(paragraph);
    std::size_t local = layout->IndexAt({ point.x, point.y - Top(paragraph) });
    std::size_t start = m_source.ParagraphStart(paragraph);
    return std::min(start + local, m_source.ContentEnd(paragraph));
}

TextRange DocumentLayout::LineRangeAt(std::size_t index)
{
    std::size_t paragraph = m_source.ParagraphOf(index);
    std::shared_ptr<const TextLayout> layout = Laid(paragraph);
    TextRange line = layout->LineRange(layout->LineOf(LocalIndex(paragraph, index)));
    std::size_t start = m_source.ParagraphStart(paragraph);
    return { start + line.start, start + line.end };
}

std::pair<int, int> DocumentLayout::LineSpanAt(std::size_t index)
{
    std::size_t paragraph = m_source.ParagraphOf(index);
    std::shared_ptr<const TextLayout> layout = Laid(paragraph);
    int line = layout->LineOf(LocalIndex(paragraph, index));
    int top = Top(paragraph) + layout->LineTop(line);
    return { top, top + layout->LineHeight(line) };
}

std::optional<std::pair<int, int>> DocumentLayout::NeighbourLine(std::size_t index, int direction)
{
    std::size_t paragraph = m_source.ParagraphOf(index);
    std::shared_ptr<const TextLayout> layout = Laid(paragraph);
    int line = layout->LineOf(LocalIndex(paragraph, index)) + (direction < 0 ? -1 : 1);
    // Moving up enters the paragraph above at its last line; moving down enters the next one at
    // its first.
    if (line < 0) {
        if (paragraph == 0)
            return std::nullopt;
        layout = Laid(--paragraph);
        line = layout->LineCount() - 1;
    } else if (line >= layout->LineCount()) {
        if (paragraph + 1 >= m_widths.Length())
            return std::nullopt;
        layout = Laid(++paragraph);
        line = 0;
    }
    int top = Top(paragraph) + layout->LineTop(line);
    return std::make_pair(top, top + layout->LineHeight(line));
}

int DocumentLayout::LineCount()
{
    // An exact total needs every paragraph measured, so this can be slow on a long document.
    MeasureBefore(m_widths.Length());
    return static_cast<int>(m_lines.Total());
}

int DocumentLayout::LineOf(std::size_t index)
{
    std::size_t paragraph = m_source.ParagraphOf(index);
    MeasureBefore(paragraph);
    std::shared_ptr<const TextLayout> layout = Laid(paragraph);
    return static_cast<int>(m_lines.Start(paragraph)) + layout->LineOf(LocalIndex(paragraph, index));
}

bool DocumentLayout::HasLine(int line)
{
    if (line < 0)
        return false;
    // Called for its measuring: afterwards the line lies in the measured prefix or the whole
    // document is measured, so the comparison is exact.
    ParagraphOfLine(line);
    return line < static_cast<int>(m_lines.Total());
}

std::size_t DocumentLayout::ParagraphOfLine(int line)
{
    // Line counts are known only where paragraphs were laid out: lay out until the line is reached.
    for (;;) {
        std::size_t paragraph = m_lines.ItemAt(line);
        if (m_measuredPrefix > paragraph || m_measuredPrefix >= m_widths.Length())
            return paragraph;
        MeasureBefore(m_measuredPrefix + 1);
    }
}

TextRange DocumentLayout::LineRange(int line)
{
    std::size_t paragraph = ParagraphOfLine(line);
    std::shared_ptr<const TextLayout> layout = Laid(paragraph);
    TextRange local = layout->LineRange(line - static_cast<int>(m_lines.Start(paragraph)));
    std::size_t start = m_source.ParagraphStart(paragraph);
    return { start + local.start, start + local.end };
}

int DocumentLayout::LineTop(int line)
{
    std::size_t paragraph = ParagraphOfLine(line);
    std::shared_ptr<const TextLayout> layout = Laid(paragraph);
    return Top(paragraph) + layout->LineTop(line - static_cast<int>(m_lines.Start(paragraph)));
}

int DocumentLayout::LineHeight(int line)
{
    std::size_t paragraph = ParagraphOfLine(line);
    std::shared_ptr<const TextLayout> layout = Laid(paragraph);
    return layout->LineHeight(line - static_cast<int>(m_lines.Start(paragraph)));
}

std::vector<RECT> DocumentLayout::SelectionRects(TextRange selection, int top, int bottom)
{
    std::vector<RECT> rects;
    if (selection.Empty())
        return rects;
    for (std::size_t paragraph = ParagraphAtHeight(top); paragraph < m_widths.Length(); ++paragraph) {
        std::shared_ptr<const TextLayout> layout = Laid(paragraph);
        // Read in each round, because laying out the paragraphs above may have moved this one.
        int paragraphTop = Top(paragraph);
        if (paragraphTop >= bottom)
            break;
        std::size_t start = m_source.ParagraphStart(paragraph);
        TextRange local { LocalIndex(paragraph, selection.start), LocalIndex(paragraph, selection.end) };
        if (selection.end <= start || local.Empty())
            continue;
        for (RECT rect : layout->SelectionRects(local)) {
            OffsetRect(&rect, 0, paragraphTop);
            rects.push_back(rect);
        }
    }
    return rects;
}

void DocumentLayout::Draw(HDC dc, POINT origin, const RECT& clip, const TextColors& colors, TextRange selection)
{
    // Turns the clip's top into a document height: with origin.y at -500 and clip.top at 0,
    // drawing starts at the paragraph found at 500.
    for (std::size_t paragraph = ParagraphAtHeight(clip.top - origin.y); paragraph < m_widths.Length(); ++paragraph) {
        std::shared_ptr<const TextLayout> layout = Laid(paragraph);
        int top = origin.y + Top(paragraph);
        if (top >= clip.bottom)
            break;
        std::size_t start = m_source.ParagraphStart(paragraph);
        TextRange local;
        if (selection.end > start)
            local = { LocalIndex(paragraph, selection.start), LocalIndex(paragraph, selection.end) };
        layout->Draw(dc, { origin.x, top }, clip, colors, local);
    }
}

}
