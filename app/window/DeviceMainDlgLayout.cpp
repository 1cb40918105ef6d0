#include "app/window/DeviceMainDlg.h"

#include "ui/controls/MTabCtrl.h"
#include "ui/core/MControlFont.h"
#include "ui/device/BatteryCtrl.h"
#include "ui/device/CDeviceList.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr int kDesignWidth = 1400;
constexpr int kDesignHeight = 788;
// The device settings and macro pages' panel at the design size, and the device settings page's rows in it.
constexpr int kWidePanelWidth = 1030;
constexpr int kRowInset = 15;
constexpr int kRowRightGap = 20;
constexpr int kFirstRowTop = 50;
constexpr int kRowPitch = 70;
constexpr int kRowHeight = 60;
constexpr int kTitleBarHeight = 50;
constexpr int kStatusBarHeight = 50;
// The column of the logo and the tabs at the design size, left of the pages.
constexpr int kTabStripTop = 120;
constexpr int kTabColumnWidth = 200;
constexpr int kTabWidth = 190;
constexpr int kTabHeight = 60;
constexpr int kTabFont = 14;
// A vertical tab strip leaves one pixel between its tabs.
constexpr int kTabGap = 1;
constexpr int kLogoLeft = 30;
constexpr int kLogoTop = 60;
constexpr int kPagesLeft = 200;
constexpr int kBatteryTop = 55;
constexpr int kBatteryHeight = 30;
// The widest page's panel leaves this much room to the window's right edge at the design size, and at least this
// much below it.
constexpr int kPageRightGap = 140;
constexpr int kPageRightMargin = 20;
// The least size a person can size the window to on a work area that has room for more; the pages are drawn at
// close to nine tenths of their design size there. A smaller work area is taken whole.
constexpr int kMinimumWidth = 1250;
constexpr int kMinimumHeight = 712;
// The status bar: the version at the left, the profile button at the right (the width from its left edge to the
// window's), and the status message between them.
constexpr int kVersionLeft = 25;
// Room beyond a text's measured ink, for the advance of its last glyph.
constexpr int kTextMargin = 10;
constexpr int kProfileButtonWidth = 170;
constexpr int kStatusHalfWidth = 400;
constexpr int kStatusGap = 10;
// The home page's cards at the design size.
constexpr int kDeviceListInset = 60;
constexpr int kDeviceListTop = 160;
constexpr int kDeviceListHeight = 528;
// The home page's no-device message, and the larger one that names a command.
constexpr int kMessageTop = 200;
constexpr int kMessageWidth = 500;
constexpr int kMessageHeight = 80;
constexpr int kLongMessageWidth = 800;
constexpr int kLongMessageHeight = 220;
constexpr int kLongMessageMargin = 20;
constexpr int kMessageFont = 20;
// The device settings page's title band, and the accent tick at its start (as the skin's panels draw it).
constexpr int kSettingsCaptionHeight = 40;
constexpr int kTitleMarkLeft = 3;
constexpr int kTitleMarkTop = 11;
constexpr int kTitleMarkWidth = 3;
constexpr int kTitleMarkHeight = 18;

void Place(DUI::MControl* control, CRect rect)
{
    if (control)
        control->SetRect(rect);
}

void SetFontSize(DUI::MControlFont* control, int size)
{
    if (control)
        control->SetFontWidth(size);
}

}

// The height's share of the design height; in a window smaller than the design the pages' panels must also fit
// between the page origin and the status bar, and the widest one beside the tab strip, which shrinks with them. The
// room kept right of that panel at the design size is there for a larger window only: below the design size the panel
// may take it.
float DeviceMainDlg::PageScale(CRect client)
{
    const float byHeight = static_cast<float>(client.Height()) / static_cast<float>(kDesignHeight);
    const float panelsHigh = static_cast<float>(client.Height() - kPageTop - kStatusBarHeight)
        / static_cast<float>(kDesignHeight - kPageTop - kStatusBarHeight);
    const float keepingTheGap
        = static_cast<float>(client.Width() - kPageRightGap) / static_cast<float>(kDesignWidth - kPageRightGap);
    const float takingTheGap
        = static_cast<float>(client.Width() - kPageRightMargin) / static_cast<float>(kPageLeft + kWidePanelWidth);
    const float panelsWide = std::max(keepingTheGap, std::min(takingTheGap, 1.0f));
    return std::max(std::min({ byHeight, panelsHigh, panelsWide }), 0.0f);
}

CSize DeviceMainDlg::MinimumSize() { return CSize(kMinimumWidth, kMinimumHeight); }

int DeviceMainDlg::Scaled(int v) const { return static_cast<int>(static_cast<float>(v) * m_ui_scale); }

int DeviceMainDlg::PageLeft() const { return Scaled(kPageLeft); }

int DeviceMainDlg::PanelRight(CRect client, int designWidth) const
{
    const int designGap = kDesignWidth - kPageLeft - designWidth;
    return std::max(client.right - designGap, PageLeft() + Scaled(designWidth));
}

