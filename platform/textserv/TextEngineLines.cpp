/*
 * Answers questions about lines and positions by mapping character indexes, line numbers and
 * points onto one another through the layout. Points are exchanged in client coordinates, so the
 * origin is added to those given out and subtracted from those taken in. The two scroll messages
 * move the view instead.
 */
#include "platform/textserv/TextEngine.h"

#include "platform/textserv/TextPosition.h"

#include <algorithm>
#include <cstring>

namespace platform::textserv {

std::optional<LRESULT> TextEngine::HandleLines(UINT message, WPARAM wParam, LPARAM lParam)
{
    const TextEditCore& core = m_text.Core();
    switch (message) {
    case EM_GETLINECOUNT:
        return Layout().LineCount();
    case EM_LINEINDEX: {
        auto line = static_cast<int>(static_cast<LONG_PTR>(wParam));
        // A negative number asks for the caret's line. A line that does not exist gives -1, as 0
        // is a valid index.
        if (line < 0)
            line = Layout().LineOf(core.Caret());
        return Layout().HasLine(line) ? static_cast<LRESULT>(Layout().LineRange(line).start) : -1;
    }
    case EM_LINELENGTH: {
        auto at = static_cast<LONG_PTR>(wParam);
        // An index equal to the length is still accepted, as it is the end of the last line; a
        // negative one means the caret's line.
        if (at > static_cast<LONG_PTR>(core.Length()))
            return 0;
        std::size_t index = at < 0 ? core.Caret() : static_cast<std::size_t>(at);
        return static_cast<LRESULT>(Layout().LineRangeAt(index).Length());
    }
    case EM_EXLINEFROMCHAR: {
        std::size_t index = lParam < 0 ? core.Caret() : ClampedPosition(static_cast<LONG>(lParam), core.Length());
        return Layout().LineOf(index);
    }
    case EM_GETLINE: {
        auto line = static_cast<int>(wParam);
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (!buffer || !Layout().HasLine(line))
            return 0;
        // The buffer's first word holds its room in characters, and must be read before the text
        // overwrites it. With room for 10 and a line of 25, 10 are copied; no terminator is added.
        WORD room = 0;
        std::memcpy(&room, buffer, sizeof(room));
        TextRange range = Layout().LineRange(line);
        std::size_t count = std::min<std::size_t>(room, range.Length());
        core.Buffer().CopyTo({ range.start, range.start + count }, buffer);
        return static_cast<LRESULT>(count);
    }
    case EM_POSFROMCHAR: {
        // Here wParam is the point to fill and lParam the character's index.
        auto* point = reinterpret_cast<POINTL*>(wParam);
        if (!point)
            return 0;
        RECT caret = Layout().CaretRect(ClampedPosition(static_cast<LONG>(lParam), core.Length()));
        POINT origin = Origin();
        point->x = origin.x + caret.left;
        point->y = origin.y + caret.top;
        return 0;
    }
    case EM_CHARFROMPOS: {
        const auto* point = reinterpret_cast<const POINTL*>(lParam);
        if (!point)
            return 0;
        POINT origin = Origin();
        return static_cast<LRESULT>(Layout().IndexAt({ point->x - origin.x, point->y - origin.y }));
    }
    case EM_LINESCROLL:
        if (!Has(TXTBIT_MULTILINE))
            return 0;
        // A negative count scrolls up.
        ScrollTo(m_scrollY + static_cast<int>(lParam) * LineStep());
        return 1;
    case EM_SCROLLCARET:
        ScrollCaretIntoView();
        return 0;
    default:
        return std::nullopt;
    }
}
}
