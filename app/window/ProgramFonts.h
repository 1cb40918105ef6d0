#pragma once

// Puts the program's font configuration ("font/fonts.conf" beside the program) on top of the user's and adds the
// font files laid beside it, so that the families the windows ask for by name find a face. A file that cannot be
// taken (a FIFO, a device, a file too large, no font) is named on standard error and left out; false when one was.
#include "platform/base/CString.h"

bool LoadProgramFonts();
// The same for another folder of fonts (ending in '/').
bool LoadProgramFonts(const CString& folder);
