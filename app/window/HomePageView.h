#pragma once

// What the home page and the frame around it show for the devices: a card per linked model with its
// connection and battery, the selected model's connection text and battery gauge, and either the device
// list or the no-device message. The device refresh, the reads and the link notifications all change the
// page through this one object, so that an unplug and a dropped link look the same. Its methods touch
// widgets and run on the window's thread only; the worker reaches them through the hand-over.
#include "app/device/hid/DeviceRecord.h"

#include <vector>

namespace DUI {
class BatteryCtrl;
class CDeviceList;
class MControl;
class MPaintedWindow;
}

class HomePageView {
public:
    static constexpr int kNoConnection = -1;

    // A link report of one model, as the notification decoded it.
    struct LinkChange {
        int deviceType = 0;
        bool linked = false;
        // The selected model's connection after a link-up (cable preferred).
        int connection = kNoConnection;
        // 0: the report carries no battery.
        int battery = 0;
        int charging = 0;
    };

    explicit HomePageView(DUI::MPaintedWindow& window);

    // A record that can be talked to: a cable, or a receiver whose mouse is linked.
    static bool IsLinked(const DeviceRecord& record);
    // The connection a model is reached through among the records: cable first, else a linked receiver.
    static int ConnectionOf(const std::vector<DeviceRecord>& records, int deviceType);

    // After an enumeration: every model's card from the records; returns the model to select (the stored
    // type when it is linked, else the first linked model, else the first model present; 0 without any).
    // accessDenied: the enumeration found a supported mouse that this user may not open.
    int ShowRecords(const std::vector<DeviceRecord>& records, int storedType, bool accessDenied);
    // The home page for the selected model and its connection (kNoConnection: not reachable).
    void ShowHome(int deviceType, int connection);
    // A model was chosen in the list: its pages with the tab strip, on the key tab.
    void ShowDevicePages(int deviceType, int connection);
    void ShowLink(const LinkChange& change);
    // The battery of a model as read from it; the gauge shows the selected model's only.
    void ShowBattery(int deviceType, int level, int charging);

    int Connection() const { return m_connection; }
    // The selected model's connection in words, also again after a language switch.
    void ShowStateText();
    // Why no mouse is listed: none is plugged in, or a receiver is but its mouse is not linked, or one is but
    // this user may not open it (with the command that allows it).
    void ShowNoDeviceText();
    // The no-device message names the command that allows the mouse, which needs a larger box.
    bool TellsAccessDenied() const { return m_accessDenied; }

private:
    DUI::MControl* FindControl(unsigned id);
    DUI::CDeviceList* FindDeviceList();
    DUI::BatteryCtrl* FindBatteryGauge();
    void Show(std::initializer_list<unsigned> ids, int visible);
    bool NoDeviceShown();

    DUI::MPaintedWindow& m_window;
    int m_deviceType = 0;
    int m_connection = kNoConnection;
    bool m_receiverWithoutMouse = false;
    bool m_accessDenied = false;
};
