/*
 * Turns mouse, keyboard, focus, clipboard and scroll messages into selection changes, scrolling
 * and edits. Edit applies a change to m_text, then calls Changed when the text differs or
 * SelectionMoved when it does not, which keeps the host, the view and the caret in step. Between
 * mouse messages, m_dragFrom marks a press that may become a drag and m_selecting one that is
 * selecting. DragSelection and DropText share m_drag, so that text dropped back on this engine is
 * moved once and not deleted again.
 */
#include "platform/textserv/TextEngine.h"

#include "platform/textserv/TextClipboard.h"
#include "platform/textserv/TextDataObject.h"
#include "platform/textserv/TextDropSource.h"
#include "platform/window/WinUser.h"

#include <algorithm>
#include <cstdlib>

namespace platform::textserv {

namespace {

    constexpr int kWheelLines = 3;

}

std::optional<LRESULT> TextEngine::HandleInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    // Subtracting the origin turns client coordinates into those of the layout, which IndexAt
    // expects.
    POINT origin = Origin();
    switch (message) {
    case WM_CHAR:
        Character(static_cast<wchar_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        KeyDown(wParam);
        return 0;
    case WM_LBUTTONDOWN: {
        bool extend = (wParam & MK_SHIFT) != 0;
        // A press on the selection must not select yet, or the text about to be dragged would lose
        // its selection. With Shift it extends the selection instead.
        if (!extend && CanDragFrom({ point.x - origin.x, point.y - origin.y })) {
            m_dragFrom = point;
            m_host->TxSetCapture(TRUE);
            return 0;
        }
        std::size_t at = Layout().IndexAt({ point.x - origin.x, point.y - origin.y });
        Select(extend ? m_text.Core().Anchor() : at, at);
        m_selecting = true;
        m_host->TxSetCapture(TRUE);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_dragFrom) {
            // Half the system's drag width, used for both axes and at least one pixel. With a
            // width of 4 the reach is 2, so the drag starts at the third pixel.
            int reach = std::max(1, GetSystemMetrics(SM_CXDRAG) / 2);
            POINT from = *m_dragFrom;
            if (std::abs(point.x - from.x) > reach || std::abs(point.y - from.y) > reach) {
                // The press and the capture are given up first, because DragSelection runs a
                // message loop of its own.
                m_dragFrom.reset();
                m_host->TxSetCapture(FALSE);
                if (!DragSelection()) {
                    // No drag to be had: the press selects as on any text.
                    Select(Layout().IndexAt({ from.x - origin.x, from.y - origin.y }),
                        Layout().IndexAt({ point.x - origin.x, point.y - origin.y }));
                    m_selecting = true;
                    m_host->TxSetCapture(TRUE);
                }
            }
            return 0;
        }
        if (m_selecting)
            Select(m_text.Core().Anchor(), Layout().IndexAt({ point.x - origin.x, point.y - origin.y }));
        return 0;
    case WM_LBUTTONUP:
        if (m_dragFrom) {
            // A click on the selection without a drag puts the caret there.
            m_dragFrom.reset();
            m_host->TxSetCapture(FALSE);
            std::size_t at = Layout().IndexAt({ point.x - origin.x, point.y - origin.y });
            Select(at, at);
            return 0;
        }
        if (m_selecting) {
            m_selecting = false;
            m_host->TxSetCapture(FALSE);
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        std::size_t at = Layout().IndexAt({ point.x - origin.x, point.y - origin.y });
        // Neither m_selecting nor the capture is set here, so the double-click itself starts no
        // selecting by movement.
        TextRange word = WordAt(m_text.Buffer(), at);
        Select(word.start, word.end);
        return 0;
    }
    case WM_SETFOCUS: {
        // Set before SelectionMoved, which places the caret only while the engine has the focus.
        // The caret must also exist before it is placed and shown.
        m_focused = true;
        auto [top, bottom] = Layout().LineSpanAt(m_text.Core().Caret());
        m_host->TxCreateCaret(nullptr, 1, bottom - top);
        SelectionMoved();
        m_host->TxShowCaret(TRUE);
        m_host->TxInvalidateRect(nullptr, FALSE);
        return 0;
    }
    case WM_KILLFOCUS:
        m_focused = false;
        m_selecting = false;
        if (m_dragFrom) {
            m_dragFrom.reset();
            m_host->TxSetCapture(FALSE);
        }
        m_host->TxShowCaret(FALSE);
        m_host->TxInvalidateRect(nullptr, FALSE);
        return 0;
    case WM_CUT:
        Cut();
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case WM_CLEAR:
        Edit([](TextEditCore& core) { return core.DeleteSelection(); }, false);
        return 0;
    case WM_VSCROLL: {
        int line = LineStep();
        // A page keeps one line of the previous view in sight: a client 100 high with lines of 16
        // moves by 84. In a very low client it is still a whole line.
        int page = std::max(line, static_cast<int>(Client().bottom - Client().top) - line);
        switch (LOWORD(static_cast<DWORD_PTR>(wParam))) {
        case SB_LINEUP:
            ScrollTo(m_scrollY - line);
            break;
        case SB_LINEDOWN:
            ScrollTo(m_scrollY + line);
            break;
        case SB_PAGEUP:
            ScrollTo(m_scrollY - page);
            break;
        case SB_PAGEDOWN:
            ScrollTo(m_scrollY + page);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            ScrollTo(static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam))));
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            ScrollTo(Layout().Size().cy);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_HSCROLL: {
        // Sideways a step is half a line's height, at least one pixel, and a page leaves one step
        // of overlap.
        int step = std::max(1, LineStep() / 2);
        int page = std::max(step, static_cast<int>(Client().right - Client().left) - step);
        switch (LOWORD(static_cast<DWORD_PTR>(wParam))) {
        case SB_LINEUP:
            ScrollHorizontallyTo(m_scrollX - step);
            break;
        case SB_LINEDOWN:
            ScrollHorizontallyTo(m_scrollX + step);
            break;
        case SB_PAGEUP:
            ScrollHorizontallyTo(m_scrollX - page);
            break;
        case SB_PAGEDOWN:
            ScrollHorizontallyTo(m_scrollX + page);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            ScrollHorizontallyTo(static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam))));
            break;
        case SB_TOP:
            ScrollHorizontallyTo(0);
            break;
        case SB_BOTTOM:
            ScrollHorizontallyTo(Layout().Size().cx);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // A delta of 240 is two notches and moves the view up six lines; a negative delta moves it
        // down. The word is read as signed for that reason.
        int notches = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam))) / WHEEL_DELTA;
        ScrollTo(m_scrollY - notches * kWheelLines * LineStep());
        return 0;
    }
    default:
        return std::nullopt;
    }
}

