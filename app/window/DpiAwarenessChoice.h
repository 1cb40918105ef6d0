#pragma once

#include <optional>

// Whether the program makes itself DPI aware, from the primary screen's size and, on a 1920 x 1080 screen
// only, the effective DPI of the monitor at its top-left corner (none when that cannot be asked).
bool ChooseDpiAwareness(int screenWidth, int screenHeight, std::optional<int> monitorDpi);
// Asks the system and applies the choice; a failed DPI query is reported on standard error.
void ApplyDpiAwareness();
