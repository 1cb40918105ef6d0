/*
 * Creates the controls of the DPI page, places them for the current window scale and relabels them
 * when the language changes. BuildDpiPage comes first: it fills the member pointers that the other
 * methods use, and those methods return at once while the pointers are null. What it shows are
 * placeholders, which RefreshDpiPage later replaces with the settings of the current profile. The
 * numeric ids given to the controls are the ones OnDpiPageMessage switches on, so an id must
 * change in both places. The response time is built here too but sits on the device settings page,
 * so it has a layout method of its own.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/device/protocol/SensorTable.h"
#include "app/window/DpiPageSensorBits.h"
#include "app/window/MainWindowControls.h"
#include "app/window/PageControls.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MTabLayout.h"
#include "ui/controls/NumberEdit.h"
#include "ui/device/DPIControl.h"
#include "ui/device/ReporteCtrl.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr int kResponseTimeDigits = 3;

using namespace PageControls;

constexpr int kFrames = 4;
// Radio buttons and check boxes are cut into twice as many frames as the buttons, combo boxes and
// edits that use kFrames; the count must match the image strip it is passed with.
constexpr int kChoiceFrames = 8;
constexpr const wchar_t* kLiftOffGroup = L"IDC_PER_STC_LOD";

// A stage shown before any profile has been read. The colour is laid out as a COLORREF, red in the
// low byte: 0x0009F1 is red F1, green 09, blue 00.
struct StageDefault {
    int dpi;
    int color;
};
constexpr StageDefault kPlaceholderStages[] = { { 800, 0x0009F1 }, { 1600, 0xEF6B00 }, { 2400, 0x4CF500 },
    { 3200, 0x20A3FF }, { 6400, 0xFFFF00 }, { 26000, 0xC9018F } };
// Must equal the number of entries in kPlaceholderStages: it is also the highest count the combo
// box offers and the one selected at first.
constexpr int kPlaceholderStageCount = 6;
// Index into the items AddReportRateItems(0) adds. Level 0 offers 125, 250, 500 and 1000Hz, so
// index 2 is 500Hz.
constexpr int kPlaceholderRateIndex = 2;

// One entry of the sleep combo box: minutes is only for the label, while data is what
// OnSleepTimeSelected stores as sleep_light and what ShowDpiSettings looks the item up by.
struct SleepChoice {
    int minutes;
    int data;
};
// The data is six times the minutes, so 5 minutes is stored as 30. A stored value that is not
// among these has no item to select.
constexpr SleepChoice kSleepChoices[] = { { 1, 6 }, { 2, 12 }, { 5, 30 }, { 10, 60 }, { 20, 120 }, { 30, 180 } };

constexpr int kDpiPanelWidth = 1010;
// Fixed pixels of the page, which shrink only with a window below the design size, so that they keep apart: the
// editor and the slider 80 high, the help and restore buttons, the pointer link's icon.
constexpr int kStageRowHeight = 80;
constexpr int kIconSide = 16;
constexpr int kHelpSide = 20;
constexpr int kResetSide = 24;

// Joins eight language strings into one help text, in three blocks parted by blank lines. The
// order is that of the arguments, not of the ids: 509 comes before 507. Building and relabelling
// both call this, so the two cannot drift apart.
CString SensorHelpText()
{
    CString text;
    // Format takes variable arguments, so each string goes in as a plain pointer. The temporaries
    // behind the pointers live until the whole statement ends, which is long enough for the call.
    text.Format(L"%s\n%s\n%s\n%s\n\n%s\n%s\n\n%s\n%s", LanguageText(503).GetString(), LanguageText(505).GetString(),
        LanguageText(506).GetString(), LanguageText(509).GetString(), LanguageText(507).GetString(),
        LanguageText(508).GetString(), LanguageText(511).GetString(), LanguageText(512).GetString());
    return text;
}

// Puts the number before the translated word, for example 5 and then text 537.
CString SleepChoiceText(int minutes)
{
    CString text;
    text.Format(L"%d %s", minutes, LanguageText(537).GetString());
    return text;
}

}

// Creates each control once with its id, image, font and first text, but no position:
// LayoutDpiPage and LayoutResponseTime give those. Both m_dpi_page and m_device_settings_page must
// already exist, as controls are added to each.
void DeviceMainDlg::BuildDpiPage()
{
    // The cast is not checked at run time, so m_dpi_page must really be an MTabLayout.
    auto* page = static_cast<DUI::MTabLayout*>(m_dpi_page);
    m_dpi_panel = Panel(page, 106, L"img_area_bkg.png", kFourMargins);
    m_dpi_caption = Panel(page, 107, L"img_area_caption.png", kOneCorner);
    m_dpi_title = Text(page, 108, LanguageText(250), m_font_name, 18);
    m_dpi_stages_panel = Panel(page, 109, L"img_area_content.png", kOneCorner);
    m_dpi_stages_title = Text(page, 110, LanguageText(251), m_font_name, 16);
    m_dpi_stages_help = Help(page, 111, LanguageText(252));
    m_dpi_restore_button = ImageButton(page, 112, L"btn_reset.png", LanguageText(253));

    // Unlike most controls here, this one reports more than a finished action: OnDpiStageNotify
    // also handles its colour area and the opening and ending of its value editor.
    m_dpi_control = NewControl<DUI::DPIControl>(page, L"DPIControl", 113);
    for (const StageDefault& stage : kPlaceholderStages)
        m_dpi_control->AddItem(stage.dpi, stage.color);

    m_dpi_apply_button = NewControl<DUI::MButton>(page, L"MButton", 115, LanguageText(254));
    m_dpi_apply_button->SetImage(L"img_button.png", kFrames);
    m_dpi_apply_button->SetFontWidth(14);
    m_dpi_apply_button->SetFontName(m_font_name);
    m_dpi_count_label = Text(page, 116, LanguageText(260), m_font_name, 16);
    m_dpi_count_label->SetAlignment(DT_RIGHT);
    m_dpi_count_combo = NewControl<DUI::MComboBox>(page, L"MComboBox", 117);
    m_dpi_count_combo->SetImage(L"img_combobox.png", kFrames);
    m_dpi_count_combo->SetFont(m_font_name2, kComboFontSize, Gdiplus::FontStyleRegular);
    m_dpi_count_combo->SetAlignment(DT_CENTER);
    // The item data is the count itself, not the index: OnDpiCountSelected reads it back with
    // GetCurData, and FillDpiList uses it as the number of stages to read.
    for (int count = 1; count <= kPlaceholderStageCount; ++count) {
        CString text;
        text.Format(L"%d", count);
        m_dpi_count_combo->AddItem(text, count, nullptr, Gdiplus::Color(0));
    }
    // Selects by data, so 6 picks the sixth item, whose index is 5.
    m_dpi_count_combo->SelectData(kPlaceholderStageCount);

    m_dpi_slider = NewControl<DUI::DPISlider>(page, L"DPISlider", 114);
    m_dpi_slider->SetTextColor(m_text_color);
    m_dpi_slider->SetImage(L"img_dpi_bar.png", 1);
    m_dpi_slider->SetBkgImage(L"img_area2.png");
    // Gives the slider the end position and the end labels of the current sensor.
    ShowDpiRange(LookupSensor(m_sensor_id));

    m_rate_panel = Panel(page, 118, L"img_area_content.png", kOneCorner);
    m_rate_title = Text(page, 119, LanguageText(255), m_font_name, 16);
    m_rate_help = Help(page, 120, LanguageText(256));
    m_rate_restore_button = ImageButton(page, 121, L"btn_reset.png", LanguageText(257));
    m_report_rate = NewControl<DUI::ReporteCtrl>(page, L"ReporteCtrl", 122);
    // Level 0 leaves out the rates from 2000Hz up. RefreshDpiPage empties the list and fills it
    // again for the level of the device.
    AddReportRateItems(0);
    m_report_rate->SetSelectItem(kPlaceholderRateIndex);

    m_liftoff_panel = Panel(page, 123, L"img_area_content.png", kOneCorner);
    m_liftoff_title = Text(page, 124, LanguageText(501), m_font_name, 14);
    m_liftoff_help = Help(page, 125, LanguageText(502));
    // The order matters: OnLiftOffClicked stores "2" when the radio at index 1 is checked and "1"
    // otherwise, and ShowDpiSettings reads it back the same way.
    const wchar_t* heights[] = { L"1.0mm", L"2.0mm" };
    for (size_t i = 0; i < m_liftoff_radios.size(); ++i) {
        // Gives ids 126 and 127, which OnDpiPageMessage lists one by one; a third height would
        // need a case there too.
        auto* radio = NewControl<DUI::CRadioButton>(page, L"CRadioButton", 126 + static_cast<UINT>(i), heights[i]);
        radio->SetImage(L"btn_radiobox.png", kChoiceFrames);
        radio->SetGroupName(kLiftOffGroup);
        radio->SetFont(m_font_name2, kComboFontSize, Gdiplus::FontStyleRegular);
        m_liftoff_radios[i] = radio;
    }
    m_liftoff_radios[0]->SetCheck(1);

    m_sensor_panel = Panel(page, 128, L"img_area_content.png", kOneCorner);
    m_sensor_title = Text(page, 129, LanguageText(503), m_font_name, 14);
    m_sensor_help = Help(page, 130, SensorHelpText());
    for (size_t i = 0; i < m_sensor_checks.size(); ++i) {
        // The index ties three things together: the id, the text (515 plus the index) and the bit
        // in kSensorBits. OnSensorOptionClicked subtracts kFirstSensorBoxId from the id to get the
        // index back.
        auto* check = NewControl<DUI::CCheckButton>(
            page, L"CCheckButton", kFirstSensorBoxId + static_cast<UINT>(i), LanguageText(515 + static_cast<int>(i)));
        check->SetImage(L"btn_checkbox.png", kChoiceFrames);
        check->SetFontName(m_font_name);
        m_sensor_checks[i] = check;
    }
    m_sensor_checks[2]->SetCheck(1);

    // The device settings page is built after this one, and its panel would cover the row's areas.
    auto* settings = static_cast<DUI::MTabLayout*>(m_device_settings_page);
    m_response_panel = Panel(settings, 134, L"img_area_content.png", kOneCorner, Layer::Controls);
    m_response_title = Text(settings, 135, LanguageText(525), m_font_name, 14, Layer::Controls);
    // Although its parent is the settings page, its messages are still handled by OnDpiPageMessage
    // under id 136.
    m_response_edit = NewControl<DUI::NumberEdit>(settings, L"NumberEdit", 136);
    m_response_edit->SetTextColor(m_text_color);
    m_response_edit->SetImage(L"img_edit.png", kFrames);
    // One digit past the longest time, so that a number typed past it shows as one and is told.
    m_response_edit->SetLimitText(kResponseTimeDigits);

    m_power_panel = Panel(page, 137, L"img_area_content.png", kOneCorner);
    m_power_title = Text(page, 138, LanguageText(531), m_font_name, 16);
    m_sleep_combo = NewControl<DUI::MComboBox>(page, L"MComboBox", 142);
    m_sleep_combo->SetImage(L"img_combobox.png", kFrames);
    m_sleep_combo->SetFontWidth(kComboFontSize);
    m_sleep_combo->SetAlignment(DT_CENTER);
    for (const SleepChoice& choice : kSleepChoices)
        m_sleep_combo->AddItem(SleepChoiceText(choice.minutes), choice.data, nullptr, Gdiplus::Color(0));
    m_sleep_label = Text(page, 139, LanguageText(532), m_font_name);
    // Holds the addresses of the members, so that the loop can store each new check box in its own
    // member.
    const std::pair<UINT, DUI::CCheckButton**> moveChecks[]
        = { { 140, &m_wakeup_check }, { 141, &m_close_light_check } };
    // The text id follows from the control id: 140 gives 533 and 141 gives 534.
    // ApplyDpiPageLanguage names the same two ids.
    for (auto [id, check] : moveChecks) {
        *check
            = NewControl<DUI::CCheckButton>(page, L"CCheckButton", id, LanguageText(533 + static_cast<int>(id - 140)));
        (*check)->SetImage(L"btn_checkbox.png", kChoiceFrames);
        (*check)->SetFontName(m_font_name);
    }

    m_pointer_panel = Panel(page, 143, L"img_area_content.png", kOneCorner);
    m_pointer_title = Text(page, 144, LanguageText(535), m_font_name, 14);
    m_pointer_icon = NewArea<DUI::MPicture>(page, L"MPicture", 145);
    m_pointer_icon->SetImage(L"icon//icon_windows.png", 1);
    m_pointer_button = NewControl<DUI::MButton>(page, L"MButton", 146, LanguageText(536));
    m_pointer_button->SetImage(L"img_button.png", kFrames);
    m_pointer_button->SetFontWidth(14);
    m_pointer_button->SetFontName(m_font_name);
}

// Sets the texts and the font name again on controls that exist already. Each text id repeats the
// one BuildDpiPage used for that control, so a changed id must be changed in both methods. The
// numbers in the count list, the rates and the lift-off heights are not translated and are left
// alone.
void DeviceMainDlg::ApplyDpiPageLanguage()
{
    // The page may not be built yet; it then takes its texts in BuildDpiPage.
    if (!m_dpi_title)
        return;
    const std::pair<DUI::MControlFont*, int> texts[] = {
        { m_dpi_title, 250 },
        { m_dpi_stages_title, 251 },
        { m_dpi_apply_button, 254 },
        { m_dpi_count_label, 260 },
        { m_rate_title, 255 },
        { m_liftoff_title, 501 },
        { m_sensor_title, 503 },
        { m_sensor_checks[0], 515 },
        { m_sensor_checks[1], 516 },
        { m_sensor_checks[2], 517 },
        { m_response_title, 525 },
        { m_power_title, 531 },
        { m_sleep_label, 532 },
        { m_wakeup_check, 533 },
        { m_close_light_check, 534 },
        { m_pointer_title, 535 },
        { m_pointer_button, 536 },
    };
    for (auto [control, textId] : texts) {
        control->SetFontName(m_font_name);
        control->SetTitle(LanguageText(textId));
    }
    // The help controls take a new text only; their font name is not touched.
    const std::pair<DUI::MControlFont*, int> helps[]
        = { { m_dpi_stages_help, 252 }, { m_rate_help, 256 }, { m_liftoff_help, 502 } };
    for (auto [help, textId] : helps)
        help->SetTitle(LanguageText(textId));
    // Kept out of the table above because its text is put together from several ids.
    m_sensor_help->SetTitle(SensorHelpText());
    // The restore buttons show an image, so their text goes into the tooltip instead of a title.
    m_dpi_restore_button->SetTooltip(LanguageText(253).GetString());
    m_rate_restore_button->SetTooltip(LanguageText(257).GetString());
    // Relies on item i being choice i, as BuildDpiPage adds them in table order. Only the labels
    // are replaced, so the item data need not be added again.
    for (size_t i = 0; i < std::size(kSleepChoices); ++i)
        m_sleep_combo->SetItemText(static_cast<int>(i), SleepChoiceText(kSleepChoices[i].minutes));
}

// The page rule: a box at the page origin plus the scaled offset, of the scaled size.
CRect DeviceMainDlg::PageBox(int x, int y, int width, int height) const
{
    // The size is scaled apart from the position, so boxes of equal design width come out equally
    // wide wherever they stand. kPageTop is added as it is, unscaled.
    const int left = PageLeft() + Scaled(x);
    const int top = kPageTop + Scaled(y);
    return CRect(left, top, left + Scaled(width), top + Scaled(height));
}

// Places every control of the page in design coordinates through PageBox. The positions come from
// PageLeft, kPageTop and the scale, not from the rectangle passed in, so these must be up to date
// before the call. Font widths are set again too, since BuildDpiPage gave them unscaled.
void DeviceMainDlg::LayoutDpiPage(CRect)
{
    if (!m_dpi_panel)
        return;
    // The lowest band ends at 430 + 208 = 638, which leaves 20 free above the panel's bottom edge
    // at 658.
    m_dpi_panel->SetRect(PageBox(0, 0, kDpiPanelWidth, 658));
    m_dpi_caption->SetRect(PageBox(0, 0, kDpiPanelWidth, 40));
    m_dpi_title->SetRect(PageBox(15, 0, 240, 40));
    m_dpi_title->SetFontWidth(Scaled(18));

    // The stages: their title row, the editor and, 100 lower, the slider.
    m_dpi_stages_panel->SetRect(PageBox(15, 50, 980, 250));
    m_dpi_stages_title->SetRect(PageBox(30, 55, 300, 36));
    // A box of no size yields just the corner; the square is then made from one scaled side. It
    // starts where the title ends (30 + 300) and is centred on the title row: 55 + 18 and 63 + 10
    // are both 73. The other help and restore icons are placed in the same way.
    const CRect stagesHelp = PageBox(30 + 300, 63, 0, 0);
    m_dpi_stages_help->SetRect(CRect(stagesHelp.TopLeft(), CSize(Scaled(kHelpSide), Scaled(kHelpSide))));
    m_dpi_count_label->SetRect(PageBox(520, 55, 160, 36));
    m_dpi_count_combo->SetRect(PageBox(690, 58, 90, 30));
    m_dpi_apply_button->SetRect(PageBox(790, 58, 120, 30));
    const CRect stagesReset = PageBox(950, 61, 0, 0);
    m_dpi_restore_button->SetRect(CRect(stagesReset.TopLeft(), CSize(Scaled(kResetSide), Scaled(kResetSide))));
    // Worked out by hand because the editor and the slider share their left and right edges. In
    // design units the editor covers 100 to 180 and the slider 200 to 280, inside the panel that
    // ends at 300.
    const int stagesTop = kPageTop + Scaled(100);
    const int stagesLeft = PageLeft() + Scaled(30);
    const int stagesRight = stagesLeft + Scaled(930);
    const int rowHeight = Scaled(kStageRowHeight);
    m_dpi_control->SetScaleValue(m_ui_scale);
    m_dpi_control->SetRect(CRect(stagesLeft, stagesTop, stagesRight, stagesTop + rowHeight));
    const int sliderTop = stagesTop + Scaled(100);
    m_dpi_slider->SetRect(CRect(stagesLeft, sliderTop, stagesRight, sliderTop + rowHeight));
    m_dpi_slider->SetScaleValue(m_ui_scale);

    // The report rate.
    m_rate_panel->SetRect(PageBox(15, 310, 980, 105));
    m_rate_title->SetRect(PageBox(30, 315, 300, 36));
    const CRect rateHelp = PageBox(30 + 300, 323, 0, 0);
    m_rate_help->SetRect(CRect(rateHelp.TopLeft(), CSize(Scaled(kHelpSide), Scaled(kHelpSide))));
    const CRect rateReset = PageBox(950, 321, 0, 0);
    m_rate_restore_button->SetRect(CRect(rateReset.TopLeft(), CSize(Scaled(kResetSide), Scaled(kResetSide))));
    m_report_rate->SetRect(PageBox(30, 360, 930, 30));
    m_report_rate->SetScaleValue(m_ui_scale);

    // The lower band: power, lift-off with the sensor options, and the pointer link, 330 apart.
    m_power_panel->SetRect(PageBox(15, 430, 319, 208));
    m_power_title->SetRect(PageBox(30, 435, 280, 36));
    m_sleep_label->SetRect(PageBox(30, 475, 120, 30));
    m_sleep_combo->SetRect(PageBox(150, 475, 160, 30));
    m_wakeup_check->SetRect(PageBox(30, 520, 280, 30));
    m_close_light_check->SetRect(PageBox(30, 560, 280, 30));

    m_liftoff_panel->SetRect(PageBox(345, 430, 319, 208));
    m_liftoff_title->SetRect(PageBox(360, 435, 200, 36));
    const CRect liftoffHelp = PageBox(360 + 200, 443, 0, 0);
    m_liftoff_help->SetRect(CRect(liftoffHelp.TopLeft(), CSize(Scaled(kHelpSide), Scaled(kHelpSide))));
    m_liftoff_radios[0]->SetRect(PageBox(360, 475, 130, 30));
    m_liftoff_radios[1]->SetRect(PageBox(500, 475, 130, 30));
    // Lies inside the lift-off panel, 10 in from its left and right edges: 355 to 654 within 345
    // to 664.
    m_sensor_panel->SetRect(PageBox(355, 510, 299, 120));
    m_sensor_title->SetRect(PageBox(370, 512, 200, 30));
    const CRect sensorHelp = PageBox(370 + 200, 517, 0, 0);
    m_sensor_help->SetRect(CRect(sensorHelp.TopLeft(), CSize(Scaled(kHelpSide), Scaled(kHelpSide))));
    // The rows start at 542, 570 and 598, and the last ends at 626, just inside the panel's bottom
    // at 630. One more row would run past it.
    for (size_t i = 0; i < m_sensor_checks.size(); ++i)
        m_sensor_checks[i]->SetRect(PageBox(370, 542 + 28 * static_cast<int>(i), 270, 28));

    m_pointer_panel->SetRect(PageBox(675, 430, 319, 208));
    m_pointer_title->SetRect(PageBox(690, 435, 280, 36));
    // The icon's middle, 490 + 8, meets that of the button beside it, 483 + 15, both at 498.
    const CRect icon = PageBox(690, 490, 0, 0);
    m_pointer_icon->SetRect(CRect(icon.TopLeft(), CSize(Scaled(kIconSide), Scaled(kIconSide))));
    m_pointer_button->SetRect(PageBox(715, 483, 220, 30));

    for (DUI::MControlFont* text : { m_dpi_stages_title, m_rate_title, m_power_title, m_dpi_count_label })
        text->SetFontWidth(Scaled(16));
    // A braced list in a range-for needs a single element type, which is why members of other
    // control types are cast to the common base.
    for (DUI::MControlFont* text : { m_dpi_apply_button, m_liftoff_title, m_sensor_title, m_sleep_label,
             m_pointer_title, m_pointer_button, static_cast<DUI::MControlFont*>(m_dpi_count_combo),
             static_cast<DUI::MControlFont*>(m_sleep_combo), static_cast<DUI::MControlFont*>(m_wakeup_check),
             static_cast<DUI::MControlFont*>(m_close_light_check), static_cast<DUI::MControlFont*>(m_report_rate) })
        text->SetFontWidth(Scaled(14));
    for (DUI::CRadioButton* radio : m_liftoff_radios)
        radio->SetFontWidth(Scaled(14));
    for (DUI::CCheckButton* check : m_sensor_checks)
        check->SetFontWidth(Scaled(14));
}

// Places the response time within a row of the device settings page, so unlike LayoutDpiPage it
// does depend on the client rectangle.
void DeviceMainDlg::LayoutResponseTime(CRect client)
{
    if (!m_response_panel)
        return;
    const CRect row = DeviceSettingsRow(client, 2);
    m_response_panel->SetRect(row);
    m_response_title->SetRect(CRect(row.left + Scaled(15), row.top, row.left + Scaled(275), row.bottom));
    m_response_title->SetFontWidth(Scaled(14));
    // Measured from the row's right edge, so the box follows that edge when the row widens, while
    // the title stays at the left. In design units it is 215 - 95 = 120 wide and 45 - 15 = 30
    // high.
    m_response_edit->SetRect(
        CRect(row.right - Scaled(215), row.top + Scaled(15), row.right - Scaled(95), row.top + Scaled(45)));
    m_response_edit->SetFontWidth(Scaled(14));
    m_response_edit->SetEditFont();
}
