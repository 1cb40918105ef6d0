#include "app/window/DeviceMainDlg.h"

#include "app/device/protocol/KeyCodes.h"
#include "ui/core/MControlFont.h"

namespace {

// Shift, Ctrl and Alt, of either side or of none: a key combination takes them as modifiers, not as its key.
bool IsModifier(int vk)
{
    return (vk >= static_cast<int>(VK_LSHIFT) && vk <= static_cast<int>(VK_RMENU))
        || (vk >= static_cast<int>(VK_SHIFT) && vk <= static_cast<int>(VK_MENU));
}

// The modifier bits of a combination (Ctrl 1, Shift 2, Alt 4, Win 8) of the keys' HID modifier bits: either side.
int CombinationBits(int hidModifiers) { return (hidModifiers | hidModifiers >> 4) & 0x0F; }

}

void DeviceMainDlg::StartKeyCapture(int mode)
{
    m_capture_vk = 0;
    m_capture_text.Empty();
    m_capture_held_modifiers = 0;
    m_capture_mode = mode;
    m_key_translator.reset();
    m_key_translator = std::make_unique<RawKeyTranslator>(GetSafeHwnd());
}

void DeviceMainDlg::EndKeyCapture() { m_key_translator.reset(); }

int DeviceMainDlg::OnRawInput(HRAWINPUT input)
{
    if (!m_key_translator)
        return 1;
    RawKeyEvent event;
    m_key_translator->TranslateRawKey(input, event);
    if (event.name.IsEmpty() || event.kind != RawKeyTranslator::kKeyboard)
        return 1;
    switch (m_capture_mode) {
    case kCaptureMacroRecording:
        RecordMacroEvent(event);
        return 1;
    case kCaptureKeyCombination:
        return OnCombinationKey(event);
    case kCaptureEventKey:
        m_capture_vk = event.vk;
        m_capture_text = event.name;
        if (m_event_key_edit)
            m_event_key_edit->SetControlTitle(event.name);
        return 1;
    default:
        return 1;
    }
}

// The modifiers held are followed from the keys' own transitions, in their order: the keyboard's state when the
// input is handled may already be a later one.
int DeviceMainDlg::OnCombinationKey(const RawKeyEvent& event)
{
    if (IsMacroModifierKey(event.vk)) {
        const int bit = ModifierToHidBit(event.vk);
        m_capture_held_modifiers = event.up ? m_capture_held_modifiers & ~bit : m_capture_held_modifiers | bit;
    }
    if (IsModifier(event.vk))
        return 0;
    m_capture_vk = event.vk;
    m_capture_text = event.name;
    // The modifiers held as the key goes down count as if their buttons were pressed; a Windows key taken as the
    // key is not its own modifier.
    if (!event.up) {
        const int own = IsMacroModifierKey(event.vk) ? ModifierToHidBit(event.vk) : 0;
        TakeTypedModifiers(CombinationBits(m_capture_held_modifiers & ~own));
    }
    ShowKeyCombination();
    return 1;
}
