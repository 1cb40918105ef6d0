/*
 * Swaps the words for "custom" and "copy" in a macro's name for those of the current language.
 * ReadMacroNameWords gathers the words to recognise, first from the built-in lists and then from a
 * folder's language files, within a bound on files and bytes. KnownMacroNameWords does this once
 * for the program's own folder and keeps the result. LocalizeMacroName matches a name against such
 * lists and returns a new text, leaving the name it was given as it is.
 */
#include "app/window/MacroNames.h"

#include "app/storage/settings/LanguageFileTexts.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/window/FileProblemReport.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kCustomWordId = 351;
constexpr int kCopyWordId = 31;
constexpr size_t kLongestText = 259;

// The words of the languages the program has been made for, whether or not their files are installed.
const wchar_t* const kCustomWords[] = { L"Custom", L"自定义", L"自定義", L"カスタム", L"Пользоват",
    L"Benutzerdefiniert", L"Personalizado", L"Personnalisé", L"Personalizzato", L"Пользовательский", L"Tùy chỉnh" };
const wchar_t* const kCopyWords[] = { L"Copy", L"复制", L"複製", L"Копировать" };

// Cuts the text to kLongestText characters; a missing one gives an empty text, which AddWord
// drops.
CString Text(const LanguageFileTexts& texts, int id)
{
    const auto text = texts.Find(std::to_wstring(id));
    return text ? CString(std::wstring(text->substr(0, kLongestText)).c_str()) : CString();
}

void AddWord(std::vector<CString>& words, const CString& word)
{
    if (!word.IsEmpty() && std::find(words.begin(), words.end(), word) == words.end())
        words.push_back(word);
}

// The language files of the folder in their names' order.
std::vector<std::filesystem::path> LanguageFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A folder that cannot be opened gives an iterator already at its end, so the list is empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".lan")
            files.push_back(entry.path());
    }
    // Directory order is unspecified and ReadMacroNameWords stops at a bound, so without the sort
    // it would be left to chance which files are read.
    std::sort(files.begin(), files.end());
    return files;
}

// The bytes the file gives to the read: nothing where it is not read at all.
std::uintmax_t BytesRead(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // On an error file_size gives the largest value of its type, which would wrap the caller's
    // sum, so such a file counts as 0 bytes.
    return error || size > LanguageFileTexts::MaxFileBytes ? 0 : size;
}

CString LeftOut(const CString& file)
{
    CString message;
    message.Format(L"%s: left out: the words for macro names are read from at most %zu language files of %ju bytes "
                   L"in all.",
        file.GetString(), MacroNameWords::kMaxFiles, MacroNameWords::kMaxBytes);
    return message;
}

// The longest of the words that the text starts (or ends) with; empty when none.
CString LongestMatch(const CString& text, const std::vector<CString>& words, bool atEnd)
{
    CString found;
    for (const CString& word : words) {
        const int length = word.GetLength();
        // Only a longer word replaces the match, so the order of the list does not matter:
        // "Пользовательский 1" loses its whole first word, where the shorter "Пользоват" would
        // leave "ельский 1" behind. Empty words are passed over here too.
        if (length <= found.GetLength() || length > text.GetLength())
            continue;
        if ((atEnd ? text.Right(length) : text.Left(length)) == word)
            found = word;
    }
    return found;
}

}

MacroNameWords ReadMacroNameWords(const CString& languageFolder)
{
    MacroNameWords known;
    for (const wchar_t* word : kCustomWords)
        AddWord(known.customWords, word);
    for (const wchar_t* word : kCopyWords)
        AddWord(known.copyWords, word);
    size_t files = 0;
    std::uintmax_t bytes = 0;
    bool full = false;
    for (const auto& file : LanguageFiles(platform::ToUtf8(languageFolder.GetString()))) {
        const CString name = platform::FromUtf8(file.string()).c_str();
        const std::uintmax_t size = BytesRead(file);
        // Once set, this stays set, so a small file later in the order is not read in place of one
        // that was too much. The 33rd file sets it, and so does one that takes the sum past
        // 4194304 bytes; a sum of exactly that is still read.
        full = full || files == MacroNameWords::kMaxFiles || bytes + size > MacroNameWords::kMaxBytes;
        if (full) {
            known.skipped.push_back(LeftOut(name));
            continue;
        }
        // Counted before the file is read, so one that is then skipped still uses up its share of
        // the bound.
        ++files;
        bytes += size;
        const LanguageFileTexts texts(name, L"LAN");
        if (texts.Skipped()) {
            known.skipped.push_back(texts.ProblemText());
            continue;
        }
        AddWord(known.customWords, Text(texts, kCustomWordId));
        AddWord(known.copyWords, Text(texts, kCopyWordId));
    }
    return known;
}

const MacroNameWords& KnownMacroNameWords()
{
    // Initialised on the first call, even with several threads, so the files are read and the
    // left-out ones reported once. A language file added later is not seen until the program
    // starts again.
    static const MacroNameWords known = [] {
        MacroNameWords words = ReadMacroNameWords(GetExeFolder() + L"language/");
        for (const CString& skipped : words.skipped)
            ReportFileProblem(skipped);
        return words;
    }();
    return known;
}

CString LocalizeMacroName(
    const CString& name, const CString& customWord, const CString& copyWord, const MacroNameWords& known)
{
    CString text = name;
    const CString custom = LongestMatch(text, known.customWords, false);
    if (!custom.IsEmpty() && !customWord.IsEmpty())
        text = customWord + text.Mid(custom.GetLength());
    // Looked for in the text that already has its custom word replaced.
    const CString copy = LongestMatch(text, known.copyWords, true);
    // Going on with the right word already in place would add a space, turning "Macro 1 Copy" into
    // "Macro 1  Copy".
    if (copy.IsEmpty() || copyWord.IsEmpty() || copy == copyWord)
        return text;
    // The word's last occurrence is the one at the end.
    CString before = text.Left(text.GetLength() - copy.GetLength());
    // Leaves at most one space, to which the return adds another: "Macro 1  复制" is cut to "Macro 1
    // " and becomes "Macro 1  Copy", so repeated switches stay at two spaces.
    while (before.GetLength() > 1 && before.Right(2) == L"  ")
        before.Truncate(before.GetLength() - 1);
    return before + L" " + copyWord;
}

CString LocalizeMacroName(const CString& name)
{
    return LocalizeMacroName(
        name, GetLanguageString(L"LAN", kCustomWordId), GetLanguageString(L"LAN", kCopyWordId), KnownMacroNameWords());
}
