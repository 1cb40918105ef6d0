/*
 * Gathers the window's controls in one plain base class, so that the builders, layouts, language
 * switch and handlers of DeviceMainDlg, which inherits it, can reach a control through a typed
 * member instead of a lookup by id. The number noted after a member is a control id, and the
 * groups roughly follow the pages. The pointers own nothing: when the struct ends, no control is
 * freed, and a control destroyed earlier leaves its pointer as it was.
 */
#pragma once

// The main window's pointers to its controls. Each builder stores the controls it creates here and
// nothing else writes them; a pointer whose control is not built stays null and its users skip it.
#include <array>

namespace DUI {
// Naming the classes is enough to hold pointers to them and keeps the control headers out of this
// one. A source file that calls a control's methods, or passes it on as a pointer to its base
// class, must include that control's own header.
class BatteryCtrl;
class CArea;
class CCheckButton;
class CColorButton;
class CDeviceList;
class CRadioButton;
class DPIControl;
class DPISlider;
class LightSlider;
class MButton2;
class MButton3;
class MComboBox2;
class MComboBox;
class MControl;
class MControlFont;
class MEdit;
class MPalette;
class MTabCtrl;
class MacroList;
class MouseCtrl;
class MouseKeyCtrl;
class NumberEdit;
class ReporteCtrl;
}

// As the last of DeviceMainDlg's bases, it is constructed after MDialog and ends before it.
// Nothing that runs inside MDialog's constructor or destructor may therefore use these pointers.
struct DeviceMainDef {
    // This first group mixes controls of several pages, so the members are not in id order: the
    // slider 114 stands here while its neighbours 113 and 115 are in the DPI block. Look through
    // the whole struct before adding a member for an id.
    DUI::MControlFont* m_version_text = nullptr; // 36
    DUI::MControlFont* m_device_state_text = nullptr; // 44
    DUI::MControlFont* m_profile_button = nullptr; // 45
    DUI::DPISlider* m_dpi_slider = nullptr; // 114
    DUI::MControlFont* m_fw_version_text = nullptr; // 240
    DUI::MControlFont* m_fw_update_text = nullptr; // 243
    DUI::MControlFont* m_settings_version_text = nullptr; // 271
    DUI::MControlFont* m_sw_update_text = nullptr; // 272
    // The two lists of the macros: the macro page's list and the key page's macro choice.
    DUI::MacroList* m_macro_list = nullptr; // 153
    // Its id lies among the function combos 70 to 80, but its class is MComboBox where the other
    // five are MComboBox2. RefreshMacroPage refills it together with the macro list, so both offer
    // the same macros.
    DUI::MComboBox* m_macro_combo = nullptr; // 74

    // The frame, the home page and the device settings page.
    DUI::MControlFont* m_background = nullptr; // 30
    DUI::MControlFont* m_mouse_picture = nullptr; // 31
    DUI::MControlFont* m_title_bar = nullptr; // 32
    DUI::MControlFont* m_status_bar = nullptr; // 33
    DUI::MControlFont* m_logo = nullptr; // 34
    DUI::MControlFont* m_caption_text = nullptr; // 35
    DUI::MControlFont* m_status_text = nullptr; // 37
    DUI::MControlFont* m_close_button = nullptr; // 38
    DUI::MControlFont* m_minimize_button = nullptr; // 39
    DUI::MControlFont* m_settings_button = nullptr; // 40
    DUI::MControlFont* m_maximize_button = nullptr; // 41
    DUI::BatteryCtrl* m_battery = nullptr; // 43
    DUI::MControlFont* m_reset_button = nullptr; // 46
    DUI::MControlFont* m_tab_background = nullptr; // 47
    DUI::MTabCtrl* m_tab_strip = nullptr; // 48
    // The ids 49 to 55 are the page containers, held as plain MControl. The group comments further
    // down give a page by this number, such as 53 for the light page.
    DUI::MControl* m_home_page = nullptr; // 49
    DUI::MControl* m_key_page = nullptr; // 50
    DUI::MControl* m_dpi_page = nullptr; // 51
    DUI::MControl* m_macro_page = nullptr; // 52
    DUI::MControl* m_light_page = nullptr; // 53
    DUI::MControl* m_device_settings_page = nullptr; // 54
    DUI::MControl* m_software_settings_page = nullptr; // 55
    DUI::MControlFont* m_no_device_panel = nullptr; // 57
    DUI::MControlFont* m_no_device_text = nullptr; // 58
    DUI::CDeviceList* m_device_list = nullptr; // 56

