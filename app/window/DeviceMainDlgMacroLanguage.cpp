/*
 * Puts the current language's texts and font on controls the macro page already has.
 * ApplyMacroPageLanguage walks a table of fixed titles, then treats the controls whose text
 * depends on their state, and ends with ShowStoredMacroNames. That method reads the macros from
 * the database again and passes each name through MacroDisplayName with two translated words, so
 * the list and the combo follow the language too.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/storage/database/ProfileDatabase.h"
#include "app/window/MacroDisplayName.h"
#include "app/window/MacroPageControls.h"
#include "app/window/MacroPageIds.h"
#include "app/window/MainWindowControls.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/device/CRecordList.h"
#include "ui/device/MacroList.h"

#include <map>
#include <vector>

namespace {

using namespace MacroPageId;

struct PageTitle {
    UINT id;
    int textId;
};

// The text ids repeat those BuildMacroPage gives the same controls, so an id changed in one place
// must change in the other, or a language switch brings back the other text. The record button is
// left out because ShowRecordButton chooses its title.
const PageTitle kTitles[] = {
    { Title, 350 },
    { ListCaption, 352 },
    { NewMacroButton, 353 },
    { DeleteButton, 30 },
    { EventCaption, 355 },
    { DeleteEventButton, 357 },
    { InsertButton, 39 },
    { DelayCaption, 360 },
    { NoDelayRadio, 361 },
    { RealDelayRadio, 362 },
    { FixedDelayRadio, 363 },
    { PlayCaption, 364 },
    { PlayType1Radio, 365 },
    { PlayType2Radio, 366 },
    { PlayCountRadio, 367 },
    { ClearButton, 404 },
    { HeaderNumber, 388 },
    { HeaderEvent, 389 },
    { HeaderMore, 390 },
    { EditorCaption, 391 },
    { EventValueCaption, 392 },
};

// The event editor's kind combo holds the one kind of the chosen event.
int EventKindTextId(long kind)
{
    switch (kind) {
    case MouseEventKind:
        return MouseEventKindText;
    case KeyEventKind:
        return KeyEventKindText;
    default:
        return DelayEventKindText;
    }
}
// The mouse buttons of the event editor's second combo, in its order.
constexpr int kButtonTextIds[] = { 106, 107, 108, 109, 110 };

}

// The macros keep their places and selection: only the shown names change, in both lists alike.
void DeviceMainDlg::ApplyMacroPageLanguage()
{
    if (!m_macro_page)
        return;
    for (const auto& [id, textId] : kTitles) {
        if (auto* control = MacroPageControl<DUI::MControlFont>(m_macro_page, id)) {
            control->SetFontName(m_font_name);
            control->SetTitle(LanguageText(textId));
        }
    }
    // The record button tells what a click on it does now.
    if (auto* record = MacroPageControl<DUI::MControlFont>(m_macro_page, RecordButton))
        record->SetFontName(m_font_name);
    ShowRecordButton();
    // The combo may still be empty, and then there is nothing to translate. The item's data, not
    // its old text, tells which kind it names.
    if (auto* kind = MacroPageControl<DUI::MComboBox>(m_macro_page, EventKindCombo); kind && kind->GetItemCount() > 0)
        kind->SetItemText(0, LanguageText(EventKindTextId(kind->GetItemData(0))));
    // An empty tip stays empty: only a tip already showing is translated.
    if (auto* edit = MacroPageControl<DUI::MEdit>(m_macro_page, EventValueEdit); edit && !edit->GetTipInfo().IsEmpty())
        edit->SetTipInfo(LanguageText(PressKeyTipText));
    if (auto* buttons = MacroPageControl<DUI::MComboBox>(m_macro_page, EventButtonCombo)) {
        // Texts are set by index, so kButtonTextIds must keep the order of kButtonChoices in
        // BuildMacroPage: 107 at index 1 goes to the item whose data is 3.
        for (int i = 0; i < static_cast<int>(std::size(kButtonTextIds)); ++i)
            buttons->SetItemText(i, LanguageText(kButtonTextIds[i]));
    }
    if (auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId))
        records->SetFontName(m_font_name);
    if (!m_macro_list)
        return;
    m_macro_list->SetFontName(m_font_name);
    ShowStoredMacroNames();
}

void DeviceMainDlg::ShowStoredMacroNames()
{
    if (!m_macro_list)
        return;
    const CString customWord = LanguageText(kMacroCustomWordId);
    const CString copyWord = LanguageText(kMacroCopyWordId);
    std::vector<MacroRow*> macros;
    const StoreRead read = ReadStored([this, &macros] { return m_database.ListMacros(macros); });
    std::map<int, CString> stored;
    for (const MacroRow* macro : macros)
        stored.emplace(macro->macro_id, macro->name);
    // The map holds its own strings by now, so the rows can go before the loop uses the names.
    FreeRows(macros);
    // Names that could not be read stay as they were shown, told.
    TellUnread(read);
    for (int i = 0; i < m_macro_list->GetItemCount(); ++i) {
        const int macroId = static_cast<int>(m_macro_list->GetItemData(i));
        const auto row = stored.find(macroId);
        // A macro in the list without a stored row keeps the name it shows.
        if (row == stored.end())
            continue;
        const CString name = MacroDisplayName(row->second, customWord, copyWord);
        m_macro_list->ModifyItemString(i, name);
        // The combo is expected to hold the macro at the same index; the id is compared so that a
        // combo out of step does not get another macro's name.
        if (m_macro_combo && m_macro_combo->GetItemData(i) == macroId)
            m_macro_combo->SetItemText(i, name);
    }
}
