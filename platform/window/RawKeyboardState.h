#pragma once

// The process's raw keyboard registration and what it delivered, kept by the window manager.
#include "platform/window/RawInput.h"

#include <deque>
#include <utility>

namespace platform::window {

struct RawKeyboardState {
    // Records older than this many later inputs are gone; a handler reads its own long before.
    static constexpr size_t KeptInputs = 64;

    bool registered = false;
    HWND target = nullptr; // null: the foreground window
    BYTE keys[256] {}; // the keyboard as the raw transitions report it, for GetAsyncKeyState
    std::deque<std::pair<UINT_PTR, RAWINPUT>> kept;
    UINT_PTR lastHandle = 0;

    HRAWINPUT Keep(const RAWINPUT& input);
    const RAWINPUT* Find(HRAWINPUT handle) const;
};

}
