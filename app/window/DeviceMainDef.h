#pragma once

// The main window's pointers to its controls. Each builder stores the controls it creates here and
// nothing else writes them; a pointer whose control is not built stays null and its users skip it.
namespace DUI {
class DPISlider;
class MControlFont;
}

struct DeviceMainDef {
    DUI::MControlFont* m_version_text = nullptr; // 36
    DUI::MControlFont* m_device_state_text = nullptr; // 44
    DUI::MControlFont* m_profile_button = nullptr; // 45
    DUI::DPISlider* m_dpi_slider = nullptr;
    DUI::MControlFont* m_fw_version_text = nullptr; // 240
    DUI::MControlFont* m_fw_update_text = nullptr; // 243
    DUI::MControlFont* m_settings_version_text = nullptr; // 271
};
