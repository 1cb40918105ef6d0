#pragma once

// The window a windowless text engine runs in: answers the engine from the owning rich edit, its
// paint manager and its panel's two scroll bars.
#include "platform/textserv/TextServices.h"

namespace DUI {

class MRichEdit;
class PaintManager;

using ITextHost = platform::textserv::ITextHost;
using ITextServices = platform::textserv::ITextServices;
using CHARFORMAT2W = platform::textserv::CHARFORMAT2W;
using PARAFORMAT2 = platform::textserv::PARAFORMAT2;

// What the owner hands the host at initialisation.
struct RichEditCreation {
    LONG style = 0;
    const wchar_t* text = nullptr;
};

class CTxtWinHost final : public ITextHost {
public:
    static constexpr int StateWordWrap = 0x2;
    static constexpr int StateRich = 0x8;
    static constexpr int StateInPlaceActive = 0x20;
    static constexpr int StateTransparent = 0x40;
    static constexpr int StateCaptured = 0x100;
    static constexpr int DefaultMaxLength = 0x7FFF;

    CTxtWinHost() = default;
    CTxtWinHost(const CTxtWinHost&) = delete;
    CTxtWinHost& operator=(const CTxtWinHost&) = delete;

    // False when no engine could be made or it refused the initial text.
    bool Init(MRichEdit* owner, const RichEditCreation* creation);
    // Frees a host whose initialisation failed, whatever its count.
    void Destroy();
    // The owner's last release: the engine lets go of its own reference first, so the count can reach 0.
    void Shutdown();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HDC TxGetDC() override;
    INT TxReleaseDC(HDC dc) override;
    BOOL TxShowScrollBar(INT bar, BOOL show) override;
    BOOL TxEnableScrollBar(INT bar, INT arrows) override;
    BOOL TxSetScrollRange(INT bar, LONG minimum, INT maximum, BOOL redraw) override;
    BOOL TxSetScrollPos(INT bar, INT position, BOOL redraw) override;
    void TxInvalidateRect(const RECT* rect, BOOL mode) override;
    void TxViewChange(BOOL update) override;
    BOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override;
    BOOL TxShowCaret(BOOL show) override;
    BOOL TxSetCaretPos(INT x, INT y) override;
    BOOL TxSetTimer(UINT id, UINT timeout) override;
    void TxKillTimer(UINT id) override;
    void TxScrollWindowEx(
        INT dx, INT dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updated, UINT flags) override;
    void TxSetCapture(BOOL capture) override;
    void TxSetFocus() override;
    void TxSetCursor(HCURSOR cursor, BOOL text) override;
    BOOL TxScreenToClient(POINT* point) override;
    BOOL TxClientToScreen(POINT* point) override;
    HRESULT TxActivate(LONG* oldState) override;
    HRESULT TxDeactivate(LONG newState) override;
    HRESULT TxGetClientRect(RECT* client) override;
    HRESULT TxGetViewInset(RECT* inset) override;
    HRESULT TxGetCharFormat(const CHARFORMAT2W** format) override;
    HRESULT TxGetParaFormat(const PARAFORMAT2** format) override;
    COLORREF TxGetSysColor(int index) override;
    HRESULT TxGetBackStyle(platform::textserv::TXTBACKSTYLE* style) override;
    HRESULT TxGetMaxLength(DWORD* length) override;
    HRESULT TxGetScrollBars(DWORD* scrollBars) override;
    HRESULT TxGetPasswordChar(WCHAR* character) override;
    HRESULT TxGetAcceleratorPos(LONG* position) override;
    HRESULT TxGetExtent(platform::textserv::SIZEL* extent) override;
    HRESULT OnTxCharFormatChange(const CHARFORMAT2W* format) override;
    HRESULT OnTxParaFormatChange(const PARAFORMAT2* format) override;
    HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override;
    HRESULT TxNotify(DWORD code, void* data) override;
    platform::textserv::HIMC TxImmGetContext() override;
    void TxImmReleaseContext(platform::textserv::HIMC context) override;
    HRESULT TxGetSelectionBarWidth(LONG* width) override;

    ITextServices* GetTextServices() const { return m_services; }
    void SetClientRect(const RECT& rect);
    RECT GetClientRect() const { return m_client; }
    void SetRich(bool rich);
    void SetReadOnly(bool readOnly);
    void SetPassword(bool password);
    void SetWordWrap(bool wrap);
    void SetMaxLength(int length);
    void SetTransparent(bool transparent);
    // The default character format's colour; pure black is given as 0x010000 so that it is not "automatic".
    void SetTextColor(COLORREF color);
    // The default character format's face, size and effects from a GDI font; the engine is told.
    void SetFont(HFONT font);
    void SetCharFormat(const CHARFORMAT2W& format);
    void SetParaFormat(const PARAFORMAT2& format);
    CHARFORMAT2W& CharFormat() { return m_charFormat; }
    // In-place activation; false when the engine refused it.
    bool Activate();
    bool IsCaptured() const { return (m_state & StateCaptured) != 0; }
    int GetStyle() const { return m_style; }
    int GetMaxLength() const { return m_maxLength; }
    int GetState() const { return m_state; }
    platform::textserv::SIZEL GetExtent() const { return m_extent; }

private:
    ~CTxtWinHost();

    // Lets the engine go; it drops its reference to this host as it goes.
    void ReleaseServices();
    PaintManager* Manager() const;
    HDC PaintDC() const;
    HWND Window() const;
    bool Layered() const;
    int DeviceCaps(int index) const;
    void ShowBar(class MScroll* bar, bool show);
    // Tells the engine that a property changed: bit with value bit when on, else 0.
    void NotifyPropertyChange(DWORD bit, bool on);
    // The whole window when layered, otherwise the rectangle (the client rectangle when none).
    void Invalidate(const RECT* rect);
    void SetStyleBit(LONG bit, bool on);
    void SetStateBit(int bit, bool on);
    // A style or state bit that the engine reads as the property bit.
    void SetStyleProperty(LONG bit, DWORD property, bool on);
    void SetStateProperty(int bit, DWORD property, bool on);

    MRichEdit* m_owner = nullptr;
    ULONG m_references = 0;
    ITextServices* m_services = nullptr;
    LONG m_style = 0x4;
    int m_state = 0;
    int m_caretWidth = 0;
    int m_caretHeight = 0;
    LONG m_selectionBarWidth = 0;
    int m_maxLength = DefaultMaxLength;
    RECT m_client {};
    platform::textserv::SIZEL m_extent {};
    CHARFORMAT2W m_charFormat {};
    PARAFORMAT2 m_paraFormat {};
    LONG m_acceleratorPosition = -1;
    bool m_destroying = false;
};

}
