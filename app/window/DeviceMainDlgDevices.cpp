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
#include "platform/shell/Dbt.h"
#include "ui/core/MControlFont.h"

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
    const int selected = ChooseDeviceType(storedType, records);
    if (selected) {
        m_current_device_type = selected;
        m_hid.SetCurrentDeviceType(selected);
        WriteDeviceType(selected);
        OnUiThread([this] { LoadSelectedDevice(); });
    }
    const int shownConnection = records.empty() ? -1 : m_hid.GetConnectionType();
    OnUiThread([this, &records, shownConnection] { ShowDevicesOnHomePage(records, shownConnection); });
    if (records.empty()) {
        m_devices_present = false;
        m_device_online = false;
        OnUiThread([this] { ShowNoDevice(); });
        return;
    }
    m_devices_present = true;
    const int connection = m_hid.GetConnectionType();
    m_device_online = connection != -1;
    if (connection == -1) {
        OnUiThread([this] { ShowNoDevice(); });
        return;
    }
    OnUiThread([this, connection] {
        if (m_device_state_text)
            m_device_state_text->SetTitle(
                GetLanguageString(L"LAN", connection == kConnectionWired ? kWiredTextId : kReceiverTextId));
    });
}

void DeviceMainDlg::ShowNoDevice()
{
    if (m_device_state_text)
        m_device_state_text->SetTitle(GetLanguageString(L"LAN", kNoDeviceTextId));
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
