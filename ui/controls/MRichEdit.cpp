/*
 * Runs an editable text field on a windowless text engine: the control paints a cached frame and
 * placeholder, then lets the engine draw its text over them. InitControl creates the host; until
 * then setters such as SetReadOnly just store their value, and Send gives 0. OnWindowMessage
 * filters window messages, hands mouse ones to MouseMessage, and what remains reaches the engine
 * through TxSendMessage. Change notices come back through OnTxNotify, which marks the title stale
 * for GetTitleEx to refresh.
 */
#include "ui/controls/MRichEdit.h"

#include "platform/window/PopupMenu.h"
#include "ui/controls/CTxtWinHost.h"
#include "ui/controls/ControlLook.h"
#include "ui/core/CScrollHorizontal.h"
#include "ui/core/CScrollVertical.h"
#include "ui/core/MRender.h"
#include "ui/core/MScroll.h"
#include "ui/core/PaintManager.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace DUI {

namespace {

    using namespace platform::textserv;

    // One column per state, in the order StateNormal to StateDisabled (0 to 3), since DrawControl
    // uses m_state as the column index.
    constexpr int FrameColumns = 4;
    constexpr int FrameCorner = 4;
    constexpr Gdiplus::ARGB PlaceholderColor = 0xFF808080;
    // The engine sends EN_CHANGE only with ENM_CHANGE in its mask; without it OnTxNotify could
    // neither mark the title stale nor refresh the placeholder.
    constexpr DWORD InitialEventMask = ENM_CHANGE | ENM_DROPFILES | ENM_LINK;
    constexpr LONG BoldWeight = 700;
    constexpr int FaceLength = 31;
    constexpr int TwipsPerInch = 1440;

    constexpr UINT WM_IME_STARTCOMPOSITION = 0x10F;
    constexpr UINT WM_HELP = 0x53;
    constexpr UINT FirstMouseMessage = 0x200;
    constexpr UINT LastMouseMessage = 0x20D;
    constexpr UINT FirstKeyMessage = 0x100;
    constexpr UINT LastKeyMessage = 0x109;

    // TrackEditMenu puts these ids in the menu and the WM_COMMAND branch of OnWindowMessage
    // carries them out, so a new command needs both places.
    enum EditCommand : UINT {
        CommandUndo = 101,
        CommandCut = 102,
        CommandCopy = 103,
        CommandPaste = 104,
        CommandClear = 105,
        CommandSelectAll = 106,
        CommandRedo = 107,
    };

    CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

    // Without a host the answer stays 0, so undo and redo come out greyed and the selection counts
    // as empty.
    LRESULT Ask(MRichEdit& edit, UINT message)
    {
        LRESULT result = 0;
        edit.TxSendMessage(message, 0, 0, &result);
        return result;
    }

    // The edit commands at the screen point, greyed where they would do nothing; the one chosen comes back
    // to the owner as WM_COMMAND.
    void TrackEditMenu(MRichEdit& edit, HWND owner, POINT screen)
    {
        const bool readOnly = edit.IsReadOnly() != 0;
        const bool nothingSelected = Ask(edit, EM_SELECTIONTYPE) == SEL_EMPTY;
        struct Item {
            const wchar_t* text;
            UINT id;
            bool greyed;
        };
        // The grey flags are worked out once, as the menu opens. A read-only field with a
        // selection, for example, keeps Copy but greys Cut, Paste and Clear. A null text stands
        // for a separator.
        const Item items[] = {
            { L"Undo(&U)", CommandUndo, Ask(edit, EM_CANUNDO) != 1 },
            { L"Redo(&R)", CommandRedo, Ask(edit, EM_CANREDO) != 1 },
            { nullptr, 0, false },
            { L"Cut(&X)", CommandCut, readOnly || nothingSelected },
            { L"Copy(&C)", CommandCopy, nothingSelected },
            { L"Paste(&V)", CommandPaste, readOnly },
            { L"Clear(&L)", CommandClear, readOnly || nothingSelected },
            { nullptr, 0, false },
            { L"SelectAll(&A)", CommandSelectAll, false },
        };
        HMENU menu = ::CreatePopupMenu();
        for (const Item& item : items) {
            if (item.text)
                ::AppendMenuW(menu, MF_STRING | (item.greyed ? MF_GRAYED : 0), item.id, item.text);
            else
                ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        }
        ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
        ::DestroyMenu(menu);
    }

}

