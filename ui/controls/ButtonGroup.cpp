/*
 * Finds the list of controls that a button belongs to and hands each other entry to a visitor.
 * List and lock come from the same owner, the paint manager under a dialog or else the parent
 * control, and the lock is held except where a visitor leaves it.
 */
#include "ui/controls/ButtonGroup.h"

#include "ui/core/PaintManager.h"

#include <cwchar>

namespace DUI {

int ButtonGroup::WalkSiblings(MControl& button, Members members, const Visitor& visit)
{
    MObject* parent = button.GetParantObject();
    if (!parent)
        return 0;
    std::vector<MControl*>* list = nullptr;
    CRITICAL_SECTION* lock = nullptr;
    const wchar_t* parentClass = parent->GetClassNameW();
    if (parentClass && std::wcscmp(parentClass, L"MDialog") == 0) {
        if (PaintManager* manager = button.GetManager()) {
            list = manager->GetControls();
            lock = manager->GetControlLock();
        }
    } else if (auto* control = dynamic_cast<MControl*>(parent)) {
        list = control->GetControls();
        lock = control->GetControlLock();
    }
    // A parent was found but offers no list, as for a dialog without a manager: nothing is
    // visited, yet the result is still 1.
    if (!list)
        return 1;
    CriticalSectionLock guard(lock);
    // Fixed before the first visit, so controls appended by a visitor do not lengthen the walk.
    std::size_t count = list->size();
    // A reset that leaves the lock may see the list shrink; the walk ends at its current end.
    for (std::size_t i = 0; i < count && i < list->size(); ++i) {
        MControl* entry = (*list)[i];
        if (entry == &button)
            continue;
        if (members == Members::VisibleAndEnabled && (!entry->IsVisible() || !entry->IsEnabled()))
            continue;
        visit(*entry, lock);
    }
    return 1;
}

}
