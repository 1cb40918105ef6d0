#pragma once

// The program's main window. It is also the worker (its CThreadBasic part runs the device tasks) and the
// owner of the state that the pages, the device link and the storage share. Its methods live in files by
// concern: DeviceMainDlgStartup (construction, initialisation, shutdown), DeviceMainDlgDevices (device
// refresh and the selected model), DeviceMainDlgTasks (the worker's step and the task table),
// DeviceMainDlgReading, DeviceMainDlgNotifications and DeviceMainDlgProfiles.
#include "app/config/DeviceListEntry.h"
#include "app/device/protocol/DeviceReadResult.h"
#include "app/device/protocol/DeviceSettingsReader.h"
#include "app/device/protocol/NotificationEvent.h"
#include "app/device/protocol/NotificationReader.h"
#include "app/device/protocol/SettingWriter.h"
#include "app/device/update/HttpTransfer.h"
#include "app/device/worker/BackgroundJobs.h"
#include "app/device/worker/CThreadBasic.h"
#include "app/device/worker/TaskQueue.h"
#include "app/dialogs/DPIMsgDlg.h"
#include "app/dialogs/MousePaletteDlg.h"
#include "app/dialogs/ProfileAction.h"
#include "app/dialogs/SaveWaitDlg.h"
#include "app/dialogs/TaskWait.h"
#include "app/keycapture/RawKeyTranslator.h"
#include "app/storage/database/ProfileRows.h"
#include "app/storage/database/StoreRead.h"
#include "app/window/DeviceMainDef.h"
#include "app/window/DownloadProblem.h"
#include "app/window/HomePageView.h"
#include "app/window/StartupTimeline.h"
#include "app/window/TypedNumberText.h"
#include "app/window/UserNotices.h"
#include "platform/shell/Dbt.h"
#include "platform/shell/ShellApi.h"
#include "ui/core/MDialog.h"
#include "ui/core/MImageList.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct DeviceRecord;
struct MacroRow;
struct ModelKey;
struct ModelDefaults;
struct RangeChange;
struct SettingRanges;
class HidDeviceManager;
class ProfileDatabase;
class ProfileDlg;
class UpdateTipDlg;

class DeviceMainDlg : public DUI::MDialog, public CThreadBasic, public DeviceMainDef {
public:
    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 788;
    // How long the shutdown waits for the worker to end its task.
    static constexpr DWORD kWorkerStopMs = 1000;
    static constexpr UINT kTrayIconId = 109;
    static constexpr UINT WM_TRAYNOTIFY = 1690;
    // Posted to itself when a notice for the user waits.
    static constexpr UINT WM_USERNOTICE = 1712;

    DeviceMainDlg();
    DeviceMainDlg(HidDeviceManager& devices, ProfileDatabase& database);
    ~DeviceMainDlg() override;

    int OnInitDialog() override;
    int OnNcActivate(int active) override;
    // The window manager keeps the window to MinimumSize, or to a smaller work area whole.
    int OnGetMinMaxInfo(MINMAXINFO* info) override;
    void OnTimer(UINT id) override;
    // Alt+F4 and the window manager's close do what the close button does.
    void OnSystemClose() override;
    // The orderly shutdown: stops the worker, removes the notification-area icon, destroys the window.
    virtual int DestroyWindow();
    // One worker step.
    void Run() override;

    // The hand-off to the worker: any thread, in order, never merged.
    void QueueTask(TaskCode code);
    // Stops the worker, serving its hand-overs meanwhile; false when it did not end in time.
    bool StopWorker(DWORD milliseconds);
    // The worker waits with nothing queued: every task queued so far has ended.
    bool WorkerIdle() const { return m_task_queue.Idle(); }
    // Called before Create by a start that shows the window: the worker, the notification-area icon and
    // the DPI pop-up wait for the window's first painted frame instead of coming before it.
    void DeferStartupToFirstFrame();

    // Start-up and storage.
    void LoadDeviceConfig();
    void RegisterDeviceNotify();
    void RefreshDevices();
    void LoadSelectedDevice();
    // Opens the selected model's database for the device type, made whole with the model's defaults.
    void OpenModelDatabase(int deviceType, const ModelDefaults& defaults);
    // The macros of the open database that the one-time mend changed are told until the person has seen the notice.
    void TellUntoldMacroMends();
    // The selected model's defaults written over the current profile.
    void LoadDeviceDefaults();
    // The selected model's defaults as its file gives them; nothing, told, when the file cannot be used.
    std::optional<ModelDefaults> ReadModelDefaults();
    void EnsureDefaultProfiles();
    void ShowProfileName();
    // Export and import of a profile through the desktop's file dialog, from and into the model whose page they
    // were started on; false when nothing was written. A failure is told in a message box.
    bool ExportProfile(int profile);
    bool ImportProfile(int profile);
    // The import of the file chosen: into the current profile, whole or not at all; a file refused is told.
    bool ImportProfileFrom(const CString& path);
    // Export and import of the selected macro or of all macros (DeviceMainDlgMacroFiles), the macro list's menu
    // items. False when the user cancels, when no macro is selected for an export, or when the chosen file
    // does not exist; a refused file or a failed write is told in a message box.
    bool ImportMacro();
    bool ExportMacro();
    bool ImportAllMacros();
    bool ExportAllMacros();

private:
    // Where a profile import goes: the model's database and the profile current when it was started.
    struct ProfileImportTarget {
        std::string modelFile;
        int profile = 0;
    };
    bool ImportProfileFrom(const CString& path, const ProfileImportTarget& target);
    // What an import stored otherwise than its file gives it, every change in the pages' words, in one box led by
    // what the import left out, when given (DeviceMainDlgImportNotice).
    void TellImportChanges(const std::vector<RangeChange>& changes, const CString& leftOut);
    CString ImportChangeLine(const RangeChange& change);
    // The name the key page gives the key.
    CString ImportKeyName(int keyCode);
    // A setting's stored number as its page shows it.
    CString SettingWords(const CString& key, int value);
    bool ImportMacroFile(bool allMacros);
    bool ExportMacroFile(bool allMacros);

public:
    // Worker tasks and what they call.
    void FirstRead();
    bool ReadDeviceSettings();
    // The firmware version lines and buttons of the device settings page from the release number.
    void ShowVersionInfo();
    void HandleNotification();

    // Runs a call on the window's thread and waits for it; with no window yet it runs here.
    void OnUiThread(const std::function<void()>& call);
    // Replaces the pauses inside tasks (tests run them on a virtual clock); false ends the task early.
    void SetTaskPause(std::function<bool(DWORD milliseconds)> pause);

