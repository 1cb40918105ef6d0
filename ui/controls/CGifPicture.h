#pragma once

#include "ui/core/MControlFont.h"

#include <atomic>

namespace DUI {

// A multi-frame (GIF) image animated on the control timer, or while the pointer is over it. The
// image belongs to the window's image cache.
class VELORA_API CGifPicture : public MControlFont {
public:
    static constexpr int TicksPerFrame = 5;

    CGifPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    using MControlFont::SetImage;
    // The frame count is not used: the image's own frames count.
    int SetImage(const wchar_t* fileName, int frameCount) override;
    int SetRunState(int run, int frame);
    int IsRunning() const;
    int GetCurrentFrame() const;
    int GetGifFrameCount() const;
    void SetMouseMoveActive(bool active);
    int IsAnimate() const;
    void SelectActiveFrame(int frame);
    void ActiveNextFrame();
    void OnSetImage(Gdiplus::Image* image);

    void DrawControl(HDC& dc, CRect update) override;
    int OnControlTimer() override;
    int OnControlMouseMove(UINT flags, CPoint point) override;

private:
    int m_gifFrameCount = 0;
    int m_nextFrame = 0;
    GUID m_dimension = Gdiplus::FrameDimensionTime;
    // Stepped on the multimedia-timer thread, set on the UI thread.
    std::atomic<int> m_currentFrame { 0 };
    bool m_hoverAnimation = false;
    std::atomic<int> m_tick { 0 };
    std::atomic<int> m_run { 0 };
};

}
