#include "app/window/DeviceMainDlg.h"

#include "app/config/ModelDefinition.h"
#include "app/device/hid/DeviceRecord.h"
#include "app/device/hid/HidDeviceManager.h"
#include "app/device/protocol/MacroCommand.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/DefaultProfiles.h"
#include "app/storage/profiles/ModelDefaultsWriter.h"
#include "app/storage/profiles/ProfileNames.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/window/DatabaseProblemText.h"
#include "app/window/KeyCombinationName.h"
#include "app/window/MacroEventText.h"
#include "app/window/MacroFileMessages.h"
#include "app/window/MacroPageIds.h"
#include "platform/shell/Dbt.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/core/MControlFont.h"

namespace {

// The light page's tab, shown only for a model with lighting.
constexpr int kLightTabIndex = 4;

// A stored macro as the mouse plays it, its events in the program's words.
MacroMends MendStoredMacro(std::vector<MacroEventRow>& events)
{
    const MacroMends mends = MendMacroEvents(events);
    if (!mends.Any())
        return mends;
    for (MacroEventRow& event : events)
        event.desc = MacroEventText(event.type, event.value);
    return mends;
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
    const bool accessDenied = m_hid.AccessDenied();
    int selected = 0;
    OnUiThread([this, &records, &selected, storedType, accessDenied] {
        // What is typed for the device that was current is kept for it before another may follow it.
        EndOpenEdits();
        selected = m_home_view.ShowRecords(records, storedType, accessDenied);
        // A minimised window is laid out when it is shown again.
        CRect client;
        if (GetClientRect(&client) && client.Width() > 1 && client.Height() > 1)
            LayoutNoDeviceMessage(client);
    });
    if (selected) {
        m_current_device_type = selected;
        m_hid.SetCurrentDeviceType(selected);
        TellIfOptionNotKept(WriteDeviceType(selected));
        OnUiThread([this] { LoadSelectedDevice(); });
    }
    const int connection = HomePageView::ConnectionOf(records, selected);
    m_devices_present = !records.empty();
    m_device_online = connection != HomePageView::kNoConnection;
    OnUiThread([this, selected, connection] {
        m_home_view.ShowHome(selected, connection);
        CloseTransientWindows();
        if (connection == HomePageView::kNoConnection)
            m_notices.WithdrawMouseRefusals();
    });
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
    // A recording is kept in the database of the model it was started for, before another model's opens.
    if (m_recording)
        ToggleMacroRecording();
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
    const CString path = ModelDefinition::PathFor(GetConfigFolder(), m_device_attr);
    ModelLayout layout;
    const XmlFileStatus status = ModelDefinition::ReadLayout(path, layout);
    m_notices.Report(status);
    // The database follows the model even when its definition cannot be read.
    ModelDefaults defaults;
    if (status.Ok())
        ModelDefinition::ReadDefaults(path, defaults);
    OpenModelDatabase(type, defaults);
    if (!status.Ok())
        return;
    if (layout.mouseImage && m_mouse_picture)
        m_mouse_picture->SetImage(L"device/" + *layout.mouseImage, 1);
    if (layout.hasLight) {
        m_has_light = *layout.hasLight ? 1 : 0;
        if (m_tab_strip)
            m_tab_strip->SetItemVisible(kLightTabIndex, m_has_light);
    }
    if (layout.firmwareUrl)
        m_firmware_url = *layout.firmwareUrl;
    if (layout.keys) {
        m_default_keys.clear();
        for (const ModelKey& key : *layout.keys)
            m_default_keys.push_back(key.defaultRow);
        ShowModelKeys(*layout.keys);
        // The model's own profile: until the next device read its stored assignments show.
        RefreshKeyPage();
    }
    for (size_t mode = 0; mode < m_light_enable.size(); ++mode) {
        if (layout.lightEnable[mode])
            m_light_enable[mode] = *layout.lightEnable[mode] ? 1 : 0;
    }
    // The key list's height follows the key count, and the picture may have another size.
    CRect client;
    ::GetClientRect(GetSafeHwnd(), &client);
    LayoutKeyPage(client);
}

void DeviceMainDlg::OpenModelDatabase(int deviceType, const ModelDefaults& defaults)
{
    const DataFolderLookup dataFolder = FindDataFolder();
    DefaultProfiles::OpenDatabase(m_database, dataFolder.folder, m_device_attr, deviceType,
        GetLanguageString(L"LAN", ProfileNames::ProfileWordId), defaults, static_cast<int>(TaskCode::WriteKeys),
        MendStoredMacro, KeyCombinationOfCodes);
    m_notices.Report(
        dataFolder.Found() ? DatabaseProblemText(m_database.OpenProblem()) : DataFolderProblemText(dataFolder));
    TellUntoldMacroMends();
}

void DeviceMainDlg::TellUntoldMacroMends()
{
    // Mends that could not be read stay to be told at the next start.
    std::vector<MendedMacro> untold;
    const StoreRead read = m_database.UntoldMacroMends(untold);
    TellUnread(read);
    if (!read.Found() || untold.empty())
        return;
    // Told is what the box showed, in the database it came from: another model's opened since keeps its own. A record
    // that could not be forgotten is told as a store that failed, and tells the mends again at the next start.
    const std::string file = m_database.ModelFile();
    m_notices.ReportUntilShown(MendedMacrosText(MacroPageId::StoredMacrosMendedText, untold), [this, file] {
        WaitAnswering([this, &file] {
            bool forgotten = false;
            const bool sameModel
                = m_database.WithModelFile(file, [&] { forgotten = m_database.ForgetUntoldMacroMends(); });
            return !sameModel || forgotten;
        });
    });
}

std::optional<ModelDefaults> DeviceMainDlg::ReadModelDefaults()
{
    ModelDefaults defaults;
    const CString path = ModelDefinition::PathFor(GetConfigFolder(), ModelAttribute(ReadDeviceType()));
    const XmlFileStatus status = ModelDefinition::ReadDefaults(path, defaults);
    m_notices.Report(status);
    if (!status.Ok())
        return std::nullopt;
    return defaults;
}

void DeviceMainDlg::LoadDeviceDefaults()
{
    const std::optional<ModelDefaults> defaults = ReadModelDefaults();
    if (!defaults)
        return;
    if (std::optional<int> level = ModelDefaultsWriter::Apply(m_database, m_profile, *defaults, false))
        m_report_rate_level = *level;
}
