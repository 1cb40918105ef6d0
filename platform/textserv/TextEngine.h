#pragma once

// The text services' engine: rich text edited, laid out and drawn for a windowless host.
#include "platform/textserv/DocumentLayout.h"
#include "platform/textserv/RichText.h"
#include "platform/textserv/TextDropTarget.h"
#include "platform/textserv/TextServices.h"

#include <memory>
#include <optional>

namespace platform::textserv {

// What the engine has done since it was made, to show that an edit costs what it changes.
struct EditWork {
    std::size_t paragraphsLaidOut = 0;
    // Moved in the text's buffer, or copied in or out of it (into layouts too).
    std::size_t charactersCopied = 0;
    // What the latest undo step holds.
    std::size_t undoBytes = 0;
};

class TextEngine final : public ITextServices, private ParagraphSource, private TextChangeListener {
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

    EditWork Work() const;

private:
    ~TextEngine();

    // The paragraphs the layout lays out: the text's own, or the whole text as one when it shows
    // on one line or as a password.
    bool OnePiece() const { return !Has(TXTBIT_MULTILINE) || Has(TXTBIT_USEPASSWORD); }
    std::size_t ParagraphCount() const override;
    std::size_t ParagraphStart(std::size_t paragraph) const override;
    std::size_t ContentEnd(std::size_t paragraph) const override;
    std::size_t ParagraphOf(std::size_t position) const override;
    ParagraphPiece Piece(std::size_t paragraph) override;
    void ParagraphsReplaced(const ParagraphChange& change) override;
    void ParagraphsChanged(std::size_t first, std::size_t last) override;
    // Paragraphs an edit touched, to be laid out and drawn again; height is what they had before.
    void Touch(std::size_t first, std::size_t last, bool moved, int height);
    // Lays the touched paragraphs out and has them drawn again, and what follows when it moved.
    void InvalidateTouched();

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
    // Draws again what changed without changing the text (formats, alignment).
    void Redraw();
    void SelectionMoved();

    void KeyDown(WPARAM key);
    void Character(wchar_t character);
    void Copy() const;
    void Cut();
    void Paste();
    void Select(std::size_t anchor, std::size_t caret);

    RECT Client() const;
    POINT Origin() const;
    DocumentLayout& Layout();
    // Everything is laid out again (a property the layout depends on changed).
    void DropLayout();
    // Lays out the paragraphs in view, so that the bars and what is drawn agree.
    void MeasureView();
    // Tells the host the bars' ranges when the text's size changed.
    void UpdateScrollBars();
    int LineStep();
    // The paragraphs of a selection, for drawing it again.
    void InvalidateSelection(TextRange selection);
    void InvalidateParagraphs(std::size_t first, std::size_t last, bool toTheEnd);
    void ScrollTo(int y);
    void ScrollHorizontallyTo(int x);
    bool ScrollsHorizontally() const;
    // Tells the host the ranges of its bars, and shows or hides the vertical one as the text needs it.
    void ReportScrollBars(bool mayToggle);
    void ScrollCaretIntoView();
    int PixelsOfTwips(LONG twips) const;
    bool Zoomed() const { return m_zoomNumerator > 0 && m_zoomDenominator > 0; }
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
    std::unique_ptr<DocumentLayout> m_layout;
    int m_layoutWidth = -1;
    // The work of layouts dropped before the one in use.
    LayoutWork m_droppedWork;
    struct Touched {
        std::size_t first = 0;
        std::size_t last = 0;
        // Paragraphs came or went, or their heights may differ: what follows moved as well.
        bool moved = false;
        int height = 0;
    };
    std::optional<Touched> m_touched;
    // The layout was dropped: the whole view is drawn again.
    bool m_redrawAll = true;
    TextRange m_shownSelection;
    SIZE m_reportedSize { -1, -1 };
};

}