    TaskQueue m_task_queue;
    std::atomic<int> m_first_read_done { 0 };
    std::vector<DeviceListEntry> m_modes;
    std::vector<DeviceListEntry> m_devices;
    std::vector<DeviceListEntry> m_modes_copy;
    int m_current_tab = 1;
    int m_return_tab_index = 1;
    std::atomic<bool> m_devices_present { false };
    // Arrival tasks queued and not yet ended: a removal meanwhile is not dropped.
    std::atomic<int> m_arrivals_pending { 0 };
    // Removals heard of whose refresh has not yet found what is left: a change not taken meanwhile may have gone to
    // the mouse that left, which refused nothing.
    std::atomic<int> m_removals_pending { 0 };
    std::atomic<bool> m_device_online { false };
    CString m_website_url;
    CString m_store_url;
    CString m_feedback_url;
    CString m_qa_url;
    CString m_upgrade_url;
    CString m_sw_version;
    CString m_firmware_url;
    CString m_copyright;
    std::atomic<int> m_current_device_type { 0 };
    CString m_device_name;
    CString m_device_attr;
    std::atomic<int> m_profile { 1 };
    std::atomic<int> m_light_mode { 3 };
    float m_ui_scale = 1.0f;
    int m_show_dpi_tips = 1;
    int m_show_save_wait = 1;
    std::atomic<int> m_has_light { 1 };
    CString m_fw_version;
    std::atomic<int> m_sensor_id { 0 };
    std::atomic<int> m_link_state { 0 };
    std::atomic<int> m_battery_charging { 0 };
    std::atomic<int> m_battery_level { 0 };
    // The default sensor's range until a read tells the mouse's own.
    std::atomic<int> m_dpi_max { 26000 };
    std::atomic<int> m_dpi_step { 50 };
    std::atomic<int> m_report_rate_level { 0 };
    std::array<BYTE, 6> m_light_enable {};
    NOTIFYICONDATAW m_tray_icon {};
    std::vector<KeyRow> m_default_keys;
    CString m_font_name;
    CString m_font_name2;
    // The window's image list; no page draws from it.
    DUI::MImageList m_image_list;

    // The frame, the home page and the device settings page (DeviceMainDlgFrame, DeviceMainDlgHomePage,
    // DeviceMainDlgSettingsPage) and their placing for the window's size (DeviceMainDlgLayout).
    Gdiplus::Color m_text_color { 0xFFFFFFFF };
    Gdiplus::Color m_text_color2 { 0xFFFFFFFF };
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    void BuildSettingsPage();
    void BuildSoftwareSettingsLayout();
    void LayoutSettingsPage(CRect client);
    void LayoutSoftwareSettings(CRect client);
    // Fills the device list with the models of the configuration file.
    void FillDeviceList();
    // The window's scale for its pages (m_ui_scale) at a client size.
    static float PageScale(CRect client);
    // Gives every control of the scaled pages the window's scale for its pages.
    void ApplyPageScale();
    // The least size a person can size the window to where the work area has room for it.
    static CSize MinimumSize();
    // The page offset or size v at the window's scale, truncated toward zero.
    int Scaled(int v) const;
    // The pages' left edge: right of the tab strip, which grows and shrinks with them.
    int PageLeft() const;
    // The right edge of a page's panel of that design width: its design gap to the window's edge, and never
    // narrower than its design width at the window's scale.
    int PanelRight(CRect client, int designWidth) const;
    // The same for the device settings and macro pages' panel.
    int WidePanelRight(CRect client) const;
    // Row 0, 1, 2 of the device settings page: firmware, reset, response time.
    CRect DeviceSettingsRow(CRect client, int row) const;
    // The selected model's picture, scaled and placed with the key page's callouts.
    void PlaceMousePicture();

    // Problems with the program's files and the settings, told to the user.
    UserNotices m_notices;
    // Tells the user when a write of the program's options failed; any thread.
    void TellIfOptionNotKept(LONG result);
    // Tells the user, with the "could not be written" message, of a store the database refused since the last
    // telling; any thread. Every handler and task ends with it. Told once per run: a task may fail the same way often.
    void TellStoreProblem();
    // The same for a store that what the person just did asked for: each try is told.
    void TellRefusedStore();

    // The program's own options on the software settings layout (DeviceMainDlgSoftwareSettings,
    // DeviceMainDlgProgramOptions) and the reset of every setting; the handlers run on the UI thread.
    int CloseSettingsPage();
    int OnLanguageSelected();
    int OnShowDpiTipsClicked();
    int OnAutorunClicked();
    int OnAutorunMinimizeClicked();
    void ShowAutorunEntry(bool minimised);
    int OnExitModeClicked();
    int OnFirmwareUpdateClicked();
    int OnSoftwareUpdateClicked();
    // After the user's yes, the database in use made afresh and the mouse reset (task 20) under the spinner;
    // 0 when nothing was reset.
    int ResetAll();

