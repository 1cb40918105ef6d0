#pragma once

#include "platform/shell/TrayIconState.h"

namespace platform {

// A notification-area icon on one of the desktop's protocols; removed from the desktop when destroyed.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual void Update(const TrayIconState& state) = 0;
};

}
