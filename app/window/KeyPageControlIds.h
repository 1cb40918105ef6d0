#pragma once

// The ids of the key page's controls that report to the main window.
#include "platform/base/WinTypes.h"

namespace KeyPageId {

constexpr UINT ResetKeysButton = 64;
constexpr UINT KeyList = 65;
constexpr UINT RestoreKeyButton = 68;
constexpr UINT MouseFunctionCombo = 70;
constexpr UINT MultimediaCombo = 72;
constexpr UINT MacroCombo = 74;
constexpr UINT ShortcutCombo = 76;
constexpr UINT DpiFunctionCombo = 78;
constexpr UINT SpecialCombo = 80;
constexpr UINT ComboKeyButton = 82;
constexpr UINT FireKeyButton = 84;
constexpr UINT DisableKeyButton = 86;
constexpr UINT ComboCloseButton = 88;
constexpr UINT CaptureEdit = 90;
constexpr UINT FirstModifierButton = 91;
constexpr UINT LastModifierButton = 94;
constexpr UINT ComboSaveButton = 95;
constexpr UINT FireCountEdit = 99;
constexpr UINT FireIntervalEdit = 102;
constexpr UINT FireSaveButton = 103;
constexpr UINT FireCloseButton = 104;
constexpr UINT KeyCallouts = 105;

// The text of a key that does nothing, and the value of a mouse function key that makes a left click.
constexpr int DisabledText = 139;
constexpr int LeftClickValue = 1;

}