    // The language switch: every text of the window, its pages and its layouts again from the current
    // language's file (DeviceMainDlgLanguage), one function per page.
    void ApplyLanguage();
    void ApplyFrameLanguage();
    void ApplyHomePageLanguage();
    void ApplyKeyPageLanguage();
    void ApplyDpiPageLanguage();
    void ApplyLightPageLanguage();
    void ApplyMacroPageLanguage();
    void ApplyDeviceSettingsLanguage();
    void ApplySoftwareSettingsLanguage();
    // "Version: v..." of the program on the status bar and the software settings.
    void ShowSoftwareVersion();
    // The last program version check's result, or how far the new version's download has come; UI thread.
    void ShowSoftwareUpdateState();
    // The version lines and update states of the device settings page from the last read and checks, UI thread.
    void ShowFirmwareVersionTexts();

private:
    void ShowProgramOptions();
    bool RecreateModelDatabase();
    void SwitchInputMethodOff();

public:
    // The DPI and performance page (DeviceMainDlgDpiPage*) and the light page (DeviceMainDlgLightPage*):
    // built once, laid out at the window's scale, filled on the UI thread, their handlers on the UI thread.
    static constexpr int kPageLeft = 230;
    static constexpr int kPageTop = 80;
    void BuildDpiPage();
    void BuildLightPage();
    void LayoutDpiPage(CRect client);
    void LayoutResponseTime(CRect client);
    void LayoutLightPage(CRect client);
    // A box of a page at (x, y) from the page origin, of the size, all at the window's scale.
    CRect PageBox(int x, int y, int width, int height) const;
    // The worker's refresh of the pages after reads and writes, handed to the UI thread.
    void RefreshPages();
    void RefreshDpiPage();
    void FillDpiList();
    void RefreshLightPage();
    void SeedLightRows();
    // The writes that make the profile's light rows afresh as a new profile's, for the modes the model offers now;
    // part of the caller's transaction when one is open.
    std::function<bool()> LightRowsAfresh(int profile);
    // The mode the combo chose, read; one that could not be read shows none of its settings.
    void ShowLightMode();
    // The page shows no mode's settings for rows that could not be read, told.
    void ShowUnreadLight(const StoreRead& read);
    // The row the page's settings show, as last read or stored, and the colour its colour choice shows.
    struct LightShown {
        LightRow row;
        COLORREF color = 0;
    };
    std::optional<LightShown> m_light_shown;
    // The row of the mode the page shows, read afresh; none when the page shows another or none, or it could not be
    // read, which is told as a change not kept and leaves the page showing what it showed.
    std::optional<LightRow> ShownLightRow();
    // The settings of the row shown, as last read or stored: after a change that was not stored, the page shows them
    // again.
    void ShowLightAsStored();
    // What a change came to in the store: the store holds it already, takes it now, or does not hold it.
    enum class ChangeStored { Unchanged, Stored, NotStored };
    // Applies a colour to the mode shown, storing and sending it unless the mode holds it already; the save notice
    // only when asked for.
    ChangeStored SetLightColor(COLORREF color, bool notice);
    // The light row of the mode shown, stored and sent.
    bool StoreLightRow(const LightRow& row);

    // The pages' share of the notifications: nothing for an id that is not the page's.
    std::optional<LRESULT> OnDpiPageMessage(UINT id, UINT code);
    std::optional<LRESULT> OnLightPageMessage(UINT id, UINT code);
    int OnDpiStageNotify(UINT id, UINT code);
    int OnDpiSliderNotify(UINT code);
    int OnDpiCountSelected();
    int OnRestoreDpiClicked();
    int OnRestoreReportRateClicked();
    int OnApplyDpiClicked();
    int OnReportRateSelected();
    int OnResponseTimeNotify(UINT code);
    int OnLiftOffClicked(UINT id);
    int OnSensorOptionClicked(UINT id);
    int OnSleepTimeSelected();
    int OnMoveWakeupClicked();
    int OnMoveCloseLightClicked();
    int OnMouseSettingsClicked();
    int OnLightModeSelected();
    int OnBrightnessNotify(UINT code);
    int OnLightSpeedNotify(UINT code);
    int OnPresetColorClicked(UINT id);
    int OnLightPaletteNotify(UINT code);
    int OnLightRgbEditNotify(UINT id, UINT code);
    // The colour the RGB edits give, and that colour applied.
    COLORREF RgbEditsColor();
    ChangeStored OnLightRgbEdited();
    int OnResetLightClicked();

    // The setting writes, the restores and the pointer settings the worker runs (DeviceMainDlgSettingTasks).
    void WriteLight();
    void WriteDpiStages();
    void WriteDpiColors();
    void WriteReportRate();
    void WriteSensorOptions();
    void WriteSleepOptions();
    void RestoreLight();
    void RestoreDpi();
    void RestoreReportRate();
    void ResetMouse();
    void ApplyPointerSettings();

    // The desktop's pointer settings (DeviceMainDlgPointerSettings), UI thread. The speed and the
    // double-click time reach the desktop through task 22, the acceleration and the wheel at once; a setting
    // the desktop refuses is logged and not stored.
    int OnMouseSpeedChanged(UINT code);
    int OnPointerPrecisionClicked();
    int OnWheelScrollModeClicked();
    int OnWheelScrollLinesEdit(UINT code);
    // Slider positions 0 to 10 give 900 down to 200 ms; any other position is taken as the time itself.
    int OnDoubleClickSpeedChanged(int position);

