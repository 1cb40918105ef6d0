/*
 * Builds the main window's fixed parts (background, bars, system buttons, battery, tab strip) and
 * the empty containers that the page builders fill, then keeps their texts in step with the
 * language. InitUI runs the builders in an order they depend on: the containers must exist before
 * the tab strip, which is handed their pointers. The text ids and the tab table are shared by the
 * building code and ApplyFrameLanguage, so a changed id takes effect in both. OnGetMinMaxInfo
 * separately bounds how small the window can be dragged.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/window/MainWindowControls.h"
#include "ui/controls/CIconButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MText.h"
#include "ui/device/BatteryCtrl.h"
#include "ui/device/CDeviceState.h"

#include <algorithm>

namespace {

constexpr int kCaptionTextId = 1;
constexpr int kStatusTextId = 2;
constexpr int kCloseTipId = 5;
constexpr int kMinimizeTipId = 6;
constexpr int kMaximizeTipId = 7;
constexpr int kSettingsTipId = 11;
constexpr int kNoDeviceTextId = 50;
constexpr int kProfileTextId = 61;
constexpr int kResetTextId = 558;
constexpr Gdiplus::ARGB kBatteryTextColor = 0xFF3E556D;

// One tab: the id given to the strip, the language text for its title and the icon's path. The
// page it opens is not held here but matched by position in BuildTabStrip.
struct TabEntry {
    UINT id;
    int textId;
    const wchar_t* icon;
};

// The order is that of the tabs on the strip and must match the pages array in BuildTabStrip. Ids
// and positions differ: the last entry has id 7 but stands at position 5.
const TabEntry kTabs[] = {
    { 1, 71, L"icon/tab_home.png" },
    { 2, 72, L"icon/tab_key.png" },
    { 3, 73, L"icon/tab_dpi.png" },
    { 4, 74, L"icon/tab_macro.png" },
    { 5, 75, L"icon/tab_light.png" },
    { 7, 76, L"icon/tab_set.png" },
};

// Shared by the four caption buttons, which show a picture and explain themselves by tooltip
// alone. The tooltip is set again by ApplyFrameLanguage, so a new button needs an entry there too.
DUI::MControlFont* NewSystemButton(DUI::MDialog* dialog, UINT id, const wchar_t* image, int tipId)
{
    auto* button = NewControl<DUI::CImageButton>(dialog, L"CImageButton", id);
    button->SetImage(image, 4);
    button->SetTooltip(LanguageText(tipId).GetString());
    return button;
}

}

void DeviceMainDlg::InitUI(CRect client)
{
    // Both names must be set before BuildFrame, which passes them to the controls it creates.
    m_font_name = L"Open Sans Semibold";
    m_font_name2 = L"Open Sans Semibold";
    BuildFrame();
    BuildPageContainers();
    // Comes after BuildPageContainers: the strip copies the page pointers at this moment, and
    // pages created later would leave it with stale ones.
    BuildTabStrip();
    auto* logo = NewArea<DUI::MPicture>(this, L"MPicture", 34);
    logo->SetImage(L"logo/logo.png", 1);
    // Drawn at the size of its place, which follows the tab strip's scale.
    logo->SetShowMode(DUI::PictureShowMode::Stretched, 0);
    m_logo = logo;
    BuildHomePage();
    BuildKeyPage();
    BuildDpiPage();
    BuildLightPage();
    BuildMacroPage();
    BuildSettingsPage();
    BuildSoftwareSettingsLayout();
    // Given the client area once the builders have run, so the controls it deals with exist.
    UISize(client);
    // While the device configuration loads and the window is shown, the home page's texts find their fonts; a start
    // that shows nothing yet has no first frame to hurry.
    if (m_startup_deferred)
        m_paintManager.PrepareText();
}

int DeviceMainDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    if (!info)
        return 1;
    // Runs first, so that the least track size set below has the last word over whatever the paint
    // manager put into the same structure.
    m_paintManager.OnGetMinMaxInfo(info);
    // A work area smaller than the least size has the window fitted to it, as at the start.
    CSize least = MinimumSize();
    // GetMonitorInfoW needs the structure's size filled in beforehand and fails without it. On
    // failure the least size stays as MinimumSize gave it.
    MONITORINFO monitor { sizeof(MONITORINFO), {}, {}, 0 };
    if (GetMonitorInfoW(MonitorFromWindow(GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &monitor)) {
        const CRect work(monitor.rcWork);
        // Width and height are limited separately: a least size of 1200 x 800 on a work area of
        // 1366 x 728 becomes 1200 x 728. Without this the window could not be made to fit such a
        // screen.
        least.cx = std::min(least.cx, work.Width());
        least.cy = std::min(least.cy, work.Height());
    }
    info->ptMinTrackSize.x = least.cx;
    info->ptMinTrackSize.y = least.cy;
    return 1;
}

void DeviceMainDlg::BuildFrame()
{
    auto* background = NewArea<DUI::MPicture>(this, L"MPicture", 30);
    background->SetImage(L"main_bkg.png", 1);
    background->SetShowMode(3, 6);
    m_background = background;

    auto* mousePicture = NewArea<DUI::MPicture>(this, L"MPicture", 31);
    mousePicture->SetShowMode(2, 4);
    mousePicture->SetVisible(0);
    m_mouse_picture = mousePicture;

    // Title bar and status bar differ in id and member alone. The pairs hold the members'
    // addresses, so the loop can store the new strip in them.
    for (auto [id, bar] : { std::pair { 32u, &m_title_bar }, std::pair { 33u, &m_status_bar } }) {
        auto* strip = NewArea<DUI::MPicture>(this, L"MPicture", id);
        strip->SetImage(L"img_area_caption.png", 1);
        strip->SetShowMode(3, 10);
        *bar = strip;
    }

    m_caption_text = NewArea<DUI::MText>(this, L"MText", 35, LanguageText(kCaptionTextId));
    m_caption_text->SetTextColor(m_text_color);
    m_caption_text->SetAlignment(1);
    // The caption has a face of its own instead of m_font_name; a language change replaces its
    // title and leaves this font alone.
    m_caption_text->SetFont(L"黑体", 18, Gdiplus::FontStyleBold);

    m_version_text = NewArea<DUI::MText>(this, L"MText", 36);
    m_version_text->SetTextColor(m_text_color2);
    m_version_text->SetFontName(m_font_name);

    m_status_text = NewArea<DUI::MText>(this, L"MText", 37, LanguageText(kStatusTextId));
    m_status_text->SetTextColor(m_text_color2);
    m_status_text->SetAlignment(1);
    m_status_text->SetFontName(m_font_name);

    m_close_button = NewSystemButton(this, 38, L"sysbtn_close.png", kCloseTipId);
    m_maximize_button = NewSystemButton(this, 41, L"sysbtn_maximize.png", kMaximizeTipId);
    m_minimize_button = NewSystemButton(this, 39, L"sysbtn_min.png", kMinimizeTipId);
    m_settings_button = NewSystemButton(this, 40, L"sysbtn_setting.png", kSettingsTipId);

    m_battery = NewArea<DUI::BatteryCtrl>(this, L"BatteryCtrl", 43);
    m_battery->SetImage(L"icon/icon_battery_bkg.png", 1);
    m_battery->SetBatteryIcon(L"icon/icon_batteryvalue.png", L"icon/icon_charge.png");
    m_battery->SetTextColor(Gdiplus::Color(kBatteryTextColor));
    m_battery->AddMTimer();

    // Starts with the no-device text; ApplyFrameLanguage changes the font here and leaves the
    // wording to m_home_view.
    m_device_state_text = NewArea<DUI::CDeviceState>(this, L"CDeviceState", 44, LanguageText(kNoDeviceTextId));
    m_device_state_text->SetImage(L"img_area.png", 4);
    m_device_state_text->SetTextColor(m_text_color);
    m_device_state_text->SetFont(m_font_name, 14, Gdiplus::FontStyleRegular);

    auto* profileButton = NewControl<DUI::CIconButton>(this, L"CIconButton", 45, LanguageText(kProfileTextId));
    profileButton->SetImage(L"img_button.png", 4);
    profileButton->SetIconImage(L"icon/icon_arrow_up.png", 1);
    // The second rectangle lies within the first, 130 x 26: it is 14 wide and 12 high, ending 6
    // short of the right edge and 2 short of the bottom.
    profileButton->SetTextRect(CRect(0, 0, 130, 26), CRect(110, 12, 124, 24));
    profileButton->SetFont(m_font_name2, 14, Gdiplus::FontStyleRegular);
    m_profile_button = profileButton;

    m_reset_button = NewControl<DUI::MButton>(this, L"MButton", 46, LanguageText(kResetTextId));
    m_reset_button->SetImage(L"img_button.png", 4);
    m_reset_button->SetFontWidth(14);
    m_reset_button->SetTextColor(m_text_color);
    m_reset_button->SetFontName(m_font_name);
}

void DeviceMainDlg::BuildPageContainers()
{
    // Pairs a control id with the address of the member that receives the container. A page added
    // here is hidden at the start unless its id is also excepted in the loop.
    const std::pair<UINT, DUI::MControl**> pages[] = {
        { 51, &m_dpi_page },
        { 53, &m_light_page },
        { 50, &m_key_page },
        { 52, &m_macro_page },
        { 54, &m_device_settings_page },
        { 55, &m_software_settings_page },
        { 49, &m_home_page },
    };
    for (auto [id, page] : pages) {
        *page = NewControl<DUI::MControl>(this, L"MTabLayout", id);
        // The home page (49) and the key page (50) keep the visibility they were created with; the
        // other five are hidden until something shows them.
        if (id != 49 && id != 50)
            (*page)->SetVisible(0);
    }
}

void DeviceMainDlg::BuildTabStrip()
{
    auto* tabBackground = NewArea<DUI::MPicture>(this, L"MPicture", 47);
    tabBackground->SetImage(L"img_tab_bkg.png", 1);
    tabBackground->SetShowMode(3, 12);
    m_tab_background = tabBackground;

    m_tab_strip = NewControl<DUI::MTabCtrl>(this, L"MTabCtrl", 48);
    m_tab_strip->SetImage(L"img_tabitem_bkg.png", 4);
    m_tab_strip->SetTabType(DUI::TabVertical);
    m_tab_strip->SetTabCtrlWidth(190);
    m_tab_strip->SetTabCtrlHeight(60);
    m_tab_strip->SetLeftRightPading(0, 190);
    m_tab_strip->SetTopBottomPading(0, 300);
    // Matched to kTabs by position, so both lists must change together. The software settings page
    // is absent because it has no tab.
    DUI::MControl* pages[]
        = { m_home_page, m_key_page, m_dpi_page, m_macro_page, m_light_page, m_device_settings_page };
    // The count comes from kTabs, so a tab added there without a page here would read past the end
    // of pages. At i = 5 the entry with id 7 gets m_device_settings_page.
    for (size_t i = 0; i < std::size(kTabs); ++i)
        m_tab_strip->InsertItem(kTabs[i].id, LanguageText(kTabs[i].textId), kTabs[i].icon, pages[i], 4, 0);
    m_tab_strip->SetItemWidth(190, 190, 1);
    m_tab_strip->SetItemHeight(60, 60, 1);
    m_tab_strip->SetSelectItem(0);
}

// Puts the frame's texts into the current language. The controls are tested for null, so those not
// yet built are passed over.
void DeviceMainDlg::ApplyFrameLanguage()
{
    if (m_device_state_text)
        m_device_state_text->SetFontName(m_font_name);
    // The profile name and the device state depend on what is current, so their own methods write
    // them; the fixed ids from BuildFrame would put back the starting texts.
    ShowProfileName();
    m_home_view.ShowStateText();
    if (m_profile_button)
        m_profile_button->SetFontName(m_font_name2);
    // The pointers are copied as they stand now, which is why the null test can wait for the loop.
    const std::pair<DUI::MControlFont*, int> titles[] = {
        { m_reset_button, kResetTextId },
        { m_caption_text, kCaptionTextId },
        { m_status_text, kStatusTextId },
    };
    for (auto [control, textId] : titles) {
        if (control)
            control->SetTitle(LanguageText(textId));
    }
    const std::pair<DUI::MControl*, int> tooltips[] = {
        { m_close_button, kCloseTipId },
        { m_maximize_button, kMaximizeTipId },
        { m_minimize_button, kMinimizeTipId },
        { m_settings_button, kSettingsTipId },
    };
    for (auto [control, textId] : tooltips) {
        if (control)
            control->SetTooltip(LanguageText(textId).GetString());
    }
    if (m_tab_strip) {
        m_tab_strip->SetFontName(m_font_name);
        // Items are addressed by position, not by id: index 5 renames the tab whose id is 7. This
        // holds as long as the strip keeps the order in which kTabs was inserted.
        for (size_t i = 0; i < std::size(kTabs); ++i)
            m_tab_strip->SetItemText(static_cast<int>(i), LanguageText(kTabs[i].textId));
    }
}
