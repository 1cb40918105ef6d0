/*
 * Builds the software settings page, places it in the window, fills it from the stored options and
 * leaves it again. BuildSoftwareSettingsLayout creates the controls and keeps them in members,
 * then calls the language and option methods that fill them. LayoutSoftwareSettings finds the same
 * controls by their layout ids instead, so an id has to match in both places. The version and
 * update lines are composed from current state each time they are shown, which lets a language
 * change or download progress simply show them again.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/dialogs/DialogStyle.h"
#include "app/storage/settings/AutorunEntry.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/window/FrameControlIds.h"
#include "app/window/LanguageChoices.h"
#include "app/window/MainWindowControls.h"
#include "app/window/PageControls.h"
#include "app/window/UpdateTextIds.h"
#include "ui/controls/CArea.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/CTextButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MTabLayout.h"
#include "ui/controls/MText.h"

namespace {

using namespace FrameControlId;

// String numbers for LanguageText, not the layout ids of the controls that show them.
constexpr int kLinksCaptionId = 2;
constexpr int kWebsiteId = 3;
constexpr int kVersionId = 17;
constexpr int kLanguageId = 600;
constexpr int kStartCaptionId = 603;
constexpr int kAutorunId = 604;
constexpr int kAutorunMinimizeId = 605;
constexpr int kExitModeCaptionId = 607;
constexpr int kExitHideId = 608;
constexpr int kExitQuitId = 609;
constexpr int kCheckUpdateId = 612;
constexpr int kFeedbackId = 615;
constexpr int kQaId = 616;
constexpr int kShowTipsId = 632;

// Sizes at the design scale: the build sets them as they are, and LayoutSoftwareSettings sets them
// again scaled.
constexpr int kTextFontSize = 16;
constexpr int kButtonFontSize = 15;
constexpr int kLinkFontSize = 20;
// The corner of the line from the autorun box to the start-minimised box, at the design size.
constexpr int kConnectorLeft = 455;
// A vertical position, unlike its two neighbours, which are horizontal ones.
constexpr int kConnectorBend = 442;
constexpr int kConnectorRight = 506;
// The x that lands on the middle of the window. The background panel runs from 240 to 1160 in the
// design, so it is centred on 700.
constexpr int kDesignMiddle = 700;
// This colour is alpha, red, green, blue, while the COLORREF below has no alpha and keeps red in
// its lowest byte. Equal parts make the grey read the same in either order; another colour would
// not.
constexpr Gdiplus::ARGB kUpdateStateColor = 0xFF00C800;
constexpr COLORREF kSeparatorColor = 0xE6E6E6;
constexpr wchar_t kExitModeGroup[] = L"IDC_SET_STC_EXITMODE";
// Compared with m_current_tab, whereas the two indices below go to the tab strip's SetSelectItem.
// The numberings differ: 1 is the home tab here but the key tab in the strip.
constexpr int kHomeTab = 1;
constexpr int kKeyTabIndex = 1;
constexpr int kHomeTabIndex = 0;

void SetTitle(DUI::MControlFont* control, int textId)
{
    if (control)
        control->SetTitle(LanguageText(textId));
}

}

// The controls come first and the calls that fill them last: ShowProgramOptions uses the check
// boxes and radio buttons without testing for null, so it cannot move above their creation.
void DeviceMainDlg::BuildSoftwareSettingsLayout()
{
    auto* page = static_cast<DUI::MTabLayout*>(m_software_settings_page);
    auto* background = NewArea<DUI::MPicture>(page, L"MPicture", 269);
    // A plain panel: the pages' panel image carries a title band that this layout has no title for.
    background->SetImage(L"img_settings_bkg.png", 1);
    background->SetShowMode(3, 30);
    m_software_settings_background = background;

    m_return_button = NewControl<DUI::CImageButton>(page, L"CImageButton", 270);
    m_return_button->SetImage(L"img_return.png", 4);

    // Makes a text without a string; ApplySoftwareSettingsLanguage and the methods it calls supply
    // the words at the end of the build.
    auto newText = [this, page](UINT id, Gdiplus::Color color) {
        auto* text = NewArea<DUI::MText>(page, L"MText", id);
        text->SetTextColor(color);
        text->SetFontWidth(kTextFontSize);
        text->SetFontName(m_font_name);
        return text;
    };
    m_settings_version_text = newText(271, m_text_color);
    m_sw_update_text = newText(272, Gdiplus::Color(kUpdateStateColor));

    m_sw_check_button = NewControl<DUI::MButton>(page, L"MButton", 273);
    m_sw_check_button->SetImage(L"img_button.png", 4);
    m_sw_check_button->SetFontWidth(kButtonFontSize);
    m_sw_check_button->SetTextColor(m_text_color);
    m_sw_check_button->SetFontName(m_font_name);

    m_language_label = newText(274, Gdiplus::Color(kWhite));
    m_language_combo = NewControl<DUI::MComboBox>(page, L"MComboBox", 275);
    m_language_combo->SetImage(L"img_combobox.png", 4);
    m_language_combo->SetTextColor(m_text_color);
    m_language_combo->SetFont(m_font_name2, PageControls::kComboFontSize, Gdiplus::FontStyleRegular);
    m_language_combo->SetAlignment(kCentred);
    // Each item carries its language id as data, and SelectData picks the entry by that id rather
    // than by its position in the list.
    for (const LanguageChoice& language : OfferedLanguages(SupportedLanguages))
        m_language_combo->AddItem(language.name, language.languageId, nullptr, Gdiplus::Color(kWhite));
    m_language_combo->SelectData(CurrentLcid);

    // The parameter is generic so that the caller gets back the type it passed in, and one helper
    // serves both the check boxes and the radio buttons.
    auto newChoice = [this, page](auto* choice, const wchar_t* image) {
        choice->SetImage(image, 8);
        choice->SetTextColor(Gdiplus::Color(kWhite));
        choice->SetFontWidth(kTextFontSize);
        choice->SetFontName(m_font_name);
        return choice;
    };
    m_show_tips_check = newChoice(NewControl<DUI::CCheckButton>(page, L"CCheckButton", 276), L"btn_checkbox.png");
    m_show_tips_check->SetCheck(0);
    m_start_caption = newText(277, Gdiplus::Color(kWhite));
    m_autorun_check = newChoice(NewControl<DUI::CCheckButton>(page, L"CCheckButton", 278), L"btn_checkbox.png");
    m_autorun_check->SetCheck(0);
    m_autorun_minimize_check
        = newChoice(NewControl<DUI::CCheckButton>(page, L"CCheckButton", 279), L"btn_checkbox.png");
    m_autorun_minimize_check->SetCheck(0);
    // Starting minimised means something only with autorun on, so the box starts disabled;
    // ShowProgramOptions enables it when the autorun entry is registered.
    m_autorun_minimize_check->SetEnabled(0);

    // The two strokes of the connector between the autorun boxes, one down and one across;
    // LayoutSoftwareSettings gives them their one-pixel rectangles.
    const std::pair<UINT, DUI::MControl**> separators[]
        = { { 280, &m_start_separator_down }, { 281, &m_start_separator_across } };
    for (auto [id, separator] : separators) {
        auto* line = NewArea<DUI::CArea>(page, L"CArea", id);
        line->SetTransparent(0, 0, kSeparatorColor);
        *separator = line;
    }

    m_exit_mode_caption = newText(282, Gdiplus::Color(kWhite));
    m_exit_hide_radio = newChoice(NewControl<DUI::CRadioButton>(page, L"CRadioButton", 283), L"btn_radiobox.png");
    m_exit_quit_radio = newChoice(NewControl<DUI::CRadioButton>(page, L"CRadioButton", 284), L"btn_radiobox.png");
    // The shared group name ties the two exit choices together; a radio button added for another
    // setting needs a name of its own.
    for (DUI::CRadioButton* radio : { m_exit_hide_radio, m_exit_quit_radio })
        radio->SetGroupName(kExitModeGroup);

    m_links_caption = newText(285, Gdiplus::Color(kWhite));
    m_links_caption->SetAlignment(kCentred);
    const std::pair<UINT, DUI::MControlFont**> links[]
        = { { 286, &m_website_link }, { 287, &m_feedback_link }, { 288, &m_qa_link } };
    for (auto [id, link] : links) {
        auto* button = NewControl<DUI::CTextButton>(page, L"CTextButton", id);
        button->SetFontWidth(kLinkFontSize);
        button->SetAlignment(kCentred);
        button->SetFontStyle(Gdiplus::FontStyleUnderline);
        button->SetFontName(m_font_name);
        *link = button;
    }

    ApplySoftwareSettingsLanguage();
    m_language_combo->SelectData(CurrentLcid);
    ShowProgramOptions();
}

// The software settings as the design places them about the window's middle, at the pages' scale: the options in
// their panel below the title bar, the way back left of it.
void DeviceMainDlg::LayoutSoftwareSettings(CRect client)
{
    // A resize can arrive before the page is built; there is nothing to place then.
    if (!m_software_settings_page)
        return;
    const int middle = client.Width() / 2;
    // Design positions are measured from the middle. In a client area 1600 wide, design x 450
    // becomes 800 + Scaled(-250), which is 550 at a scale of one.
    const auto x = [&](int designX) { return middle + Scaled(designX - kDesignMiddle); };
    // Only the distance below kPageTop is scaled, so the top of the page stays where it is at any
    // scale.
    const auto y = [&](int designY) { return kPageTop + Scaled(designY - kPageTop); };
    // Both edges are converted, not a corner and a size, so controls that share a design edge
    // still meet after rounding: 271 ends and 272 begins at 650.
    const auto at = [&](int left, int top, int rightEdge, int bottomEdge) {
        return CRect(x(left), y(top), x(rightEdge), y(bottomEdge));
    };
    // The connector from the autorun box to the start-minimised box stays one pixel thick.
    const CPoint bend(x(kConnectorLeft), y(kConnectorBend));
    // A font of 0 means the control's font is left alone. The connector's rows are built from the
    // bend: 280 goes down to it, and 281 starts one pixel to its right at the same height, so the
    // strokes meet in a corner without overlapping.
    const struct {
        UINT id;
        CRect place;
        int font;
    } places[] = {
        { 269, at(240, 80, 1160, 738), 0 },
        { 270, at(100, 150, 180, 200), 0 },
        { 271, at(450, 160, 650, 190), kTextFontSize },
        { 272, at(650, 160, 950, 190), kTextFontSize },
        { 273, at(950, 160, 1070, 190), kButtonFontSize },
        { 274, at(450, 200, 550, 236), kTextFontSize },
        { 275, at(450, 236, 600, 266), PageControls::kComboFontSize },
        { 276, at(450, 296, 670, 332), kTextFontSize },
        { 277, at(450, 356, 550, 392), kTextFontSize },
        { 278, at(450, 392, 650, 422), kTextFontSize },
        { 280, CRect(bend.x, y(414), bend.x + 1, bend.y), 0 },
        { 281, CRect(bend.x + 1, bend.y, x(kConnectorRight), bend.y + 1), 0 },
        { 279, at(510, 428, 850, 458), kTextFontSize },
        { 282, at(450, 488, 570, 524), kTextFontSize },
        { 283, at(450, 524, 750, 554), kTextFontSize },
        { 284, at(450, 560, 750, 590), kTextFontSize },
        { 285, at(300, 628, 1100, 658), kTextFontSize },
        { 286, at(450, 678, 600, 708), kLinkFontSize },
        { 287, at(610, 678, 760, 708), kLinkFontSize },
        { 288, at(770, 678, 920, 708), kLinkFontSize },
    };
    // The layout's ids are its own within its container.
    for (const auto& [id, place, font] : places) {
        DUI::MControl* control = m_software_settings_page->GetControl(id);
        // An id the page does not hold is passed over, and the rest are still placed.
        if (!control)
            continue;
        control->SetRect(place);
        // Only controls that derive from MControlFont can take a font size, and only rows that
        // name one set it. It is scaled like the rectangle, so the text keeps its proportion to
        // its box.
        if (auto* text = dynamic_cast<DUI::MControlFont*>(control); text && font)
            text->SetFontWidth(Scaled(font));
    }
}

// The stored options; an autostart entry that cannot be read leaves both start boxes cleared.
void DeviceMainDlg::ShowProgramOptions()
{
    // The boxes are only ever switched on here, never off: the method counts on the cleared state
    // that the build gave them.
    if (IsAutorunRegistered()) {
        m_autorun_check->SetCheck(1);
        m_autorun_minimize_check->SetEnabled(1);
        if (ReadSettingInt(L"autorun_minimize") == 1)
            m_autorun_minimize_check->SetCheck(1);
    }
    // Any stored value other than 1 selects quitting, so one of the two choices ends up checked.
    if (ReadSettingInt(L"exit_mode") == 1)
        m_exit_hide_radio->SetCheck(1);
    else
        m_exit_quit_radio->SetCheck(1);
}

// Sets font and string on every listed control that exists, then shows again the lines that mix a
// translated word with a value.
void DeviceMainDlg::ApplySoftwareSettingsLanguage()
{
    const std::pair<DUI::MControlFont*, int> titles[] = {
        { m_sw_check_button, kCheckUpdateId },
        { m_language_label, kLanguageId },
        { m_show_tips_check, kShowTipsId },
        { m_start_caption, kStartCaptionId },
        { m_autorun_check, kAutorunId },
        { m_autorun_minimize_check, kAutorunMinimizeId },
        { m_exit_mode_caption, kExitModeCaptionId },
        { m_exit_hide_radio, kExitHideId },
        { m_exit_quit_radio, kExitQuitId },
        { m_links_caption, kLinksCaptionId },
        { m_website_link, kWebsiteId },
        { m_feedback_link, kFeedbackId },
        { m_qa_link, kQaId },
    };
    for (auto [control, textId] : titles) {
        if (!control)
            continue;
        control->SetFontName(m_font_name);
        SetTitle(control, textId);
    }
    // The list has its own font, and its entries keep the language names they were added with.
    if (m_language_combo)
        m_language_combo->SetFontName(m_font_name2);
    ShowSoftwareUpdateState();
    ShowSoftwareVersion();
}

// Puts the same line in the status bar and on the settings page: version 1.2 gives the translated
// word followed by ": v1.2". LoadDeviceConfig calls this once the configuration has supplied the
// version.
void DeviceMainDlg::ShowSoftwareVersion()
{
    CString line;
    line.Format(L"%s: v%s", LanguageText(kVersionId).GetString(), m_sw_version.GetString());
    for (DUI::MControlFont* text : { m_version_text, m_settings_version_text }) {
        if (text)
            text->SetTitle(line);
    }
    // The status bar gives the version its width and the status message what is left.
    CRect client;
    // The status bar is laid out again only when there is a window with a usable client area;
    // without one there is no width to share out.
    if (GetSafeHwnd() && ::GetClientRect(GetSafeHwnd(), &client) && client.Width() > 1 && client.Height() > 1)
        LayoutStatusBar(client);
}

// A download in progress takes precedence over the result of the last check, and with neither the
// line is set empty.
void DeviceMainDlg::ShowSoftwareUpdateState()
{
    if (!m_sw_update_text)
        return;
    // Only what a check found: nothing before one.
    CString line;
    // The test is whether a percentage is present, not its value, so a download at 0 already shows
    // as "0%" after its caption.
    if (m_setup_download_percent)
        line.Format(L"%s: %d%%", LanguageText(kDownloadingTextId).GetString(), *m_setup_download_percent);
    else if (m_sw_update_state == NotNewer)
        line = LanguageText(kNoUpdateTextId);
    else if (m_sw_update_state == CheckNotDone)
        line = LanguageText(kCheckFailedLineId);
    else if (m_sw_update_state == NewerAvailable)
        line.Format(L"%s: v%s", LanguageText(kNewVersionTextId).GetString(), m_remote_sw_version.GetString());
    // The failure colour follows the same precedence as the text: a failed check does not colour
    // the line while a percentage is shown.
    const bool failed = m_sw_update_state == CheckNotDone && !m_setup_download_percent;
    m_sw_update_text->SetTextColor(Gdiplus::Color(failed ? kCheckFailedColor : kUpdateStateColor));
    m_sw_update_text->SetTitle(line);
}

// Hides the settings, brings back the frame controls, then shows either the device pages or the
// home page.
int DeviceMainDlg::CloseSettingsPage()
{
    ShowControl(SoftwareSettings, 0);
    for (UINT frameControl : { SettingsButton, MaximizeButton, StatusText })
        ShowControl(frameControl, 1);
    // The way back to the device pages leads to the key tab, whichever of them was open before.
    // With no device present the home page is shown even if another tab was current.
    if (m_devices_present && m_current_tab != kHomeTab) {
        ShowControl(TabBackground, 1);
        ShowControl(TabStrip, 1);
        if (m_tab_strip)
            m_tab_strip->SetSelectItem(kKeyTabIndex);
        ShowControl(MousePicture, 1);
        ShowControl(BatteryGauge, 1);
    } else {
        if (m_tab_strip)
            m_tab_strip->SetSelectItem(kHomeTabIndex);
        ShowControl(HomePage, 1);
    }
    return 1;
}
