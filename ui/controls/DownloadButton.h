#pragma once

#include "ui/controls/MPushButton.h"

#include <memory>

namespace DUI {

// A skinned push button that becomes a progress bar with a percentage while a download runs.
class VELORA_API DownloadButton : public MPushButton {
public:
    DownloadButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
    ~DownloadButton() override;

    // The icon and the text rectangle are kept for the application; the drawing does not use them.
    int SetIconImage(const wchar_t* fileName, int frameCount);
    void SetTextRect(CRect text);
    void SetFrameSize(int size);
    // Percent of the download; 0 or less shows the button.
    void SetDownloadProcess(int percent);
    int GetDownloadProcess() const;
    CSize GetIconSize() const;

    void DrawControl(HDC& dc, CRect update) override;

private:
    void RenderButtonCells(HDC& dc, int width, int height);
    void RenderProgressCell(HDC& dc, int width, int height);

    int m_frameSize = 8;
    Gdiplus::Image* m_icon = nullptr;
    std::shared_ptr<Gdiplus::Image> m_iconHeld;
    int m_iconFrameWidth = 0;
    int m_iconHeight = 0;
    int m_iconFrameCount = 4;
    CRect m_textRect;
    int m_progress = 0;
};

}
