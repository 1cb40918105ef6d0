#pragma once

#include "ui/controls/FaceStateControl.h"

#include <memory>

namespace DUI {

// The standard push button: four skin frames (normal, hover, pressed, disabled), a centred title,
// a press notification and a click notification.
class VELORA_API MButton : public FaceStateControl {
public:
    enum Notification : UINT { NotifyPress = 1, NotifyClick = 2 };

    MButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
    ~MButton() override;

    int SetIconImage(const wchar_t* fileName, int frameCount);
    void SetFrameSize(int size);
    void SetTextRect(CRect rect);
    CSize GetIconSize() const;

    void DrawControl(HDC& dc, CRect update) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

protected:
    // Renders the four state frames into the cached image once, then shows the current one.
    void DrawStateFrames(HDC& dc, bool imageOnly);
    void Notify(UINT code);

    int m_frameSize = 8;
    Gdiplus::Image* m_icon = nullptr;
    std::shared_ptr<Gdiplus::Image> m_iconHeld;
    int m_iconFrameWidth = 0;
    int m_iconHeight = 0;
    int m_iconFrameCount = 4;
    CRect m_textRect;

private:
    void RenderTitles(Gdiplus::Graphics& graphics, int width, int height);
};

}
