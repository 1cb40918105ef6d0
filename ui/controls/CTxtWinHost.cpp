/*
 * Hosts the windowless rich edit engine for an MRichEdit. The engine calls the Tx methods to ask
 * for formats, flags and sizes or to request scrolling, carets, timers and repaints, which are
 * passed to the owner, its scroll bars or its paint manager. In the other direction the setters
 * store a value and announce it with NotifyPropertyChange, whereupon the engine can ask for it
 * again. Init must succeed before there is an engine to talk to, and Shutdown lets go of the
 * engine and then of the creator's reference.
 */
#include "ui/controls/CTxtWinHost.h"

#include "platform/gdi/Gdi.h"
#include "platform/window/WinUser.h"
#include "ui/controls/MRichEdit.h"
#include "ui/core/MScroll.h"
#include "ui/core/PaintManager.h"

#include <algorithm>
#include <cwchar>
#include <type_traits>
#include <utility>

namespace DUI {

namespace {

    using namespace platform::textserv;

    constexpr INT SB_BOTH = 3;
    constexpr INT ESB_DISABLE_BOTH = 3;
    constexpr DWORD ScrollStyles = WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL | 0x2000;
    constexpr DWORD TXTBIT_AUTOWORDSEL = 0x80;
    constexpr DWORD TXTBIT_ALLOWBEEP = 0x800;
    constexpr DWORD TXTBIT_SAVESELECTION = 0x1000;
    constexpr int CharFormatSize = 116;
    constexpr int ParaFormatSize = 188;
    constexpr DWORD DefaultCharMask = 0xF8000007;
    constexpr DWORD DefaultParaMask = 0x8001003F;
    constexpr LONG DefaultTabStop = 720;
    constexpr LONG HimetricPerInch = 2540;
    constexpr LONG TwipsPerInch = 1440;
    constexpr LONG BoldWeight = 700;
    constexpr COLORREF NearBlack = 0x010000;

    LONG Scaled(LONG value, LONG numerator, LONG denominator)
    {
        // Guards the division and yields -1 instead. The product is formed in 64 bits, so large
        // values don't overflow before dividing.
        if (denominator == 0)
            return -1;
        return static_cast<LONG>(static_cast<long long>(value) * numerator / denominator);
    }

    MScroll* Bar(MRichEdit* owner, bool vertical)
    {
        return static_cast<MScroll*>(vertical ? owner->GetScrollVertical() : owner->GetScrollHorizontal());
    }

