/*
 * Sets and reads character and paragraph formats on behalf of four messages, and returns an empty
 * optional for other messages. A set changes m_text, or the whole layout when the default style
 * differs, and then tells the host and calls Redraw. A get fills the caller's structure and
 * returns its mask, which tells the caller which properties hold for the whole selection.
 */
#include "platform/textserv/TextEngine.h"

#include <algorithm>

namespace platform::textserv {

std::optional<LRESULT> TextEngine::HandleFormats(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case EM_SETCHARFORMAT: {
        const auto* format = reinterpret_cast<const CHARFORMAT2W*>(lParam);
        if (!format)
            return 0;
        bool whole = (wParam & SCF_ALL) || !Has(TXTBIT_RICHTEXT);
        // SCF_DEFAULT is zero, so it is compared as a value and not tested as a bit. Plain text
        // has one style, so here any request changes the default and then the text itself.
        if (wParam == SCF_DEFAULT || (whole && !Has(TXTBIT_RICHTEXT))) {
            CharStyle previous = m_text.DefaultStyle();
            m_text.SetDefaultStyle(Applied(previous, *format));
            // Setting an equal style keeps the layout; only a real difference costs laying
            // everything out again.
            if (!(m_text.DefaultStyle() == previous))
                DropLayout();
            if (!Has(TXTBIT_RICHTEXT))
                m_text.Format({ 0, m_text.Length() }, *format);
        } else if (whole) {
            m_text.Format({ 0, m_text.Length() }, *format);
        } else {
            TextRange range = SelectionOrWord(wParam);
            // With no characters to format, the style is held for what is inserted next at the
            // caret.
            if (range.Empty())
                m_text.SetInsertionStyle(Applied(m_text.StyleAtCaret(), *format));
            else
                m_text.Format(range, *format);
        }
        m_host->TxViewChange(TRUE);
        Redraw();
        return 1;
    }
    case EM_GETCHARFORMAT: {
        auto* format = reinterpret_cast<CHARFORMAT2W*>(lParam);
        if (!format)
            return 0;
        // The assignments below overwrite the whole structure, so the caller's cbSize is saved and
        // put back.
        UINT size = format->cbSize;
        TextRange range = m_text.Core().Selection();
        const StyleTable& styles = m_text.Styles();
        if (wParam == SCF_DEFAULT || range.Empty()) {
            *format = ToCharFormat(wParam == SCF_DEFAULT ? m_text.DefaultStyle() : m_text.StyleAtCaret());
        } else {
            *format = ToCharFormat(styles[m_text.Runs().At(range.start)]);
            // The format starts as the first character's, and each run in the selection is then
            // compared with it.
            m_text.Runs().ForEach(range, [&](TextRange, StyleId id) { MaskDifferences(*format, styles[id]); });
        }
        format->cbSize = size;
        return format->dwMask;
    }
    case EM_SETPARAFORMAT: {
        const auto* format = reinterpret_cast<const PARAFORMAT2*>(lParam);
        if (!format)
            return 0;
        if ((format->dwMask & PFM_ALIGNMENT) && IsSupportedAlignment(format->wAlignment)) {
            // Plain text has one paragraph format for the whole text.
            TextRange range = Has(TXTBIT_RICHTEXT) ? m_text.Core().Selection() : TextRange { 0, m_text.Length() };
            m_text.Align(range, format->wAlignment);
        }
        m_host->TxViewChange(TRUE);
        Redraw();
        return 1;
    }
    case EM_GETPARAFORMAT: {
        auto* format = reinterpret_cast<PARAFORMAT2*>(lParam);
        if (!format)
            return 0;
        UINT size = format->cbSize;
        *format = PARAFORMAT2 {};
        format->cbSize = size;
        // The first paragraph of the selection; the mask says whether the others agree.
        const TextBuffer& buffer = m_text.Buffer();
        TextRange selection = m_text.Core().Selection();
        std::size_t first = buffer.ParagraphOf(selection.start);
        std::size_t last = buffer.ParagraphOf(selection.end);
        // A selection ending where a paragraph starts holds nothing of it: with paragraphs at 0
        // and 5, selecting 0 to 5 reports only the first. A bare caret keeps its paragraph, as
        // first equals last.
        if (last > first && buffer.ParagraphStart(last) == selection.end)
            --last;
        format->wAlignment = m_text.Alignment(first);
        bool same = true;
        for (std::size_t paragraph = first + 1; paragraph <= last && same; ++paragraph)
            same = m_text.Alignment(paragraph) == format->wAlignment;
        format->dwMask = same ? PFM_ALIGNMENT : 0;
        return format->dwMask;
    }
    default:
        return std::nullopt;
    }
}
TextRange TextEngine::SelectionOrWord(WPARAM scope) const
{
    TextRange range = m_text.Core().Selection();
    // SCF_WORD matters only without a selection; an existing one is used as it stands.
    if ((scope & SCF_WORD) && range.Empty())
        return WordAt(m_text.Buffer(), range.start);
    return range;
}
}
