#pragma once

// The visual state a frame of a strip stands for: four states, then the same four checked.
struct FrameState {
    enum State { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    static FrameState Of(int frame) { return { static_cast<State>(frame % 4), frame >= 4 }; }

    State state;
    bool checked;
};
