/*
 * Creates the controls of the macro page, places them for a given window size and scale, and shows
 * or hides the event editor among them. BuildMacroPage creates everything under ids from
 * MacroPageId and keeps direct pointers only to the macro list and the event value field; other
 * code finds the rest by id through m_macro_page. It sets no positions on the page, so
 * LayoutMacroPage has to run after it, and again whenever the client area or the scale changes.
 * ShowEventEditor switches the editor's controls as one group, and EventEditorShown reads the
 * state back from the editor's panel.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/dialogs/RowEditorColors.h"
#include "app/window/MacroPageIds.h"
#include "app/window/MainWindowControls.h"
#include "ui/controls/CIconButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MTabLayout.h"
#include "ui/controls/MText.h"
#include "ui/core/PaintManager.h"
#include "ui/device/CRecordList.h"
#include "ui/device/MacroList.h"

namespace {

using namespace MacroPageId;

// A COLORREF keeps blue in the high byte and red in the low one, so this is red 0x37, green 0x58,
// blue 0x53.
constexpr COLORREF kEditFill = 0x535837;
// Side of the square move buttons before scaling; LayoutMacroPage passes it through Scaled.
constexpr int kArrowButtonSize = 30;
// The three delay radios share this name and the three play radios the next one, which keeps the
// two choices independent of each other.
constexpr wchar_t kDelayGroup[] = L"IDC_MACRO_STC_DELAYSET";
constexpr wchar_t kPlayGroup[] = L"IDC_MACRO_RADIO_LOOP1";

// The event editor: hidden until an event is chosen.
constexpr UINT kEditorControls[] = { EditorPanel, EditorCaption, EventKindCombo, EventValueCaption, EventValueEdit,
    EventButtonCombo, MoveUpButton, MoveDownButton };

// One entry of the mouse button combo: the text it shows and the number kept as its item data. The
// number is not the position: the right button is at index 1 but carries 3.
struct ButtonChoice {
    int textId;
    long data;
};
// The mouse buttons an event can be: left, right, middle, forward and backward.
constexpr ButtonChoice kButtonChoices[] = { { 106, 1 }, { 107, 3 }, { 108, 2 }, { 109, 5 }, { 110, 6 } };

DUI::MPicture* NewPanel(DUI::MTabLayout* page, UINT id, const wchar_t* image, int corner)
{
    auto* picture = NewArea<DUI::MPicture>(page, L"MPicture", id);
    picture->SetImage(image, 1);
    picture->SetShowMode(3, corner);
    return picture;
}

// A size of 0 leaves the control's own font size in place until LayoutMacroPage sets one. The
// captions created with 0 here are all in its 14 unit group.
DUI::MText* NewText(
    DUI::MTabLayout* page, UINT id, const CString& title, Gdiplus::Color color, int size, const CString& fontName)
{
    auto* text = NewArea<DUI::MText>(page, L"MText", id, title);
    text->SetTextColor(color);
    if (size > 0)
        text->SetFontWidth(size);
    text->SetFontName(fontName);
    return text;
}

DUI::MButton* MakeButton(DUI::MTabLayout* page, UINT id, int textId)
{
    auto* button = NewControl<DUI::MButton>(page, L"MButton", id, LanguageText(textId));
    button->SetImage(L"img_button.png", 4);
    return button;
}

DUI::CRadioButton* NewRadio(DUI::MTabLayout* page, UINT id, int textId, const wchar_t* group)
{
    auto* radio = NewControl<DUI::CRadioButton>(page, L"CRadioButton", id, LanguageText(textId));
    radio->SetImage(L"btn_radiobox.png", 8);
    radio->SetGroupName(group);
    return radio;
}

// The limit counts characters, so it bounds the number of digits typed, not the value itself.
DUI::MEdit* NewNumberEdit(DUI::MTabLayout* page, UINT id, Gdiplus::Color color, int limit)
{
    auto* edit = NewControl<DUI::MEdit>(page, L"MEdit", id);
    edit->SetImage(L"img_edit.png", 4);
    edit->SetTextColor(color);
    edit->SetNumberOnly(1);
    edit->SetEditBKColor(kEditFill);
    edit->SetAlignment(1);
    edit->SetLimitText(limit);
    return edit;
}

}

// Fills the page once its tab layout exists; without one it does nothing, and m_macro_list and
// m_event_key_edit stay as they were. Each title set here from a text id is set again by
// ApplyMacroPageLanguage on a language switch, so a new control with a text needs an entry there
// as well.
void DeviceMainDlg::BuildMacroPage()
{
    // The cast is unchecked, so m_macro_page must really be an MTabLayout.
    auto* page = static_cast<DUI::MTabLayout*>(m_macro_page);
    if (!page)
        return;
    auto* background = NewArea<DUI::MPicture>(page, L"MPicture", Panel);
    background->SetImage(L"img_area_bkg.png", 1);
    background->SetShowMode(4, 10);
    background->SetShowModeMID(10, 50, 260, 10);
    NewPanel(page, Caption, L"img_area_caption.png", 10);
    NewText(page, Title, LanguageText(350), m_text_color, 18, m_font_name);

    NewPanel(page, ListPanel, L"img_area_content.png", 10);
    NewText(page, ListCaption, LanguageText(352), m_text_color2, 16, m_font_name);
    NewPanel(page, ListFrame, L"img_area2.png", 30);
    m_macro_list = NewControl<DUI::MacroList>(page, L"MacroList", MacroListId);
    m_macro_list->SetImage(L"img_list_bkg.png", 2);
    m_macro_list->SetEditImage(L"btn_more.png", 4);
    m_macro_list->SetTextColor(m_text_color);
    m_macro_list->EnableShowEdit(1);
    m_macro_list->SetEditorColors(kRowEditorBackground, kRowEditorText);
    MakeButton(page, NewMacroButton, 353);
    MakeButton(page, DeleteButton, 30);

    NewPanel(page, EventPanel, L"img_area_content.png", 10);
    NewText(page, EventCaption, LanguageText(355), m_text_color2, 16, m_font_name);
    NewPanel(page, EventFrame, L"img_area2.png", 30);
    NewPanel(page, EventHeader, L"img_eventcaption.png", 10);
    const std::pair<UINT, int> headers[] = { { HeaderNumber, 388 }, { HeaderEvent, 389 }, { HeaderMore, 390 } };
    for (auto [id, textId] : headers)
        NewText(page, id, LanguageText(textId), m_text_color, 16, m_font_name);
    auto* records = NewControl<DUI::CRecordList>(page, L"CRecordList", RecordListId);
    records->SetImage(L"icon/icon_list.png", 8);
    records->SetItemImage(L"img_list_bkg.png", 2);
    records->SetMoreImage(L"btn_more.png", 4);
    MakeButton(page, InsertButton, 39);
    MakeButton(page, DeleteEventButton, 357);
    MakeButton(page, ClearButton, 404);

    NewPanel(page, OptionsPanel, L"img_area_content.png", 10);
    // Title and icon are those of the idle state; ShowRecordButton swaps them while a recording
    // runs or waits to be stored.
    auto* record = NewControl<DUI::CIconButton>(page, L"CIconButton", RecordButton, LanguageText(358));
    record->SetImage(L"img_button.png", 4);
    record->SetIconImage(L"icon/icon_rec.png", 1);
    // Text and icon rectangles for a scale of 1. LayoutMacroPage sets the same ones scaled, so a
    // change here must be made there too.
    record->SetTextRect(CRect(0, 0, 160, 26), CRect(10, 7, 37, 19));
    NewText(page, DelayCaption, LanguageText(360), m_text_color2, 0, m_font_name);
    NewRadio(page, NoDelayRadio, 361, kDelayGroup);
    // Real delays are the starting choice, which is why the fixed delay field below starts
    // disabled. SetMacroPageEnabled keeps the same rule: the field is usable only while its radio
    // is checked.
    NewRadio(page, RealDelayRadio, 362, kDelayGroup)->SetCheck(1);
    NewRadio(page, FixedDelayRadio, 363, kDelayGroup);
    auto* fixedDelay = NewNumberEdit(page, FixedDelayEdit, m_text_color, DelayDigits);
    fixedDelay->SetTitle(L"50");
    fixedDelay->SetEnabled(0);
    NewText(page, FixedDelayUnit, L"ms", m_text_color, 12, m_font_name);
    NewText(page, PlayCaption, LanguageText(364), m_text_color2, 0, m_font_name);
    NewRadio(page, PlayType1Radio, 365, kPlayGroup);
    NewRadio(page, PlayType2Radio, 366, kPlayGroup);
    // The count radio starts checked, so its number field, unlike the fixed delay one, is left
    // enabled.
    NewRadio(page, PlayCountRadio, 367, kPlayGroup)->SetCheck(1);
    NewNumberEdit(page, PlayCountEdit, m_text_color, PlayCountDigits)->SetTitle(L"1");

    NewPanel(page, EditorPanel, L"img_area_content.png", 10);
    NewText(page, EditorCaption, LanguageText(391), m_text_color, 0, m_font_name);
    // Left without items here: the kind belongs to the chosen event, and ApplyMacroPageLanguage
    // allows for an empty combo.
    auto* kind = NewControl<DUI::MComboBox>(page, L"MComboBox", EventKindCombo);
    kind->SetImage(L"img_combobox.png", 4);
    kind->SetTextColor(m_text_color);
    kind->SetAlignment(1);
    NewText(page, EventValueCaption, LanguageText(392), m_text_color, 0, m_font_name);
    auto* buttons = NewControl<DUI::MComboBox>(page, L"MComboBox", EventButtonCombo);
    buttons->SetImage(L"img_combobox.png", 4);
    buttons->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    buttons->SetAlignment(1);
    for (const ButtonChoice& choice : kButtonChoices)
        buttons->AddItem(LanguageText(choice.textId), choice.data, nullptr, Gdiplus::Color(0));
    buttons->SetCurSel(0);
    // Kept in a member besides its id. The field takes as many digits as the fixed delay field,
    // both being limited to DelayDigits.
    m_event_key_edit = NewNumberEdit(page, EventValueEdit, Gdiplus::Color(0xFFFFFFFF), DelayDigits);
    for (auto [id, image] : { std::pair { MoveUpButton, L"img_recorditem_up.png" },
             std::pair { MoveDownButton, L"img_recorditem_down.png" } }) {
        auto* arrow = NewControl<DUI::MButton>(page, L"MButton", id);
        arrow->SetImage(image, 4);
        arrow->SetFrameSize(8);
    }
    // Comes last because the editor's controls are looked up by id: one created after this call
    // would stay visible.
    ShowEventEditor(0);
}

// Switches all of kEditorControls alike, the value field and the button combo included, although
// they share one place. Choosing which of the two fits the event is left to the caller.
void DeviceMainDlg::ShowEventEditor(int visible)
{
    if (!m_macro_page)
        return;
    for (UINT id : kEditorControls) {
        if (DUI::MControl* control = m_macro_page->GetControl(id))
            control->SetVisible(visible);
    }
    // An edit still open in the value field goes with its panel, before a box can tell why the panel closed; its end
    // then stores nothing.
    DUI::MControl* valueField = m_macro_page->GetControl(EventValueEdit);
    DUI::PaintManager* manager = valueField ? valueField->GetManager() : nullptr;
    // The focus is dropped only if the value field has it, so hiding the editor does not disturb
    // typing elsewhere. This comes after the hiding loop, so code run by the loss of focus already
    // finds the editor hidden.
    if (!visible && manager && manager->GetFocusControl() == valueField)
        SetFocusControl(nullptr);
}

// The panel stands for the whole editor, since ShowEventEditor switches them together. A page or
// panel that does not exist counts as hidden.
bool DeviceMainDlg::EventEditorShown()
{
    DUI::MControl* panel = m_macro_page ? m_macro_page->GetControl(EditorPanel) : nullptr;
    return panel && panel->IsVisible();
}

// Three columns on the page's panel: the macros, the events of the chosen one, the recording options above
// the event editor. Offsets and sizes follow the window's scale, the arrow buttons keep their pixels.
void DeviceMainDlg::LayoutMacroPage(CRect client)
{
    DUI::MControl* page = m_macro_page;
    if (!page)
        return;
    // Ids without a control are skipped, so a layout before BuildMacroPage does no harm but has to
    // be repeated after it.
    const auto place = [page](UINT id, CRect rect) {
        if (DUI::MControl* control = page->GetControl(id))
            control->SetRect(rect);
    };
    // The cast filters out controls that have no font to set.
    const auto font = [page](UINT id, int size) {
        if (auto* control = dynamic_cast<DUI::MControlFont*>(page->GetControl(id)))
            control->SetFontWidth(size);
    };
    const auto s = [this](int v) { return Scaled(v); };
    const int x = PageLeft();
    const int y = kPageTop;
    const int panelRight = WidePanelRight(client);
    place(Panel, CRect(x, y, panelRight, y + s(658)));
    place(Caption, CRect(x, y, panelRight, y + s(40)));
    place(Title, CRect(x + s(15), y, x + s(255), y + s(40)));
    font(Title, s(18));

    // At a scale of 1 the columns run from y + 50 to y + 643, which leaves 15 of the panel's 658
    // below them. The first 40 of each of the two list columns hold its caption.
    const int top = y + s(50);
    const int bottom = y + s(643);
    const int frameTop = top + s(40);

    const int listLeft = x + s(15);
    place(ListPanel, CRect(listLeft, top, listLeft + s(285), bottom));
    place(ListCaption, CRect(listLeft + s(15), top, listLeft + s(255), frameTop));
    const int listFrameLeft = listLeft + s(15);
    place(ListFrame, CRect(listFrameLeft, frameTop, listFrameLeft + s(255), frameTop + s(490)));
    // The list is set inside its frame so that the frame's border stays visible. The left and top
    // inset is 2 real pixels at any scale, while the right and bottom edges are scaled.
    place(MacroListId, CRect(listFrameLeft + 2, frameTop + 2, listFrameLeft + s(253), frameTop + s(488)));
    if (m_macro_list)
        m_macro_list->SetScaleValue(m_ui_scale);
    const int buttonsTop = frameTop + s(505);
    place(NewMacroButton, CRect(listFrameLeft, buttonsTop, listFrameLeft + s(120), buttonsTop + s(30)));
    place(DeleteButton, CRect(listFrameLeft + s(135), buttonsTop, listFrameLeft + s(255), buttonsTop + s(30)));

    // 300 is the list panel's width of 285 and a gap of 15. The options column follows by the same
    // rule: 390 and 15 make its 405.
    const int eventLeft = listLeft + s(300);
    place(EventPanel, CRect(eventLeft, top, eventLeft + s(390), bottom));
    place(EventCaption, CRect(eventLeft + s(15), top, eventLeft + s(375), frameTop));
    const int eventFrameLeft = eventLeft + s(15);
    place(EventFrame, CRect(eventFrameLeft, frameTop, eventFrameLeft + s(360), frameTop + s(490)));
    place(EventHeader, CRect(eventFrameLeft + 2, frameTop + 2, eventFrameLeft + s(358), frameTop + s(31)));
    place(RecordListId, CRect(eventFrameLeft + 2, frameTop + s(31), eventFrameLeft + s(358), frameTop + s(488)));
    if (auto* records = dynamic_cast<DUI::CRecordList*>(page->GetControl(RecordListId))) {
        // The list has its rectangle and scale before its column edges and right side are read
        // back for the headers below.
        records->SetScaleValue(m_ui_scale);
        // Each header over the column the rows draw: the number, the kind's icon, the event's text.
        using Column = DUI::CRecordList::Column;
        const int headerTop = frameTop + 2;
        const int headerBottom = frameTop + s(31);
        const int listRight = records->GetRect().right;
        place(HeaderNumber,
            CRect(
                records->GetColumnLeft(Column::Number), headerTop, records->GetColumnLeft(Column::Icon), headerBottom));
        place(HeaderEvent,
            CRect(records->GetColumnLeft(Column::Icon), headerTop, records->GetColumnLeft(Column::Text), headerBottom));
        place(HeaderMore, CRect(records->GetColumnLeft(Column::Text), headerTop, listRight, headerBottom));
    }
    const UINT eventButtons[] = { InsertButton, DeleteEventButton, ClearButton };
    for (int i = 0; i < 3; ++i) {
        // Three buttons of 110 with gaps of 15 start at 0, 125 and 250 and end at 360, the width
        // of the frame above them.
        const int left = eventFrameLeft + s(125 * i);
        place(eventButtons[i], CRect(left, buttonsTop, left + s(110), buttonsTop + s(30)));
    }

    const int optionsLeft = eventLeft + s(405);
    // The options column takes what the panel gains in a wider window.
    const int optionsRight = panelRight - s(15);
    const int rowLeft = optionsLeft + s(15);
    const int rowRight = optionsRight - s(15);
    place(OptionsPanel, CRect(optionsLeft, top, optionsRight, top + s(335)));
    place(RecordButton, CRect(rowLeft, top + s(15), rowLeft + s(170), top + s(45)));
    // Its text and icon keep their places in the button as it grows.
    if (auto* record = dynamic_cast<DUI::CIconButton*>(page->GetControl(RecordButton))) {
        // The icon's height is added to the scaled top: at a scale of 1 it runs from 7 to 19, as
        // in BuildMacroPage.
        const int iconTop = s(7);
        record->SetTextRect(CRect(0, 0, s(160), s(26)), CRect(s(10), iconTop, s(10 + 27), iconTop + s(12)));
    }
    // A full row 30 high, measured from the column's top. The bottom is scaled from the sum, so
    // rows 30 apart meet without a rounding gap: the row at 85 ends at s(115), exactly where the
    // row at 115 starts.
    const auto row = [&](int offset) { return CRect(rowLeft, top + s(offset), rowRight, top + s(offset + 30)); };
    // Part of such a row, for controls side by side. At offset 145 the radio takes 0 to 150, the
    // number field 155 to 225 and the unit 230 to 265.
    const auto beside = [&](int offset, int from, int to) {
        return CRect(rowLeft + s(from), top + s(offset), rowLeft + s(to), top + s(offset + 30));
    };
    place(DelayCaption, row(55));
    place(NoDelayRadio, row(85));
    place(RealDelayRadio, row(115));
    place(FixedDelayRadio, beside(145, 0, 150));
    place(FixedDelayEdit, beside(145, 155, 225));
    place(FixedDelayUnit, beside(145, 230, 265));
    place(PlayCaption, row(185));
    place(PlayType1Radio, row(215));
    place(PlayType2Radio, row(245));
    place(PlayCountRadio, beside(275, 0, 150));
    place(PlayCountEdit, beside(275, 155, 225));

    // The options panel ends at 335, so a gap of 10 separates the two; the editor takes the rest
    // of the column down to bottom.
    const int editorTop = top + s(345);
    place(EditorPanel, CRect(optionsLeft, editorTop, optionsRight, bottom));
    place(EditorCaption, CRect(rowLeft, editorTop + s(10), rowRight, editorTop + s(40)));
    place(EventKindCombo, CRect(rowLeft, editorTop + s(45), rowRight, editorTop + s(75)));
    place(EventValueCaption, CRect(rowLeft, editorTop + s(85), rowRight, editorTop + s(115)));
    place(EventValueEdit, CRect(rowLeft, editorTop + s(120), rowRight, editorTop + s(150)));
    // The same rectangle as the value field, as an event needs either a typed value or a button
    // choice.
    place(EventButtonCombo, CRect(rowLeft, editorTop + s(120), rowRight, editorTop + s(150)));
    const int arrowTop = editorTop + s(165);
    const int arrowSize = s(kArrowButtonSize);
    place(MoveUpButton, CRect(rowLeft, arrowTop, rowLeft + arrowSize, arrowTop + arrowSize));
    const int downLeft = rowLeft + arrowSize + s(10);
    place(MoveDownButton, CRect(downLeft, arrowTop, downLeft + arrowSize, arrowTop + arrowSize));

    for (UINT id : { ListCaption, EventCaption, HeaderNumber, HeaderEvent, HeaderMore })
        font(id, s(16));
    // Font sizes are set on every layout because they follow the scale; the sizes given in
    // BuildMacroPage hold only until then.
    font(FixedDelayUnit, s(12));
    for (UINT id : { MacroListId, RecordListId, NewMacroButton, DeleteButton, InsertButton, DeleteEventButton,
             ClearButton, RecordButton, DelayCaption, NoDelayRadio, RealDelayRadio, FixedDelayRadio, FixedDelayEdit,
             PlayCaption, PlayType1Radio, PlayType2Radio, PlayCountRadio, PlayCountEdit, EditorCaption, EventKindCombo,
             EventValueCaption, EventValueEdit, EventButtonCombo })
        font(id, s(14));
}