    // The option bits of the light mode shown.
    std::atomic<int> m_light_func_flags { 0 };
    // Which pointer setting task 22 applies: 1 speed, 2 wheel lines, 3 double-click time.
    static constexpr int kPointerSpeedMode = 1;
    static constexpr int kWheelLinesMode = 2;
    static constexpr int kDoubleClickMode = 3;
    std::atomic<int> m_pointer_apply_mode { 0 };
    std::atomic<int> m_pointer_speed { 9 };
    std::atomic<int> m_wheel_scroll_lines { 3 };
    std::atomic<int> m_double_click_time { 500 };

private:
    // Runs the reads as a store runs: on a thread of their own while the window answers, however long another program
    // holds the database. Reads that end at their first failure wait for the lock once.
    StoreRead ReadStored(const std::function<StoreRead()>& reads);
    // Tells why a read failed, once a run; nothing for a read that answered.
    void TellUnread(const StoreRead& read);
    // The same each time, for a read that what the person just did needed.
    void TellUnreadAction(const StoreRead& read);
    using ProfileSettings = std::map<std::wstring, CString>;
    // The current profile's settings, read at once; none, told, when they could not be read.
    std::optional<ProfileSettings> ReadProfileSettings();
    // The setting among those read; none for a key the profile lacks, or settings that could not be read.
    static std::optional<CString> SettingOf(const std::optional<ProfileSettings>& settings, const CString& key);
    // The current profile's setting; nothing when the profile lacks it or it could not be read, which is told.
    std::optional<CString> StoredIfRead(const CString& key);
    void StoreText(const CString& key, const CString& value);
    void StoreNumber(const CString& key, int value);
    static CString StageKey(const wchar_t* format, int stage);
    static CString NumberText(int value);
    using SettingText = std::pair<CString, CString>;
    // Stores what one action of the user changed together with the mark that the mouse still has to be sent it
    // by the task, in one transaction; the window answers meanwhile, however long another program holds the
    // database. False, told to the user, when nothing was stored; held as StoreWhole takes it.
    bool StoreChange(TaskCode send, const std::function<bool()>& writes, bool* held = nullptr);
    // The way every change of the user goes into the store: the writes in one transaction, the window answering
    // meanwhile. False, told to the user, when nothing was stored; the lost text too when the program's end cut the
    // store short.
    // Given held, a failure for another program's hold is not told but set there, for a caller that waits it out.
    bool StoreWhole(const CString& lostText, const std::function<bool()>& writes, bool* held = nullptr);
    // Runs the work off the window's thread while the window answers. An exit asked for meanwhile waits for the
    // work to end: the process-wide objects it uses close at exit.
    bool WaitAnswering(const std::function<bool()>& work);
    void AskExitAgainAfterWaits();
    // A store with the window answering, whose failure the caller takes: `told`, when given, tells it before the
    // notices and an exit that waited for the store come.
    bool StoreAnswering(const std::function<bool()>& store, const std::function<void(bool stored)>& told = {});
    // UI thread: the waits and the stores of changes under way, and an exit and notices that wait for them. A notice
    // box opened in a store's wait would hold the change's send until the box is closed.
    int m_answering_waits = 0;
    int m_change_stores = 0;
    bool m_exit_after_wait = false;
    bool m_notices_after_store = false;
    // The settings of one action of the current profile, stored so; the task is queued unless told otherwise.
    bool StoreSettings(
        TaskCode send, const std::vector<SettingText>& settings, bool queue = true, bool* held = nullptr);
    // Worker side: runs the send of a task and clears the task's mark when the mouse took it; a send the connected
    // mouse did not take stays marked and is told once, naming the macros it refused, unless a notice of its own told
    // it already. A send that could not read the store is told with the store's reason.
    void SendStored(TaskCode task, const std::function<bool()>& send);
    // What the mouse was not sent before the program ended, sent before a read copies the mouse into the profile.
    void SendPending();
    // A restore that waited for the mouse, then the group as the profile holds it, which may have changed since.
    bool SendRestoreAndGroup(TaskCode task);
    bool SendLighting(int mode);
    bool SendActiveLighting();
    void AddReportRateItems(int level);
    // What the pages offer and the mouse takes for the numbers a file gives the current profile.
    SettingRanges OfferedRanges() const;
    // The count's stages as read; none, and false, when their values could not be read.
    bool AddStoredStages(int count, const std::optional<ProfileSettings>& settings);
    void FillDpiList(const std::optional<ProfileSettings>& settings);
    void ShowDpiSettings(const std::optional<ProfileSettings>& settings);
    void ShowDpiPageAsStored();
    // Keeps what the DPI page shows as stored in step with a change the store took.
    void NoteStoredSettings(int profile, const std::vector<SettingText>& settings);
    // The DPI page's settings as last read, with the changes stored since, and the profile they are of.
    struct DpiPageShown {
        int profile = 0;
        std::optional<ProfileSettings> settings;
    };
    DpiPageShown m_dpi_shown;
    // The in-place edit of a stage's value is open.
    bool StageValueTyped() const;
    void ShowSliderAt(int stage);
    // The slider's positions and end labels for the sensor's DPI range.
    void ShowDpiRange(const SensorLimits& limits);
    void ShowRestoredStages();
    int OnDpiStageChosen();
    int OnDpiStageColorClicked();
    int OnDpiStageValueTyped();
    int OnDpiStageEditOpened();
    static CString BrightnessText(int brightness);
    static CString SpeedText(const wchar_t* format, int speed);
    void LayoutLightModeRows();
    void ShowColorInEdits(COLORREF color);
    // One colour in the light page's field, preview and edits.
    void ShowLightColor(COLORREF color);
    DpiScale CurrentDpiScale() const;
    // The pages' dialogs: the save notice when its option is on, the DPI pop-up while its option is on and
    // the colour dialog (0 when no colour was chosen).
    void ShowSaveNoticeIf(int option);
    void ShowDpiPopup(int dpi);
    // The channels typed past their range in the dialog, each as typed and as kept, are given in kept.
    COLORREF PickStageColor(COLORREF start, std::vector<MousePaletteDlg::KeptChannel>* kept);

    // A colour was typed since the RGB edit opened.
    bool m_rgb_color_typed = false;
    // The channel the RGB edit typed in stands for: the one stored last.
    int m_rgb_held = 0;
    // A channel typed past its range since its edit opened: what was typed and the number kept, told as the edit
    // closes.
    struct TypedChannel {
        size_t channel = 0;
        CString typed;
        int kept = 0;
    };
    std::optional<TypedChannel> m_rgb_kept;

    void BuildFrame();
    void BuildPageContainers();
    void BuildTabStrip();
    void BuildHomePage();
    void LayoutFrame(CRect client);
    void LayoutStatusBar(CRect client);
    void LayoutTabColumn(CRect client);
    // The home page's no-device panel and message, sized for the message the view shows.
    void LayoutNoDeviceMessage(CRect client);

public:
private:
    using TaskHandler = void (DeviceMainDlg::*)();
    struct TaskEntry {
        TaskCode code;
        TaskHandler handler;
    };
    static const TaskEntry kTaskTable[];

    void RunTask(TaskCode code);
    bool Pause(DWORD milliseconds);
    void DeviceArrived();
    void DeviceRemoved();
    void ReadAgain();
    void NoAction();
    void LogReadFailure(bool withConnection);

    void ShowReadResult(const DeviceReadResult& result);
    // The sensor, its range and the battery as the device's information block tells them.
    void TakeDeviceInfo(const DeviceInfoSummary& info);
    void ShowNotification(const NotificationEvent& event);
    void AddTrayIcon();
    void RemoveTrayIcon();
    // The icon again, once a notification area came to a desktop that had none.
    void AddTrayIconToNewArea();
    CString ModelAttribute(int deviceType) const;

    HidDeviceManager& m_hid;
    ProfileDatabase& m_database;
    HomePageView m_home_view { *this };
    DeviceSettingsReader m_reader;
    SettingWriter m_writer;
    NotificationReader m_notifications;
    std::function<bool(DWORD)> m_pause;
    std::atomic<HWND> m_uiWindow { nullptr };

protected:
    void OnStopRequested() override;

