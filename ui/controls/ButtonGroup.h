#pragma once

#include "platform/base/CString.h"
#include "platform/base/CriticalSection.h"
#include "ui/core/MControl.h"

#include "ui/core/VeloraApi.h"
#include <functional>

namespace DUI {

// The members of a button's group are found afresh at each reset: the controls beside it (the
// dialog's top-level controls when its parent is a dialog, else its parent's children) of its class
// name and with its group name.
class VELORA_API ButtonGroup {
public:
    enum class Members { All, VisibleAndEnabled };
    enum class Lock { Held, LeftDuringReset };
    using Visitor = std::function<void(MControl& entry, CRITICAL_SECTION* listLock)>;

    // Runs `reset` for every other member of the button's group while the list's lock is held (left
    // around `reset` itself with LeftDuringReset, for resets that notify the application).
    // 0 when the button has no parent, else 1.
    template <class Button>
    static int ResetOthers(Button& button, Members members, Lock lock, const std::function<void(Button&)>& reset)
    {
        CString group = button.GetGroupName();
        const wchar_t* className = button.GetClassNameW();
        return WalkSiblings(button, members, [&](MControl& entry, CRITICAL_SECTION* listLock) {
            if (!entry.IsClass(className))
                return;
            auto* member = dynamic_cast<Button*>(&entry);
            if (!member || member->GetGroupName() != group)
                return;
            if (lock == Lock::Held) {
                reset(*member);
                return;
            }
            LeaveCriticalSection(listLock);
            reset(*member);
            EnterCriticalSection(listLock);
        });
    }

    // Runs `visit` for every control beside the button, the button itself excepted, while the list's
    // lock is held; groups that span classes choose their members themselves. 0 without a parent.
    static int WalkSiblings(MControl& button, Members members, const Visitor& visit);
};

}
