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

    explicit PushButtonState(int enabled)
        : m_state(enabled ? Normal : Disabled)
    {
    }

    int Get() const { return m_state; }

    // A pressed button keeps its frame while the pointer wanders; returns whether the frame changed.
    bool Move(bool inside)
    {
        if (m_state == Pressed)
            return false;
        return Set(inside ? Hover : Normal);
    }
    // Returns whether the frame changed; the caller has checked that the press is inside.
    bool Press() { return Set(Pressed); }
    Release Up(bool inside)
    {
        bool click = inside && m_state == Pressed;
        return { Set(inside ? Hover : Normal), click };
    }
    void Enable(int enabled) { m_state = enabled ? Normal : Disabled; }

private:
    bool Set(int state)
    {
        if (state == m_state)
            return false;
        m_state = state;
        return true;
    }

    int m_state;
};

}