// The text given here becomes the placeholder; the title itself starts empty.
MRichEdit::MRichEdit(MObject* parent, UINT id, CRect rect, const wchar_t* text, int visible, int)
    : MPanel(parent, id, rect, visible)
    , m_tip(text ? text : L"")
{
    m_title = L"";
    m_tabStop = 1;
}

MRichEdit::~MRichEdit()
{
    // The host was given a pointer to this control by Init, so it has to be shut down before the
    // control is gone.
    if (m_host)
        m_host->Shutdown();
}

void MRichEdit::InitControl(PaintManager* manager)
{
    // The flag is set at the end whether or not the host came up, so a failed start is not tried
    // again and the control goes on without an engine.
    if (m_richInitialised)
        return;
    MPanel::InitControl(manager);
    auto* host = new CTxtWinHost();
    // The style and title set so far seed the host. The struct is a local and its text points into
    // m_title, so neither may be kept past Init.
    RichEditCreation creation { m_style, m_title.GetString() };
    if (host->Init(this, &creation)) {
        // Set before the calls below, because Send, Activate and SetControlRect do not reach the
        // engine while m_host is null.
        m_host = host;
        m_host->SetTransparent(true);
        Send(EM_SETLANGOPTIONS);
        Send(EM_SETEVENTMASK, 0, InitialEventMask);
        Activate();
        // A rectangle given before the host existed was merely stored, so it is applied again to
        // place the bars and the text area.
        SetControlRect(m_rect);
    } else {
        host->Destroy();
    }
    m_richInitialised = 1;
}

void MRichEdit::Activate()
{
    if (m_host)
        m_host->Activate();
}

HRESULT MRichEdit::TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!m_host)
        return S_FALSE;
    return m_host->GetTextServices()->TxSendMessage(message, wParam, lParam, result);
}

LRESULT MRichEdit::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    TxSendMessage(message, wParam, lParam, &result);
    return result;
}

int MRichEdit::OnTxViewChanged(int) { return 1; }

platform::textserv::ITextHost* MRichEdit::GetTextHost() const { return m_host; }

void MRichEdit::OnTxNotify(DWORD code, void*)
{
    if (code != EN_CHANGE)
        return;
    // A keystroke costs what it changes: the text is copied into the title only when it is asked for.
    GETTEXTLENGTHEX length { GTL_DEFAULT, CP_UNICODE };
    const bool empty = Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length)) <= 0;
    // The comparison needs the old emptiness, which IsTitleEmpty takes from m_titleStale and
    // m_textEmpty, so this call must come before both are updated. Typing the first character
    // turns empty from true to false and repaints the placeholder away; the second character
    // changes nothing here.
    RepaintContentOnPlaceholderChange(empty);
    m_textEmpty = empty;
    m_titleStale = true;
}

CString MRichEdit::GetTitleEx() const
{
    if (m_titleStale) {
        auto* self = const_cast<MRichEdit*>(this);
        self->m_title = self->GetControlTitle();
        m_titleStale = false;
    }
    return m_title;
}

void MRichEdit::RepaintContentOnPlaceholderChange(bool emptyNow)
{
    // The placeholder lives in the cached image.
    if (!m_tip.IsEmpty() && m_visible && IsTitleEmpty() != emptyNow)
        UpdateControl(RepaintContent, 0);
}

void MRichEdit::SetControlTitle(const wchar_t* title)
{
    CString text = title ? title : L"";
    // Compared while the old title is still in place; after the two assignments below both sides
    // would agree and no repaint would follow.
    RepaintContentOnPlaceholderChange(text.IsEmpty());
    m_title = text;
    // Cleared before the engine gets the text: a change notice raised by the replacement sets it
    // again, and the next GetTitleEx then reads the text back from the engine.
    m_titleStale = false;
    if (!m_host)
        return;
    // The range 0 to -1 selects the whole text, so the replacement swaps all of it. The zero
    // wParam of EM_REPLACESEL makes it an edit that cannot be undone.
    CHARRANGE all { 0, -1 };
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    Send(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

CString MRichEdit::GetControlTitle()
{
    if (!m_host)
        return CString();
    GETTEXTLENGTHEX length { GTL_DEFAULT, CP_UNICODE };
    // A negative result counts as no characters, as the cast to size_t would otherwise turn it
    // into a huge length.
    auto count
        = static_cast<std::size_t>(std::max<LRESULT>(0, Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length))));
    std::vector<wchar_t> buffer(count + 1, L'\0');
    // The size is in bytes and includes the terminator: 5 characters need 6 wchar_t, which is 12
    // bytes.
    GETTEXTEX request { static_cast<DWORD>((count + 1) * sizeof(wchar_t)), 0, CP_UNICODE, nullptr, nullptr };
    Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data());
}

