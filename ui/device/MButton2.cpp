#include "ui/device/MButton2.h"

namespace DUI {

MButton2::MButton2(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : CheckableButton(parent, id, rect, visible, enabled)
{
}

void MButton2::OnReleasedInside()
{
    m_check = 1;
    ResetGroupCheck();
}

}