void TextEngine::Edit(const std::function<EditResult(TextEditCore&)>& edit, bool typing, bool canUndo)
{
    // An edit that changes nothing sends no EN_CHANGE, but the caret is still scrolled into view
    // and the selection redrawn if it moved.
    if (m_text.Edit(edit, typing, canUndo) == EditResult::Changed)
        Changed();
    else
        SelectionMoved();
}

void TextEngine::ReplaceSelection(std::wstring_view text, bool canUndo)
{
    // The caller may replace text that the user may not type over.
    EditRules rules = m_text.Core().Rules();
    // Only readOnly is lifted, so the other rules still hold for the new text. The saved rules are
    // put back after the edit.
    EditRules allowed = rules;
    allowed.readOnly = false;
    m_text.Settings().SetRules(allowed);
    // Empty text means deleting the selection, not pasting nothing.
    Edit([text](TextEditCore& core) { return text.empty() ? core.DeleteSelection() : core.Paste(text); }, false,
        canUndo);
    m_text.Settings().SetRules(rules);
}

void TextEngine::Changed()
{
    // EN_CHANGE goes out only when the event mask asks for it. Redraw then comes before
    // SelectionMoved, so that the touched paragraphs are laid out before the caret is measured.
    if (m_eventMask & ENM_CHANGE)
        m_host->TxNotify(EN_CHANGE, nullptr);
    m_host->TxViewChange(TRUE);
    Redraw();
    SelectionMoved();
}

void TextEngine::Redraw()
{
    // Called for its effect alone: the layout has to be there before the touched paragraphs are
    // invalidated. The bars come last, since their ranges depend on the resulting size.
    Layout();
    InvalidateTouched();
    UpdateScrollBars();
}

