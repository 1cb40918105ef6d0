/*
 * Keeps the home page and the frame around it in step with the connected mice. ShowRecords takes a
 * whole scan, fills the device list and returns the model to use; ShowHome and ShowDevicePages
 * then switch the visible controls for that model. ShowLink and ShowBattery apply single changes
 * in between. The current model, its connection and the two reasons for having no mouse are kept
 * as members, and the text functions read them, so they must be set before a text is shown.
 */
#include "app/window/HomePageView.h"

#include "app/device/protocol/MouseProtocol.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/window/DeviceRuleCommand.h"
#include "app/window/FrameControlIds.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/core/MControlFont.h"
#include "ui/core/MPaintedWindow.h"
#include "ui/device/BatteryCtrl.h"
#include "ui/device/CDeviceList.h"

#include <algorithm>

namespace {

using namespace FrameControlId;

constexpr int kNoDeviceTextId = 50;
constexpr int kNoMouseMessageId = 56;
constexpr int kMouseNotLinkedMessageId = 59;
constexpr int kMouseNotPermittedMessageId = 60;
constexpr int kWiredTextId = 51;
constexpr int kReceiverTextId = 52;
constexpr int kHomeTabIndex = 0;
constexpr int kKeyTabIndex = 1;

// The stored type when one of its interfaces is open, else the first model present.
int ChooseDeviceType(int storedType, const std::vector<DeviceRecord>& records)
{
    // 0 stands for no model. With 3 stored and records of types 2 and 5, the result is 2; a later
    // record of type 3 would still win.
    int first = 0;
    for (const DeviceRecord& record : records) {
        if (record.deviceType <= 0)
            continue;
        if (record.deviceType == storedType)
            return storedType;
        if (!first)
            first = record.deviceType;
    }
    return first;
}

}

HomePageView::HomePageView(DUI::MPaintedWindow& window)
    : m_window(window)
{
}

bool HomePageView::IsLinked(const DeviceRecord& record)
{
    // An open wired interface is proof enough of a mouse. A receiver can be open with no mouse
    // behind it, so its link byte must be nonzero as well.
    if (record.state != kRecordOnline)
        return false;
    return record.connection == kConnectionWired || record.info[DeviceInfoLayout::kLinkState] != 0;
}

int HomePageView::ConnectionOf(const std::vector<DeviceRecord>& records, int deviceType)
{
    int connection = kNoConnection;
    for (const DeviceRecord& record : records) {
        if (deviceType <= 0 || record.deviceType != deviceType || !IsLinked(record))
            continue;
        // A cable wins over a receiver whatever the order of the records, so it ends the search,
        // while a receiver is only remembered in case a wired record follows.
        if (record.connection == kConnectionWired)
            return kConnectionWired;
        connection = kConnectionReceiver;
    }
    return connection;
}

int HomePageView::ShowRecords(const std::vector<DeviceRecord>& records, int storedType, bool accessDenied)
{
    // Both reasons are stored before the list is looked up, so that the no-device text is right
    // even when the early return below is taken.
    m_accessDenied = accessDenied;
    m_receiverWithoutMouse = std::any_of(records.begin(), records.end(),
        [](const DeviceRecord& record) { return record.connection == kConnectionReceiver && !IsLinked(record); });
    DUI::CDeviceList* list = FindDeviceList();
    if (!list)
        return ChooseDeviceType(storedType, records);
    // The records name only what is present. Without this reset, a mouse unplugged since the last
    // scan would stay online in the list.
    list->SetAllDeviceState(0);
    for (const DeviceRecord& record : records) {
        if (record.deviceType <= 0)
            continue;
        list->SetDeviceState(record.deviceType, record.connection, IsLinked(record) ? 1 : 0);
        // The battery is taken from the info bytes of linked records only; the version below comes
        // from the record itself and is set for unlinked ones too.
        if (IsLinked(record)) {
            const DeviceInfoSummary info = MouseProtocol::DecodeDeviceInfo(record.info);
            list->SetDeviceBattery(record.deviceType, info.charging, info.battery);
        }
        list->SetDeviceVersion(record.deviceType, static_cast<int>(record.release));
    }
    // With nothing online there is no selection to rely on, so the model is chosen from the
    // records instead.
    if (list->GetOnlineDevCount() == 0)
        return ChooseDeviceType(storedType, records);
    list->SetSelectDevice(storedType);
    // The list has the last word: callers get the model it has selected, which they should use in
    // place of the stored type.
    return list->GetSelectDevice();
}

void HomePageView::ShowHome(int deviceType, int connection)
{
    // ShowStateText reads the connection, so both members are set before it runs.
    m_deviceType = deviceType;
    m_connection = connection;
    ShowStateText();
    if (auto* tabs = dynamic_cast<DUI::MTabCtrl*>(FindControl(TabStrip)))
        tabs->SetSelectItem(kHomeTabIndex);
    Show({ TabBackground, TabStrip, MousePicture, BatteryGauge, DeviceState, ProfileButton, ResetButton }, 0);
    Show({ HomePage }, 1);
    DUI::CDeviceList* list = FindDeviceList();
    // The list's own count decides, so the home page still shows the list when another model is
    // online. The given connection stands in only when there is no list.
    const bool anyOnline = list ? list->GetOnlineDevCount() > 0 : connection != kNoConnection;
    Show({ DeviceList }, anyOnline ? 1 : 0);
    ShowNoDeviceText();
    Show({ NoDevicePanel, NoDeviceText }, anyOnline ? 0 : 1);
    DUI::MControl* settings = FindControl(SoftwareSettings);
    // Going home also closes the software settings if they are open and brings back the frame
    // controls listed here.
    if (settings && settings->IsVisible()) {
        settings->SetVisible(0);
        Show({ SettingsButton, MaximizeButton, StatusText }, 1);
    }
}

