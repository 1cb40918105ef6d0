#include "ui/core/MShadow.h"

#include "ui/core/PaintManager.h"

namespace DUI {

// The shadow of a paint manager's window, made when the manager asks for it.
void MShadow::Create(PaintManager* manager)
{
    if (!manager)
        return;
    m_pManager = manager;
    CreateFor(manager->GetPaintWnd());
}

}
