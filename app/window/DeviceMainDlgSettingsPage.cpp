/*
 * Creates the controls of the device settings page and gives them their fonts and texts in the
 * current language. BuildSettingsPage adds each control to the page under a layout id and keeps
 * its pointer in a member. ApplyDeviceSettingsLanguage later works through those members rather
 * than through the page, so a new control follows a language change only when it is also listed
 * there.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/window/MainWindowControls.h"
#include "ui/controls/CRoundArea.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MTabLayout.h"
#include "ui/controls/MText.h"
#include "ui/core/Manager.h"

namespace {

// These number the strings that LanguageText looks up; the layout ids of the controls are the
// literal numbers further down.
constexpr int kPageTitleId = 76;
constexpr int kFirmwareVersionId = 551;
constexpr int kAppVersionId = 552;
constexpr int kResetId = 558;
constexpr int kCheckUpdateId = 578;
constexpr int kUpdateStateId = 580;

}

void DeviceMainDlg::BuildSettingsPage()
{
    // The cast is unchecked: the page must already exist as an MTabLayout when this runs.
    auto* page = static_cast<DUI::MTabLayout*>(m_device_settings_page);
    auto* panel = NewArea<DUI::MPicture>(page, L"MPicture", 189);
    panel->SetImage(L"img_area_bkg.png", 1);
    panel->SetShowMode(4, 10);
    panel->SetShowModeMID(10, 50, 260, 10);
    m_settings_panel = panel;

    auto* caption = NewArea<DUI::MPicture>(page, L"MPicture", 190);
    caption->SetImage(L"img_area_caption.png", 1);
    caption->SetShowMode(3, 10);
    m_settings_caption = caption;
    // The title's accent tick, above the caption strip that covers the panel's own header.
    auto* titleMark = NewArea<DUI::CRoundArea>(page, L"CRoundArea", 248);
    titleMark->SetColor(DUI::Manager::m_select_color);
    m_settings_title_mark = titleMark;

    m_settings_title = NewArea<DUI::MText>(page, L"MText", 191, LanguageText(kPageTitleId));
    m_settings_title->SetTextColor(m_text_color);
    m_settings_title->SetFontWidth(18);
    m_settings_title->SetFontName(m_font_name);

    const std::pair<UINT, DUI::MControlFont**> rows[]
        = { { 234, &m_fw_row_panel }, { 235, &m_app_row_panel }, { 236, &m_reset_row_panel } };
    for (auto [id, row] : rows) {
        auto* content = NewArea<DUI::MPicture>(page, L"MPicture", id);
        content->SetImage(L"img_area_content.png", 1);
        content->SetShowMode(3, 10);
        *row = content;
    }
    const std::pair<UINT, DUI::MControl**> marks[]
        = { { 234, &m_fw_row_mark }, { 235, &m_app_row_mark }, { 239, &m_reset_row_mark } };
    for (auto [id, mark] : marks) {
        auto* round = NewArea<DUI::CRoundArea>(page, L"CRoundArea", id);
        round->SetColor(DUI::Manager::m_select_color);
        *mark = round;
    }

    // The two arrays run in parallel: entry i of the first gives the layout id and the string,
    // entry i of the second the member that keeps the control. For i = 2 that is control 242 with
    // string 558, kept in m_reset_label. Add to both at the same position, since the loop counts
    // by the first alone.
    const std::pair<UINT, int> texts[] = { { 240, kFirmwareVersionId }, { 241, kAppVersionId }, { 242, kResetId },
        { 243, kUpdateStateId }, { 244, kUpdateStateId } };
    DUI::MControlFont** textPointers[]
        = { &m_fw_version_text, &m_app_version_text, &m_reset_label, &m_fw_update_text, &m_app_update_text };
    for (size_t i = 0; i < std::size(texts); ++i) {
        auto* text = NewArea<DUI::MText>(page, L"MText", texts[i].first, LanguageText(texts[i].second));
        text->SetTextColor(m_text_color);
        text->SetFontName(m_font_name);
        *textPointers[i] = text;
    }

    // Paired by position like the texts above. Both update buttons carry the same string, and the
    // reset button repeats the one of its row's label.
    const std::pair<UINT, int> buttons[] = { { 245, kCheckUpdateId }, { 246, kCheckUpdateId }, { 247, kResetId } };
    DUI::MControlFont** buttonPointers[] = { &m_fw_update_button, &m_app_update_button, &m_settings_reset_button };
    for (size_t i = 0; i < std::size(buttons); ++i) {
        auto* button = NewControl<DUI::MButton>(page, L"MButton", buttons[i].first, LanguageText(buttons[i].second));
        button->SetImage(L"img_button.png", 4);
        button->SetFontWidth(16);
        button->SetTextColor(m_text_color);
        button->SetFontName(m_font_name);
        *buttonPointers[i] = button;
    }
}

// Controls with a fixed string get font and title from the table. The version and update texts get
// only the font here, and ShowFirmwareVersionTexts runs after them.
void DeviceMainDlg::ApplyDeviceSettingsLanguage()
{
    const std::pair<DUI::MControlFont*, int> titles[] = {
        { m_settings_title, kPageTitleId },
        { m_reset_label, kResetId },
        { m_fw_update_button, kCheckUpdateId },
        { m_app_update_button, kCheckUpdateId },
        { m_settings_reset_button, kResetId },
    };
    for (auto [control, textId] : titles) {
        // A null member is skipped, so one absent control does not keep the others from being
        // updated.
        if (!control)
            continue;
        control->SetFontName(m_font_name);
        control->SetTitle(LanguageText(textId));
    }
    for (DUI::MControlFont* text : { m_fw_version_text, m_app_version_text, m_fw_update_text, m_app_update_text }) {
        if (text)
            text->SetFontName(m_font_name);
    }
    ShowFirmwareVersionTexts();
}