void HomePageView::ShowDevicePages(int deviceType, int connection)
{
    // As in ShowHome, the members come first because the state text depends on them.
    m_deviceType = deviceType;
    m_connection = connection;
    ShowStateText();
    Show({ TabBackground, TabStrip }, 1);
    if (auto* tabs = dynamic_cast<DUI::MTabCtrl*>(FindControl(TabStrip)))
        tabs->SetSelectItem(kKeyTabIndex);
    Show({ MousePicture, TabBackground, DeviceState, ProfileButton, ResetButton }, 1);
}

void HomePageView::ShowLink(const LinkChange& change)
{
    if (DUI::CDeviceList* list = FindDeviceList()) {
        if (change.linked)
            list->SetDeviceState(change.deviceType, change.connection == kConnectionReceiver ? 1 : 0, 1);
        else
            list->SetDeviceState(change.deviceType, kConnectionReceiver, 0);
    }
    m_receiverWithoutMouse = !change.linked;
    // Changes of other models touch the list but not the current connection. For the current one,
    // a lost link clears only a receiver connection: a mouse that is also on its cable stays
    // wired.
    if (change.deviceType == m_deviceType) {
        if (change.linked)
            m_connection = change.connection;
        else if (m_connection == kConnectionReceiver)
            m_connection = kNoConnection;
    }
    // A level of 0 is not shown, so the last known battery value stays.
    if (change.battery != 0)
        ShowBattery(change.deviceType, change.battery, change.charging);
    // A dropped link leaves the pages of the model as an unplug does; a link that comes back brings the
    // list back only where the no-device message stood.
    if (!change.linked || NoDeviceShown())
        ShowHome(m_deviceType, m_connection);
    else
        ShowStateText();
}

void HomePageView::ShowBattery(int deviceType, int level, int charging)
{
    // The two controls take their arguments in opposite order: the list wants charging before
    // level, the gauge level before charging.
    if (DUI::CDeviceList* list = FindDeviceList())
        list->SetDeviceBattery(deviceType, charging, level);
    // The list holds a battery value per model, but the single gauge belongs to the current model,
    // so values of others stop here.
    if (deviceType != m_deviceType)
        return;
    if (DUI::BatteryCtrl* gauge = FindBatteryGauge())
        gauge->SetBatteryInfo(level, charging);
}

DUI::MControl* HomePageView::FindControl(unsigned id) { return m_window.GetControl(id); }

DUI::CDeviceList* HomePageView::FindDeviceList()
{
    // The cast gives null both for a missing control and for one of another type, so callers need
    // a single test.
    return dynamic_cast<DUI::CDeviceList*>(FindControl(FrameControlId::DeviceList));
}

DUI::BatteryCtrl* HomePageView::FindBatteryGauge()
{
    return dynamic_cast<DUI::BatteryCtrl*>(FindControl(FrameControlId::BatteryGauge));
}

void HomePageView::Show(std::initializer_list<unsigned> ids, int visible)
{
    for (unsigned id : ids) {
        // Ids without a control are skipped, so a layout that lacks some of them still works.
        if (DUI::MControl* control = FindControl(id))
            control->SetVisible(visible);
    }
}

void HomePageView::ShowStateText()
{
    auto* text = dynamic_cast<DUI::MControlFont*>(FindControl(DeviceState));
    if (!text)
        return;
    // The default covers kNoConnection and whatever else is neither wired nor receiver.
    int textId = kNoDeviceTextId;
    if (m_connection == kConnectionWired)
        textId = kWiredTextId;
    else if (m_connection == kConnectionReceiver)
        textId = kReceiverTextId;
    text->SetTitle(GetLanguageString(L"LAN", textId));
}

void HomePageView::ShowNoDeviceText()
{
    auto* text = dynamic_cast<DUI::MControlFont*>(FindControl(NoDeviceText));
    if (!text)
        return;
    // Missing permission outranks the other two messages, since the mouse cannot be used before
    // the rule is installed. The command for that goes on its own line and expects the rule file
    // in the program's folder.
    if (m_accessDenied)
        text->SetTitle(GetLanguageString(L"LAN", kMouseNotPermittedMessageId) + L"\n"
            + DeviceRuleCommand(GetExeFolder() + kDeviceRuleFileName));
    else
        text->SetTitle(
            GetLanguageString(L"LAN", m_receiverWithoutMouse ? kMouseNotLinkedMessageId : kNoMouseMessageId));
}

bool HomePageView::NoDeviceShown()
{
    // The visibility of the message serves as the state itself, with no separate flag. Without the
    // control the answer is false, and ShowLink then only renews the state text when a link comes
    // back.
    DUI::MControl* message = FindControl(NoDeviceText);
    return message && message->IsVisible();
}
