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
// The software settings links keep this much room above the panel's bottom edge.
constexpr int kLinksBottomMargin = 30;
constexpr int kTabStripTop = 120;
// A vertical tab strip leaves one pixel between its tabs.
constexpr int kTabGap = 1;
constexpr int kLogoLeft = 30;
constexpr int kLogoTop = 60;
constexpr int kStatusBarHeight = 50;
constexpr int kBatteryTop = 55;
constexpr int kBatteryHeight = 30;
// The widest page's panel leaves this much room to the window's right edge at the design size, and at least this
// much below it.
constexpr int kPageRightGap = 140;
constexpr int kPageRightMargin = 20;
// The least size every page fits at. Narrower, the status bar's version runs into its message; lower, the software
// settings' last option runs into the line above their links.
constexpr int kMinimumWidth = 1250;
constexpr int kMinimumHeight = 712;
// The status bar: the version at the left, the profile button at the right (the width from its left edge to the
// window's), and the status message between them.
constexpr int kVersionRight = 225;
constexpr int kProfileButtonWidth = 170;
constexpr int kStatusHalfWidth = 400;
constexpr int kStatusGap = 10;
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
// between the page origin and the status bar, and the widest one beside the tab strip. The room kept right of that
// panel at the design size is there for a larger window only: below the design size the panel may take it.
float DeviceMainDlg::PageScale(CRect client)
{
    const float byHeight = static_cast<float>(client.Height()) / static_cast<float>(kDesignHeight);
    const float panelsHigh = static_cast<float>(client.Height() - kPageTop - kStatusBarHeight)
        / static_cast<float>(kDesignHeight - kPageTop - kStatusBarHeight);
    const float keepingTheGap = static_cast<float>(client.Width() - kPageLeft - kPageRightGap)
        / static_cast<float>(kDesignWidth - kPageLeft - kPageRightGap);
    const float takingTheGap
        = static_cast<float>(client.Width() - kPageLeft - kPageRightMargin) / static_cast<float>(kWidePanelWidth);
    const float panelsWide = std::max(keepingTheGap, std::min(takingTheGap, 1.0f));
    return std::max(std::min({ byHeight, panelsHigh, panelsWide }), 0.0f);
}

CSize DeviceMainDlg::MinimumSize() { return CSize(kMinimumWidth, kMinimumHeight); }

int DeviceMainDlg::Scaled(int v) const { return static_cast<int>(static_cast<float>(v) * m_ui_scale); }

int DeviceMainDlg::PanelRight(CRect client, int designWidth) const
{
    const int designGap = kDesignWidth - kPageLeft - designWidth;
    return std::max(client.right - designGap, kPageLeft + Scaled(designWidth));
}

int DeviceMainDlg::WidePanelRight(CRect client) const { return PanelRight(client, kWidePanelWidth); }