    // The key page and its two edit panels.
    DUI::MControlFont* m_key_panel = nullptr; // 59
    DUI::MControlFont* m_key_caption_band = nullptr; // 60
    DUI::MControlFont* m_key_caption = nullptr; // 61
    DUI::MControlFont* m_key_list_panel = nullptr; // 62
    DUI::MControlFont* m_key_list_caption = nullptr; // 63
    DUI::MControlFont* m_reset_keys_button = nullptr; // 64
    DUI::MouseKeyCtrl* m_key_list = nullptr; // 65
    DUI::MControlFont* m_function_panel = nullptr; // 66
    DUI::MControlFont* m_key_name_text = nullptr; // 67
    DUI::MControlFont* m_restore_key_button = nullptr; // 68
    // The function group: labels 69 to 85 (odd ids), combos 70 to 80 and buttons 82 to 86 (even ids).
    DUI::MControlFont* m_function_labels[9] {};
    // The even ids of this group have a gap at 74, which is m_macro_combo above; code that walks
    // the group by id has to take that one from there.
    DUI::MComboBox2* m_mouse_function_combo = nullptr; // 70
    DUI::MComboBox2* m_multimedia_combo = nullptr; // 72
    DUI::MComboBox2* m_shortcut_combo = nullptr; // 76
    DUI::MComboBox2* m_dpi_function_combo = nullptr; // 78
    DUI::MComboBox2* m_special_combo = nullptr; // 80
    DUI::MButton2* m_combo_key_button = nullptr; // 82
    DUI::MButton2* m_fire_key_button = nullptr; // 84
    DUI::MButton2* m_disable_key_button = nullptr; // 86
    // The callouts belong to the model's picture: PlaceMousePicture places both, so that a callout
    // keeps pointing at its key when the window's size changes.
    DUI::MouseCtrl* m_key_callouts = nullptr; // 105
    DUI::MControlFont* m_combo_panel = nullptr; // 87
    DUI::MControlFont* m_combo_close_button = nullptr; // 88
    DUI::MControlFont* m_combo_caption = nullptr; // 89
    // The index is the id less 91, so Alt, 93, is at 2. This is not the order of the HID modifier
    // bits, where bit 1 is Shift and not Win; an index must be translated before it is used as a
    // bit.
    DUI::MButton3* m_modifier_buttons[4] {}; // 91 Ctrl, 92 Win, 93 Alt, 94 Shift
    DUI::MControlFont* m_combo_save_button = nullptr; // 95
    DUI::MControlFont* m_fire_panel = nullptr; // 96
    DUI::MControlFont* m_fire_caption = nullptr; // 97
    DUI::MControlFont* m_fire_count_label = nullptr; // 98
    // The fire-key boxes are text controls and not NumberEdit: their number is the title, which
    // has to be read as text and kept within its range when the box is left.
    DUI::MControlFont* m_fire_count_edit = nullptr; // 99
    DUI::MControlFont* m_fire_interval_label = nullptr; // 100
    DUI::MControlFont* m_fire_note = nullptr; // 101
    DUI::MControlFont* m_fire_interval_edit = nullptr; // 102
    DUI::MControlFont* m_fire_save_button = nullptr; // 103
    DUI::MControlFont* m_fire_close_button = nullptr; // 104

