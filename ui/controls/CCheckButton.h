#pragma once

#include "ui/core/MControlFont.h"

namespace DUI {

// A check box: eight frames (four unchecked, four checked) with the title to the right of the image.
class VELORA_API CCheckButton : public MControlFont {
public:
    enum Notification : UINT { NotifyClick = 2, NotifyKeyCheck = 7 };

    CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    int GetCheck() const { return m_check; }
    int SetCheck(int check);
    int GetFrame() const { return m_frame; }

    void DrawControl(HDC& dc, CRect update) override;
    int SetControlFocus(int focus) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    int SetImage(UINT resourceId, CString resourceType, int frameCount) override;
    int SetImage(const wchar_t* fileName, int frameCount) override;

private:
    int ChangeFrame(int frame);
    void RenderTitles(Gdiplus::Graphics& graphics, int width, int height);
    int TakeCachedImage(struct ImgResInfo* info, int frameCount);

    Gdiplus::Color m_checkedTextColor { 0xFFFFFFFF };
    int m_frame = 0;
    int m_check = 0;
    int m_pressed = 0;
    int m_focus = 0;
};

}
