#pragma once

// The scroll-bar model: a range, a position in it, a page (the visible share), a row step and the
// thumb rectangle that follows from them. Reports user moves to its owner with notification 8.
#include "ui/core/MControlFont.h"
#include "ui/core/VeloraApi.h"

#include <functional>

namespace DUI {

class VELORA_API MScroll : public MControlFont {
public:
    MScroll(MObject* parent, UINT id, CRect rect, int visible);

    void DrawControl(HDC& dc, CRect update) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

    // Moves the thumb by delta pixels as the user does; returns the delta applied.
    virtual int MoveRange(int delta);
    // Recomputes the thumb from range, page and position.
    virtual int SetRange();
    // As SetRange, with the position a pixel offset into content of height range.
    virtual int SetRangeEx();

    int SetScrollCurrentPos(int pos);
    int SetScrollCurrentPosEx(int pos);
    int SetScrollMaxRange(int range);
    int SetScrollSize(int page, int step);
    int SetScrollInfo(int range, int pos, int page, int step);
    int ScrollRow(int rows);
    int GetScrollMaxRange() const;
    int GetScrollCurrentPos() const;
    int IsChangeing() const;

    int GetScrollPage() const;
    int GetScrollStep() const;
    int IsNeeded() const;
    int GetThumbState() const;
    CRect GetThumbRect() const;
    // Owners write these directly and call SetRange afterwards.
    void SetScrollPage(int page, int automatic);
    int IsAutoPage() const;

    static constexpr UINT NotifyScrolled = 8;

protected:
    struct Axis {
        int start;
        int end;
        bool vertical;
    };
    // The bar's length along the direction its thumb moves.
    virtual Axis AlongAxis() const;
    void SetThumbAlong(int start, int end);
    int ThumbStart() const;
    int ThumbEnd() const;
    int TrackLength() const;
    int ThumbLength() const;
    // Steps 1 and 2 of the thumb computation, shared by both bars.
    int ChoosePageAndThumbLength();
    int ComputeRange(int positionBase, bool correctOverrun);
    // The shared body of MoveRange and of the mouse handlers.
    int MoveThumb(int delta);
    int HandleMouseMove(CPoint point);
    int HandleButtonDown(CPoint point);
    int HandleButtonUp(CPoint point);
    int AlongOf(CPoint point) const;
    void Repaint();
    // The bar image from the manager's cache, cut into columns x rows frames.
    int SetBarImage(UINT resourceId, const CString& resourceType, int columns, int rows);
    int SetBarImage(const wchar_t* fileName, int columns, int rows);
    // The manager's bar resource when it names one, else the skin file.
    void LoadDefaultBarImage(UINT resourceId, const wchar_t* fileName);
    // Rebuilds the cached rendering when asked to (drawNeeded paints over the background copy while
    // the bar is needed), then shows the cache.
    void DrawCached(HDC& dc, const std::function<void(int width, int height)>& drawNeeded);
    // The bar image as a 6-pixel cap, a stretched middle and a 6-pixel cap along the bar, from the
    // image column (vertical) or row (horizontal) that starts at the source offset.
    void DrawRange(HDC& dc, CRect rect, int sourceOffset);

    int m_thumbState = 0;
    int m_pointerInside = 0;
    int m_needed = 0;
    int m_endSize = 0;
    int m_range = 1000;
    int m_position = 0;
    int m_page = 0;
    int m_rowStep = 10;
    CRect m_thumb;
    int m_autoPage = 0;
    int m_changing = 0;
    // The pointer coordinate at which the drag was last applied; -1 when not dragging.
    int m_dragAnchor = -1;

private:
    int TakeBarImage(struct ImgResInfo* info, int columns, int rows);
};

}
