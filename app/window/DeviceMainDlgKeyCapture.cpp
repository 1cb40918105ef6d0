#include "app/window/DeviceMainDlg.h"

#include "ui/core/MControlFont.h"

namespace {

// Shift, Ctrl and Alt, of either side or of none: a key combination takes them as modifiers, not as its key.
bool IsModifier(int vk)
{
    return (vk >= static_cast<int>(VK_LSHIFT) && vk <= static_cast<int>(VK_RMENU))
        || (vk >= static_cast<int>(VK_SHIFT) && vk <= static_cast<int>(VK_MENU));
}

}

void DeviceMainDlg::StartKeyCapture(int mode)
{
    m_capture_vk = 0;
    m_capture_text.Empty();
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
    DUI::MControlFont* edit = nullptr;
    switch (m_capture_mode) {
    case kCaptureMacroRecording:
        RecordMacroEvent(event);
        return 1;
    case kCaptureKeyCombination:
        if (IsModifier(event.vk))
            return 0;
        edit = m_capture_edit;
        break;
    case kCaptureEventKey:
        edit = m_event_key_edit;
        break;
    default:
        return 1;
    }
    m_capture_vk = event.vk;
    m_capture_text = event.name;
    if (edit)
        edit->SetControlTitle(event.name);
    return 1;
}
