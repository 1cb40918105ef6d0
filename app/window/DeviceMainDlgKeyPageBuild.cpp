/*
 * Makes the controls of the key page and gives them their texts again when the language changes.
 * BuildKeyPage makes the key list and its frame, has BuildFunctionGroup add the function rows,
 * then makes the callouts and has BuildKeyEditPanels add the key combination and fire key panels,
 * which start hidden. The tables of combo items, labels and button titles serve both the building
 * and the retexting and are matched by index, so items and rows must stay in table order.
 * ApplyKeyPageLanguage ends with RefreshKeyPage, which writes the stored assignments over the
 * texts.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/window/MainWindowControls.h"
#include "platform/text/WideNumber.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MTabLayout.h"
#include "ui/controls/MText.h"
#include "ui/device/MButton2.h"
#include "ui/device/MButton3.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"

#include <iterator>

namespace {

constexpr int kPageTitleId = 100;
constexpr int kKeysCaptionId = 101;
constexpr int kResetKeysId = 102;
constexpr int kKeyWordId = 103;
constexpr int kRestoreKeyTipId = 104;
constexpr int kChooseId = 11;
constexpr int kDisableKeyId = 139;
constexpr int kComboKeyId = 160;
constexpr int kCapturePromptId = 162;
constexpr int kFireKeyId = 182;
constexpr int kClosePanelTipId = 183;
constexpr int kFireCountId = 185;
constexpr int kFireIntervalId = 186;
constexpr int kFireNoteId = 187;
constexpr int kSaveId = 38;
// The labels of the function rows, from the mouse functions down to disabling the key.
constexpr int kFunctionLabelIds[] = { 105, 116, 125, 126, 140, 150, kComboKeyId, kFireKeyId, kDisableKeyId };
// The titles of the buttons that end the rows: key combination, fire key, disable.
constexpr int kFunctionButtonTitleIds[] = { kChooseId, kChooseId, kDisableKeyId };
constexpr int kPageFontSize = 14;
constexpr int kCaptionFontSize = 16;
constexpr int kTitleFontSize = 18;
constexpr int kPanelCorner = 10;
constexpr int kCaptureLimit = 20;
constexpr int kNumberLimit = 4;
// A COLORREF keeps red in the low byte, so this is red 0x37, green 0x58 and blue 0x53. The ARGB
// value below has alpha on top and blue lowest: the two forms cannot be swapped.
constexpr COLORREF kEditBackground = 0x535837;
constexpr Gdiplus::ARGB kEditText = 0xFFFFFFFF;

// A combo item: its language text, or a fixed text where it has none, and the value it stands for.
struct ComboEntry {
    // Zero where a fixed text is given; EntryText then never looks it up.
    int textId;
    const wchar_t* text;
    long data;
};

// The last number is the macro_value a key's row holds, not the item's position: ShowFunctionBoxes
// selects by it, so a stored 2 picks the third item here. Items may move within a table, but
// changing a number changes what stored rows show.
const ComboEntry kMouseFunctions[] = {
    { 106, nullptr, 1 },
    { 107, nullptr, 3 },
    { 108, nullptr, 2 },
    { 109, nullptr, 5 },
    { 110, nullptr, 6 },
    { 180, nullptr, 4 },
};
const ComboEntry kMultimediaFunctions[] = {
    { 117, nullptr, 6 },
    { 118, nullptr, 7 },
    { 119, nullptr, 8 },
    { 120, nullptr, 1 },
    { 121, nullptr, 2 },
    { 122, nullptr, 4 },
    { 123, nullptr, 5 },
    { 124, nullptr, 3 },
};
const ComboEntry kSystemShortcuts[] = {
    { 127, nullptr, 1 },
    { 128, nullptr, 2 },
    { 129, nullptr, 3 },
    { 130, nullptr, 4 },
    { 131, nullptr, 5 },
    { 132, nullptr, 6 },
    { 133, nullptr, 7 },
    { 134, nullptr, 8 },
    { 31, nullptr, 9 },
    { 36, nullptr, 11 },
    { 32, nullptr, 10 },
};
// The two fixed texts read the same in every language; retexting writes them again unchanged.
const ComboEntry kDpiFunctions[] = {
    { 142, nullptr, 3 },
    { 0, L"DPI +", 1 },
    { 0, L"DPI -", 2 },
};
const ComboEntry kSpecialFunctions[] = {
    { 151, nullptr, 1 },
    { 181, nullptr, 2 },
};

// The rows that stand in the key list until a model's keys are read, each with its button on the mouse.
struct PlaceholderKey {
    int descriptionId;
    int key;
};
// A row's position is not its key: the fourth row is key 4 and the fifth key 3. Whatever addresses
// a row must know which of the two a call wants.
const PlaceholderKey kPlaceholderKeys[] = { { 106, 0 }, { 107, 1 }, { 108, 2 }, { 109, 4 }, { 110, 3 }, { 151, 5 } };

CString EntryText(const ComboEntry& entry) { return entry.text ? CString(entry.text) : LanguageText(entry.textId); }

// The table is taken by reference to an array, so N comes from its type and no count can go out of
// step with it.
template <size_t N> void AddComboItems(DUI::MComboBox2& combo, const ComboEntry (&entries)[N])
{
    for (const ComboEntry& entry : entries)
        combo.AddItem(EntryText(entry), entry.data, nullptr, 0);
}

// Goes by position, so the combo must still hold exactly the items AddComboItems put in from the
// same table. Only texts are replaced; the data set with each item is not touched here.
template <size_t N> void RetextComboItems(DUI::MComboBox2* combo, const ComboEntry (&entries)[N])
{
    if (!combo)
        return;
    for (size_t i = 0; i < N; ++i)
        combo->SetItemText(static_cast<int>(i), EntryText(entries[i]));
}

DUI::MPicture* NewPanelPicture(DUI::MTabLayout* page, UINT id, const wchar_t* image)
{
    auto* picture = NewArea<DUI::MPicture>(page, L"MPicture", id);
    picture->SetImage(image, 1);
    picture->SetShowMode(3, kPanelCorner);
    return picture;
}

CString KeyName(int number)
{
    CString name;
    // GetString hands Format a plain pointer, which is what %s reads from variable arguments.
    name.Format(L"%s %d", LanguageText(kKeyWordId).GetString(), number);
    return name;
}

DUI::MControlFont* NewCloseButton(DUI::MTabLayout* page, UINT id)
{
    auto* button = NewControl<DUI::CImageButton>(page, L"CImageButton", id);
    button->SetImage(L"btn_close.png", 4);
    button->SetTooltip(LanguageText(kClosePanelTipId).GetString());
    return button;
}

}

// With face false the font name is left as the new control has it; the fire panel's count,
// interval and note texts are made that way. The result is the base type, so a caller that needs
// MText's own methods casts it back.
DUI::MControlFont* DeviceMainDlg::NewKeyPageText(UINT id, int textId, Gdiplus::Color color, int fontSize, bool face)
{
    auto* text = NewArea<DUI::MText>(static_cast<DUI::MTabLayout*>(m_key_page), L"MText", id, LanguageText(textId));
    text->SetTextColor(color);
    text->SetFontWidth(fontSize);
    if (face)
        text->SetFontName(m_font_name);
    return text;
}

void DeviceMainDlg::BuildKeyPage()
{
    auto* page = static_cast<DUI::MTabLayout*>(m_key_page);
    auto* panel = NewArea<DUI::MPicture>(page, L"MPicture", 59);
    panel->SetImage(L"img_area_bkg.png", 1);
    panel->SetShowMode(4, kPanelCorner);
    panel->SetShowModeMID(10, 50, 260, 10);
    m_key_panel = panel;
    m_key_caption_band = NewPanelPicture(page, 60, L"img_area_caption.png");
    m_key_caption = NewKeyPageText(61, kPageTitleId, m_text_color, kTitleFontSize, true);
    m_key_list_panel = NewPanelPicture(page, 62, L"img_area2.png");
    m_key_list_caption = NewKeyPageText(63, kKeysCaptionId, m_text_color, kCaptionFontSize, true);

    m_reset_keys_button = NewControl<DUI::MButton>(page, L"MButton", 64, LanguageText(kResetKeysId));
    m_reset_keys_button->SetImage(L"img_button.png", 4);
    m_reset_keys_button->SetTextColor(m_text_color);
    m_reset_keys_button->SetFontName(m_font_name);

    m_key_list = NewControl<DUI::MouseKeyCtrl>(page, L"MouseKeyCtrl", 65);
    m_key_list->SetImage(L"img_list_bkg.png", 2);
    m_key_list->SetFontName(m_font_name);
    // Names count from 1 while rows count from 0. These rows stay until ShowModelKeys deletes them
    // and adds the model's.
    for (size_t i = 0; i < std::size(kPlaceholderKeys); ++i) {
        m_key_list->AddItem(
            KeyName(static_cast<int>(i) + 1), LanguageText(kPlaceholderKeys[i].descriptionId), kPlaceholderKeys[i].key);
    }
    m_key_list->SetSelectItem(0);

    m_function_panel = NewPanelPicture(page, 66, L"img_area_content.png");
    m_key_name_text = NewArea<DUI::MText>(page, L"MText", 67, KeyName(2));
    m_key_name_text->SetTextColor(m_text_color);
    m_key_name_text->SetFontWidth(kCaptionFontSize);
    m_key_name_text->SetFontName(m_font_name);
    m_restore_key_button = NewControl<DUI::CImageButton>(page, L"CImageButton", 68);
    m_restore_key_button->SetImage(L"btn_reset.png", 4);
    m_restore_key_button->SetTooltip(LanguageText(kRestoreKeyTipId).GetString());

    BuildFunctionGroup();

    // The callouts get no placeholder items as the list does: ShowModelKeys adds theirs, since
    // each needs a direction and line ends from the model.
    m_key_callouts = NewControl<DUI::MouseCtrl>(page, L"MouseCtrl", 105);
    m_key_callouts->SetImage(L"img_key_bkg.png", 2);
    m_key_callouts->SetTextColor(m_text_color);
    m_key_callouts->SetFontName(m_font_name);
    BuildKeyEditPanels();
}

// Builds one label and one control for each row. The first six rows take a combo and the last
// three a button, decided by the row's index alone, so a row added to kFunctionLabelIds also needs
// its place in one of the pointer arrays here.
void DeviceMainDlg::BuildFunctionGroup()
{
    auto* page = static_cast<DUI::MTabLayout*>(m_key_page);
    // The macro row's label stands out.
    constexpr size_t kFirstColourRow = 2;
    // m_macro_combo points to the base combo class, so its address does not fit an array of
    // MComboBox2 pointers. This local takes the new combo and is copied to the member after the
    // loop.
    DUI::MComboBox2* macroCombo = nullptr;
    DUI::MComboBox2** combos[] = { &m_mouse_function_combo, &m_multimedia_combo, &macroCombo, &m_shortcut_combo,
        &m_dpi_function_combo, &m_special_combo };
    DUI::MButton2** buttons[] = { &m_combo_key_button, &m_fire_key_button, &m_disable_key_button };
    UINT id = 69;
    // Each row uses two ids, the label's and the next one for its control: row 0 has 69 and 70,
    // row 8 has 85 and 86. The key combination panel starts at 87, so a tenth row would run into
    // its ids.
    for (size_t row = 0; row < std::size(kFunctionLabelIds); ++row, id += 2) {
        m_function_labels[row] = NewKeyPageText(
            id, kFunctionLabelIds[row], row == kFirstColourRow ? m_text_color : m_text_color2, kPageFontSize, true);
        DUI::MControlFont* control = nullptr;
        if (row < std::size(combos)) {
            auto* combo = NewControl<DUI::MComboBox2>(page, L"MComboBox2", id + 1);
            combo->SetImage(L"img_combobox.png", 4);
            // The skin's hover and pressed frames are as dark as the rest: the text stays light on them.
            combo->SetTextColorEx(m_text_color, m_text_color);
            *combos[row] = combo;
            control = combo;
        } else {
            // Rows 6, 7 and 8 become 0, 1 and 2, the places of the key combination, fire key and
            // disable buttons in both button arrays.
            const size_t index = row - std::size(combos);
            auto* button = NewControl<DUI::MButton2>(page, L"MButton2", id + 1);
            button->SetImage(L"img_button2.png", 4);
            button->SetTitle(LanguageText(kFunctionButtonTitleIds[index]));
            *buttons[index] = button;
            control = button;
        }
        control->SetTextColor(m_text_color);
        control->SetFontName(m_font_name);
    }
    // The macro page fills it and reaches it as a plain combo.
    m_macro_combo = macroCombo;
    AddComboItems(*m_mouse_function_combo, kMouseFunctions);
    // The first row starts as the checked one of its group. This and the first items selected
    // below are only a starting state: ShowFunctionBoxes clears the boxes and checks the one that
    // fits the key's assignment.
    m_mouse_function_combo->SetCheck(1);
    m_mouse_function_combo->SetCurSel(0);
    AddComboItems(*m_multimedia_combo, kMultimediaFunctions);
    m_multimedia_combo->SetCurSel(0);
    AddComboItems(*m_shortcut_combo, kSystemShortcuts);
    m_shortcut_combo->SetCurSel(0);
    AddComboItems(*m_dpi_function_combo, kDpiFunctions);
    m_dpi_function_combo->SetCurSel(0);
    AddComboItems(*m_special_combo, kSpecialFunctions);
    m_special_combo->SetCurSel(0);
}

void DeviceMainDlg::BuildKeyEditPanels()
{
    auto* page = static_cast<DUI::MTabLayout*>(m_key_page);
    m_combo_panel = NewPanelPicture(page, 87, L"img_area_content.png");
    m_combo_close_button = NewCloseButton(page, 88);
    m_combo_caption = NewKeyPageText(89, kComboKeyId, m_text_color, kPageFontSize, true);
    auto* capture = NewControl<DUI::MEdit>(page, L"MEdit", 90, LanguageText(kCapturePromptId));
    capture->SetImage(L"img_edit.png", 4);
    capture->SetTextColor(Gdiplus::Color(kEditText));
    capture->SetEditBKColor(kEditBackground);
    // The box is there to show the captured key's name, so characters typed while it has the focus
    // must not land in it as well.
    capture->EnableCharMessage(0);
    capture->SetAlignment(1);
    capture->SetLimitText(kCaptureLimit);
    capture->SetFontName(m_font_name);
    m_capture_edit = capture;
    // The position here is the index in m_modifier_buttons and gives the ids 91 to 94. It is not
    // the bit order of a combination, where Ctrl is 1, Shift 2, Alt 4 and Win 8, so an index must
    // not be turned into a bit by shifting.
    const wchar_t* modifiers[] = { L"Ctrl", L"Win", L"Alt", L"Shift" };
    for (size_t i = 0; i < std::size(modifiers); ++i) {
        // The factory gives this class no title: it is set on the made button.
        auto* button = NewControl<DUI::MButton3>(page, L"MButton3", 91 + static_cast<UINT>(i));
        button->SetTitle(modifiers[i]);
        button->SetImage(L"img_button2.png", 4);
        button->SetTextColor(m_text_color);
        button->SetFontName(m_font_name);
        m_modifier_buttons[i] = button;
    }
    m_combo_save_button = NewControl<DUI::MButton>(page, L"MButton", 95, LanguageText(kSaveId));
    m_combo_save_button->SetImage(L"img_button.png", 4);
    m_combo_save_button->SetTextColor(m_text_color);
    m_combo_save_button->SetFontName(m_font_name);

    m_fire_panel = NewPanelPicture(page, 96, L"img_area_content.png");
    m_fire_caption = NewKeyPageText(97, kFireKeyId, m_text_color, kPageFontSize, true);
    m_fire_count_label = NewKeyPageText(98, kFireCountId, m_text_color, kPageFontSize, false);
    m_fire_count_edit = NewFireKeyEdit(99);
    m_fire_interval_label = NewKeyPageText(100, kFireIntervalId, m_text_color, kPageFontSize, false);
    // The box has id 102 and the note made after it 101: the ids do not follow the order of making
    // here.
    m_fire_interval_edit = NewFireKeyEdit(102);
    // At the labels' size, over two lines: a single line at a size that fits is too small to read.
    auto* note = static_cast<DUI::MText*>(NewKeyPageText(101, kFireNoteId, m_text_color, kPageFontSize, false));
    note->EnableMultiLine(1);
    m_fire_note = note;
    m_fire_save_button = NewControl<DUI::MButton>(page, L"MButton", 103, LanguageText(kSaveId));
    m_fire_save_button->SetImage(L"img_button.png", 4);
    m_fire_save_button->SetTextColor(m_text_color);
    m_fire_save_button->SetFontName(m_font_name);
    m_fire_close_button = NewCloseButton(page, 104);

    // These come last because they act on the controls made above: they hide both panels, uncheck
    // the modifiers and put the defaults, 5 for the interval and 1 for the count, into the fire
    // key boxes. Called earlier, they would skip the members still null and leave those controls
    // as made.
    ShowKeyComboPanel(0);
    ShowFireKeyPanel(0);
}

// Both fire key boxes take digits only and no more than four of them, so the largest number that
// can be typed is 9999.
DUI::MControlFont* DeviceMainDlg::NewFireKeyEdit(UINT id)
{
    auto* edit = NewControl<DUI::MEdit>(static_cast<DUI::MTabLayout*>(m_key_page), L"MEdit", id);
    edit->SetImage(L"img_edit.png", 4);
    edit->SetTextColor(Gdiplus::Color(kEditText));
    edit->SetEditBKColor(kEditBackground);
    edit->SetNumberOnly(1);
    edit->SetAlignment(1);
    edit->SetLimitText(kNumberLimit);
    return edit;
}

// The model's key names come from its file's name ids; the key functions, macro names among them, from the
// refill, by the same rule as the macro list.
void DeviceMainDlg::ApplyKeyPageLanguage()
{
    // The key list stands for the whole page: once it exists, BuildKeyPage is taken to have run to
    // its end, and the titles, labels and close buttons below are used without null checks of
    // their own.
    if (!m_key_list)
        return;
    // The heading with the chosen key's name is not among these, because its text is copied from
    // the key list and follows when the page is refreshed.
    const std::pair<DUI::MControlFont*, int> titles[] = {
        { m_key_caption, kPageTitleId },
        { m_key_list_caption, kKeysCaptionId },
        { m_reset_keys_button, kResetKeysId },
        { m_combo_key_button, kFunctionButtonTitleIds[0] },
        { m_fire_key_button, kFunctionButtonTitleIds[1] },
        { m_disable_key_button, kFunctionButtonTitleIds[2] },
        { m_combo_caption, kComboKeyId },
        { m_combo_save_button, kSaveId },
        { m_fire_caption, kFireKeyId },
        { m_fire_count_label, kFireCountId },
        { m_fire_interval_label, kFireIntervalId },
        { m_fire_note, kFireNoteId },
        { m_fire_save_button, kSaveId },
    };
    for (auto [control, textId] : titles)
        control->SetTitle(LanguageText(textId));
    for (size_t row = 0; row < std::size(kFunctionLabelIds); ++row) {
        m_function_labels[row]->SetFontName(m_font_name);
        m_function_labels[row]->SetTitle(LanguageText(kFunctionLabelIds[row]));
    }
    m_restore_key_button->SetTooltip(LanguageText(kRestoreKeyTipId).GetString());
    for (DUI::MControlFont* close : { m_combo_close_button, m_fire_close_button })
        close->SetTooltip(LanguageText(kClosePanelTipId).GetString());
    // The prompt is the box's hint: its text is only ever the captured key's name.
    static_cast<DUI::MEdit*>(m_capture_edit)->SetTipInfo(LanguageText(kCapturePromptId).GetString());

    RetextComboItems(m_mouse_function_combo, kMouseFunctions);
    RetextComboItems(m_multimedia_combo, kMultimediaFunctions);
    RetextComboItems(m_shortcut_combo, kSystemShortcuts);
    RetextComboItems(m_dpi_function_combo, kDpiFunctions);
    RetextComboItems(m_special_combo, kSpecialFunctions);

    // With no model keys read, the list still holds the placeholder rows. The name is set by row
    // and the description by key, which differ for the fourth and fifth rows.
    if (m_default_keys.empty()) {
        for (size_t i = 0; i < std::size(kPlaceholderKeys); ++i) {
            m_key_list->SetItemText(static_cast<int>(i), KeyName(static_cast<int>(i) + 1));
            m_key_list->SetItemKeyDesc(kPlaceholderKeys[i].key, LanguageText(kPlaceholderKeys[i].descriptionId));
        }
    }
    // Item i of the list and of the callouts is taken to be m_default_keys[i], so all three must
    // be filled in the same order. layout_desc is a language id written as text: "106" is read as
    // 106, and text that does not start with a number as 0.
    for (size_t i = 0; i < m_default_keys.size(); ++i) {
        const CString name = LanguageText(_wtoi(m_default_keys[i].layout_desc.GetString()));
        m_key_list->SetItemText(static_cast<int>(i), name);
        if (m_key_callouts)
            m_key_callouts->SetItemText(static_cast<int>(i), name);
    }
    // Run after the rows have their new names, because SelectKeyRow copies the chosen row's name
    // from the list into the heading; earlier, the heading would keep the previous language.
    RefreshKeyPage();
}
