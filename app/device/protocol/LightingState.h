#pragma once

// The lighting group as the mouse reports it.
struct LightingState {
    int mode = 0;
    int brightness = 0;
    int speed = 0;
};
