#pragma once

// The character on a key's cap in an xkb keymap: the symbol of the key's first level in one of the
// keymap's layouts, in upper case. The displays share it; they differ in where their keymap comes from.
#include <string>

struct xkb_keymap;

namespace platform {

std::wstring KeyCapText(xkb_keymap* keymap, unsigned layout, unsigned evdev);
// The keymap of a pc105 keyboard with the named layout under the evdev rules, from the system's
// keyboard data; null when it does not compile. The caller releases it with xkb_keymap_unref.
xkb_keymap* CompileLayoutKeymap(const std::string& layout);

}
