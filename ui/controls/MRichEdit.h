#pragma once

// The library's editable text field: a panel whose text is laid out, edited and drawn by a
// windowless text engine through its own host, over a frame image with four state columns.
#include "platform/textserv/TextServices.h"
#include "ui/core/MPanel.h"

namespace DUI {

class CTxtWinHost;

using CHARRANGE = platform::textserv::CHARRANGE;
using EDITSTREAM = platform::textserv::EDITSTREAM;

class VELORA_API MRichEdit : public MPanel {
public:
    static constexpr int StateNormal = 0;
    static constexpr int StateHover = 1;
    static constexpr int StateFocused = 2;
    static constexpr int StateDisabled = 3;
    static constexpr LONG DefaultStyle = 0x200044;
    static constexpr int DefaultLimit = 256;
    static constexpr wchar_t DefaultPasswordChar = 0x25CF;

    MRichEdit(MObject* parent, UINT id, CRect rect, const wchar_t* text, int visible, int enabled);
    ~MRichEdit() override;

    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect update) override;
    int SetControlFocus(int focus) override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlScroll(int type, UINT direction, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    void SetTextFont(CString face) override;
    void SetTextColor(Gdiplus::Color color) override;
    void SetControlTitle(const wchar_t* title) override;
    CString GetControlTitle() override;

    // Without a host: 1 (S_FALSE) and result untouched.
    virtual HRESULT TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual int OnTxViewChanged(int update);
    virtual void OnTxNotify(DWORD code, void* data);

    void SetRich(int rich);
    int IsRich() const;
    void SetReadOnly(int readOnly);
    int IsReadOnly() const;
    void SetWordWrap(int wrap);
    int GetWordWrap() const;
    void SetPassword(int password);
    int GetPassword() const;
    void SetPassWordChar(wchar_t character);
    wchar_t GetPassWordChar() const;
    void SetLimitText(int limit);
    int GetLimitText() const;
    void SetMultiLine(int multiLine);
    int IsMultiLine() const;
    void SetWinStyle(LONG style);
    LONG GetWinStyle() const;
    void SetTextPadding(RECT padding);
    RECT GetTextPadding() const;
    void SetTipInfo(const wchar_t* text);
    CString GetTipInfo() const;
    int SetIconImage(const wchar_t* file, int frameCount);
    COLORREF GetTextColor() const;
    void SetFont();
    void SetFont(const wchar_t* face, int size, int bold, int underline, int italic);
    // A new GDI font of the control's face, size and style; the caller deletes it.
    HFONT GetDefaultFont();
    void SetWantTab(int want);
    int IsWantTab() const;
    void SetWantReturn(int want);
    int IsWantReturn() const;
    void SetWantCtrlReturn(int want);
    int IsWantCtrlReturn() const;
    void SetAccumulateDBCMode(int mode);
    int IsAccumulateDBCMode() const;
    int GetState() const;
    // The title mirrored from the text; a change notice only marks it, the copy is made when it is asked for.
    CString GetTitleEx() const;
    CTxtWinHost* GetHost() const;
    // The host as the engine sees it; null without one.
    platform::textserv::ITextHost* GetTextHost() const;

    // Text operations over the engine's messages.
    LRESULT GetTextLength(DWORD flags);
    int GetModify();
    void SetModify(int modified);
    void GetSel(CHARRANGE& range);
    void GetSel(long& start, long& end);
    LRESULT SetSel(CHARRANGE& range);
    LRESULT SetSel(long start, long end);
    LRESULT SetSelAll();
    LRESULT SetSelNone();
    void ReplaceSel(const wchar_t* text, int canUndo);
    void ReplaceSelW(const wchar_t* text, int canUndo);
    LRESULT InsertText(long position, const wchar_t* text, int canUndo);
    LRESULT AppendText(const wchar_t* text, int canUndo);
    CString GetSelText();
    CString GetTextRange(long first, long last);
    WORD GetSelectionType();
    void HideSelection(int hide, int permanent);
    void ScrollCaret();
    int GetZoom(int& numerator, int& denominator);
    int SetZoom(int numerator, int denominator);
    int SetZoomOff();
    int GetAutoURLDetect();
    int SetAutoURLDetect(int detect);
    DWORD GetEventMask();
    DWORD SetEventMask(DWORD mask);
    LRESULT GetDefaultCharFormat(platform::textserv::CHARFORMAT2W& format);
    LRESULT GetSelectionCharFormat(platform::textserv::CHARFORMAT2W& format);
    int SetDefaultCharFormat(platform::textserv::CHARFORMAT2W& format);
    int SetSelectionCharFormat(platform::textserv::CHARFORMAT2W& format);
    int SetWordCharFormat(platform::textserv::CHARFORMAT2W& format);
    LRESULT GetParaFormat(platform::textserv::PARAFORMAT2& format);
    int SetParaFormat(platform::textserv::PARAFORMAT2& format);
    int CanUndo();
    int CanRedo();
    int CanPaste();
    int Undo();
    int Redo();
    void Cut();
    void Copy();
    void Paste();
    void Clear();
    void EmptyUndoBuffer();
    LRESULT SetUndoLimit(unsigned limit);
    LRESULT GetLineCount();
    CString GetLine(int line, int maxLength);
    LRESULT LineIndex(int line);
    LRESULT LineLength(int character);
    int LineScroll(int lines, int characters);
    LRESULT LineFromChar(long character);
    CPoint PosFromChar(unsigned character);
    LRESULT CharFromPos(CPoint point);
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void HomeUp();
    void EndDown();
    void LineLeft();
    void LineRight();
    void PageLeft();
    void PageRight();
    void HomeLeft();
    void EndRight();
    LRESULT StreamIn(int format, EDITSTREAM& stream);
    LRESULT StreamOut(int format, EDITSTREAM& stream);
    int SetDropAcceptFile(int accept);
    IDropTarget* GetTxDropTarget();
    unsigned long LoadRtf(const wchar_t* path);
    unsigned long SaveRtf(const wchar_t* path);

protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Places the bars the style asks for along the text area; the vertical one takes its width
    // (and the gap) off the text area.
    void PlaceBars(CRect& text, bool onlyWhenVisible, int verticalGap);
    void PlaceBar(MControl* bar, CRect placed);
    void RepaintContentOnPlaceholderChange(bool emptyNow);
    bool IsTitleEmpty() const { return m_titleStale ? m_textEmpty : m_title.IsEmpty(); }
    // Frame columns (and the placeholder) into the cache; false without a usable frame image.
    bool DrawFrameColumns(HDC& dc, int width, int height, bool withPlaceholder, bool centreTip, int tipDown);
    void DrawText(HDC& dc, CRect update);
    void Activate();
    COLORREF ShownColor(COLORREF color) const;

    int m_state = StateNormal;
    CTxtWinHost* m_host = nullptr;
    int m_wantTab = 1;
    int m_wantReturn = 1;
    int m_wantCtrlReturn = 1;
    int m_rich = 1;
    int m_readOnly = 0;
    int m_password = 0;
    int m_wordWrap = 0;
    COLORREF m_richTextColor = 0x141414;
    int m_limit = DefaultLimit;
    LONG m_style = DefaultStyle;
    int m_richInitialised = 0;
    int m_accumulateDbc = 0;
    CString m_tip;
    RECT m_padding { 5, 5, 5, 5 };
    wchar_t m_passwordChar = DefaultPasswordChar;
    Gdiplus::Image* m_icon = nullptr;
    int m_iconWidth = 0;
    int m_iconHeight = 0;
    int m_iconCount = 1;

private:
    // The text changed since the title was last copied from it; whether it is empty now.
    mutable bool m_titleStale = false;
    bool m_textEmpty = true;

    LRESULT MouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Forward(UINT message, WPARAM wParam, LPARAM lParam);
};

}
