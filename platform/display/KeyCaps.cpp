/*
 * Finds the text for a key's cap by looking up its first symbol in an xkb keymap, and compiles
 * such keymaps from a layout name.
 */
#include "platform/display/KeyCaps.h"

#include <xkbcommon/xkbcommon.h>

namespace platform {

namespace {

    // Evdev codes start at 8 in X and xkb key codes.
    constexpr unsigned EvdevOffset = 8;
    constexpr char32_t FirstPrintable = 0x20;
    constexpr char32_t Delete = 0x7F;

}

// Gives an empty string without a keymap, for a key without symbols and for one without a
// printable character. On a US layout evdev code 30 becomes xkb code 38, whose symbol a gives "A".
std::wstring KeyCapText(xkb_keymap* keymap, unsigned layout, unsigned evdev)
{
    if (!keymap)
        return {};
    const xkb_keysym_t* symbols = nullptr;
    int count = xkb_keymap_key_get_syms_by_level(keymap, evdev + EvdevOffset, layout, 0, &symbols);
    if (count < 1)
        return {};
    // A symbol with no character converts to 0, which the test for control characters also turns
    // away.
    char32_t character = xkb_keysym_to_utf32(xkb_keysym_to_upper(symbols[0]));
    if (character < FirstPrintable || character == Delete)
        return {};
    return std::wstring(1, static_cast<wchar_t>(character));
}

xkb_keymap* CompileLayoutKeymap(const std::string& layout)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    xkb_rule_names names {};
    names.rules = "evdev";
    names.model = "pc105";
    names.layout = layout.c_str();
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // The keymap keeps its own reference to the context.
    xkb_context_unref(context);
    return keymap;
}

}
