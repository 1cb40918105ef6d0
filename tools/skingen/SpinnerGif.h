#pragma once

// The waiting animation: a ring of dots whose brightest dot walks round, written as a looping GIF.
#include "tools/skingen/SkinDescription.h"

#include <string>

bool WriteSpinnerGif(
    const SkinDescription& skin, const ImageSpec& image, const std::string& fileName, std::string& error);
