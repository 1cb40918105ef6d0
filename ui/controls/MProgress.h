#pragma once

#include "ui/core/MControlFont.h"

#include <atomic>

namespace DUI {

struct ImgResInfo;

// A horizontal progress bar: drawn from a background and a foreground image, from a two-frame
// strip, or as a thin line; it can run as an endless marquee on the control timer.
class VELORA_API MProgress : public MControlFont {
public:
    static constexpr int TicksPerStep = 3;

    MProgress(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~MProgress() override;

    int SetProgress(int value);
    int GetProgress() const;
    void SetMaxProgress(int maximum);
    int GetMaxProgress() const;
    int SetRun(int run, int start);
    int IsRunning() const;
    bool SetBackGroundImage(CString file);
    bool SetBackGroundImage(UINT resourceId);
    bool SetForeGroundImage(CString file);
    bool SetForeGroundImage(UINT resourceId);
    void EnableShowText(int show);
    int IsShowText() const;

    void DrawControl(HDC& dc, CRect update) override;
    int OnControlTimer() override;

private:
    struct LayerImage {
        Gdiplus::Image* image = nullptr;
        int width = 0;
        int height = 0;
    };
    bool TakeLayer(LayerImage& layer, ImgResInfo* info);
    int FillWidth(int width) const;
    void RenderBar(Gdiplus::Graphics& graphics, int width, int height);
    void RenderText(Gdiplus::Graphics& graphics, int width);

    // Set from the worker thread as well as the UI thread, and stepped by the timer thread.
    std::atomic<int> m_value { 0 };
    int m_maximum = 100;
    std::atomic<int> m_tick { 0 };
    int m_endWidth = 12;
    int m_showText = 0;
    int m_stripHeight = 14;
    Gdiplus::Color m_lineColor { 0x64050505 };
    Gdiplus::Color m_fillColor;
    // Both belong to the paint manager's image cache.
    LayerImage m_background;
    LayerImage m_foreground;
    std::atomic<int> m_run { 0 };
};

}
