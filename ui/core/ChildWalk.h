#pragma once

// The walk a window and a control make over what they hold: the areas, drawn first, then the controls, each list
// under its own lock.
#include "platform/base/CriticalSection.h"

#include <vector>

namespace DUI {

class MControl;

template <typename Visit>
void VisitAreasThenControls(CRITICAL_SECTION& areaLock, const std::vector<MControl*>& areas,
    CRITICAL_SECTION& controlLock, const std::vector<MControl*>& controls, Visit&& visit)
{
    {
        CriticalSectionLock guard(&areaLock);
        for (MControl* area : areas)
            visit(area);
    }
    CriticalSectionLock guard(&controlLock);
    for (MControl* control : controls)
        visit(control);
}

}