void MRichEdit::PlaceBar(MControl* bar, CRect placed)
{
    // The old place is read before the move so that the strip the bar leaves is redrawn together
    // with the one it now covers.
    CRect old = bar->GetRect();
    bar->SetControlRect(placed);
    if (bar->IsVisible()) {
        CRect both;
        both.UnionRect(&old, &placed);
        OnControlUpdate(both, RepaintContent, bar);
    }
}

void MRichEdit::PlaceBars(CRect& text, bool onlyWhenVisible, int verticalGap)
{
    if ((m_style & ES_MULTILINE) && (!onlyWhenVisible || m_vertical->IsVisible())) {
        PlaceBar(m_vertical, CRect(text.right - m_barThickness, text.top, text.right, text.bottom));
        // With text.right at 195, a bar 8 wide and a gap of 10, the bar spans 187 to 195 and the
        // text ends at 177.
        text.right -= m_barThickness + verticalGap;
    }
    // Placed after the vertical bar has taken its width, so the two do not overlap in the corner.
    // The text area keeps its height. DefaultStyle has neither bit, so this step is skipped by
    // default.
    if (m_style & (WS_HSCROLL | ES_AUTOHSCROLL))
        PlaceBar(m_horizontal, CRect(text.left, text.bottom - m_barThickness, text.right, text.bottom));
}

void MRichEdit::SetControlRect(CRect rect)
{
    m_rect = rect;
    if (!m_host)
        return;
    CRect text(rect.left + m_padding.left, rect.top + m_padding.top, rect.right - m_padding.right,
        rect.bottom - m_padding.bottom);
    // The vertical bar narrows the text only while it is visible; a hidden one leaves the padded
    // rectangle whole.
    PlaceBars(text, true, 10);
    m_host->SetClientRect(text);
}

void MRichEdit::SetRich(int rich)
{
    m_rich = rich;
    if (m_host)
        m_host->SetRich(rich != 0);
}

void MRichEdit::SetReadOnly(int readOnly)
{
    m_readOnly = readOnly;
    if (m_host)
        m_host->SetReadOnly(readOnly != 0);
}

void MRichEdit::SetWordWrap(int wrap)
{
    m_wordWrap = wrap;
    if (m_host)
        m_host->SetWordWrap(wrap != 0);
}

void MRichEdit::SetPassword(int password)
{
    m_password = password;
    // The flag and the style bit are kept in step, since the style is what InitControl hands to a
    // host created later.
    m_style = password ? (m_style | ES_PASSWORD) : (m_style & ~static_cast<LONG>(ES_PASSWORD));
    if (m_host)
        m_host->SetPassword(password != 0);
}

void MRichEdit::SetLimitText(int limit)
{
    m_limit = limit;
    // For zero or less the host gets DefaultMaxLength, while GetLimitText still returns the value
    // given.
    if (m_host)
        m_host->SetMaxLength(limit > 0 ? limit : CTxtWinHost::DefaultMaxLength);
}

void MRichEdit::SetMultiLine(int multiLine)
{
    // The bit takes effect when it is next read: by InitControl for the host, and by PlaceBars for
    // the vertical bar.
    m_style = multiLine ? (m_style | ES_MULTILINE) : (m_style & ~static_cast<LONG>(ES_MULTILINE));
}

void MRichEdit::SetTextPadding(RECT padding)
{
    m_padding = padding;
    if (m_visible)
        UpdateControl(RepaintContent, 0);
}