    // Control notifications, window messages, the notification-area icon and device events.
public:
    static constexpr UINT WM_APPEXIT = 1691;
    // Another process may post it: the texts again from the current language file.
    static constexpr UINT WM_RELOADLANGUAGE = 2022;
    static constexpr UINT WM_PROFILEACTION = ::WM_PROFILEACTION;
    // The notification-area menu's exit item.
    static constexpr WPARAM ID_TRAY_EXIT = 100;
    static constexpr WPARAM ID_ABOUT = 102;
    static constexpr LPARAM kAppExitCode = 610;

    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int PreTranslateMessage(MSG* message) override;
    int OnDeviceSelected();
    void OnDeviceChange(const DEV_BROADCAST_DEVICEINTERFACE_W* broadcast, WPARAM event);
    int OnTrayNotify(LPARAM mouseMessage);
    // Whether the window has its notification-area icon, which hiding the window needs.
    bool HasTrayIcon() const { return m_tray_icon_shown; }
    int OnProfileAction(WPARAM action, LPARAM profile);
    void CloseTransientWindows();
    void DismissPopUps();
    // Closes every in-place editor and typed field and drops what it holds, as a refill of the page after a read does:
    // nothing of it is stored or sent, and the controls show the stored values again.
    void DropOpenEdits();
    // Ends every in-place editor and typed field, as a page change, a device change, a profile switch and the
    // window's closing do: a number box is left as Enter leaves it, its number kept within its range, stored and sent
    // for the profile it was typed for before the change takes effect; a rename and a key capture are dropped.
    void EndOpenEdits();
    // The control is a box that takes a number.
    bool IsNumberBox(DUI::MControl* control);
    // Ends the program from inside its loop, with the worker stopped first and the icon removed.
    void ExitProgram();
    // The last step of ExitProgram; tests replace it.
    virtual void EndProcess(UINT exitCode);

    // The secondary dialogs the pages show (DeviceMainDlgDialogs), all on the UI thread.
    // The save notice, after a handler has stored a setting and queued its task, while the option is on.
    void ShowSaveWait();
    // Queues the task and keeps the UI thread under the wait spinner until the worker has ended it.
    void WaitForTask(TaskCode code);
    // The DPI pop-up, created hidden with the window; its ShowDpi may be called from any thread.
    std::unique_ptr<DPIMsgDlg> m_dpi_msg_dlg;
    std::unique_ptr<SaveWaitDlg> m_save_wait_dlg;
    TaskWait m_wait_dlg;

private:
    bool m_dropping_edits = false;
    // Number boxes are being ended for a change of the page or the device: no notice shows over what goes.
    bool m_ending_edits = false;
    // The controls that reported while their editors were dropped.
    std::vector<UINT> m_dropped_edits;
    // The profile list while it is open.
    ProfileDlg* m_profile_list = nullptr;
    // What OnMessage and OnWindowMessage do before they tell a refused store.
    LRESULT DispatchControlMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
    LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    int OnProfileButton();
    void CreateDpiPopup();
    // The worker, the notification-area icon and the DPI pop-up: with the window or after its first frame.
    void FinishStartup();
    bool m_startup_deferred = false;
    bool m_startup_waits_for_frame = false;

public:
    StartupTimeline m_startup_timeline;

private:
    // Worker side: hands the end of a task over to the UI thread, where a spinner may wait for it.
    void EndWaitFor(TaskCode code);
    int OnTabSelected(WPARAM index);
    int OnCloseButton();
    int OnMaximizeButton();
    int OnSettingsButton();
    int ClampEditNumber(UINT id, int low, int high);
    // The box shows the number its text gives, kept within the range: the number kept.
    static int KeepNumberWithin(DUI::MControlFont& box, int lowest, int highest);
    // A box of a number as leaving it takes it: its name and range as the notices tell them, whether leaving it
    // stores what it keeps, the number it stands for until then, and the number the mouse takes for a number typed
    // (the one within the range when not given).
    struct NumberBox {
        CString name;
        NumberRange range;
        KeptBy by = KeptBy::Leaving;
        int held = 0;
        std::function<int(int typed)> keep {};
    };
    // Every box of a number is left this one way. A box that holds no number (an emptied one), and a number kept that
    // is the one held, change nothing: the box shows the held number, and nothing is stored or sent. Otherwise the
    // box shows the number kept and `store` takes it; a store refused leaves the box showing the held number again.
    // A number kept as another than typed is told once the store holds it. The number stored, when one was.
    std::optional<int> LeaveNumberBox(const CString& typed, const NumberBox& box,
        const std::function<void(int shown)>& show, const std::function<bool(int kept)>& store);
    // The same for a box that shows its number as its title.
    std::optional<int> LeaveNumberBox(
        DUI::MControlFont& control, const NumberBox& box, const std::function<bool(int kept)>& store);
    void TellTypedNumberKept(const CString& box, const NumberRange& range, const CString& typed, int kept, KeptBy by);
    int OpenWebPage(const CString& url);
    void ShowTrayMenu();
    // The close button's way to the notification area: hidden there, or minimised (said once) without one.
    void HideToNotificationArea();
    bool m_tray_icon_shown = false;
    bool m_told_no_tray = false;
    DUI::MControl* FindControl(UINT id);
    void ShowControl(UINT id, int visible);

    // Key capture through raw keyboard input (DeviceMainDlgKeyCapture): a capture runs while the key
    // translator exists, which keeps the window registered for the keyboard.
public:
    static constexpr int kCaptureKeyCombination = 10;
    static constexpr int kCaptureEventKey = 12;

    // Starts a capture of the given mode with nothing captured yet; ends the one before.
    void StartKeyCapture(int mode);
    void EndKeyCapture();
    int OnRawInput(HRAWINPUT input);

    std::unique_ptr<RawKeyTranslator> m_key_translator;
    int m_capture_mode = 0;
    int m_capture_vk = 0;
    CString m_capture_text;
    // The Shift, Ctrl, Alt and Windows keys down during a combination's capture, as HID modifier bits of each side.
    int m_capture_held_modifiers = 0;
    // The combination's modifier buttons that the keyboard checked, as the combination's bits.
    int m_capture_typed_modifiers = 0;

    // The key functions and macro commands (DeviceMainDlgKeys), on the worker.
    // The worker's notice to the user: wParam the text id of a macro that was not sent.
    static constexpr UINT WM_WORKERNOTICE = 1713;
    static constexpr UINT WM_HOLDENDED = 1714;
    // The key page marks each key given a new macro: the next key write sends the macro first.
    void MarkMacroKeyPending(int keyCode);
    // The macro page marks a stored change of a macro: the next key write sends it first to every key of the
    // profile that plays it.
    void MarkMacroEdited(int macroId);
    // Shows the message box of a worker's notice; other text ids are ignored.
    int OnWorkerNotice(WPARAM textId);
    void WriteKeys();
    // Which keys' macros the key write sends before the table: those marked by the key and macro pages, or the
    // macro of every key that plays one, as after a change of profile the mouse still holds the other's.
    enum class KeyMacros { Marked, Every };
    // The key functions of the current profile as one table, with the keys' macros first; false when they were
    // not read or the mouse did not take the table or a macro.
    bool SendKeys(KeyMacros macros);
    // Sends one macro for a button: false when the macro is refused or a report was not acknowledged, which is noted
    // in m_refused_macros for the send to tell.
    bool SendKeyMacro(int keyCode, int macroId);

