#pragma once

// An integer rich edit with an up and a down image button at its right edge; the buttons step the
// value round its range, and typed text is read and held to the range.
#include "ui/controls/MRichEdit.h"

namespace DUI {

class CImageButton;

class VELORA_API CSpinButton : public MRichEdit {
public:
    static constexpr UINT UpButtonId = 30;
    static constexpr UINT DownButtonId = 31;

    CSpinButton(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect update) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(int enabled) override;
    void OnTxNotify(DWORD code, void* data) override;

    void SetCurValue(int value);
    void SetRange(int minimum, int maximum);
    int GetCurValue() const;
    int GetMinValue() const;
    int GetMaxValue() const;
    CImageButton* GetUpButton() const;
    CImageButton* GetDownButton() const;

private:
    void Step(int delta);
    void PlaceButton(CImageButton* button, CRect placed);

    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 100;
    CImageButton* m_up = nullptr;
    CImageButton* m_down = nullptr;
    bool m_settingValue = false;
};

}
