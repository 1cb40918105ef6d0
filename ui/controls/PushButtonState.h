#pragma once

#include "ui/core/VeloraApi.h"

namespace DUI {

// The push-button state machine of the buttons that are not MButtons: which frame shows
// (normal, hover, pressed, disabled) and when a press or a click happens. The controls keep
// their own repaint and notification order around it.
class VELORA_API PushButtonState {
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    struct Release {
        bool changed;
        bool click;
    };

    explicit PushButtonState(int enabled);

    int Get() const;

    // A pressed button keeps its frame while the pointer wanders; returns whether the frame changed.
    bool Move(bool inside);
    // Returns whether the frame changed; the caller has checked that the press is inside.
    bool Press();
    Release Up(bool inside);
    void Enable(int enabled);

private:
    bool Set(int state);

    int m_state;
};

}
