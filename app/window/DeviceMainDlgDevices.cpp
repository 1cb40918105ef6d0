#include "app/window/DeviceMainDlg.h"

#include "app/config/ModelDefinition.h"
#include "app/device/hid/DeviceRecord.h"
#include "app/device/hid/HidDeviceManager.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/ModelDefaultsWriter.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/window/FileProblemReport.h"
#include "app/window/FrameControlIds.h"
#include "platform/shell/Dbt.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/core/MControlFont.h"
#include "ui/device/CDeviceList.h"

namespace {

constexpr int kNoDeviceTextId = 50;
constexpr int kWiredTextId = 51;
constexpr int kReceiverTextId = 52;

// The model the device list selects for the stored type: that type when one of its interfaces is open,
// else the first open model.
int ChooseDeviceType(int storedType, const std::vector<DeviceRecord>& records)
{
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

void DeviceMainDlg::RegisterDeviceNotify()
{
    DEV_BROADCAST_DEVICEINTERFACE_W filter {};
    filter.dbcc_size = 32;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = GUID_DEVINTERFACE_HID;
    RegisterDeviceNotificationW(GetSafeHwnd(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void DeviceMainDlg::RefreshDevices()
{
    const int storedType = ReadDeviceType();
    m_hid.ClearCurrentHandle();
    m_hid.CloseAll();
    m_hid.EnumerateDevice();
    m_hid.SetOpenFlag(1);
    m_hid.SetCurrentDeviceType(storedType);
    const std::vector<DeviceRecord> records = m_hid.GetRecords();
    int selected = 0;
    OnUiThread([this, &records, &selected, storedType] {
        auto* list = dynamic_cast<DUI::CDeviceList*>(FindControl(FrameControlId::DeviceList));
        if (!list) {
            selected = ChooseDeviceType(storedType, records);
            return;
        }
        list->SetAllDeviceState(0);
        bool listed = false;
        for (const DeviceRecord& record : records) {
            if (record.deviceType <= 0)
                continue;
            list->SetDeviceState(record.deviceType, record.connection, record.state);
            list->SetDeviceBattery(record.deviceType, record.charging, record.battery);
            list->SetDeviceVersion(record.deviceType, static_cast<int>(record.release));
            listed = true;
        }
        if (listed) {
            list->GetOnlineDevCount();
            list->SetSelectDevice(storedType);
            selected = list->GetSelectDevice();
        }
    });
    if (selected) {
        m_current_device_type = selected;
        m_hid.SetCurrentDeviceType(selected);
        WriteDeviceType(selected);
        OnUiThread([this] { LoadSelectedDevice(); });
    }
    int connection = -1;
    if (!records.empty())
        connection = m_hid.GetConnectionType();
    m_devices_present = !records.empty();
    m_device_online = connection != -1;
    OnUiThread([this, connection] {
        ShowDeviceView(connection);
        CloseTransientWindows();
    });
}

// The home page after a refresh: the device list while the selected model is linked, else the
// no-device message; the tab strip comes back when the user chooses a model.
void DeviceMainDlg::ShowDeviceView(int connection)
{
    using namespace FrameControlId;
    if (connection == -1) {
        ShowNoDevice();
    } else {
        if (m_device_state_text)
            m_device_state_text->SetTitle(
                GetLanguageString(L"LAN", connection == kConnectionWired ? kWiredTextId : kReceiverTextId));
        for (UINT hidden : { TabBackground, TabStrip, MousePicture, DeviceState, ProfileButton, ResetButton,
                 NoDevicePanel, NoDeviceText })
            ShowControl(hidden, 0);
        ShowControl(HomePage, 1);
        ShowControl(DeviceList, 1);
    }
    DUI::MControl* settings = FindControl(SoftwareSettings);
    if (settings && settings->IsVisible()) {
        settings->SetVisible(0);
        ShowControl(SettingsButton, 1);
        ShowControl(MaximizeButton, 1);
    }
}

void DeviceMainDlg::ShowNoDevice()
{
    using namespace FrameControlId;
    if (m_device_state_text)
        m_device_state_text->SetTitle(GetLanguageString(L"LAN", kNoDeviceTextId));
    if (auto* tabs = dynamic_cast<DUI::MTabCtrl*>(FindControl(TabStrip)))
        tabs->SetSelectItem(0);
    for (UINT hidden : { TabBackground, TabStrip, MousePicture, DeviceList })
        ShowControl(hidden, 0);
    for (UINT shown : { HomePage, NoDevicePanel, NoDeviceText })
        ShowControl(shown, 1);
}

CString DeviceMainDlg::ModelAttribute(int deviceType) const
{
    for (const DeviceListEntry& entry : m_devices) {
        if (entry.device_type == deviceType)
            return entry.device_attr;
    }
    return CString();
}

void DeviceMainDlg::LoadSelectedDevice()
{
    const int type = ReadDeviceType();
    m_device_name.Empty();
    m_device_attr.Empty();
    for (const DeviceListEntry& entry : m_devices) {
        if (entry.device_type == type) {
            m_device_name = entry.name;
            m_device_attr = entry.device_attr;
            break;
        }
    }
    {
        CriticalSectionLock lock(&m_database.m_lock);
        if (m_database.m_opened) {
            m_database.m_db.Close();
            m_database.m_opened = false;
        }
        m_database.Open(GetDataFolder(), m_device_attr);
        m_database.m_device_type = type;
    }
    ModelLayout layout;
    const XmlFileStatus status
        = ModelDefinition::ReadLayout(ModelDefinition::PathFor(GetExeFolder(), m_device_attr), layout);
    ReportFileProblem(status);
    if (!status.Ok())
        return;
    if (layout.hasLight)
        m_has_light = *layout.hasLight ? 1 : 0;
    if (layout.firmwareUrl)
        m_firmware_url = *layout.firmwareUrl;
    if (layout.keys) {
        m_default_keys.clear();
        for (const ModelKey& key : *layout.keys)
            m_default_keys.push_back(key.defaultRow);
    }
    for (size_t mode = 0; mode < m_light_enable.size(); ++mode) {
        if (layout.lightEnable[mode])
            m_light_enable[mode] = *layout.lightEnable[mode] ? 1 : 0;
    }
}

void DeviceMainDlg::LoadDeviceDefaults(bool dpiOnly)
{
    ModelDefaults defaults;
    const CString path = ModelDefinition::PathFor(GetExeFolder(), ModelAttribute(ReadDeviceType()));
    const XmlFileStatus status = ModelDefinition::ReadDefaults(path, defaults);
    ReportFileProblem(status);
    if (!status.Ok())
        return;
    if (std::optional<int> level = ModelDefaultsWriter::Apply(m_database, m_profile, defaults, dpiOnly))
        m_report_rate_level = *level;
}