    // The ids 189 to 191 noted here are noted again for the light page's panel, caption and title.
    // Use the member to say which control is meant, as the number alone does not.
    DUI::MControlFont* m_settings_panel = nullptr; // 189
    DUI::MControlFont* m_settings_caption = nullptr; // 190
    DUI::MControlFont* m_settings_title = nullptr; // 191
    DUI::MControl* m_settings_title_mark = nullptr; // 248
    DUI::MControlFont* m_fw_row_panel = nullptr; // 234
    DUI::MControlFont* m_app_row_panel = nullptr; // 235
    DUI::MControlFont* m_reset_row_panel = nullptr; // 236
    DUI::MControl* m_fw_row_mark = nullptr; // 234
    DUI::MControl* m_app_row_mark = nullptr; // 235
    DUI::MControl* m_reset_row_mark = nullptr; // 239
    DUI::MControlFont* m_app_version_text = nullptr; // 241
    DUI::MControlFont* m_reset_label = nullptr; // 242
    DUI::MControlFont* m_app_update_text = nullptr; // 244
    DUI::MControlFont* m_fw_update_button = nullptr; // 245
    DUI::MControlFont* m_app_update_button = nullptr; // 246
    DUI::MControlFont* m_settings_reset_button = nullptr; // 247

    // The software settings layout, inside its container 55.
    DUI::MControlFont* m_software_settings_background = nullptr; // 269
    DUI::MControlFont* m_return_button = nullptr; // 270
    DUI::MControlFont* m_sw_check_button = nullptr; // 273
    DUI::MControlFont* m_language_label = nullptr; // 274
    DUI::MComboBox* m_language_combo = nullptr; // 275
    DUI::CCheckButton* m_show_tips_check = nullptr; // 276
    DUI::MControlFont* m_start_caption = nullptr; // 277
    DUI::CCheckButton* m_autorun_check = nullptr; // 278
    DUI::CCheckButton* m_autorun_minimize_check = nullptr; // 279
    DUI::MControl* m_start_separator_down = nullptr; // 280
    DUI::MControl* m_start_separator_across = nullptr; // 281
    DUI::MControlFont* m_exit_mode_caption = nullptr; // 282
    DUI::CRadioButton* m_exit_hide_radio = nullptr; // 283
    DUI::CRadioButton* m_exit_quit_radio = nullptr; // 284
    DUI::MControlFont* m_links_caption = nullptr; // 285
    DUI::MControlFont* m_website_link = nullptr; // 286
    DUI::MControlFont* m_feedback_link = nullptr; // 287
    DUI::MControlFont* m_qa_link = nullptr; // 288

    // The key edits that a key capture fills: the key page's capture edit and the macro page's event key.
    DUI::MControlFont* m_capture_edit = nullptr; // 90
    // The capture mode tells which of the two edits a captured key is for: 10 is the key
    // combination, 12 the event key. There is one key translator, so the two captures cannot run
    // at once.
    DUI::MControlFont* m_event_key_edit = nullptr; // 184