int DeviceMainDlg::WidePanelRight(CRect client) const { return PanelRight(client, kWidePanelWidth); }

CRect DeviceMainDlg::DeviceSettingsRow(CRect client, int row) const
{
    const int top = kPageTop + Scaled(kFirstRowTop) + row * Scaled(kRowPitch);
    return CRect(
        PageLeft() + Scaled(kRowInset), top, WidePanelRight(client) - Scaled(kRowRightGap), top + Scaled(kRowHeight));
}

void DeviceMainDlg::UISize(CRect client)
{
    if (!GetControl(34))
        return;
    if (m_maximize_button) {
        const bool zoomed = GetSafeHwnd() && IsZoomed(GetSafeHwnd());
        m_maximize_button->SetImage(zoomed ? L"sysbtn_restore.png" : L"sysbtn_maximize.png", 4);
    }
    m_ui_scale = PageScale(client);
    ApplyPageScale();
    LayoutFrame(client);
    LayoutKeyPage(client);
    LayoutMacroPage(client);
    LayoutDpiPage(client);
    LayoutLightPage(client);
    LayoutSettingsPage(client);
    LayoutResponseTime(client);
    LayoutSoftwareSettings(client);
}

// Every control of a page draws at the page's scale, so that what a control draws at fixed sizes grows and shrinks
// with the page's rectangles and fonts.
void DeviceMainDlg::ApplyPageScale()
{
    std::vector<DUI::MControl*> controls;
    for (DUI::MControl* page : { m_home_page, m_key_page, m_dpi_page, m_macro_page, m_light_page,
             m_device_settings_page, m_software_settings_page }) {
        if (page)
            page->CollectSubtree(controls);
    }
    for (DUI::MControl* control : controls)
        control->SetDrawScale(m_ui_scale);
}

void DeviceMainDlg::LayoutFrame(CRect client)
{
    const int right = client.right;
    const int bottom = client.bottom;
    const int width = client.Width();
    Place(m_background, client);
    Place(m_title_bar, CRect(1, 1, right - 1, 50));
    Place(m_status_bar, CRect(1, bottom - 50, right - 1, bottom - 1));
    // The title bar's buttons from the right: close, maximise, minimise, settings.
    Place(m_close_button, CRect(right - 50, 10, right - 20, 40));
    Place(m_maximize_button, CRect(right - 82, 10, right - 52, 40));
    Place(m_minimize_button, CRect(right - 114, 10, right - 84, 40));
    Place(m_settings_button, CRect(right - 146, 10, right - 116, 40));
    const int captionLeft = (width - 260) / 2;
    Place(m_caption_text, CRect(captionLeft, 10, captionLeft + 260, 40));
    LayoutStatusBar(client);
    // Below the design size the widest panel reaches under the gauge's corner: the gauge keeps above the pages.
    const int batteryTop = m_ui_scale < 1.0f ? kPageTop - kBatteryHeight : kBatteryTop;
    Place(m_battery, CRect(right - 110, batteryTop, right - 15, batteryTop + kBatteryHeight));
    Place(m_device_state_text, CRect(25, 11, 125, 38));
    Place(m_profile_button, CRect(right - kProfileButtonWidth, bottom - 38, right - 20, bottom - 12));
    LayoutTabColumn(client);
    for (DUI::MControl* page : { m_key_page, m_dpi_page, m_macro_page, m_light_page, m_device_settings_page })
        Place(page, CRect(Scaled(kPagesLeft), kPageTop, right - kPageRightMargin, bottom - kStatusBarHeight));
    Place(m_home_page, CRect(20, kPageTop, right - kPageRightMargin, bottom - kStatusBarHeight));
    Place(m_software_settings_page, CRect(1, 50, right - 1, bottom - 40));
    // The cards keep the room the design gives them below the logo, at the page's scale.
    const int listTop = kPageTop + Scaled(kDeviceListTop - kPageTop);
    Place(
        m_device_list, CRect(kDeviceListInset, listTop, right - kDeviceListInset, listTop + Scaled(kDeviceListHeight)));
    LayoutNoDeviceMessage(client);
}

// The version at the left, the profile button at the right, and the status message in the middle between them,
// whole: where the middle is too narrow for it, it takes all the room the two leave.
void DeviceMainDlg::LayoutStatusBar(CRect client)
{
    const int bottom = client.bottom;
    const int versionRight = kVersionLeft + (m_version_text ? m_version_text->GetNeededWidth() + kTextMargin : 0);
    Place(m_version_text, CRect(kVersionLeft, bottom - 38, versionRight, bottom - 12));
    const int roomLeft = versionRight + kStatusGap;
    const int roomRight = client.right - kProfileButtonWidth - kStatusGap;
    const int centre = client.Width() / 2;
    const int statusHalf = std::max(0, std::min({ kStatusHalfWidth, centre - roomLeft, roomRight - centre }));
    CRect status(centre - statusHalf, bottom - 38, centre + statusHalf, bottom - 12);
    if (m_status_text && m_status_text->GetNeededWidth() + kTextMargin > status.Width())
        status = CRect(roomLeft, bottom - 38, std::max(roomLeft, roomRight), bottom - 12);
    Place(m_status_text, status);
}

