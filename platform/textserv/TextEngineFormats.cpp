#include "platform/textserv/TextEngine.h"

#include "platform/textserv/Paragraphs.h"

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
        if (wParam == SCF_DEFAULT || (whole && !Has(TXTBIT_RICHTEXT))) {
            m_text.SetDefaultStyle(Applied(m_text.DefaultStyle(), *format));
            if (!Has(TXTBIT_RICHTEXT))
                m_text.Format({ 0, m_text.Text().size() }, *format);
        } else if (whole) {
            m_text.Format({ 0, m_text.Text().size() }, *format);
        } else {
            TextRange range = SelectionOrWord(wParam);
            if (range.Empty())
                m_text.SetInsertionStyle(Applied(m_text.StyleAtCaret(), *format));
            else
                m_text.Format(range, *format);
        }
        m_layout.reset();
        m_host->TxViewChange(TRUE);
        m_host->TxInvalidateRect(nullptr, FALSE);
        return 1;
    }
    case EM_GETCHARFORMAT: {
        auto* format = reinterpret_cast<CHARFORMAT2W*>(lParam);
        if (!format)
            return 0;
        UINT size = format->cbSize;
        TextRange range = m_text.Core().Selection();
        const auto& styles = m_text.Styles();
        if (wParam == SCF_DEFAULT || range.Empty()) {
            *format = ToCharFormat(wParam == SCF_DEFAULT ? m_text.DefaultStyle() : m_text.StyleAtCaret());
        } else {
            *format = ToCharFormat(styles[range.start]);
            for (std::size_t i = range.start + 1; i < range.end; ++i)
                MaskDifferences(*format, styles[i]);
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
            TextRange range = Has(TXTBIT_RICHTEXT) ? m_text.Core().Selection() : TextRange { 0, m_text.Text().size() };
            m_text.Align(range, format->wAlignment);
        }
        m_layout.reset();
        m_host->TxViewChange(TRUE);
        m_host->TxInvalidateRect(nullptr, FALSE);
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
        std::vector<std::size_t> starts = ParagraphStarts(m_text.Text());
        auto [first, last] = ParagraphsOf(starts, m_text.Core().Selection());
        const std::vector<WORD>& alignments = m_text.Alignments();
        format->wAlignment = alignments[first];
        bool same = std::all_of(alignments.begin() + static_cast<std::ptrdiff_t>(first),
            alignments.begin() + static_cast<std::ptrdiff_t>(last) + 1,
            [&](WORD each) { return each == alignments[first]; });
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
    if ((scope & SCF_WORD) && range.Empty())
        return WordAt(m_text.Text(), range.start);
    return range;
}
}
