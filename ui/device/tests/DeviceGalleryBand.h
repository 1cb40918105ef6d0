/*
 * Two helpers fill a dialog with device widgets for a picture of the whole set. AddDeviceBand is
 * the entry: it registers the font, lays out the title, gauges and state texts from top to bottom,
 * and calls AddDeviceList once for each of the two lists. The controls are created with new and
 * handed to dialog.manager, and their pictures are set afterwards.
 */
#pragma once

// The gallery's band for the device widgets, drawn with the program's skins, inside
// (800, 600) - (1200, 900): the battery gauge in its states, the connection state text, and the
// device list with one and with three connected models.
#include "ui/controls/MText.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/PaintManagerTestSupport.h"
#include "ui/device/BatteryCtrl.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/CDeviceState.h"

#include <filesystem>

namespace devicegallery {

// The value of models must lie between 0 and 3, since names and pictures hold three entries.
inline DUI::CDeviceList* AddDeviceList(
    coretest::TestDialog& dialog, UINT id, CRect rect, int models, const std::filesystem::path& skins)
{
    auto* list = new DUI::CDeviceList(&dialog, id, rect, 1, 1);
    dialog.manager.AddControl(1, list);
    list->SetBatteryBkg(L"icon/icon_battery_bkg.png");
    list->SetBatteryIcon(L"icon/icon_batteryvalue.png", L"icon/icon_charge.png");
    list->SetDevModeImage(L"device_mode.png");
    const wchar_t* names[] = { L"VX1", L"VX2", L"VX1 Receiver" };
    const wchar_t* pictures[] = { L"device/vx1_card.png", L"device/vx2_card.png", L"device/vx1_card.png" };
    for (int i = 0; i < models; ++i) {
        const int key = 1 + i;
        list->AddDevice(names[i], key, CString((skins / pictures[i]).wstring().c_str()));
        // Connection kinds alternate: models 0 and 2 are set through which 0, model 1 through
        // which 1.
        list->SetDeviceState(key, i % 2, 1);
        // The levels come out as 90, 60 and 30, and the first model alone has charge state 1.
        list->SetDeviceBattery(key, i == 0 ? 1 : 0, 90 - 30 * i);
    }
    // Called for its effect, not its result: it rebuilds the online models from the states set
    // above, and SetSelectDevice looks its key up among them.
    list->GetOnlineDevCount();
    list->SetSelectDevice(1);
    return list;
}

inline void AddDeviceBand(coretest::TestDialog& dialog, const std::filesystem::path& skins)
{
    // The cards' face, as the program's font settings give it.
    dialog.manager.AddTempFont(L"\u9ED1\u4F53", L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
    auto* title = new DUI::MText(&dialog, 800, CRect(820, 606, 1180, 624), L"Device widgets", 1);
    title->SetAlignment(0, 4);
    dialog.manager.AddControl(0, title);

    struct Gauge {
        int level;
        int chargeState;
    };
    const Gauge gauges[] = { { 100, 0 }, { 60, 0 }, { 20, 0 }, { -1, 0 }, { 50, 1 } };
    int x = 820;
    for (const Gauge& gauge : gauges) {
        // Gauges are 56 wide and start 72 apart, which leaves gaps of 16; the fifth spans 1108 to
        // 1164 and stays inside the band.
        auto* battery = new DUI::BatteryCtrl(&dialog, 810, CRect(x, 630, x + 56, 654), 1, 1);
        dialog.manager.AddControl(1, battery);
        battery->SetImage(L"icon/icon_battery_bkg.png", 1);
        battery->SetBatteryIcon(L"icon/icon_batteryvalue.png", L"icon/icon_charge.png");
        battery->SetBatteryInfo(gauge.level, gauge.chargeState);
        x += 72;
    }

    const wchar_t* states[] = { L"No device", L"Wired", L"Wireless" };
    // Boxes are 110 wide at a step of 120: 820-930, 940-1050 and 1060-1170.
    for (int i = 0; i < 3; ++i) {
        auto* state
            = new DUI::CDeviceState(&dialog, 820, CRect(820 + i * 120, 662, 930 + i * 120, 690), states[i], 1, 1);
        dialog.manager.AddControl(0, state);
        state->SetImage(L"img_area.png", 4);
        state->SetFont(DUI::Manager::GetFontName().GetString(), 14, Gdiplus::FontStyleRegular);
    }

    AddDeviceList(dialog, 830, CRect(810, 700, 995, 895), 1, skins);
    AddDeviceList(dialog, 831, CRect(1000, 700, 1195, 895), 3, skins);
}

}
