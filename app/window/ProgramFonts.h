#pragma once

// Puts the program's font configuration ("font/fonts.conf" beside the program, with its font files) on top
// of the user's, so that the families the windows ask for by name find a face. False when it cannot be read.
bool LoadProgramFonts();