    std::atomic<int> m_current_key { 0 };
    // Whether a key given a macro waits for the key write that sends the macro.
    bool MacroKeysPending();

private:
    // The keys whose macro the key write sends first: the one just given a macro and those playing an edited one.
    std::set<int> TakeMacroKeys(const std::vector<KeyRow*>& keys);
    std::mutex m_edited_macros_lock;
    std::set<int> m_edited_macros;
    std::set<int> m_macro_keys;

    void WriteProfile();
    bool SendProfile();
    void SendKeyReport();
    // Has the window show a message box; the worker goes on without waiting for the user.
    void TellUser(int textId);
    // How many such boxes the worker asked for.
    std::atomic<int> m_worker_notices { 0 };
    // Worker: the macros the mouse did not take during the send under way.
    std::vector<int> m_refused_macros;
    // The names of the macros as the macro page shows them; none without macros, or when one could not be read.
    std::optional<std::vector<CString>> RefusedMacroNames(const std::vector<int>& macroIds);

    // The macro page (DeviceMainDlgMacroPage: controls and places; DeviceMainDlgMacroData: the stored macros
    // on the page; DeviceMainDlgMacroRecording and DeviceMainDlgMacroEditing: recording and the handlers).
    // Everything here runs on the UI thread; the worker's refill is handed over.
public:
    static constexpr UINT WM_MACROMENU = 1709;
    static constexpr UINT WM_RECORDINSERTMENU = 1710;
    static constexpr UINT WM_RECORDLISTMENU = 1711;
    static constexpr int kCaptureMacroRecording = 1;
    // The most key events a recording takes a macro to.
    static constexpr int kRecordLimit = 30;

    void BuildMacroPage();
    void LayoutMacroPage(CRect client);
    // Refills the macro list, the key page's macro choice and the event list; any thread. Held back while a
    // recording or an edit of the page runs, and done when it ends.
    void RefreshMacroPage();
    void ShowMacro(int macroId);
    // Stores the delay and play choices the page shows for its macro; false when the store does not hold them (no
    // macro, or a store refused: the page shows the stored ones).
    bool SaveMacroSettings();
    // What becomes of delays that an edit leaves before the macro's first key or button, which the mouse never
    // plays: dropped (the key or button they followed is gone), or the edit is refused (it put them there).
    enum class LeadingDelays { Dropped, Refused };
    // False when the events could not be stored: the stored ones stay. Events as they are stored store nothing. Given
    // held, a store that another program's hold on the database outlasted is not told and leaves the page as it is,
    // held set, for the caller to wait out.
    bool SaveMacroEvents(LeadingDelays leading = LeadingDelays::Dropped, bool* held = nullptr);
    int NewMacro();
    int DeleteMacro();
    int ToggleMacroRecording();
    void RecordMacroEvent(const RawKeyEvent& event);
    void EndRecordingWithPage();
    // Tells the pauses the recording just stopped kept shorter.
    void TellRecordedCuts();
    void SetMacroPageEnabled(int enable);
    int OnMacroMenu(LPARAM item);
    int OnRecordInsertMenu(LPARAM item);
    int OnRecordListMenu(LPARAM item);
    // The clock of the recording's delays; tests give their own.
    void SetRecordClock(std::function<DWORD()> clock);

    bool m_recording = false;
    int m_record_delay_mode = 0;
    int m_record_delay = 0;
    int m_record_limit = kRecordLimit;
    int m_record_stamp = 0;
    // The keys the recording took the press of and not yet the release, in the order pressed.
    std::vector<int> m_record_keys_down;
    // The pauses the recording kept shorter than they were, told once it stops: the event's place in the list, the
    // pause and what was kept of it.
    struct RecordedCut {
        int event = 0;
        int pause = 0;
        int kept = 0;
    };
    std::vector<RecordedCut> m_record_cuts;

private:
    int OnMacroPageMessage(UINT id, UINT code);
    int OnMacroListNotify(UINT code);
    int OnRecordListNotify(UINT code);
    int OnEventKindCombo();
    int OnEventValueEdit(UINT code);
    int OnEventButtonCombo();
    int DeleteMacroEvent();
    int ClearMacroEvents();
    int MoveMacroEventUp();
    int MoveMacroEventDown();
    int OnDelayTypeRadio(UINT id);
    int OnPlayTypeRadio(UINT id);
    int OnFixedDelayEnded();
    int OnPlayCountEnded();
    int ShowInsertMenu();
    int ShowMacroListMenu();
    int ShowRecordListMenu();
    void ShowEventEditor(int visible);
    bool EventEditorShown();
    // The editor shows the record's kind and value; the list's selection is the record its edits change.
    void ShowEventInEditor(int record);
    void ShowMacroSettings(const MacroRow& macro);
    void ShowNoMacro();
    void RefillMacroPage();
    void RefillIfHeldBack();
    bool MacroPageBusy();
    void ShowSelectedMacro();
    // The event list's records as the macro's events, in their order.
    std::vector<MacroEventRow> ShownMacroEvents();
    // The page shows the shown macro as it is stored, without reading the store again.
    void ShowStoredMacro();
    // Stores a change of the macro the way every change goes; the keys of the current profile that play it get it.
    // played, when given, tells whether any does; held as for StoreWhole.
    bool StoreMacroChange(
        int macroId, const std::function<bool()>& writes, bool* played = nullptr, bool* held = nullptr);
    // A recording is stored as every edit of the page is, except that another program's hold on the database is
    // waited out: the page keeps the events, locked and saying so, and they are stored once the hold ends, or
    // named as not kept at the next start when the program ends first. False while it waits.
    bool StoreRecording();
    struct WaitingRecording {
        int macroId = 0;
        std::string modelFile;
        std::vector<MacroEventRow> events;
        CString name;
    };
    std::optional<WaitingRecording> m_waiting_recording;
    // Watches on a thread of its own for the end of the hold the waiting recording waits for, and tells the window.
    std::thread m_hold_watch;
    void WatchForHoldEnd();
    void EndHoldWatch();
    // The hold has ended, or the program or the model changed: the waiting recording is stored, waits again, or is
    // told as not kept.
    int OnHoldEnded();
    void FinishWaitingRecording(bool stored);
    // The settings file keeps the name of the macro whose recording waits, so that a program ended first names it at
    // its next start.
    void NoteUnstoredRecording(const CString& name);
    void TellUnstoredRecording();
    // The record button as the recording stands: recording, waiting for the store, or neither.
    void ShowRecordButton();
    // Whether a key of the profile plays the macro; none when the keys could not be read.
    std::optional<bool> MacroPlayedByKeys(int profile, int macroId);
    // The name the macro list shows for the macro; empty when it shows none.
    CString ListedMacroName(int macroId);
    DWORD RecordClock();
    // The language text that tells the limit a recording reached, 0 while a press and its release still fit.
    int RecordingLimitReached(int delayBeforePress);
    // Gives every key the recording left pressed its release, the last pressed first.
    void ReleaseRecordedKeys();
    // False when the store refused the name, which was told: nothing took it.
    bool StoreMacroName(int macroId, const CString& shownName, const CString& name);
    // The macro list and the key page's macro choice show the stored names, in the current language.
    void ShowStoredMacroNames();
    bool m_macro_refill_held = false;
    std::function<DWORD()> m_record_clock;
    // The macro whose settings and events the page shows, and into which its edits go; 0 for none.
    int m_shown_macro = 0;
    // Its settings and events as the store holds them: what an edit is compared with, and what the page goes back to
    // when the store refuses an edit.
    MacroRow m_stored_macro;
    std::vector<MacroEventRow> m_stored_events;

protected:
    // The macro page's notices (ShowMessageBox over the main window); tests answer them.
    virtual void ShowMacroMessage(int textId, int captionId);

