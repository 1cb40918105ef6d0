#pragma once

// The skin images the windows load, with what their drawing needs of each: the number of frames in the
// strip and the least frame size (a nine-slice needs twice its corner plus one pixel, a fixed-size
// element its own size).
#include <vector>

struct SkinImageNeed {
    const char* name;
    int frames;
    int minFrameWidth;
    int minHeight;
};

const std::vector<SkinImageNeed>& SkinImageTable();
// Names as the windows pass them, with '\' or "//" between folders.
const std::vector<const char*>& SkinNamesAsWritten();
