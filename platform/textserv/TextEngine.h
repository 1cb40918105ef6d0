#pragma once

// The text services' engine: rich text edited, laid out and drawn for a windowless host.
#include "platform/textserv/RichText.h"
#include "platform/textserv/TextDropTarget.h"
#include "platform/textserv/TextLayout.h"
#include "platform/textserv/TextServices.h"

#include <memory>
#include <optional>

namespace platform::textserv {

class TextEngine final : public ITextServices {
public:
    explicit TextEngine(ITextHost* host);
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    HRESULT TxDraw(DWORD drawAspect, LONG index, void* aspect, void* targetDevice, HDC draw, HDC targetInformation,
        const RECTL* bounds, const RECTL* metafileBounds, RECT* update, BOOL (*keepDrawing)(DWORD),
        DWORD keepDrawingData, LONG view) override;
    HRESULT OnTxInPlaceActivate(const RECT* client) override;
    HRESULT OnTxInPlaceDeactivate() override;
    HRESULT TxSetText(LPCWSTR text) override;
    HRESULT OnTxPropertyBitsChange(DWORD mask, DWORD bits) override;
    HRESULT TxGetDropTarget(IDropTarget** target) override;

private:
    ~TextEngine();

    std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> HandleInput(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> HandleFormats(UINT message, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> HandleLines(UINT message, WPARAM wParam, LPARAM lParam);

    void DropText(POINTL screen, const std::wstring& text, DWORD effect);
    // A press on the selection may start a drag of it; a password is never dragged.
    bool CanDragFrom(POINT layoutPoint);
    // Runs the drag to its end, then removes the text when the target took it as a move; false
    // when no drag could start.
    bool DragSelection();

    LRESULT StreamIn(WPARAM format, EDITSTREAM& stream);
    LRESULT StreamOut(WPARAM format, EDITSTREAM& stream);

    // What changed names the property bits the host changed; the default paragraph format is
    // taken over only when it is among them.
    void ReadHostProperties(DWORD changed);
    bool Has(DWORD bit) const { return (m_bits & bit) != 0; }
    void ApplyRules();

    // Edits of the user and of the caller; each tells the host of a change.
    void Edit(const std::function<EditResult(TextEditCore&)>& edit, bool typing, bool canUndo = true);
    void ReplaceSelection(std::wstring_view text, bool canUndo);
    void Changed();
    void SelectionMoved();

    void KeyDown(WPARAM key);
    void Character(wchar_t character);
    void Copy() const;
    void Cut();
    void Paste();
    void Select(std::size_t anchor, std::size_t caret);

    RECT Client() const;
    POINT Origin() const;
    const TextLayout& Layout();
    void ScrollTo(int y);
    void ScrollHorizontallyTo(int x);
    bool ScrollsHorizontally() const;
    // Tells the host the ranges of its bars, and shows or hides the vertical one as the text needs it.
    void ReportScrollBars(bool mayToggle);
    void ScrollCaretIntoView();
    int PixelsOfTwips(LONG twips) const;
    TextRange SelectionOrWord(WPARAM scope) const;
    HWND ClipboardOwner() const;

    ULONG m_references = 1;
    ITextHost* m_host;
    RichText m_text;
    DWORD m_bits = 0;
    WCHAR m_passwordCharacter = 0;
    DWORD m_eventMask = 0;
    int m_zoomNumerator = 0;
    int m_zoomDenominator = 0;
    bool m_active = false;
    bool m_focused = false;
    bool m_selectionHidden = false;
    // Stored for the caller; links are not marked.
    bool m_detectUrls = false;
    bool m_selecting = false;
    int m_scrollY = 0;
    int m_scrollX = 0;
    bool m_verticalBarShown = false;
    bool m_reportingBars = false;
    TextDropTarget* m_dropTarget = nullptr;
    // A press on the selection that has not yet moved far enough to drag.
    std::optional<POINT> m_dragFrom;
    struct Drag {
        TextRange range;
        // Dropped as a move on this engine, which has moved the text itself.
        bool movedHere = false;
    };
    std::optional<Drag> m_drag;
    unsigned m_deactivations = 0;
    int m_logPixels = 96;
    std::unique_ptr<TextLayout> m_layout;
    int m_layoutWidth = -1;
};

}