CRect DeviceMainDlg::DeviceSettingsRow(CRect client, int row) const
{
    const int top = kPageTop + Scaled(kFirstRowTop) + row * Scaled(kRowPitch);
    return CRect(
        kPageLeft + Scaled(kRowInset), top, WidePanelRight(client) - Scaled(kRowRightGap), top + Scaled(kRowHeight));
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
// with the page's rectangles and fonts. The software settings keep their own rule: pixels, but the version row.
void DeviceMainDlg::ApplyPageScale()
{
    std::vector<DUI::MControl*> controls;
    for (DUI::MControl* page :
        { m_home_page, m_key_page, m_dpi_page, m_macro_page, m_light_page, m_device_settings_page }) {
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
    if (m_logo) {
        const CSize size = m_logo->GetImageSize();
        if (size.cx > 1)
            m_logo->SetRect(CRect(kLogoLeft, kLogoTop, kLogoLeft + size.cx, kLogoTop + size.cy));
    }
    Place(m_title_bar, CRect(1, 1, right - 1, 50));
    Place(m_status_bar, CRect(1, bottom - 50, right - 1, bottom - 1));
    // The title bar's buttons from the right: close, maximise, minimise, settings.
    Place(m_close_button, CRect(right - 50, 10, right - 20, 40));
    Place(m_maximize_button, CRect(right - 82, 10, right - 52, 40));
    Place(m_minimize_button, CRect(right - 114, 10, right - 84, 40));
    Place(m_settings_button, CRect(right - 146, 10, right - 116, 40));
    const int captionLeft = (width - 260) / 2;
    Place(m_caption_text, CRect(captionLeft, 10, captionLeft + 260, 40));
    Place(m_version_text, CRect(25, bottom - 38, kVersionRight, bottom - 12));
    // The status message keeps to the middle, narrowed where the version and the profile button would meet it.
    const int centre = width / 2;
    const int statusHalf = std::max(0,
        std::min({ kStatusHalfWidth, centre - kVersionRight - kStatusGap,
            right - kProfileButtonWidth - kStatusGap - centre }));
    Place(m_status_text, CRect(centre - statusHalf, bottom - 38, centre + statusHalf, bottom - 12));
    // Below the design size the widest panel reaches under the gauge's corner: the gauge keeps above the pages.
    const int batteryTop = m_ui_scale < 1.0f ? kPageTop - kBatteryHeight : kBatteryTop;
    Place(m_battery, CRect(right - 110, batteryTop, right - 15, batteryTop + kBatteryHeight));
    Place(m_device_state_text, CRect(25, 11, 125, 38));
    Place(m_profile_button, CRect(right - kProfileButtonWidth, bottom - 38, right - 20, bottom - 12));
    Place(m_tab_background, CRect(1, 50, 201, bottom - 50));
    if (m_tab_strip) {
        // Every tab whole: the last one must not hang below the strip, which draws only its own rectangle.
        const int tabsHeight = m_tab_strip->GetItemCount() * (m_tab_strip->GetCtrlHeight() + kTabGap) - kTabGap;
        m_tab_strip->SetRect(CRect(1, kTabStripTop, 191, kTabStripTop + tabsHeight));
    }
    for (DUI::MControl* page : { m_key_page, m_dpi_page, m_macro_page, m_light_page, m_device_settings_page })
        Place(page, CRect(200, 80, right - 20, bottom - 50));
    Place(m_home_page, CRect(20, 80, right - 20, bottom - 50));
    Place(m_software_settings_page, CRect(1, 50, right - 1, bottom - 40));
    Place(m_device_list, CRect(60, 160, right - 60, bottom - 100));
    LayoutNoDeviceMessage(client);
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
    Place(m_settings_panel, CRect(kPageLeft, kPageTop, WidePanelRight(client), kPageTop + Scaled(658)));
    // The title's band and its accent tick grow with the title, as the other pages' captions do.
    Place(m_settings_caption,
        CRect(kPageLeft, kPageTop, WidePanelRight(client), kPageTop + Scaled(kSettingsCaptionHeight)));
    Place(m_settings_title_mark,
        CRect(kPageLeft + kTitleMarkLeft, kPageTop + Scaled(kTitleMarkTop),
            kPageLeft + kTitleMarkLeft + kTitleMarkWidth, kPageTop + Scaled(kTitleMarkTop + kTitleMarkHeight)));
    Place(m_settings_title, CRect(kPageLeft + Scaled(15), kPageTop, kPageLeft + Scaled(200), kPageTop + Scaled(40)));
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

void DeviceMainDlg::LayoutSoftwareSettings(CRect client)
{
    if (!m_software_settings_page)
        return;
    const int right = client.right;
    const int bottom = client.bottom;
    const int centre = client.Width() / 2;
    const CRect panel(240, 80, right - 240, bottom - 50);
    // The options keep their pixel sizes: in a larger window they stay centred in the panel, and the links
    // with their caption keep their room above its bottom edge.
    const CPoint shift((client.Width() - kDesignWidth) / 2, (client.Height() - kDesignHeight) / 2);
    const auto at = [shift](int left, int top, int rightEdge, int bottomEdge) {
        return CRect(left + shift.x, top + shift.y, rightEdge + shift.x, bottomEdge + shift.y);
    };
    const int linksTop = panel.bottom - kLinksBottomMargin - 30;
    const auto link = [&](int left) { return CRect(left + shift.x, linksTop, left + shift.x + 150, linksTop + 30); };
    const std::pair<UINT, CRect> places[] = {
        { 269, panel },
        { 270, CRect(100, 150, 180, 200) },
        { 271, at(450, 160, 450 + Scaled(200), 190) },
        { 272, at(450 + Scaled(200), 160, 450 + Scaled(500), 160 + Scaled(30)) },
        { 273, at(450 + Scaled(500), 160, 450 + Scaled(620), 160 + Scaled(30)) },
        { 274, at(450, 200, 550, 236) },
        { 275, at(450, 236, 600, 266) },
        { 276, at(450, 296, 670, 332) },
        { 277, at(450, 356, 550, 392) },
        { 278, at(450, 392, 650, 422) },
        { 280, at(455, 414, 456, 442) },
        { 281, at(456, 442, 506, 443) },
        { 279, at(510, 428, 850, 458) },
        { 282, at(450, 488, 570, 524) },
        { 283, at(450, 524, 750, 554) },
        { 284, at(450, 560, 750, 590) },
        { 285, CRect(centre - 400, linksTop - 50, centre + 400, linksTop - 20) },
        { 286, link(450) },
        { 287, link(610) },
        { 288, link(770) },
    };
    // The layout's ids are its own within its container.
    for (const auto& [id, rect] : places)
        Place(m_software_settings_page->GetControl(id), rect);
}