    // The DPI and performance page (51) and its response-time row on the device settings page (54).
    DUI::MControlFont* m_dpi_panel = nullptr; // 106
    DUI::MControlFont* m_dpi_caption = nullptr; // 107
    DUI::MControlFont* m_dpi_title = nullptr; // 108
    DUI::MControlFont* m_dpi_stages_panel = nullptr; // 109
    DUI::MControlFont* m_dpi_stages_title = nullptr; // 110
    DUI::MControlFont* m_dpi_stages_help = nullptr; // 111
    DUI::MControlFont* m_dpi_restore_button = nullptr; // 112
    DUI::DPIControl* m_dpi_control = nullptr; // 113
    DUI::MControlFont* m_dpi_apply_button = nullptr; // 115
    DUI::MControlFont* m_dpi_count_label = nullptr; // 116
    DUI::MComboBox* m_dpi_count_combo = nullptr; // 117
    DUI::MControlFont* m_rate_panel = nullptr; // 118
    DUI::MControlFont* m_rate_title = nullptr; // 119
    DUI::MControlFont* m_rate_help = nullptr; // 120
    DUI::MControlFont* m_rate_restore_button = nullptr; // 121
    DUI::ReporteCtrl* m_report_rate = nullptr; // 122
    DUI::MControlFont* m_liftoff_panel = nullptr; // 123
    DUI::MControlFont* m_liftoff_title = nullptr; // 124
    DUI::MControlFont* m_liftoff_help = nullptr; // 125
    // The empty braces make the elements null. Without them the array would start with
    // indeterminate pointers, and a null test could let through a control that was never built.
    std::array<DUI::CRadioButton*, 2> m_liftoff_radios {}; // 126, 127
    DUI::MControlFont* m_sensor_panel = nullptr; // 128
    DUI::MControlFont* m_sensor_title = nullptr; // 129
    DUI::MControlFont* m_sensor_help = nullptr; // 130
    std::array<DUI::CCheckButton*, 3> m_sensor_checks {}; // 131, 132, 133
    // These three controls sit in another container than the rest of the block, so
    // LayoutResponseTime places them and not LayoutDpiPage.
    DUI::MControlFont* m_response_panel = nullptr; // 134
    DUI::MControlFont* m_response_title = nullptr; // 135
    DUI::NumberEdit* m_response_edit = nullptr; // 136
    DUI::MControlFont* m_power_panel = nullptr; // 137
    DUI::MControlFont* m_power_title = nullptr; // 138
    DUI::MControlFont* m_sleep_label = nullptr; // 139
    DUI::CCheckButton* m_wakeup_check = nullptr; // 140
    DUI::CCheckButton* m_close_light_check = nullptr; // 141
    DUI::MComboBox* m_sleep_combo = nullptr; // 142
    DUI::MControlFont* m_pointer_panel = nullptr; // 143
    DUI::MControlFont* m_pointer_title = nullptr; // 144
    DUI::MControlFont* m_pointer_icon = nullptr; // 145
    DUI::MControlFont* m_pointer_button = nullptr; // 146

    // The light page (53).
    DUI::MControlFont* m_light_panel = nullptr; // 189
    DUI::MControlFont* m_light_caption = nullptr; // 190
    DUI::MControlFont* m_light_title = nullptr; // 191
    DUI::MControlFont* m_light_mode_panel = nullptr; // 192
    DUI::MControlFont* m_light_mode_title = nullptr; // 193
    DUI::MComboBox* m_light_mode_combo = nullptr; // 194
    DUI::MControlFont* m_light_effect_panel = nullptr; // 195
    DUI::MControlFont* m_light_color_panel = nullptr; // 196
    DUI::MControlFont* m_light_effect_title = nullptr; // 197
    DUI::MControlFont* m_light_restore_button = nullptr; // 198
    DUI::MControlFont* m_brightness_caption = nullptr; // 199
    DUI::MControlFont* m_brightness_text = nullptr; // 200
    DUI::LightSlider* m_brightness_slider = nullptr; // 201
    DUI::MControlFont* m_speed_caption = nullptr; // 202
    DUI::MControlFont* m_speed_text = nullptr; // 203
    DUI::LightSlider* m_speed_slider = nullptr; // 204
    DUI::MControlFont* m_preset_caption = nullptr; // 205
    // The index is the id less 206: 213 gives 7, the last of the eight. Check an id against this
    // range before using it as an index.
    std::array<DUI::CColorButton*, 8> m_preset_colors {}; // 206 to 213
    DUI::MControlFont* m_slot_caption = nullptr; // 214
    // The caption 214 lies between the two colour rows, so this row counts from its own base: 215
    // gives 0 here, while less 206 it would be 9, past the end of the presets.
    std::array<DUI::CColorButton*, 7> m_slot_colors {}; // 215 to 221
    DUI::MControlFont* m_field_caption = nullptr; // 222
    // The palette, the preview and the three edits show one colour between them. Change it through
    // ShowLightColor, since setting one control alone leaves the others on the old colour.
    DUI::MPalette* m_light_palette = nullptr; // 223
    DUI::CArea* m_light_preview = nullptr; // 224
    std::array<DUI::MControlFont*, 3> m_rgb_labels {}; // 225 to 227
    // An edit and its label share an index, and their ids differ by 3: index 1 is the label 226
    // and the edit 229.
    std::array<DUI::MEdit*, 3> m_rgb_edits {}; // 228 to 230

    // Shows (1) or hides (0) the light page's colour choice as one group.
    void ShowLightColorSlots(int show);
};