    // Version checks, the application update and the firmware update (DeviceMainDlgVersionChecks,
    // DeviceMainDlgUpdateNotices, DeviceMainDlgSoftwareUpdate, DeviceMainDlgFirmwareUpdate). The update
    // state lives on the UI thread; the worker reads and writes it through hand-overs.
public:
    static constexpr UINT WM_UPDATECHECKED = 1692;
    // wParam of WM_UPDATECHECKED.
    enum UpdateNotice : WPARAM {
        NewApplication = 1,
        NewFirmware = 2,
        // A check the user started failed; lParam says which (NewApplication or NewFirmware).
        CheckFailed = 3,
        // The new application was unpacked into the download folder, to be installed by hand.
        ApplicationUnpacked = 4,
        // The new application's package could not be downloaded, or held nothing to install.
        ApplicationNotDownloaded = 5,
        ApplicationPackageEmpty = 6,
        // A check the user started while the new application downloads: it asked nothing.
        DownloadUnderWay = 7,
    };
    // What is known of the newest version: nothing before a check, then the check's outcome.
    enum UpdateState : int { NotCompared = 0, NewerAvailable = 1, NotNewer = 2, CheckNotDone = 3 };
    enum class CheckOrigin { AfterDeviceRead, User };
    static constexpr int kMaxSoftwareVersionLength = 10;
    static constexpr int kMaxFirmwareVersionLength = 9;

    void CheckSoftwareVersion();
    void CheckFirmwareVersion(CheckOrigin origin = CheckOrigin::AfterDeviceRead);
    // On the update jobs' thread: the package downloaded, unpacked and shown.
    void DownloadSetup();
    // The folder a package of the kind is downloaded and unpacked in, the data folder's "temp/", made; nothing,
    // logged and with the problem filled in, when there is no data folder.
    static std::optional<CString> PackageFolder(const CString& package, const char* kind, DownloadProblem& problem);
    // How a firmware update ended. NoFirmwareInPackage: the package came and gave no image the mouse can take.
    enum class FirmwareOutcome { Updated, Failed, Cancelled, NotDownloaded, NoFirmwareInPackage };
    // On the update jobs' thread: the image of the package, nothing of which stays on disk; without it, how the
    // update ends, and with NotDownloaded why.
    std::optional<std::vector<std::uint8_t>> DownloadFirmwareImage(
        FirmwareOutcome& failure, DownloadProblem& notDownloaded);
    // On the worker: true when the mouse took the whole image.
    bool WriteFirmwareImage(const std::vector<std::uint8_t>& image);
    bool SendFirmware(const std::vector<std::uint8_t>& image);
    int OnUpdateChecked(WPARAM kind, LPARAM detail);
    // The progress the program's download posts (WM_TRAYNOTIFY, wParam 0), shown on the update line.
    int OnSetupDownloadProgress(LPARAM percent);

    CString m_remote_sw_version;
    // What the firmware check compares with until a check has run.
    CString m_remote_fw_version = L"130";
    int m_sw_update_state = NotCompared;
    int m_fw_update_state = NotCompared;
    // What the last device read found, for the version lines; no release before the first read.
    int m_read_connection = -1;
    std::optional<std::uint32_t> m_read_release;
    // The firmware version that the receiver's linked mouse answered ("%X%02X"); empty until one answered.
    CString m_linked_fw_version;
    // The packages' downloads run on threads of their own, the version checks on the worker: neither holds
    // the worker for longer than a check's deadline. The application's and the firmware's each have a thread,
    // so that neither waits behind the other's deadline, and the firmware's notice cancels only its own.
    HttpTransfer m_download;
    HttpTransfer m_firmware_download;
    HttpTransfer m_version_check;
    BackgroundJobs m_update_jobs { [this] { m_download.Cancel(); } };
    BackgroundJobs m_firmware_jobs { [this] { m_firmware_download.Cancel(); } };
    std::unique_ptr<UpdateTipDlg> m_update_tip_dlg;

protected:
    // The step and percentage on the update notice, from the worker through the UI thread; tests watch it.
    virtual void ShowUpgradeProgress(int textId, int percent);
    // The update questions and notices (ShowMessageBox over the main window); tests answer them.
    virtual UINT ShowUpdateMessage(const CString& text, const CString& caption, int type);

private:
    // "New version: vX.YY" of the firmware the last check found.
    CString FirmwareUpdateLine() const;
    // "Firmware version: X.YY" of the receiver's linked mouse; the caption alone while its version is unknown.
    CString LinkedFirmwareLine() const;
    void CheckFirmwareOnRequest();
    void StartSetupDownload();
    void RunFirmwareUpdate();
    void WriteDownloadedFirmware();
    void FinishFirmwareUpdate(FirmwareOutcome outcome, const DownloadProblem& notDownloaded = {});
    // Tells the person why the application's package was not downloaded.
    void TellSetupNotDownloaded(const DownloadProblem& problem);
    // The notice's Cancel or close, UI thread: ends the download or unpacking; the mouse's writing is never cut.
    void CancelFirmwareUpdate();
    void OfferApplicationUpdate();
    void OfferFirmwareUpdate();
    void PostUpdateNotice(UpdateNotice notice, LPARAM detail);
    // An update question or the firmware update is under way: another offer waits for the next check.
    bool m_update_offer_open = false;
    bool m_firmware_update_running = false;
    // The person cancelled the firmware update under way; read by its job.
    std::atomic<bool> m_firmware_cancelled { false };
    FirmwareOutcome m_firmware_outcome = FirmwareOutcome::Failed;
    // Why the last package of each kind was not downloaded, for its notice; UI thread.
    DownloadProblem m_setup_not_downloaded;
    DownloadProblem m_firmware_not_downloaded;
    // How far the program's package has come while it downloads; nothing otherwise. UI thread.
    std::optional<int> m_setup_download_percent;
    // Why the last check of each kind the user started found no version, for its notice; UI thread.
    HttpTransfer::Failure m_sw_check_failure;
    HttpTransfer::Failure m_fw_check_failure;
    // The image the firmware update's download left for the worker to write.
    std::mutex m_firmware_image_lock;
    std::optional<std::vector<std::uint8_t>> m_firmware_image;
    // The failed update is being told: the mouse's going, which often caused it, leaves that box open.
    bool m_update_failure_shown = false;

