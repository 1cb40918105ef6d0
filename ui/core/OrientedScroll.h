#pragma once

#include "ui/core/MScroll.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// What a scroll bar of one orientation shares with the other: its axis, its default image and how
// that image is cut, its thumb moves and its thumb computation. Each bar draws itself.
class VELORA_API OrientedScroll : public MScroll {
public:
    struct Orientation {
        bool vertical;
        // The paint manager's resource id of the bar image, and the skin file used without one.
        UINT (PaintManager::*defaultImageId)() const;
        const wchar_t* defaultImageName;
        int columns;
        int rows;
    };

    void InitControl(PaintManager* manager) override;
    int SetImage(UINT resourceId, CString resourceType, int frameCount) override;
    int SetImage(const wchar_t* fileName, int frameCount) override;
    int MoveRange(int delta) override;
    int SetRange() override;

protected:
    OrientedScroll(MObject* parent, UINT id, CRect rect, int visible, const Orientation& orientation);

    Axis AlongAxis() const override;

private:
    const Orientation& m_orientation;
};

}
