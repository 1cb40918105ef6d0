#include "app/window/DeviceMainDlg.h"

#include "app/device/protocol/MacroCommand.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/MacroExchangeFile.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/window/ExchangeFileDialog.h"
#include "app/window/ExchangeFileMessages.h"
#include "app/window/MacroEventText.h"
#include "app/window/MacroFileMessages.h"
#include "app/window/MacroPageIds.h"
#include "platform/base/WinError.h"
#include "ui/controls/MComboBox.h"
#include "ui/device/MacroList.h"

namespace {

constexpr wchar_t kMacroFilter[] = L"Macro (*.xml)\0*.xml\0";

// An imported macro must be one the mouse can play when it is assigned to a key; a refusal names its event.
MacroEventsJudgement JudgeForTheMouse(std::span<MacroEventRow* const> events)
{
    const MacroEncoding encoding = EncodeMacroForDevice(events);
    const std::optional<size_t> blamed
        = encoding.refused < events.size() ? std::optional<size_t>(encoding.refused) : std::nullopt;
    switch (encoding.result) {
    case MacroEncoding::Result::Encoded:
        return {};
    case MacroEncoding::Result::TooLong:
        return { MacroEventsVerdict::TooManyEntries, blamed };
    case MacroEncoding::Result::DelayTooLong:
        return { MacroEventsVerdict::WaitTooLong, blamed };
    case MacroEncoding::Result::BadEvent:
        break;
    }
    switch (events[encoding.refused]->type) {
    case kDelayEvent:
        return { MacroEventsVerdict::DelayOutOfRange, blamed };
    case kKeyDownEvent:
    case kKeyUpEvent:
        return { MacroEventsVerdict::UnplayableKey, blamed };
    default:
        return { MacroEventsVerdict::UnplayableEvent, blamed };
    }
}

bool IsDelay(const MacroEventRow& event) { return event.type == kDelayEvent; }

CString DescribeEvent(const MacroEventRow& event) { return MacroEventText(event.type, event.value); }
}

bool DeviceMainDlg::ImportMacro() { return ImportMacroFile(false); }

bool DeviceMainDlg::ImportAllMacros() { return ImportMacroFile(true); }

bool DeviceMainDlg::ExportMacro() { return ExportMacroFile(false); }

bool DeviceMainDlg::ExportAllMacros() { return ExportMacroFile(true); }

bool DeviceMainDlg::ImportMacroFile(bool allMacros)
{
    // The macros go to the model of the page the import was started on, or nowhere.
    const std::string modelFile = m_database.ModelFile();
    const CString path = AskExchangeFile(GetSafeHwnd(), ExchangeFileDialog::Open, kMacroFilter);
    if (path.IsEmpty())
        return false;
    const CString caption = GetLanguageString(L"LAN", allMacros ? MacroPageId::ImportAllText : MacroPageId::ImportText);
    const MacroImportRules rules { MostMacroPlayTimes, JudgeForTheMouse, IsDelay, MendMacroEvents, DescribeEvent };
    MacroImportResult result;
    bool sameModel = false;
    // As a profile's import: another program may hold the database, and the window answers meanwhile.
    WaitAnswering([&] {
        sameModel = m_database.WithModelFile(modelFile, [&] {
            result = allMacros ? MacroExchangeFile::ImportAll(m_database, path, rules)
                               : MacroExchangeFile::ImportOne(m_database, path, rules);
        });
        return result.Ok();
    });
    if (!sameModel) {
        ShowMessageBox(
            GetSafeHwnd(), NothingImportedText(MouseChangedReason(), path), caption, CUIMessageBox::kOneButton);
        return true;
    }
    if (!result.Ok()) {
        ShowMessageBox(
            GetSafeHwnd(), MacroImportProblemText(result, path, kMaxMacroEntries), caption, CUIMessageBox::kOneButton);
        return result.status.GetProblem() != XmlFileStatus::Problem::Missing;
    }
    for (const ImportedMacro& macro : result.imported) {
        if (m_macro_list)
            m_macro_list->AddString(macro.name, macro.id, -1);
        if (m_macro_combo)
            m_macro_combo->AddItem(macro.name, macro.id, nullptr, Gdiplus::Color(0));
    }
    if (const CString mended = MacroMendedText(result); !mended.IsEmpty())
        ShowMessageBox(GetSafeHwnd(), mended, caption, CUIMessageBox::kOneButton);
    return true;
}

bool DeviceMainDlg::ExportMacroFile(bool allMacros)
{
    const int row = m_macro_list ? m_macro_list->GetCurSel() : -1;
    if (row < 0)
        return false;
    // Taken before the dialog, whose loop may see the list refilled: the file is of the macro chosen, read from
    // its model's database.
    const CString shownName = m_macro_list->GetItemText(row);
    const int macroId = static_cast<int>(m_macro_list->GetItemData(row));
    const std::string modelFile = m_database.ModelFile();
    const CString path
        = AskExchangeFile(GetSafeHwnd(), ExchangeFileDialog::Save, kMacroFilter, allMacros ? CString() : shownName);
    if (path.IsEmpty())
        return false;
    ExportResult result;
    DWORD error = ERROR_SUCCESS;
    bool sameModel = false;
    // As a store: another program may hold the database, and the window answers meanwhile. A read that failed
    // writes nothing, and the file stays as it was.
    WaitAnswering([&] {
        sameModel = m_database.WithModelFile(modelFile, [&] {
            result = allMacros ? MacroExchangeFile::ExportAll(m_database, path)
                               : MacroExchangeFile::ExportOne(m_database, path, macroId, shownName);
            error = GetLastError();
        });
        return result.written;
    });
    if (!result.written)
        ShowMessageBox(GetSafeHwnd(), ExportProblemText(path, sameModel, result, error),
            GetLanguageString(L"LAN", allMacros ? MacroPageId::ExportAllText : MacroPageId::ExportText),
            CUIMessageBox::kOneButton);
    return true;
}
