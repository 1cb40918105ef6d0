#pragma once

// What a person is told of a problem with a model's profile database, in the current language.
#include "app/storage/database/DatabaseProblem.h"
#include "app/storage/settings/ProgramFolders.h"
#include "platform/base/CString.h"

// Empty when there is no problem. A language file without the text gets the program's own English words.
CString DatabaseProblemText(const DatabaseProblem& problem);
// The reason of the problem alone, in words to stand inside a sentence.
CString StoreReasonText(const DatabaseProblem& problem);
// Empty when the data folder was found; otherwise the folder that could not be found or made, with the reason.
CString DataFolderProblemText(const DataFolderLookup& lookup);
