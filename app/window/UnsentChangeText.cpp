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

struct ChangeName {
    TaskCode task;
    int nameId;
};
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

// The change named in the sentence of the id; empty for a task of no change.
CString Named(int sentenceId, TaskCode task)
{
    const auto found = std::find_if(
        std::begin(kChangeNames), std::end(kChangeNames), [task](const ChangeName& name) { return name.task == task; });
    if (found == std::end(kChangeNames))
        return {};
    return FillPlaces(LanguageText(sentenceId), LanguageText(found->nameId), CString());
}

}

CString RefusedChangeText(TaskCode task)
{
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

CString LostChangeText(TaskCode task) { return Named(kLostChangeTextId, task); }

CString LostMacroChangeText(const CString& macroName)
{
    return FillPlaces(LanguageText(kLostChangeTextId), FillPlaces(LanguageText(kMacroChangeNameId), macroName, {}), {});
}
