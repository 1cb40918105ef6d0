#pragma once

#include "ui/core/MControlFont.h"

#include <atomic>

namespace DUI {

// What the three horizontal sliders share: the value kept relative to the minimum, the mapping
// between value and thumb position, and the press / drag / release state machine.
class VELORA_API SliderControl : public MControlFont {
public:
    SliderControl(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    void SetControlRect(CRect rect) override;
    int OnControlTimer() override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    using MControlFont::SetImage;
    // The strip from the window's image cache; joins the multimedia timer for drag steps.
    int SetImage(const wchar_t* fileName, int frameCount) override;

    int SetProgress(int value);
    int GetProgress() const;
    void SetMaxProgress(int maximum);
    int GetMaxProgress() const;
    void SetMinProgress(int minimum);
    int GetMinProgress() const;
    void SetScale(int scale);
    int MoveThumbPos(CPoint point);
    // Where the thumb is drawn, in window coordinates.
    CRect GetThumbRect() const;

protected:
    // The track's ends in window coordinates for the control rectangle.
    virtual void PlaceTrack(const CRect& rect) = 0;
    // The thumb's size that replaces a zero thumb width or height.
    virtual CSize ThumbFrameSize() const = 0;
    virtual int ThumbTop() const;
    virtual int ThumbBottom() const;
    // How many equal steps the track is cut into for a point.
    virtual int Zones() const;
    // How many frames the cache cuts the image of SetImage into.
    virtual int ImageFrames() const = 0;
    virtual void BeforeStateRepaint();

    int Range() const;
    int TrackWidth() const;
    void PlaceThumb();
    // The relative value under x, not yet held to the range.
    int ValueAtX(int x) const;
    int ThumbOnPoint(CPoint point) const;
    // The divisor of the value text; a zero scale shows the value undivided.
    int TextScale() const;

    std::atomic<int> m_state { 0 };
    std::atomic<int> m_value { 0 };
    int m_minimum = 0;
    int m_maximum = 10;
    int m_thumbWidth = 20;
    int m_thumbHeight = 20;
    int m_scale = 1;
    int m_trackLeft = 0;
    int m_trackRight = 0;
    CRect m_thumbRect;
    std::atomic<int> m_tracking { 0 };
    std::atomic<DWORD> m_lastStep { 0 };

private:
    // Moves the held thumb to the pointer, on the window's thread.
    void StepToCursor();

    std::atomic<int> m_stepPosted { 0 };
};

}
