#pragma once

// The function category of a key assignment (macro_type of a key row).
enum KeyFunctionType : int {
    kMouseFunction = 1,
    kKeyCombination = 2,
    kMultimediaFunction = 3,
    kMacroFunction = 4,
    kDpiFunction = 5,
    kSpecialFunction = 6,
    kFireKey = 7,
    kSystemShortcut = 8,
    kDisabledKey = 9,
};
