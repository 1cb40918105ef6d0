#include "app/res/tests/SkinTable.h"

namespace {

// A strip drawn as a nine-slice with one corner size needs both corners and a middle pixel.
SkinImageNeed NineSlice(const char* name, int frames, int corner)
{
    return { name, frames, 2 * corner + 1, 2 * corner + 1 };
}

// The same with four margins: left, top, right, bottom.
SkinImageNeed Margins(const char* name, int left, int top, int right, int bottom)
{
    return { name, 1, left + right + 1, top + bottom + 1 };
}

}

const std::vector<SkinImageNeed>& SkinImageTable()
{
    static const std::vector<SkinImageNeed> table {
        // Backgrounds and panels, drawn as nine-slices; an image two windows draw differently is listed twice.
        NineSlice("main_bkg.png", 1, 6),
        NineSlice("img_area_caption.png", 1, 10),
        Margins("img_area_bkg.png", 10, 50, 260, 10),
        NineSlice("img_settings_bkg.png", 1, 30),
        NineSlice("img_area_content.png", 1, 16),
        NineSlice("img_area2.png", 1, 30),
        NineSlice("img_area3.png", 1, 10),
        NineSlice("img_tab_bkg.png", 1, 12),
        NineSlice("img_eventcaption.png", 1, 10),
        NineSlice("img_combobox_bkg.png", 1, 4),
        { "area_device.png", 1, 1, 1 },
        NineSlice("bk_prompt.png", 1, 30),
        { "img_upgrade_bkg.png", 1, 391, 172 },
        NineSlice("img_tip_bk.png", 1, 6),
        { "img_area.png", 4, 1, 1 },
        // Buttons: normal, hover, pressed, disabled.
        NineSlice("img_button.png", 4, 8),
        { "img_button2.png", 4, 17, 17 },
        { "sysbtn_close.png", 4, 30, 30 },
        { "sysbtn_min.png", 4, 30, 30 },
        { "sysbtn_maximize.png", 4, 30, 30 },
        { "sysbtn_restore.png", 4, 30, 30 },
        { "sysbtn_setting.png", 4, 30, 30 },
        { "img_sys_close.png", 4, 19, 19 },
        { "btn_close.png", 4, 16, 16 },
        { "btn_reset.png", 4, 16, 16 },
        { "img_help.png", 4, 16, 16 },
        { "btn_more.png", 4, 16, 16 },
        { "img_return.png", 4, 80, 50 },
        NineSlice("img_recorditem_up.png", 4, 8),
        NineSlice("img_recorditem_down.png", 4, 8),
        { "img_btn_addvalue.png", 4, 8, 8 },
        { "img_btn_subtract.png", 4, 8, 8 },
        { "img_btn_value_up.png", 4, 8, 8 },
        { "img_btn_value_down.png", 4, 8, 8 },
        { "img_spin_up.png", 4, 8, 8 },
        { "img_spin_down.png", 4, 8, 8 },
        // Fields, check marks (four states unchecked, then checked), rows and labels.
        { "img_edit.png", 4, 9, 9 },
        { "img_combobox.png", 4, 9, 9 },
        { "btn_checkbox.png", 8, 12, 12 },
        { "btn_radiobox.png", 8, 12, 12 },
        { "img_list_bkg.png", 2, 2, 2 },
        NineSlice("img_key_bkg.png", 2, 6),
        { "img_tabitem_bkg.png", 4, 190, 60 },
        // Thumbs and scroll bars.
        { "img_slider_bar.png", 4, 8, 8 },
        { "img_palette_thumb.png", 4, 8, 8 },
        { "img_dpi_bar.png", 1, 16, 13 },
        { "img_scroll_v.png", 1, 12, 72 },
        { "img_scroll_h.png", 1, 22, 20 },
        // Symbols: the tab icons have four states; the event icons a plain and a lit frame per kind.
        { "icon/tab_home.png", 4, 16, 16 },
        { "icon/tab_key.png", 4, 16, 16 },
        { "icon/tab_dpi.png", 4, 16, 16 },
        { "icon/tab_macro.png", 4, 16, 16 },
        { "icon/tab_light.png", 4, 16, 16 },
        { "icon/tab_set.png", 4, 16, 16 },
        { "icon/icon_list.png", 8, 8, 8 },
        { "icon/icon_rec.png", 1, 8, 8 },
        { "icon/icon_stop_rec.png", 1, 8, 8 },
        { "icon/icon_arrow_up.png", 1, 8, 8 },
        { "icon/icon_windows.png", 1, 16, 16 },
        { "icon/icon_charge.png", 1, 4, 4 },
        // The outline holds three segments of the segment image at (4 + k * (segment + 2), 4).
        { "icon/icon_battery_bkg.png", 1, 30, 14 },
        { "icon/icon_batteryvalue.png", 1, 9, 4 },
        { "device_mode.png", 3, 20, 20 },
        { "img_tip_arrow_top.png", 1, 4, 4 },
        { "img_tip_arrow_left.png", 1, 4, 4 },
        { "img_tip_arrow_right.png", 1, 4, 4 },
        // Logos and the waiting animation (a 100 x 100 picture inside the wait window).
        { "logo/logo.png", 1, 20, 20 },
        { "logo.png", 1, 20, 20 },
        { "logo/logo_loading.png", 1, 20, 20 },
        { "loading.gif", 1, 100, 100 },
        { "loading/loading.gif", 1, 100, 100 },
        // The models' pictures named by the configuration and model files.
        { "device/vx1.png", 1, 100, 100 },
        { "device/vx1_card.png", 1, 100, 100 },
        { "device/vx2.png", 1, 100, 100 },
        { "device/vx2_card.png", 1, 100, 100 },
        { "Vextor.ico", 1, 16, 16 },
    };
    return table;
}

const std::vector<const char*>& SkinNamesAsWritten()
{
    static const std::vector<const char*> names {
        "icon\\tab_home.png",
        "icon\\icon_list.png",
        "icon//icon_windows.png",
        "logo\\logo_loading.png",
        "loading\\loading.gif",
    };
    return names;
}