// The logo and the tab strip on its background grow and shrink with the pages beside them.
void DeviceMainDlg::LayoutTabColumn(CRect client)
{
    if (m_logo) {
        const CSize size = m_logo->GetImageSize();
        if (size.cx > 1) {
            const CPoint corner(Scaled(kLogoLeft), kTitleBarHeight + Scaled(kLogoTop - kTitleBarHeight));
            m_logo->SetRect(CRect(corner, CSize(Scaled(size.cx), Scaled(size.cy))));
        }
    }
    Place(m_tab_background, CRect(1, kTitleBarHeight, 1 + Scaled(kTabColumnWidth), client.bottom - kStatusBarHeight));
    if (!m_tab_strip)
        return;
    const int tabWidth = Scaled(kTabWidth);
    const int tabHeight = Scaled(kTabHeight);
    m_tab_strip->SetDrawScale(m_ui_scale);
    m_tab_strip->SetFontWidth(Scaled(kTabFont));
    m_tab_strip->SetTabCtrlWidth(tabWidth);
    m_tab_strip->SetTabCtrlHeight(tabHeight);
    m_tab_strip->SetLeftRightPading(0, tabWidth);
    m_tab_strip->SetItemWidth(tabWidth, tabWidth, 0);
    m_tab_strip->SetItemHeight(tabHeight, tabHeight, 0);
    // Every tab whole: the last one must not hang below the strip, which draws only its own rectangle.
    const int tabsHeight = m_tab_strip->GetItemCount() * (tabHeight + kTabGap) - kTabGap;
    const int top = kTitleBarHeight + Scaled(kTabStripTop - kTitleBarHeight);
    m_tab_strip->SetRect(CRect(1, top, 1 + tabWidth, top + tabsHeight));
}

void DeviceMainDlg::LayoutNoDeviceMessage(CRect client)
{
    // A message that names a command is given the room of its lines.
    const bool longMessage = m_home_view.TellsAccessDenied();
    const int messageWidth = Scaled(longMessage ? kLongMessageWidth : kMessageWidth);
    const int messageLeft = (client.right - messageWidth - client.left) / 2;
    const int messageTop = Scaled(kMessageTop);
    const int messageHeight = Scaled(longMessage ? kLongMessageHeight : kMessageHeight);
    const CRect panel(messageLeft, messageTop, messageLeft + messageWidth, messageTop + messageHeight);
    Place(m_no_device_panel, panel);
    const int margin = longMessage ? Scaled(kLongMessageMargin) : 0;
    Place(m_no_device_text, CRect(panel.left + margin, panel.top, panel.right - margin, panel.bottom));
    SetFontSize(m_no_device_text, Scaled(kMessageFont));
}

void DeviceMainDlg::LayoutSettingsPage(CRect client)
{
    const int left = PageLeft();
    Place(m_settings_panel, CRect(left, kPageTop, WidePanelRight(client), kPageTop + Scaled(658)));
    // The title's band and its accent tick grow with the title, as the other pages' captions do.
    Place(m_settings_caption, CRect(left, kPageTop, WidePanelRight(client), kPageTop + Scaled(kSettingsCaptionHeight)));
    Place(m_settings_title_mark,
        CRect(left + kTitleMarkLeft, kPageTop + Scaled(kTitleMarkTop), left + kTitleMarkLeft + kTitleMarkWidth,
            kPageTop + Scaled(kTitleMarkTop + kTitleMarkHeight)));
    Place(m_settings_title, CRect(left + Scaled(15), kPageTop, left + Scaled(200), kPageTop + Scaled(40)));
    SetFontSize(m_settings_title, Scaled(18));

    struct Row {
        DUI::MControl* panel;
        DUI::MControl* mark;
        DUI::MControlFont* label;
        DUI::MControlFont* state;
        DUI::MControlFont* button;
    };
    const Row rows[] = {
        { m_fw_row_panel, m_fw_row_mark, m_fw_version_text, m_fw_update_text, m_fw_update_button },
        { m_reset_row_panel, m_reset_row_mark, m_reset_label, nullptr, m_settings_reset_button },
    };
    for (int index = 0; index < static_cast<int>(std::size(rows)); ++index) {
        const Row& row = rows[index];
        const CRect place = DeviceSettingsRow(client, index);
        const int top = place.top;
        Place(row.panel, place);
        Place(row.mark, CRect(place.left, top + Scaled(15), place.left + 4, top + Scaled(45)));
        const int labelLeft = place.left + Scaled(15);
        Place(row.label, CRect(labelLeft, top, labelLeft + Scaled(260), place.bottom));
        Place(row.state, CRect(labelLeft + Scaled(260), top, labelLeft + Scaled(520), place.bottom));
        Place(
            row.button, CRect(place.right - Scaled(215), top + Scaled(15), place.right - Scaled(15), top + Scaled(45)));
        for (DUI::MControlFont* text : { row.label, row.state, row.button })
            SetFontSize(text, Scaled(14));
    }
}