    // The host's answer to the engine: the value, where the engine gave room for it.
    template <class Value> HRESULT Answer(Value* room, std::type_identity_t<Value> value)
    {
        // A null pointer still gives S_OK. The value's type is taken from the pointer alone, which
        // lets a pointer to a plain format convert to the pointer to const that the engine
        // expects.
        if (room)
            *room = value;
        return S_OK;
    }

}

CTxtWinHost::~CTxtWinHost()
{
    // Set before the engine is released: if that drops the reference count to zero, Release must
    // not delete the object a second time.
    m_destroying = true;
    ReleaseServices();
}

void CTxtWinHost::ReleaseServices()
{
    // The member is cleared first, so a callback arriving during the release finds no engine in
    // NotifyPropertyChange. Deactivation has to come before the final Release.
    if (ITextServices* services = std::exchange(m_services, nullptr)) {
        services->OnTxInPlaceDeactivate();
        services->Release();
    }
}

// Fills in formats, style, state and text limit before creating the engine, because the engine may
// query its host while it is being created. Returns false if the engine can't be created or the
// starting text can't be set.
bool CTxtWinHost::Init(MRichEdit* owner, const RichEditCreation* creation)
{
    m_owner = owner;
    // This first reference belongs to the creator and is given up in Shutdown.
    m_references = 1;

    m_charFormat = CHARFORMAT2W {};
    m_charFormat.cbSize = CharFormatSize;
    m_charFormat.dwMask = DefaultCharMask;
    if (HFONT font = owner->GetDefaultFont()) {
        SetFont(font);
        // SetFont has copied what it needs into the character format, and the font handle must be
        // freed here.
        DeleteObject(font);
    }
    COLORREF color = owner->GetTextColor();
    // On a layered window pure black is replaced by a colour one step of blue away from it.
    m_charFormat.crTextColor = color == 0 && Layered() ? NearBlack : color;

    m_paraFormat = PARAFORMAT2 {};
    m_paraFormat.cbSize = ParaFormatSize;
    m_paraFormat.dwMask = DefaultParaMask;
    m_paraFormat.wAlignment = PFA_LEFT;
    m_paraFormat.cTabCount = 1;
    // In twips, so tabs stand half an inch apart.
    m_paraFormat.rgxTabs[0] = DefaultTabStop;

    m_style = ES_MULTILINE;
    SetStateBit(StateRich, owner->IsRich() != 0);
    m_maxLength = owner->GetLimitText();
    if (creation) {
        m_style = creation->style;
        // Either horizontal scrolling style turns wrapping off, as lines may then run past the
        // right edge.
        SetStateBit(StateWordWrap, (m_style & (WS_HSCROLL | ES_AUTOHSCROLL)) == 0);
        if (m_style & ES_CENTER)
            m_paraFormat.wAlignment = PFA_CENTER;
        else if (m_style & ES_RIGHT)
            m_paraFormat.wAlignment = PFA_RIGHT;
    }
    // Applied after the creation style, so the owner's settings win over the same bits there.
    SetStyleBit(ES_READONLY, owner->IsReadOnly() != 0);
    SetStyleBit(ES_PASSWORD, owner->GetPassword() != 0);

    m_state |= StateInPlaceActive;
    IUnknown* object = nullptr;
    if (FAILED(CreateTextServices(nullptr, this, &object)) || !object)
        return false;
    void* services = nullptr;
    HRESULT queried = object->QueryInterface(IID_ITextServices, &services);
    // The interface obtained by the query holds its own reference, so the first one is dropped
    // whether or not the query worked.
    object->Release();
    if (FAILED(queried) || !services)
        return false;
    m_services = static_cast<ITextServices*>(services);
    // The engine is already stored at this point, so after a failure the destructor still releases
    // it.
    if (creation && creation->text && *creation->text && FAILED(m_services->TxSetText(creation->text)))
        return false;
    return true;
}

// Deletes the host whatever its reference count is.
void CTxtWinHost::Destroy() { delete this; }

void CTxtWinHost::Shutdown()
{
    ReleaseServices();
    // This may delete the host, so nothing may touch its members afterwards.
    Release();
}

HRESULT CTxtWinHost::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IID_ITextHost) {
        AddRef();
        *object = static_cast<ITextHost*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CTxtWinHost::AddRef() { return ++m_references; }

ULONG CTxtWinHost::Release()
{
    ULONG left = --m_references;
    // The count was copied to a local because the members are gone after the delete.
    if (left == 0 && !m_destroying)
        delete this;
    return left;
}

PaintManager* CTxtWinHost::Manager() const { return m_owner ? m_owner->GetManager() : nullptr; }

HWND CTxtWinHost::Window() const
{
    PaintManager* manager = Manager();
    return manager ? manager->GetPaintWnd() : nullptr;
}

bool CTxtWinHost::Layered() const
{
    PaintManager* manager = Manager();
    return manager && manager->IsLayered();
}

HDC CTxtWinHost::PaintDC() const
{
    PaintManager* manager = Manager();
    return manager ? manager->GetPaintDC() : nullptr;
}

int CTxtWinHost::DeviceCaps(int index) const
{
    HDC dc = PaintDC();
    int value = dc ? GetDeviceCaps(dc, index) : 0;
    // Without a DC, or for a value that isn't positive, 96 is assumed, which also keeps zero out
    // of the divisions in SetClientRect and SetFont.
    return value > 0 ? value : 96;
}

HDC CTxtWinHost::TxGetDC() { return PaintDC(); }

// The DC belongs to the paint manager, so there is nothing to give back.
INT CTxtWinHost::TxReleaseDC(HDC) { return 1; }

void CTxtWinHost::ShowBar(MScroll* bar, bool show)
{
    if ((bar->IsVisible() != 0) == show)
        return;
    bar->SetVisible(show ? 1 : 0, 1);
}

BOOL CTxtWinHost::TxShowScrollBar(INT bar, BOOL show)
{
    if (bar == SB_VERT) {
        MScroll* vertical = Bar(m_owner, true);
        // Must be read before ShowBar changes the visibility.
        bool changed = (vertical->IsVisible() != 0) != (show != 0);
        ShowBar(vertical, show != 0);
        if (changed) {
            // Setting the same rectangle again makes the owner redo its layout for the bar's new
            // state; the parent then repaints that area.
            m_owner->SetControlRect(m_owner->GetRect());
            if (m_owner->IsVisible() && m_owner->GetParantObject())
                m_owner->GetParantObject()->OnControlUpdate(m_owner->GetRect(), RepaintContent, m_owner);
        }
    } else if (bar == SB_HORZ) {
        ShowBar(Bar(m_owner, false), show != 0);
    } else if (bar == SB_BOTH) {
        ShowBar(Bar(m_owner, true), show != 0);
        ShowBar(Bar(m_owner, false), show != 0);
    }
    return TRUE;
}

BOOL CTxtWinHost::TxEnableScrollBar(INT bar, INT arrows)
{
    // Only disabling both arrows hides a bar; any other value shows it.
    bool show = arrows != ESB_DISABLE_BOTH;
    if (bar == SB_VERT || bar == SB_BOTH)
        ShowBar(Bar(m_owner, true), show);
    if (bar == SB_HORZ || bar == SB_BOTH)
        ShowBar(Bar(m_owner, false), show);
    return TRUE;
}

BOOL CTxtWinHost::TxSetScrollRange(INT bar, LONG minimum, INT maximum, BOOL)
{
    bool vertical = bar == SB_VERT;
    if (!vertical && bar != SB_HORZ)
        return TRUE;
    MScroll* scroll = Bar(m_owner, vertical);
    LONG room = vertical ? m_client.bottom - m_client.top : m_client.right - m_client.left;
    LONG range = maximum - minimum;
    // A bar is shown only when the content exceeds the client area: with 200 pixels of room a
    // range of 500 shows it and one of 180 hides it.
    if (range > room) {
        scroll->SetScrollPage(0, 1);
        if (!vertical)
            ShowBar(scroll, true);
        scroll->SetScrollMaxRange(static_cast<int>(range));
        if (vertical)
            ShowBar(scroll, true);
        scroll->UpdateControl(RepaintContent, 0);
    } else {
        ShowBar(scroll, false);
    }
    return TRUE;
}

BOOL CTxtWinHost::TxSetScrollPos(INT bar, INT position, BOOL)
{
    if (bar == SB_VERT) {
        MScroll* vertical = Bar(m_owner, true);
        // While the bar itself is being changed, the engine's position is dropped so that it
        // doesn't override the bar's own.
        if (vertical->IsChangeing())
            return TRUE;
        vertical->SetScrollCurrentPosEx(position);
        vertical->UpdateControl(RepaintContent, 0);
        ShowBar(vertical, true);
    } else if (bar == SB_HORZ) {
        MScroll* horizontal = Bar(m_owner, false);
        if (horizontal->IsChangeing())
            return TRUE;
        horizontal->SetScrollCurrentPos(position);
        if (horizontal->IsVisible())
            horizontal->UpdateControl(RepaintContent, 0);
    }
    return TRUE;
}

void CTxtWinHost::Invalidate(const RECT* rect)
{
    HWND window = Window();
    if (!window)
        return;
    // A layered window is repainted as a whole. Otherwise a null rectangle stands for the text
    // area, not for the entire window.
    if (Layered())
        ::InvalidateRect(window, nullptr, TRUE);
    else
        ::InvalidateRect(window, rect ? rect : &m_client, FALSE);
}

void CTxtWinHost::TxInvalidateRect(const RECT* rect, BOOL) { Invalidate(rect); }

void CTxtWinHost::TxViewChange(BOOL update)
{
    // The owner decides through its return value whether a repaint is needed.
    if (m_owner->OnTxViewChanged(update))
        Invalidate(nullptr);
}

BOOL CTxtWinHost::TxCreateCaret(HBITMAP bitmap, INT width, INT height)
{
    m_caretWidth = width;
    m_caretHeight = height;
    BOOL created = ::CreateCaret(Window(), bitmap, width, height);
    if (!Layered())
        return created;
    // A layered window gets a caret kept by the paint manager as well, and success is then
    // reported whatever the system call returned.
    m_owner->GetManager()->CreateCaret(bitmap, width, height);
    return 1;
}

BOOL CTxtWinHost::TxShowCaret(BOOL show)
{
    if (!Layered()) {
        if (show)
            ::ShowCaret(Window());
        else
            ::HideCaret(Window());
        return 1;
    }
    PaintManager* manager = m_owner->GetManager();
    bool othersCaret = manager->GetCurrentCaretObject() != m_owner;
    bool usable = !m_owner->IsReadOnly() && m_owner->IsVisible() && m_owner->IsEnabled();
    // If another control holds the caret, the request passes unchanged. If the owner holds it,
    // showing also needs the field to be editable, visible and enabled; a read-only field turns a
    // show into a hide.
    manager->ShowCaret(othersCaret || usable ? (show == 1 ? 1 : 0) : 0);
    return 1;
}

BOOL CTxtWinHost::TxSetCaretPos(INT x, INT y)
{
    if (Layered())
        return m_owner->GetManager()->SetCaretPos(m_owner, x, y) ? 1 : 0;
    return ::SetCaretPos(x, y);
}

BOOL CTxtWinHost::TxSetTimer(UINT id, UINT timeout)
{
    PaintManager* manager = m_owner->GetManager();
    // Only a result of exactly 1 from the manager counts as success.
    return manager && manager->SetTimer(m_owner, id, timeout) == 1 ? TRUE : FALSE;
}

void CTxtWinHost::TxKillTimer(UINT id)
{
    if (PaintManager* manager = m_owner->GetManager())
        manager->KillTimer(m_owner, id);
}

void CTxtWinHost::TxScrollWindowEx(INT, INT, const RECT*, const RECT*, HRGN, RECT*, UINT) { }

void CTxtWinHost::TxSetCapture(BOOL capture)
{
    if (capture)
        ::SetCapture(Window());
    else if (Window())
        ::ReleaseCapture();
    SetStateBit(StateCaptured, capture != 0);
}

void CTxtWinHost::TxSetFocus() { m_owner->SetControlFocus(1); }

void CTxtWinHost::TxSetCursor(HCURSOR cursor, BOOL) { ::SetCursor(cursor); }

BOOL CTxtWinHost::TxScreenToClient(POINT* point) { return ::ScreenToClient(Window(), point); }

BOOL CTxtWinHost::TxClientToScreen(POINT* point) { return ::ClientToScreen(Window(), point); }

HRESULT CTxtWinHost::TxActivate(LONG*) { return S_OK; }

HRESULT CTxtWinHost::TxDeactivate(LONG) { return S_OK; }

HRESULT CTxtWinHost::TxGetClientRect(RECT* client) { return Answer(client, m_client); }

HRESULT CTxtWinHost::TxGetViewInset(RECT* inset) { return Answer(inset, RECT {}); }

// The engine gets a pointer to the host's own structure, not a copy, so the structure has to live
// as long as the engine uses it.
HRESULT CTxtWinHost::TxGetCharFormat(const CHARFORMAT2W** format) { return Answer(format, &m_charFormat); }

HRESULT CTxtWinHost::TxGetParaFormat(const PARAFORMAT2** format) { return Answer(format, &m_paraFormat); }

COLORREF CTxtWinHost::TxGetSysColor(int index)
{
    COLORREF color = ::GetSysColor(index);
    // Black is replaced by the nearest shade with one step of red; other system colours pass
    // unchanged.
    return (color & 0x00FFFFFF) == 0 ? 0x000001 : color;
}

HRESULT CTxtWinHost::TxGetBackStyle(TXTBACKSTYLE* style)
{
    return Answer(style, (m_state & StateTransparent) ? TXTBACK_TRANSPARENT : TXTBACK_OPAQUE);
}

HRESULT CTxtWinHost::TxGetMaxLength(DWORD* length) { return Answer(length, static_cast<DWORD>(m_maxLength)); }

HRESULT CTxtWinHost::TxGetScrollBars(DWORD* scrollBars)
{
    return Answer(scrollBars, static_cast<DWORD>(m_style) & ScrollStyles);
}

HRESULT CTxtWinHost::TxGetPasswordChar(WCHAR* character) { return Answer(character, m_owner->GetPassWordChar()); }

HRESULT CTxtWinHost::TxGetAcceleratorPos(LONG* position) { return Answer(position, m_acceleratorPosition); }

HRESULT CTxtWinHost::TxGetExtent(SIZEL* extent) { return Answer(extent, m_extent); }

HRESULT CTxtWinHost::OnTxCharFormatChange(const CHARFORMAT2W*) { return S_OK; }

HRESULT CTxtWinHost::OnTxParaFormatChange(const PARAFORMAT2*) { return S_OK; }

HRESULT CTxtWinHost::TxGetPropertyBits(DWORD mask, DWORD* bits)
{
    // Unlike the getters that use Answer, this one treats a null pointer as an error.
    if (!bits)
        return E_INVALIDARG;
    DWORD value = 0;
    if (m_state & StateRich)
        value |= TXTBIT_RICHTEXT;
    if (m_style & ES_MULTILINE)
        value |= TXTBIT_MULTILINE;
    if (m_style & ES_READONLY)
        value |= TXTBIT_READONLY;
    if (m_style & ES_PASSWORD)
        value |= TXTBIT_USEPASSWORD;
    // The sense is inverted: the style says not to hide the selection, the property says to hide
    // it.
    if (!(m_style & ES_NOHIDESEL))
        value |= TXTBIT_HIDESELECTION;
    if (m_state & StateWordWrap)
        value |= TXTBIT_WORDWRAP;
    // These three behaviours stay off whatever the flags say. Bits outside the engine's mask are
    // then reported as zero.
    value &= ~(TXTBIT_AUTOWORDSEL | TXTBIT_ALLOWBEEP | TXTBIT_SAVESELECTION);
    *bits = value & mask;
    return S_OK;
}

HRESULT CTxtWinHost::TxNotify(DWORD code, void* data)
{
    if (code == EN_REQUESTRESIZE && data) {
        const auto* request = static_cast<const REQRESIZE*>(data);
        // The requested right and bottom are taken as a size from the client's corner: a left of
        // 10 and a request of 120 give 130. This happens before the owner is notified, so it sees
        // the new rectangle.
        m_client.right = m_client.left + request->rc.right;
        m_client.bottom = m_client.top + request->rc.bottom;
    }
    m_owner->OnTxNotify(code, data);
    return S_OK;
}

// The host offers no input method context of its own.
HIMC CTxtWinHost::TxImmGetContext() { return nullptr; }

void CTxtWinHost::TxImmReleaseContext(HIMC) { }

HRESULT CTxtWinHost::TxGetSelectionBarWidth(LONG* width) { return Answer(width, m_selectionBarWidth); }

void CTxtWinHost::SetClientRect(const RECT& rect)
{
    m_client = rect;
    // The extent is kept in hundredths of a millimetre: 192 pixels at 96 per inch become 5080.
    m_extent.cx = Scaled(rect.right - rect.left, HimetricPerInch, DeviceCaps(LOGPIXELSX));
    m_extent.cy = Scaled(rect.bottom - rect.top, HimetricPerInch, DeviceCaps(LOGPIXELSY));
    NotifyPropertyChange(TXTBIT_VIEWINSETCHANGE, true);
}

void CTxtWinHost::NotifyPropertyChange(DWORD bit, bool on)
{
    // Before the engine exists the change is merely stored, which lets Init use SetFont.
    if (m_services)
        m_services->OnTxPropertyBitsChange(bit, on ? bit : 0);
}

void CTxtWinHost::SetStyleBit(LONG bit, bool on) { m_style = on ? (m_style | bit) : (m_style & ~bit); }

void CTxtWinHost::SetStateBit(int bit, bool on) { m_state = on ? (m_state | bit) : (m_state & ~bit); }

void CTxtWinHost::SetStyleProperty(LONG bit, DWORD property, bool on)
{
    // Stored before the notification, because the engine may answer it by asking for the property
    // bits straight away.
    SetStyleBit(bit, on);
    NotifyPropertyChange(property, on);
}

void CTxtWinHost::SetStateProperty(int bit, DWORD property, bool on)
{
    SetStateBit(bit, on);
    NotifyPropertyChange(property, on);
}

void CTxtWinHost::SetRich(bool rich) { SetStateProperty(StateRich, TXTBIT_RICHTEXT, rich); }

void CTxtWinHost::SetReadOnly(bool readOnly) { SetStyleProperty(ES_READONLY, TXTBIT_READONLY, readOnly); }

void CTxtWinHost::SetPassword(bool password) { SetStyleProperty(ES_PASSWORD, TXTBIT_USEPASSWORD, password); }

void CTxtWinHost::SetWordWrap(bool wrap) { SetStateProperty(StateWordWrap, TXTBIT_WORDWRAP, wrap); }

void CTxtWinHost::SetMaxLength(int length)
{
    m_maxLength = length;
    NotifyPropertyChange(TXTBIT_MAXLENGTHCHANGE, true);
}

void CTxtWinHost::SetTransparent(bool transparent)
{
    SetStateBit(StateTransparent, transparent);
    // Says only that the style changed; the style itself is read through TxGetBackStyle.
    NotifyPropertyChange(TXTBIT_BACKSTYLECHANGE, false);
}

void CTxtWinHost::SetTextColor(COLORREF color)
{
    // Here black is replaced on every kind of window, while Init does so only on layered ones.
    m_charFormat.crTextColor = (color & 0x00FFFFFF) == 0 ? NearBlack : color;
    NotifyPropertyChange(TXTBIT_CHARFORMATCHANGE, true);
}

void CTxtWinHost::SetFont(HFONT font)
{
    LOGFONTW logFont {};
    // A null or unreadable font leaves the current format as it was.
    if (!font || !GetObjectW(font, sizeof(logFont), &logFont))
        return;
    // A negative font height means character height, and the negative factor makes it positive:
    // -16 at 96 per inch gives 240 twips, or 12 points.
    m_charFormat.yHeight = Scaled(logFont.lfHeight, -TwipsPerInch, DeviceCaps(LOGPIXELSY));
    m_charFormat.dwEffects = (logFont.lfWeight >= BoldWeight ? CFE_BOLD : 0) | (logFont.lfItalic ? CFE_ITALIC : 0)
        | (logFont.lfUnderline ? CFE_UNDERLINE : 0);
    m_charFormat.bCharSet = logFont.lfCharSet;
    m_charFormat.bPitchAndFamily = logFont.lfPitchAndFamily;
    std::wcsncpy(m_charFormat.szFaceName, logFont.lfFaceName, kFaceSize - 1);
    // The copy adds no terminator when the name fills the buffer, so it is set by hand.
    m_charFormat.szFaceName[kFaceSize - 1] = L'\0';
    NotifyPropertyChange(TXTBIT_CHARFORMATCHANGE, true);
}

// Only stores the format; unlike SetFont it doesn't notify the engine.
void CTxtWinHost::SetCharFormat(const CHARFORMAT2W& format) { m_charFormat = format; }

void CTxtWinHost::SetParaFormat(const PARAFORMAT2& format) { m_paraFormat = format; }

bool CTxtWinHost::Activate()
{
    // Set ahead of the call so that the state already holds during activation, and taken back if
    // there is no engine or it refuses.
    m_state |= StateInPlaceActive;
    if (m_services && SUCCEEDED(m_services->OnTxInPlaceActivate(nullptr)))
        return true;
    m_state &= ~StateInPlaceActive;
    return false;
}

}
