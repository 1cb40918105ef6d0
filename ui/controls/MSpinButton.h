#pragma once

#include "ui/core/MPanel.h"

namespace DUI {

class CImageButton;

// An integer field with an up and a down button at its right edge. The value is typed digit by
// digit while the field has the focus, or stepped by keys and buttons, wrapping at the ends of its
// range; every step or typed digit is reported to the owner.
class VELORA_API MSpinButton : public MPanel {
public:
    static constexpr UINT UpButtonId = 30;
    static constexpr UINT DownButtonId = 31;

    // The last argument is not used: the field starts enabled.
    MSpinButton(MObject* parent, UINT id, CRect rect, int visible, int unused);

    const wchar_t* GetClassNameW() override;
    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect update) override;
    int SetControlFocus(int focus) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

    void SetCurValue(int value);
    int GetCurValue() const;
    void SetRange(int minimum, int maximum);
    void SetLimitLength(int digits);
    void CalcValue(int digit);

private:
    // Up (+1) or down (-1), wrapping to the other end of the range.
    void Step(int direction);
    void EraseDigit();
    // Repaints when the value moved, then reports.
    void ValueEntered(int before);
    int ChangeState(int state);
    void PlaceButton(CImageButton* button, CRect rect);

    int m_state = 0;
    int m_value = 0;
    int m_minimum = 1;
    int m_maximum = 100;
    int m_digitLimit = 3;
    // Children of the panel, deleted with it.
    CImageButton* m_up = nullptr;
    CImageButton* m_down = nullptr;
};

}
