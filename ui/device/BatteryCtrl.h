#pragma once

#include "ui/core/MControlFont.h"

#include <atomic>
#include <memory>

namespace DUI {

// The connected mouse's battery: an outline, one to three level segments and a charging mark beside it.
class VELORA_API BatteryCtrl : public MControlFont {
public:
    BatteryCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~BatteryCtrl() override;

    void InitControl(PaintManager*) override;
    void DrawControl(HDC& dc, CRect update) override;
    int OnControlTimer() override;
    using MControlFont::SetImage;
    int SetImage(const wchar_t* fileName, int frameCount) override;

    int SetBatteryIcon(const wchar_t* segmentFile, const wchar_t* chargingFile);
    void SetBatteryInfo(int level, int chargeState);
    int GetBatteryLevel() const;
    int GetChargeState() const;

    static int SegmentCount(int level);

private:
    void Render();

    std::shared_ptr<Gdiplus::Image> m_outline;
    std::shared_ptr<Gdiplus::Image> m_segment;
    std::shared_ptr<Gdiplus::Image> m_charging;
    int m_chargingWidth = 0;
    int m_chargingHeight = 0;
    int m_segmentWidth = 0;
    int m_segmentHeight = 0;
    // Written by the worker thread and the multimedia-timer thread, read while drawing.
    std::atomic<int> m_level { 100 };
    std::atomic<int> m_chargeState { 0 };
    std::atomic<int> m_ticks { 0 };
    int m_ticksPerStep = 5;
};

}