void TextEngine::SelectionMoved()
{
    // Scrolling comes first because it can change the origin, from which the caret's position is
    // worked out below.
    ScrollCaretIntoView();
    TextRange selection = m_text.Core().Selection();
    // m_shownSelection is the selection last drawn. Both it and the new one are invalidated, so
    // the old highlight goes as the new one appears.
    if (selection.start != m_shownSelection.start || selection.end != m_shownSelection.end) {
        InvalidateSelection(m_shownSelection);
        InvalidateSelection(selection);
        m_shownSelection = selection;
    }
    if (!m_focused)
        return;
    RECT caret = Layout().CaretRect(m_text.Core().Caret());
    POINT origin = Origin();
    m_host->TxSetCaretPos(origin.x + caret.left, origin.y + caret.top);
}

void TextEngine::Select(std::size_t anchor, std::size_t caret)
{
    m_text.Settings().Select(anchor, caret);
    SelectionMoved();
}

void TextEngine::DropText(POINTL screen, const std::wstring& text, DWORD effect)
{
    POINT point { screen.x, screen.y };
    m_host->TxScreenToClient(&point);
    POINT origin = Origin();
    std::size_t at = Layout().IndexAt({ point.x - origin.x, point.y - origin.y });
    // m_drag is set only while DragSelection runs, so here the dropped text came from this engine.
    if (m_drag && effect == DROPEFFECT_MOVE) {
        // Dropped back on itself: one move that keeps the formats; onto the dragged text, nothing.
        m_drag->movedHere = true;
        // movedHere is set even when Move changes nothing. Otherwise DragSelection would delete
        // the text after it was dropped onto itself.
        if (m_text.Move(m_drag->range, at))
            Changed();
        return;
    }
    // Reduces the selection to the drop point, so that the paste inserts there and replaces
    // nothing.
    Select(at, at);
    Edit([&text](TextEditCore& core) { return core.Paste(text); }, false);
}

bool TextEngine::CanDragFrom(POINT layoutPoint)
{
    TextRange selection = m_text.Core().Selection();
    if (Has(TXTBIT_USEPASSWORD) || selection.Empty())
        return false;
    // Only rectangles crossing the one-pixel band at the point's height are asked for, not those
    // of the whole selection.
    for (const RECT& rect : Layout().SelectionRects(selection, layoutPoint.y, layoutPoint.y + 1))
        if (PtInRect(&rect, layoutPoint))
            return true;
    return false;
}

bool TextEngine::DragSelection()
{
    // Kept as a copy, since the selection may change while the drag's message loop runs.
    TextRange dragged = m_text.Core().Selection();
    auto* data = new TextDataObject(m_text.Core().SelectedText());
    auto* source = new TextDropSource;
    // Read-only text may be copied out but not moved, as a move would remove it.
    DWORD allowed = DROPEFFECT_COPY | (Has(TXTBIT_READONLY) ? 0 : DROPEFFECT_MOVE);
    // The drag runs a message loop: the host may let go of the engine before it ends.
    AddRef();
    // A different count after the loop shows that the engine was deactivated meanwhile; the text
    // is then left alone.
    unsigned deactivations = m_deactivations;
    m_drag = Drag { dragged };
    DWORD effect = DROPEFFECT_NONE;
    HRESULT result = DoDragDrop(data, source, allowed, &effect);
    bool movedHere = m_drag->movedHere;
    m_drag.reset();
    data->Release();
    source->Release();
    bool hostGone = m_deactivations != deactivations;
    // The source text is removed only after a completed move to another place. A copy, a cancelled
    // drag or a move already made by DropText leaves nothing to delete.
    if (!hostGone && result == DRAGDROP_S_DROP && effect == DROPEFFECT_MOVE && !movedHere) {
        // The dragged range is selected again, because DeleteSelection works on whatever is
        // selected now.
        m_text.Settings().Select(dragged.start, dragged.end);
        Edit([](TextEditCore& core) { return core.DeleteSelection(); }, false);
    }
    // This may be the last reference, so nothing after it touches a member; result is a local.
    Release();
    return SUCCEEDED(result);
}

