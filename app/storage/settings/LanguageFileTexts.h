#pragma once

// The texts of one section of one language file, read in one go through the INI reader and kept: a regular file
// of at most MaxFileBytes, whatever sits at the path otherwise (a FIFO, a device, a far larger file) is not
// read and is told.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class LanguageFileTexts {
public:
    // A language file holds a few thousand characters; what is far larger is no language file.
    static constexpr DWORD MaxFileBytes = 1u << 20;

    enum class Problem { None, Missing, Unreadable, TooLarge, Empty, NoTexts, CutCharacter };

    LanguageFileTexts(const CString& fileName, const CString& section);
    LanguageFileTexts(const LanguageFileTexts&) = delete;
    LanguageFileTexts& operator=(const LanguageFileTexts&) = delete;

    // The value of the key (matched without regard to case), as the file has it; nothing when it has none.
    std::optional<std::wstring_view> Find(std::wstring_view key) const;
    Problem GetProblem() const { return m_problem; }
    // True when the file was not read at all: it is missing, is no regular file, or is too large.
    bool Skipped() const;
    // Why the file gave no texts, or gave them cut, naming the file; empty when it gave them whole.
    CString ProblemText() const;

private:
    using Entry = std::pair<std::wstring_view, std::wstring_view>;

    void Read();
    void FindProblem();

    CString m_fileName;
    CString m_section;
    std::unique_ptr<wchar_t[]> m_text;
    std::vector<Entry> m_entries;
    Problem m_problem = Problem::None;
};