int MRichEdit::SetIconImage(const wchar_t* file, int frameCount)
{
    if (!m_manager)
        return 0;
    ImgResInfo* info = m_manager->AddImgResInfo(file, frameCount);
    // A failed load returns before any icon member is written, so the earlier icon stays.
    if (!info || !info->image)
        return 0;
    m_icon = info->image;
    m_iconWidth = info->frameWidth;
    m_iconHeight = info->height;
    m_iconCount = info->frameCount;
    if (m_visible)
        UpdateControl(RepaintContent, 0);
    return 1;
}

// Plain black (0) becomes 0x010000, a blue value of 1 in COLORREF order, which looks the same but
// is not zero. The default 0x141414 passes unchanged.
COLORREF MRichEdit::ShownColor(COLORREF color) const { return (color & 0x00FFFFFF) == 0 ? 0x010000 : color; }

void MRichEdit::SetTextColor(Gdiplus::Color color)
{
    MControlFont::SetTextColor(color);
    m_richTextColor = ToColorRef(color);
    if (m_host)
        m_host->SetTextColor(ShownColor(m_richTextColor));
}

void MRichEdit::SetControlEnabled(int enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_state = enabled ? StateNormal : StateDisabled;
    // The normal colour stays in m_richTextColor while the disabled one is shown, so enabling
    // brings it back without the caller setting it again.
    if (m_host && m_manager)
        m_host->SetTextColor(ShownColor(enabled ? m_richTextColor : m_manager->GetDefaultEnabledColor()));
    if (m_visible)
        UpdateControl(RepaintState, 0);
}

void MRichEdit::SetTextFont(CString face)
{
    m_fontFace = face;
    SetFont();
}

void MRichEdit::SetFont()
{
    SetFont(m_fontFace, m_fontSize, (m_fontStyle & Gdiplus::FontStyleBold) ? 1 : 0,
        (m_fontStyle & Gdiplus::FontStyleUnderline) ? 1 : 0, (m_fontStyle & Gdiplus::FontStyleItalic) ? 1 : 0);
}

namespace {

    HFONT CreateEditFont(const wchar_t* face, int size, int bold, int underline, int italic)
    {
        LOGFONTW logFont {};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
        std::wcsncpy(logFont.lfFaceName, face ? face : L"", FaceLength);
        // wcsncpy writes no terminator when the name fills all 31 characters, so the last place is
        // set by hand.
        logFont.lfFaceName[FaceLength] = L'\0';
        logFont.lfCharSet = DEFAULT_CHARSET;
        // A negative height asks GDI for the character height, not the cell height, which agrees
        // with the pixel size the placeholder font uses.
        logFont.lfHeight = -size;
        if (bold)
            logFont.lfWeight += BoldWeight;
        if (underline)
            logFont.lfUnderline = 1;
        if (italic)
            logFont.lfItalic = 1;
        return CreateFontIndirectW(&logFont);
    }

}

void MRichEdit::SetFont(const wchar_t* face, int size, int bold, int underline, int italic)
{
    if (!m_host)
        return;
    HFONT font = CreateEditFont(face, size, bold, underline, italic);
    if (!font)
        return;
    m_host->SetFont(font);
    // The handle belongs to this method, so the host must be done with it by the time its SetFont
    // returns.
    DeleteObject(font);
}

HFONT MRichEdit::GetDefaultFont()
{
    return CreateEditFont(m_fontFace, m_fontSize, (m_fontStyle & Gdiplus::FontStyleBold) ? 1 : 0,
        (m_fontStyle & Gdiplus::FontStyleUnderline) ? 1 : 0, (m_fontStyle & Gdiplus::FontStyleItalic) ? 1 : 0);
}

int MRichEdit::SetControlFocus(int focus)
{
    int old = m_state;
    m_state = focus ? StateFocused : StateNormal;
    if (m_host) {
        Activate();
        Send(focus ? WM_SETFOCUS : WM_KILLFOCUS);
        // m_state is just the picture, while m_focused lets keys and menu commands through. A
        // release over the control turns StateFocused into StateHover in OnControlLButtonUp but
        // leaves m_focused at 1, so one cannot stand in for the other.
        m_focused = focus ? 1 : 0;
    }
    bool changed = old != m_state;
    if (changed && m_visible)
        UpdateControl(RepaintContent, 0);
    return changed ? 1 : 0;
}

