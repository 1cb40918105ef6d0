#pragma once

#include "ui/controls/PushButtonState.h"
#include "ui/core/MControlFont.h"

namespace DUI {

// A skinned push button that becomes a progress bar with a percentage while a download runs.
class VELORA_API DownloadButton : public MControlFont {
public:
    DownloadButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
    ~DownloadButton() override;

    // The icon and the text rectangle are kept for the application; the drawing does not use them.
    int SetIconImage(const wchar_t* fileName, int frameCount);
    void SetTextRect(CRect text) { m_textRect = text; }
    void SetFrameSize(int size) { m_frameSize = size; }
    // Percent of the download; 0 or less shows the button.
    void SetDownloadProcess(int percent);
    int GetDownloadProcess() const { return m_progress; }
    int GetState() const { return m_state.Get(); }
    CSize GetIconSize() const { return CSize(m_iconFrameWidth, m_iconHeight); }

    void DrawControl(HDC& dc, CRect update) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

private:
    void RenderButtonCells(HDC& dc, int width, int height);
    void RenderProgressCell(HDC& dc, int width, int height);

    PushButtonState m_state;
    int m_frameSize = 8;
    Gdiplus::Image* m_icon = nullptr;
    int m_iconFrameWidth = 0;
    int m_iconHeight = 0;
    int m_iconFrameCount = 4;
    CRect m_textRect;
    int m_progress = 0;
};

}
