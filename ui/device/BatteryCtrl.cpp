/*
 * Shows a battery level and charging state with skin images. SetBatteryInfo stores new values and
 * asks for a repaint; while charging it also wakes the animation, whose timer calls then repaint
 * at a fixed step. Painting runs through DrawBuffered into Render, which leaves out any image that
 * failed to load.
 */
#include "ui/device/BatteryCtrl.h"

#include "ui/core/ControlCodes.h"
#include "ui/core/ImageStore.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

namespace DUI {

namespace {

    constexpr int Charging = 1;

    std::shared_ptr<Gdiplus::Image> LoadSkinImage(const wchar_t* fileName)
    {
        return ImageStore::Load(GetSkinDirectory() + fileName);
    }

    int WidthOf(const std::shared_ptr<Gdiplus::Image>& image)
    {
        return image ? static_cast<int>(image->GetWidth()) : 0;
    }
    int HeightOf(const std::shared_ptr<Gdiplus::Image>& image)
    {
        return image ? static_cast<int>(image->GetHeight()) : 0;
    }

}

BatteryCtrl::BatteryCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
{
    SetRunTimer(1);
}

// m_image only borrows the picture that m_outline owns. m_outline is destroyed before the base
// class destructor runs, so the pointer is cleared first.
BatteryCtrl::~BatteryCtrl() { m_image = nullptr; }

// 80 and above gives 3, 79 gives 2, 49 and even 0 give 1; a negative level gives none.
int BatteryCtrl::SegmentCount(int level)
{
    if (level >= 80)
        return 3;
    if (level >= 50)
        return 2;
    return level >= 0 ? 1 : 0;
}

int BatteryCtrl::SetImage(const wchar_t* fileName, int)
{
    // Cleared first, because replacing m_outline may free the picture it points to.
    m_image = nullptr;
    m_outline = LoadSkinImage(fileName ? fileName : L"");
    m_image = m_outline.get();
    m_frameWidth = WidthOf(m_outline);
    m_frameHeight = HeightOf(m_outline);
    return m_outline ? 1 : 0;
}

int BatteryCtrl::SetBatteryIcon(const wchar_t* segmentFile, const wchar_t* chargingFile)
{
    m_segment = LoadSkinImage(segmentFile ? segmentFile : L"");
    m_segmentWidth = WidthOf(m_segment);
    m_segmentHeight = HeightOf(m_segment);
    m_charging = LoadSkinImage(chargingFile ? chargingFile : L"");
    m_chargingWidth = WidthOf(m_charging);
    m_chargingHeight = HeightOf(m_charging);
    // Reports 1 even if an image is missing; its sizes are then 0.
    return 1;
}

void BatteryCtrl::SetBatteryInfo(int level, int chargeState)
{
    // Repeated reports of the same state cost no repaint.
    if (level == m_level && chargeState == m_chargeState)
        return;
    m_level = level;
    m_chargeState = chargeState;
    UpdateControl(RepaintContent, 0);
    if (chargeState == Charging)
        WakeAnimation();
}

int BatteryCtrl::OnControlTimer()
{
    if (!m_visible || m_chargeState != Charging)
        return 0;
    // With 5 ticks per step, four calls only count and the fifth repaints.
    if (++m_ticks < m_ticksPerStep)
        return 1;
    m_ticks = 0;
    UpdateControl(RepaintContent, 0);
    return 1;
}

void BatteryCtrl::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int, int) { Render(); });
}

void BatteryCtrl::Render()
{
    Gdiplus::Graphics graphics(m_memDC);
    if (m_outline)
        graphics.DrawImage(m_outline.get(), 0, 0, m_frameWidth, m_frameHeight);
    if (m_segment) {
        // A 33-pixel image gives segments 10 wide, drawn at x = 4, 16 and 28, each from the
        // image's left end.
        int segmentWidth = (m_segmentWidth - 3) / 3;
        int segments = SegmentCount(m_level);
        for (int k = 0; k < segments; ++k)
            graphics.DrawImage(m_segment.get(),
                Gdiplus::Rect(4 + k * (segmentWidth + 2), 4, segmentWidth, m_segmentHeight), 0, 0, segmentWidth,
                m_segmentHeight, Gdiplus::UnitPixel);
    }
    // One pixel right of the outline and vertically centred: a 12-pixel mark in a 20-pixel control
    // starts at y = 4.
    if (m_charging && m_chargeState == Charging)
        graphics.DrawImage(m_charging.get(), m_frameWidth + 1, (m_rect.Height() - m_chargingHeight) / 2,
            m_chargingWidth, m_chargingHeight);
}

void BatteryCtrl::InitControl(PaintManager*) { }

int BatteryCtrl::GetBatteryLevel() const { return m_level; }

int BatteryCtrl::GetChargeState() const { return m_chargeState; }

}
