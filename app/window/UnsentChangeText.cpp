/*
 * Turns a task code, or a macro's name, into the sentence about a change that was not sent or not
 * stored. The task functions find the change's name in one table through Named and set it into the
 * sentence they ask for. RefusedChangeText first picks out three tasks that have whole sentences
 * of their own. The macro functions get the name from the caller and do not use the table.
 */
#include "app/window/UnsentChangeText.h"

#include "app/storage/settings/LanguageStrings.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kRefusedChangeTextId = 790;
constexpr int kLostChangeTextId = 791;
constexpr int kRefusedResetTextId = 801;
constexpr int kMacroChangeNameId = 970;
constexpr int kRefusedLightRestoreTextId = 680;
constexpr int kRefusedDpiRestoreTextId = 681;
constexpr int kRefusedMacroTextId = 1036;
constexpr int kUnreadChangeTextId = 1037;
constexpr int kUnkeptChangeTextId = 1231;

struct ChangeName {
    TaskCode task;
    int nameId;
};
// A task without a row gets an empty text from Named, so a new task that sends a stored change
// needs one here. The two DPI writes share a name on purpose of the lookup: both read as the same
// change.
constexpr ChangeName kChangeNames[] = {
    { TaskCode::WriteKeys, 792 },
    { TaskCode::WriteLighting, 793 },
    { TaskCode::WriteDpiStages, 794 },
    { TaskCode::WriteDpiColors, 794 },
    { TaskCode::WriteReportRate, 795 },
    { TaskCode::WriteSensorOptions, 796 },
    { TaskCode::WriteSleepOptions, 797 },
    { TaskCode::WriteProfile, 798 },
    { TaskCode::RestoreLighting, 799 },
    { TaskCode::RestoreDpi, 800 },
};

// The change named in the sentence of the id, with the second place filled; empty for a task of no change.
CString Named(int sentenceId, TaskCode task, const CString& second = CString())
{
    const auto found = std::find_if(
        std::begin(kChangeNames), std::end(kChangeNames), [task](const ChangeName& name) { return name.task == task; });
    if (found == std::end(kChangeNames))
        return {};
    return FillPlaces(LanguageText(sentenceId), LanguageText(found->nameId), second);
}

}

CString RefusedChangeText(TaskCode task)
{
    // The two restores also have rows in the table, which serve the other sentences. FactoryReset
    // has no row, so without its case here a refused reset would give an empty text.
    switch (task) {
    case TaskCode::RestoreLighting:
        return LanguageText(kRefusedLightRestoreTextId);
    case TaskCode::RestoreDpi:
        return LanguageText(kRefusedDpiRestoreTextId);
    case TaskCode::FactoryReset:
        return LanguageText(kRefusedResetTextId);
    default:
        return Named(kRefusedChangeTextId, task);
    }
}

CString RefusedMacrosText(const std::vector<CString>& names)
{
    CString text;
    // The line break goes in front of every sentence but the first, so there is none at the end;
    // an empty list gives an empty text.
    for (const CString& name : names)
        text += (text.IsEmpty() ? L"" : L"\n") + FillPlaces(LanguageText(kRefusedMacroTextId), name, CString());
    return text;
}

CString UnreadChangeText(TaskCode task, const CString& reason) { return Named(kUnreadChangeTextId, task, reason); }

CString LostChangeText(TaskCode task) { return Named(kLostChangeTextId, task); }

CString UnkeptChangeText(TaskCode task, const CString& reason) { return Named(kUnkeptChangeTextId, task, reason); }

CString LostMacroChangeText(const CString& macroName)
{
    // The macro's name is set into a change name first, and that into the sentence LostChangeText
    // also uses.
    return FillPlaces(LanguageText(kLostChangeTextId), FillPlaces(LanguageText(kMacroChangeNameId), macroName, {}), {});
}