    // The key page: its controls (DeviceMainDlgKeyPageBuild), their places (DeviceMainDlgKeyPageLayout),
    // what they show (DeviceMainDlgKeyPageFilling) and what they do (DeviceMainDlgKeyPageHandlers).
public:
    void BuildKeyPage();
    void BuildKeyEditPanels();
    void LayoutKeyPage(CRect client);
    void LayoutKeyEditPanels(CRect client);
    void ShowKeyComboPanel(int show);
    void ShowFireKeyPanel(int show);
    // The model's keys in the key list and as callouts, in the file's order, the first one selected.
    void ShowModelKeys(const std::vector<ModelKey>& keys);
    // Shows the model defaults and then the profile's assignments, the chosen key kept. UI thread: the worker
    // hands it over after a device read.
    void RefreshKeyPage();
    // The function pane shows the assignment of m_current_key.
    void ShowCurrentKeyFunction();
    // The macro box shows the macro m_current_key plays, or nothing when it plays none.
    void ShowCurrentKeyMacro();
    // Stores the row as the profile's assignment of m_current_key; both values zero restore the default. False,
    // told to the user, when it was not stored.
    bool SaveCurrentKey(KeyRow& row);
    // The text an assignment is shown by in the key list and on the callouts, with its macro's name as read then.
    CString FormatKeyFunction(const KeyRow& row);
    CString FormatKeyFunction(const KeyRow& row, const std::map<int, CString>& macroNames);
    // None, told as a change not made, when the key's assignment could not be read.
    std::optional<bool> IsLeftClickKey(int key);
    // Keeps one key on the left click: false when the user or the rule stops the change of m_current_key, whose
    // function then shows again.
    bool ConfirmLeftClickChange(bool newIsLeftClick);

private:
    int OnKeyPageMessage(UINT id);
    // The capture edit's in-place edit opening starts a key capture; its end ends it.
    int OnCaptureEditMessage(UINT code);
    // A key of the combination's capture: a modifier is followed, any other key taken.
    int OnCombinationKey(const RawKeyEvent& event);
    int OnKeyListSelected();
    int OnMousePictureKeySelected();
    int OnResetKeysClicked();
    int OnRestoreKeyClicked();
    int OnKeyFunctionSelected(UINT comboId);
    int OnComboKeyButtonClicked();
    int OnFireKeyButtonClicked();
    int OnComboKeyConfirmed();
    int OnFireKeyConfirmed();
    // A fire-key box left: its number kept within its range, and stored and sent when the key fires already.
    int OnFireKeyEditEnded(UINT id);
    // The fire key the panel's boxes show.
    KeyRow FireKeyOfPanel() const;
    // The fire-key panel's Enter and Escape, from the window's loop; true when the key was the panel's.
    bool OnFireKeyPanelKey(MSG& message);
    bool IsFireKeyEditWindow(HWND window) const;
    // The fire-key panel shown with the numbers of a fire key, or with its defaults.
    void OpenFireKeyPanel(const KeyRow& row);
    // The combination panel's box and modifiers show the key's combination, when it holds one.
    void ShowHeldCombination(const KeyRow& row);
    int OnDisableKeyClicked();
    // The end of every handler that stored a key: the key task queued, then the save notice.
    int StoreAndSendKeys();
    bool ConfirmKeyReset(int questionId);
    void ShowSelectedKey(int index, int keyValue);
    std::optional<KeyRow> CurrentKeyAssignment();
    std::optional<KeyRow> KeyAssignmentToChange();
    // The key's row, or its model default; none, told as a change not made, when it could not be read.
    std::optional<KeyRow> KeyToChange(int key);
    std::optional<KeyRow> ReadCurrentKey(StoreRead& read);
    std::optional<KeyRow> ReadKey(int key, StoreRead& read);
    void ShowFunctionBoxes(const std::optional<KeyRow>& assignment);
    // The fire panel's box just left could not read its key.
    bool m_fire_box_refused = false;
    // What the function boxes show of m_current_key, as last read: a change refused shows it again.
    std::optional<KeyRow> m_shown_assignment;
    // The keys' texts for assignments that could not be read: none.
    void ShowNoKeyTexts();
    void SelectKeyRow(int index);
    void ShowKeyText(int keyCode, const CString& text);
    // The model defaults' texts, of one key or of all.
    void ShowDefaultKeyTexts(std::optional<int> keyCode);
    // The text of the checked modifiers and the captured key, and the modifiers' bits.
    CString KeyCombinationText(const CString& keyText, int& bits) const;
    // The combination as Save stores it: the checked modifiers and the captured key when the mouse can send it.
    CString CapturedCombination(int& usage, int& bits) const;
    // The capture box shows the whole combination.
    void ShowKeyCombination();
    // Checks the buttons of the modifiers held on the keyboard; the ones the keyboard checked before and that are
    // no longer held go off again, a button the user pressed stays.
    void TakeTypedModifiers(int bits);
    void BuildFunctionGroup();
    DUI::MControlFont* NewKeyPageText(UINT id, int textId, Gdiplus::Color color, int fontSize, bool face);
    DUI::MControlFont* NewFireKeyEdit(UINT id);
    CRect KeyPageRect(int x, int y, int w, int h) const;
};
