/*
 * Turns keys, characters and mouse messages into caret moves, selections and edits. Keys that only
 * move the caret go through MoveCaret, while those that change text go through UserEdit or the
 * clipboard methods, which call it. Clipboard, undo and select-all shortcuts with a letter arrive
 * as control characters in OnChar; those with Insert and Delete are read in OnKeyDown. A drag
 * starts in OnButtonDown and lasts while m_selecting is set and the window holds the capture.
 */
#include "platform/window/EditControl.h"

#include "platform/textserv/WordBreak.h"

#include <algorithm>

namespace platform::window {

using textserv::EditResult;
using textserv::TextEditCore;

namespace {

    // The high bit tells that the key is down; the low bit is the toggle state and must not count.
    bool IsDown(int key) { return GetKeyState(key) & 0x8000; }

    // The control characters that a keyboard layout gives for Ctrl with a letter.
    constexpr wchar_t kSelectAll = 0x01;
    constexpr wchar_t kCopy = 0x03;
    constexpr wchar_t kBackspace = 0x08;
    constexpr wchar_t kPaste = 0x16;
    constexpr wchar_t kCut = 0x18;
    constexpr wchar_t kUndo = 0x1A;

}

// Staying in place is skipped only when it changes nothing. With 2 to 5 selected and the caret at
// 5, a plain move to 5 still has to remove the selection.
void EditControl::MoveCaret(std::size_t to, bool extend)
{
    if (to == m_core.Caret() && (extend || m_core.Selection().Empty()))
        return;
    m_core.MoveCaret(to, extend);
    SelectionChanged();
}

// The caret keeps its x on the line above or below; past the first or last line it goes to the
// start or the end of the text.
std::size_t EditControl::LineMove(int direction)
{
    auto& layout = Layout();
    auto line = layout.NeighbourLine(m_core.Caret(), direction);
    if (!line)
        return direction < 0 ? 0 : m_core.Length();
    RECT caret = layout.CaretRect(m_core.Caret());
    // The middle of the neighbouring line is probed, away from its borders: a line from 16 to 32
    // is hit at 24.
    return layout.IndexAt({ caret.left, (line->first + line->second) / 2 });
}

std::size_t EditControl::LineHome(bool end)
{
    if (!IsMultiLine())
        return end ? m_core.Length() : 0;
    textserv::TextRange line = Layout().LineRangeAt(m_core.Caret());
    return end ? line.end : line.start;
}

void EditControl::OnKeyDown(UINT key)
{
    bool shift = IsDown(VK_SHIFT);
    bool control = IsDown(VK_CONTROL);
    const textserv::TextBuffer& text = m_core.Buffer();
    std::size_t caret = m_core.Caret();
    textserv::TextRange selection = m_core.Selection();
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        // In a single line Up and Down act as Left and Right. Without Shift a selection collapses
        // to its near side and no step is made: with 2 to 5 selected, Left gives 2 and Right gives
        // 5.
        if (key == VK_UP && IsMultiLine())
            MoveCaret(LineMove(-1), shift);
        else if (control)
            MoveCaret(textserv::PreviousWordStart(text, caret), shift);
        else if (!shift && !selection.Empty())
            MoveCaret(selection.start, false);
        else
            MoveCaret(m_core.PreviousPosition(caret), shift);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (key == VK_DOWN && IsMultiLine())
            MoveCaret(LineMove(1), shift);
        else if (control)
            MoveCaret(textserv::NextWordStart(text, caret), shift);
        else if (!shift && !selection.Empty())
            MoveCaret(selection.end, false);
        else
            MoveCaret(m_core.NextPosition(caret), shift);
        break;
    case VK_HOME:
        MoveCaret(control ? 0 : LineHome(false), shift);
        break;
    case VK_END:
        MoveCaret(control ? text.Length() : LineHome(true), shift);
        break;
    case VK_DELETE:
        if (shift)
            Cut();
        else
            UserEdit([](TextEditCore& core) { return core.DeleteForward(); });
        break;
    case VK_INSERT:
        if (shift)
            Paste();
        else if (control)
            Copy();
        break;
    default:
        break;
    }
}

void EditControl::OnChar(wchar_t character)
{
    switch (character) {
    case kSelectAll:
        m_core.Select(0, m_core.Length());
        SelectionChanged();
        return;
    case kCopy:
        Copy();
        return;
    case kPaste:
        Paste();
        return;
    case kCut:
        Cut();
        return;
    case kUndo:
        if (m_core.CanUndo() && !IsReadOnly())
            Undo();
        return;
    case kBackspace:
        UserEdit([](TextEditCore& core) { return core.DeleteBackward(); });
        return;
    default:
        // What is not a shortcut, Return included, is offered to the core, whose result decides
        // what UserEdit reports.
        UserEdit([character](TextEditCore& core) { return core.Type(character); });
        return;
    }
}

void EditControl::OnButtonDown(POINT point, bool extend)
{
    if (!m_focused) {
        SetFocus(m_window);
        // Taking the focus runs other handlers, which may destroy the edit or pass the focus on;
        // the press is then dropped.
        if (m_destroyed || !m_focused)
            return;
    }
    // The capture keeps mouse moves coming after the pointer has left the window.
    SetCapture(m_window);
    m_selecting = true;
    m_core.MoveCaret(IndexAt(point), extend);
    SelectionChanged();
}

void EditControl::OnMouseMove(POINT point)
{
    if (!m_selecting || GetCapture() != m_window)
        return;
    MoveCaret(IndexAt(point), true);
}

void EditControl::OnDoubleClick(POINT point)
{
    textserv::TextRange word = textserv::WordAt(m_core.Buffer(), IndexAt(point));
    m_core.Select(word.start, word.end);
    SelectionChanged();
}

}
