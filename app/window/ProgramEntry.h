#pragma once

#include "platform/base/WinTypes.h"

// The program: 0 when another instance of the device name runs (its window is brought back), 1 when the
// main window's modal loop has ended.
int wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
