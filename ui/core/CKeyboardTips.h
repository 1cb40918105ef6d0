#pragma once

// A small dark tip with three centred lines (a title, a text and a larger note) just above a
// screen point; it hides itself when it loses the focus.
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/EnumBackMode.h"
#include "ui/core/MWindow.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class VELORA_API CKeyboardTips : public MWindow {
public:
    CKeyboardTips();
    ~CKeyboardTips() override;
    CKeyboardTips(const CKeyboardTips&) = delete;
    CKeyboardTips& operator=(const CKeyboardTips&) = delete;

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int PreTranslateMessage(MSG* message) override;
    int OnInitDialog() override;

    virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    virtual void CloseWindow();
    virtual int OnCreate(CREATESTRUCTW* create);
    virtual int OnSize(UINT type, int width, int height);
    virtual int OnMouseMove(UINT flags, CPoint point);
    virtual int OnMouseLeave(WPARAM wParam, LPARAM lParam);
    virtual int OnMouseHover(WPARAM wParam, LPARAM lParam);
    virtual int OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual int OnLButtonDown(UINT flags, CPoint point);
    virtual int OnLButtonUp(UINT flags, CPoint point);
    virtual int OnLButtonDblClk(UINT flags, CPoint point);
    virtual int OnRButtonDown(UINT flags, CPoint point);
    virtual int OnRButtonUp(UINT flags, CPoint point);
    virtual int OnRButtonDblClk(UINT flags, CPoint point);
    virtual int OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual int OnNcHitTest(CPoint point);
    virtual int OnGetMinMaxInfo(MINMAXINFO* info);
    virtual int OnNcCalcSize(int calcValidRects, NCCALCSIZE_PARAMS* params);
    virtual int OnNcActivate(int active);
    virtual int OnSetFocus(MWindow* previous);
    virtual int OnKillFocus(MWindow* next);
    virtual int OnWindowPosChanging(WINDOWPOS* position);
    virtual int OnWindowPosChanged(WINDOWPOS* position);
    virtual int OnPaint();
    virtual void OnTimer(UINT id);
    virtual int OnNcPaint();
    virtual int OnClose();
    virtual int PostNcDestroy();
    virtual int OnDestroy();

    // Stores the lines and places the tip with its bottom centre at the anchor; the owner shows it.
    // A null title is refused with 0; a null text or note counts as empty.
    int SetAirBladderMsg(const wchar_t* title, const wchar_t* text, const wchar_t* note, POINT anchor);
    int LoadBKImage(CString file);
    int LoadBKImage(UINT resourceId, CString resourceType);
    void SetBackMode(enumBackMode mode, int corner);

protected:
    void AutoFit();
    void SetupRegion(int corner);
    void LoadTempFont();
    HFONT GetGDIFont11();
    HFONT GetGDIFont2();

private:
    void ReplaceBackground(Gdiplus::Image* image);

    CString m_strTitle;
    CString m_strText;
    CString m_strNote;
    int m_nAnchorX = 0;
    int m_nAnchorY = 0;
    int m_nMode = 3;
    Gdiplus::FontFamily* m_pFontFamily = nullptr;
    Gdiplus::Image* m_pBkImage = nullptr;
    int m_nBkWidth = 0;
    int m_nBkHeight = 0;
    enumBackMode m_BackMode = BackModeFrame;
    int m_nCorner = 18;
    HFONT m_hTitleFont = nullptr;
    HFONT m_hNoteFont = nullptr;
};

}
