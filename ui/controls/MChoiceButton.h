#pragma once

#include "ui/core/MControlFont.h"

#include <functional>

namespace DUI {

struct ImgResInfo;

// Base of the two-state buttons that take the focus (check box, text check, radio and select button):
// the check, the frame shown, the press and the focus member, and their mouse and key handling.
// A subclass chooses its frames, whether a click toggles or checks its group, and paints.
class VELORA_API MChoiceButton : public MControlFont {
public:
    enum MouseState { MouseNormal = 0, MouseHover = 1, MousePressed = 2, MouseDisabled = 3 };
    enum Notification : UINT { NotifyClick = 2, NotifyKeyCheck = 7 };

    int GetCheck() const;
    int SetCheck(int check);
    int GetFrame() const;

    int SetControlFocus(int focus) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

protected:
    enum class Choice { Toggle, Exclusive };

    MChoiceButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled, Choice choice,
        int frameCount);

    // The frame that shows `check` in the given mouse state.
    virtual int FrameOf(int check, int mouse) const;
    // An exclusive button unchecks the other members of its group.
    virtual void ResetOthers();
    int MouseStateOfEnabled() const;
    int ChangeFrame(int frame);
    // Takes a strip from the window's image cache without asking for a repaint.
    int TakeCachedImage(ImgResInfo* info, int frameCount);
    int SetCachedImage(UINT resourceId, CString resourceType, int frameCount);
    int SetCachedImage(const wchar_t* fileName, int frameCount);
    // Each frame of the strip centred vertically in its cell, then the titles over all cells when
    // there is a title; shows the current frame.
    void DrawStrip(HDC& dc, int frameCount, const std::function<void(Gdiplus::Graphics&)>& renderTitles);
    // The check box and radio button title: right of the image, grey when disabled.
    void RenderTitlesBeside(Gdiplus::Graphics& graphics, Gdiplus::Color checkedTextColor);
    // Where that title starts, and the width the image with the title beside it needs.
    int TitleLeft() const;
    int WidthBeside();
    void Notify(UINT code, LPARAM lParam);

    int m_frame = 0;
    int m_check = 0;
    int m_held = 0;
    int m_focus = 0;

private:
    Choice m_choice;
};

}