void TextEngine::KeyDown(WPARAM key)
{
    const TextEditCore& core = m_text.Core();
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    std::size_t caret = core.Caret();
    auto moveTo = [&](std::size_t to) {
        // Without Shift, Left and Right first collapse a selection to its edge: from 3 to 8, Left
        // goes to 3 and Right to 8, whatever target was passed in.
        if (!shift && !core.Selection().Empty() && (key == VK_LEFT || key == VK_RIGHT))
            to = key == VK_LEFT ? core.Selection().start : core.Selection().end;
        Select(shift ? core.Anchor() : to, to);
    };
    // The caret keeps its x on the line above or below; at the first or last line it stays on it.
    auto lineMove = [&](int direction) {
        DocumentLayout& layout = Layout();
        RECT at = layout.CaretRect(caret);
        // With no neighbour the caret's own line stands in. Aiming at the middle of the span, 30
        // for a line from 20 to 40, keeps the hit within that line.
        auto [top, bottom] = layout.NeighbourLine(caret, direction).value_or(layout.LineSpanAt(caret));
        return layout.IndexAt({ at.left, (top + bottom) / 2 });
    };
    switch (key) {
    case VK_LEFT:
        moveTo(control ? PreviousWordStart(core.Buffer(), caret) : core.PreviousPosition(caret));
        break;
    case VK_RIGHT:
        moveTo(control ? NextWordStart(core.Buffer(), caret) : core.NextPosition(caret));
        break;
    case VK_UP:
        moveTo(lineMove(-1));
        break;
    case VK_DOWN:
        moveTo(lineMove(1));
        break;
    case VK_HOME:
        moveTo(control ? 0 : Layout().LineRangeAt(caret).start);
        break;
    case VK_END:
        moveTo(control ? core.Length() : Layout().LineRangeAt(caret).end);
        break;
    case VK_DELETE:
        if (!Has(TXTBIT_READONLY))
            Edit([](TextEditCore& edited) { return edited.DeleteForward(); }, false);
        break;
    default:
        break;
    }
}

void TextEngine::Character(wchar_t character)
{
    // Control characters are the shortcuts the keyboard layer turns Ctrl+letter into.
    switch (character) {
    case 0x01:
        Select(0, m_text.Length());
        return;
    case 0x03:
        Copy();
        return;
    case 0x16:
        Paste();
        return;
    case 0x18:
        Cut();
        return;
    case 0x1A:
        // Undo and redo go through Handle, so the keys and the messages share one path.
        Handle(EM_UNDO, 0, 0);
        return;
    case 0x19:
        Handle(EM_REDO, 0, 0);
        return;
    case L'\b':
        if (!Has(TXTBIT_READONLY))
            Edit([](TextEditCore& core) { return core.DeleteBackward(); }, false);
        return;
    default:
        // The one edit passed on as typing; deletions and pastes are not.
        if (!Has(TXTBIT_READONLY))
            Edit([character](TextEditCore& core) { return core.Type(character); }, true);
    }
}

void TextEngine::Copy() const
{
    // A password never leaves the control.
    if (Has(TXTBIT_USEPASSWORD) || m_text.Core().Selection().Empty())
        return;
    PutClipboardText(ClipboardOwner(), m_text.Core().SelectedText());
}

void TextEngine::Cut()
{
    if (Has(TXTBIT_USEPASSWORD) || Has(TXTBIT_READONLY) || m_text.Core().Selection().Empty())
        return;
    // The text is deleted only once the clipboard has taken it, so a failed copy loses nothing.
    if (PutClipboardText(ClipboardOwner(), m_text.Core().SelectedText()))
        Edit([](TextEditCore& core) { return core.DeleteSelection(); }, false);
}

void TextEngine::Paste()
{
    if (Has(TXTBIT_READONLY))
        return;
    // A clipboard without text leaves the selection as it is.
    if (std::optional<std::wstring> text = GetClipboardText(ClipboardOwner()))
        Edit([&text](TextEditCore& core) { return core.Paste(*text); }, false);
}

HWND TextEngine::ClipboardOwner() const
{
    // The engine has no window of its own, so it finds the host's through its device context. The
    // result is null when there is no context or no window belongs to it.
    HDC dc = m_host->TxGetDC();
    HWND window = dc ? WindowFromDC(dc) : nullptr;
    if (dc)
        m_host->TxReleaseDC(dc);
    return window;
}
}
