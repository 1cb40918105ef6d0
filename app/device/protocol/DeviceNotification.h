#pragma once

// An unsolicited report of the mouse or the receiver, decoded.
struct DeviceNotification {
    enum class Kind { None, LinkState, DpiStage };

    Kind kind = Kind::None;
    // Link state.
    bool linked = false;
    // 0: the report carries no battery information.
    int battery = 0;
    int charging = 0;
    // DPI stage.
    int stageCount = 0;
    int stageIndex = 0;
};