int MRichEdit::OnControlMouseMove(UINT, CPoint point)
{
    if (m_readOnly || !m_enabled)
        return 0;
    int old = m_state;
    // Focus outranks hover: while the focused frame shows, moving the mouse does not change it.
    if (m_state != StateFocused)
        m_state = m_rect.PtInRect(point) ? StateHover : StateNormal;
    if (old == m_state)
        return 0;
    if (m_visible)
        UpdateControl(RepaintState, 0);
    return 1;
}

int MRichEdit::OnControlLButtonDown(UINT, CPoint point)
{
    if (m_readOnly)
        return 0;
    int old = m_state;
    if (m_enabled && m_rect.PtInRect(point)) {
        m_state = StateFocused;
        // The parent hears of each accepted press, even when the field was already focused and the
        // method returns 0 below.
        if (m_parent)
            m_parent->OnBaseMessage(m_id, NotifyLButtonDown, 0, 0);
        if (m_host) {
            Activate();
            Send(WM_SETFOCUS);
            m_focused = 1;
        }
    }
    if (old == m_state)
        return 0;
    if (m_visible)
        UpdateControl(RepaintState, 0);
    return 1;
}

int MRichEdit::OnControlLButtonUp(UINT, CPoint point)
{
    if (m_readOnly || !m_enabled)
        return 0;
    int old = m_state;
    bool inside = m_rect.PtInRect(point) != 0;
    m_state = inside ? StateHover : StateNormal;
    if (old == m_state)
        return 0;
    if (m_visible)
        UpdateControl(RepaintState, 0);
    // The action is reported for a release inside the control while the focused frame was showing;
    // a release outside changes the frame but sends nothing.
    if (old == StateFocused && inside && m_parent)
        m_parent->OnBaseMessage(m_id, NotifyActionDone, 0, 0);
    return 1;
}

int MRichEdit::OnControlKeyDown(UINT key, UINT repeat, UINT modifiers)
{
    return MControl::OnControlKeyDown(key, repeat, modifiers);
}

LRESULT MRichEdit::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    if (id == VerticalBarId && code == MScroll::NotifyScrolled) {
        // WM_VSCROLL takes the position in the high word and the scroll code in the low one:
        // position 300 gives 300 * 65536 + 4, or 19660804. The notice still goes on to the parent.
        auto position = static_cast<WPARAM>(m_vertical->GetScrollCurrentPos() & 0xFFFF);
        Send(WM_VSCROLL, position * 65536 + SB_THUMBPOSITION, 0);
    }
    return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

int MRichEdit::OnControlScroll(int, UINT direction, CPoint)
{
    // Line scrolling needs the vertical bar. Below, direction 0 goes up a line and 1 goes down;
    // another value moves nothing but still returns 1.
    if (!m_vertical->IsVisible())
        return m_horizontal->IsVisible() ? 1 : 0;
    if (direction == 0)
        Send(WM_VSCROLL, SB_LINEUP);
    else if (direction == 1)
        Send(WM_VSCROLL, SB_LINEDOWN);
    return 1;
}

LRESULT MRichEdit::Forward(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    TxSendMessage(message, wParam, lParam, &result);
    return result;
}

