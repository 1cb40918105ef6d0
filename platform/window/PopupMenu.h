#pragma once

// Popup menus: command items shown at a point of the screen and tracked until the user chooses one or
// leaves the menu.
#include "platform/base/WinTypes.h"

constexpr UINT MF_STRING = 0x00000000;
// Shown in grey; it can be pointed at but not chosen.
constexpr UINT MF_GRAYED = 0x00000001;
constexpr UINT MF_SEPARATOR = 0x00000800;

constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreatePopupMenu();
// A string item with its command id, or a separator; FALSE for a menu that does not exist. An '&' in the text
// underlines the character after it ("&&" shows one '&').
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
BOOL DestroyMenu(HMENU menu);
// Shows the menu with its top-left corner at the screen point, kept on the point's monitor, and runs
// until an item is clicked or chosen with the keys, or the menu is left (a press outside it, Escape,
// the activation going elsewhere, the owner gone). The chosen id goes to the owner as a posted
// WM_COMMAND; with TPM_RETURNCMD it is returned instead (0 when none was chosen). With TPM_RIGHTBUTTON
// the right button chooses as well.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