LRESULT MRichEdit::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_visible || !m_enabled)
        return 0;
    bool mouse = message >= FirstMouseMessage && message <= LastMouseMessage;
    if (mouse && !m_response)
        return 0;
    if (mouse || message == WM_SETCURSOR) {
        if (!m_host)
            return 0;
        // The wheel reaches the engine only with Ctrl held. Its position comes in screen
        // coordinates, unlike that of the other mouse messages, and must be converted before
        // MouseMessage tests it against the client area.
        if (message == WM_MOUSEWHEEL) {
            if (!(wParam & MK_CONTROL))
                return 0;
            POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
            ::ScreenToClient(m_manager->GetPaintWnd(), &point);
            lParam = MAKELPARAM(point.x, point.y);
        }
        return MouseMessage(message, wParam, lParam);
    }
    if (message == WM_IME_STARTCOMPOSITION)
        return 0; // the window has no input context to place
    if (message >= FirstKeyMessage && message <= LastKeyMessage)
        return m_focused ? Forward(message, wParam, lParam) : 0;
    if (message == WM_HELP)
        return Forward(message, wParam, lParam);
    if (message == WM_CONTEXTMENU) {
        if (!m_manager)
            return 0;
        HWND window = m_manager->GetPaintWnd();
        // These macros keep the sign, which points on a monitor left of or above the primary one
        // need, and which lets the keyboard's -1, -1 be recognised.
        POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        if (point.x == -1 && point.y == -1) {
            // Asked for from the keyboard: the field with the focus shows it at its caret.
            if (!m_focused)
                return 0;
            POINT caret {};
            // The caret can lie outside this control, for instance when scrolled out of view; the
            // menu then opens at the control's top left corner.
            const bool atCaret = ::GetCaretPos(&caret) && m_rect.PtInRect(CPoint(caret.x, caret.y));
            point = atCaret ? caret : POINT(m_rect.TopLeft());
        } else {
            ::ScreenToClient(window, &point);
            if (!m_rect.PtInRect(CPoint(point.x, point.y)))
                return 0;
        }
        ::ClientToScreen(window, &point);
        TrackEditMenu(*this, window, point);
        return Forward(message, wParam, lParam);
    }
    if (message == WM_COMMAND) {
        // The command ids do not say which field they are for, so the focus decides who carries
        // them out.
        if (!m_focused)
            return 0;
        CHARRANGE all { 0, -1 };
        switch (LOWORD(wParam)) {
        case CommandUndo:
            Send(EM_UNDO);
            break;
        case CommandCut:
            Send(WM_CUT);
            break;
        case CommandCopy:
            Send(WM_COPY);
            break;
        case CommandPaste:
            Send(WM_PASTE);
            break;
        case CommandClear:
            Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
            Send(WM_CLEAR);
            break;
        case CommandSelectAll:
            Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
            break;
        case CommandRedo:
            Send(EM_REDO);
            break;
        default:
            break;
        }
        return Forward(message, wParam, lParam);
    }
    return 0;
}

LRESULT MRichEdit::MouseMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CPoint point = PointOf(lParam);
    // The caller has already checked m_host. While the host holds the capture the position tests
    // are skipped, so a selection drag goes on outside the field.
    if (!m_host->IsCaptured()) {
        // A release elsewhere belongs to whatever control it is on.
        if (message == WM_RBUTTONUP)
            return m_rect.PtInRect(point) ? 1 : 0;
        // The numeric range 0x201 to 0x204 covers the left button's press, release and double
        // click, and the right button's press.
        if (message >= WM_LBUTTONDOWN && message <= WM_RBUTTONDOWN && !m_rect.PtInRect(point))
            return 0;
        CRect client = m_host->GetClientRect();
        if (!client.PtInRect(point) || (m_manager && m_manager->IsCaptured()))
            return 0;
    }
    // Focus is taken before the message is forwarded, so the engine is active by the time it
    // handles the click.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN)
        SetControlFocus(1);
    LRESULT result = Forward(message, wParam, lParam);
    // A drag of the text ran its own loop, which took the capture and the release: the window
    // still has to see the release.
    if (message == WM_MOUSEMOVE && m_manager && m_manager->IsButtonDown() && ::GetKeyState(VK_LBUTTON) >= 0
        && ::GetCapture() != m_manager->GetPaintWnd()) {
        // The position is read afresh, since the one in lParam dates from before the drag ran.
        POINT cursor {};
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_manager->GetPaintWnd(), &cursor);
        ::PostMessageW(m_manager->GetPaintWnd(), WM_LBUTTONUP, 0,
            MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
    }
    return result;
}

bool MRichEdit::DrawFrameColumns(HDC& dc, int width, int height, bool withPlaceholder, bool centreTip, int tipDown)
{
    if (!m_image || m_image->GetLastStatus() != Gdiplus::Ok)
        return false;
    // The columns are built while m_update is false and reused while it is set, so a change of
    // state alone costs one copy in DrawControl.
    if (!m_update) {
        UpdateMemDC(dc, FrameColumns * width, height);
        Gdiplus::Graphics graphics(m_memDC);
        // The background is copied into each column before the frame is drawn over it, because the
        // finished column is later copied as opaque and must already show what lies behind the
        // frame's transparent parts.
        for (int column = 0; column < FrameColumns; ++column) {
            ::BitBlt(m_memDC, column * width, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
            CRect dest(column * width, 0, column * width + width, height);
            MRender::DrawImageFrame(
                graphics, m_image, dest, m_frameWidth * column, 0, m_frameWidth, m_frameHeight, FrameCorner);
        }
        Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
        // The placeholder goes into each column, so it shows in whichever state is picked. A
        // missing font family drops the placeholder but keeps the frame.
        if (withPlaceholder && IsTitleEmpty() && !m_tip.IsEmpty() && family) {
            ::SetBkMode(m_memDC, TRANSPARENT);
            Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
            graphics.SetTextRenderingHint(m_renderingHint);
            Gdiplus::SolidBrush brush { Gdiplus::Color(PlaceholderColor) };
            Gdiplus::StringFormat format;
            format.SetAlignment(Gdiplus::StringAlignmentNear);
            if (centreTip)
                format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
            for (int column = 0; column < FrameColumns; ++column) {
                // With a width of 200 and a padding of 5 on each side, the layout in column 2
                // starts at x 405 and is 190 wide.
                Gdiplus::RectF layout(static_cast<float>(column * width + m_padding.left),
                    static_cast<float>(m_padding.top + tipDown),
                    static_cast<float>(width - m_padding.left - m_padding.right),
                    static_cast<float>(height - m_padding.top - m_padding.bottom));
                graphics.DrawString(m_tip, m_tip.GetLength(), &font, layout, &format, &brush);
            }
        }
    }
    return true;
}

void MRichEdit::DrawText(HDC& dc, CRect update)
{
    if (!m_host)
        return;
    // The bounds are the host's whole client rectangle and update is passed apart as the area to
    // redraw, so a partial repaint does not alter where the text is laid out.
    RECT client = m_host->GetClientRect();
    RECTL bounds { client.left, client.top, client.right, client.bottom };
    RECT area = update;
    m_host->GetTextServices()->TxDraw(
        DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, &area, nullptr, 0, TXTVIEW_ACTIVE);
}

void MRichEdit::DrawControl(HDC& dc, CRect update)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    // For a control 200 wide in StateFocused (2) the copy starts at x 400. The text must follow
    // it, as the opaque copy would cover it; without a usable frame image the text is drawn alone.
    if (DrawFrameColumns(dc, width, height, true, false, 0))
        ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, m_state * width, 0, SRCCOPY);
    DrawText(dc, update);
}

wchar_t MRichEdit::GetPassWordChar() const { return m_passwordChar; }

int MRichEdit::IsRich() const { return m_rich; }

int MRichEdit::IsReadOnly() const { return m_readOnly; }

int MRichEdit::GetWordWrap() const { return m_wordWrap; }

int MRichEdit::GetPassword() const { return m_password; }

void MRichEdit::SetPassWordChar(wchar_t character) { m_passwordChar = character; }

int MRichEdit::GetLimitText() const { return m_limit; }

// 0x4 is ES_MULTILINE, the bit SetMultiLine switches.
int MRichEdit::IsMultiLine() const { return (m_style & 0x4) ? 1 : 0; }

// The whole style is replaced, so a caller changing one bit has to start from GetWinStyle or lose
// the others.
void MRichEdit::SetWinStyle(LONG style) { m_style = style; }

LONG MRichEdit::GetWinStyle() const { return m_style; }

RECT MRichEdit::GetTextPadding() const { return m_padding; }

void MRichEdit::SetTipInfo(const wchar_t* text) { m_tip = text ? text : L""; }

CString MRichEdit::GetTipInfo() const { return m_tip; }

COLORREF MRichEdit::GetTextColor() const { return m_richTextColor; }

void MRichEdit::SetWantTab(int want) { m_wantTab = want; }

int MRichEdit::IsWantTab() const { return m_wantTab; }

void MRichEdit::SetWantReturn(int want) { m_wantReturn = want; }

int MRichEdit::IsWantReturn() const { return m_wantReturn; }

void MRichEdit::SetWantCtrlReturn(int want) { m_wantCtrlReturn = want; }

int MRichEdit::IsWantCtrlReturn() const { return m_wantCtrlReturn; }

void MRichEdit::SetAccumulateDBCMode(int mode) { m_accumulateDbc = mode; }

int MRichEdit::IsAccumulateDBCMode() const { return m_accumulateDbc; }

int MRichEdit::GetState() const { return m_state; }

CTxtWinHost* MRichEdit::GetHost() const { return m_host; }

}
