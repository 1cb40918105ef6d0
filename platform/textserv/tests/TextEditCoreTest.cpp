/*
 * Checks the editing core mostly through a table: each row sets up a fresh core, plays a list of
 * steps on it and compares the text and selection left at the end. The steps are small functions
 * built when the table is initialised and run later by the one parameterised test. Separate tests
 * cover what a row cannot express, such as the result of each call, the modified flag and caret
 * positions, and the last one covers the word boundary functions.
 */
#include "platform/textserv/TextEditCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using platform::textserv::EditResult;
using platform::textserv::EditRules;
using platform::textserv::TextEditCore;

namespace {

using Step = std::function<void(TextEditCore&)>;

// Sends one character at a time, as keys would, whereas Paste hands over the string at once. The
// text is captured by value because the step runs long after this call has returned.
Step Type(std::wstring text)
{
    return [text](TextEditCore& core) {
        for (wchar_t c : text)
            core.Type(c);
    };
}
Step Back()
{
    return [](TextEditCore& core) { core.DeleteBackward(); };
}
Step Delete()
{
    return [](TextEditCore& core) { core.DeleteForward(); };
}
Step Paste(std::wstring text)
{
    return [text](TextEditCore& core) { core.Paste(text); };
}
Step Undo()
{
    return [](TextEditCore& core) { core.Undo(); };
}
Step Select(std::size_t anchor, std::size_t caret)
{
    return [=](TextEditCore& core) { core.Select(anchor, caret); };
}
Step Caret(std::size_t to)
{
    return [=](TextEditCore& core) { core.MoveCaret(to, false); };
}

// One row of the table. A limit of 0 stands for the largest one. The selection is given as start
// and end, so it does not show on which side the caret is.
struct EditCase {
    const char* name;
    EditRules rules;
    std::size_t limit;
    std::wstring initial;
    std::vector<Step> steps;
    std::wstring text;
    std::size_t selectionStart;
    std::size_t selectionEnd;
};

// The three flags are, in order, multi-line, numbers only and read-only, as the rows using them
// show.
constexpr EditRules kSingle {};
constexpr EditRules kMulti { true, false, false };
constexpr EditRules kNumber { false, true, false };
constexpr EditRules kReadOnly { false, false, true };

class TextEditCoreCases : public ::testing::TestWithParam<EditCase> { };

TEST_P(TextEditCoreCases, GivesTextAndSelection)
{
    const EditCase& edit = GetParam();
    TextEditCore core;
    // The text goes in before the rules and the limit, so even a read-only row can start with
    // text. SetText leaves the caret at 0, which is why many rows begin with Caret.
    core.SetText(edit.initial);
    core.SetRules(edit.rules);
    core.SetLimit(edit.limit);
    for (const auto& step : edit.steps)
        step(core);
    EXPECT_EQ(core.Text(), edit.text);
    EXPECT_EQ(core.Selection().start, edit.selectionStart);
    EXPECT_EQ(core.Selection().end, edit.selectionEnd);
}

// A few rows rest on less obvious rules. With a limit of 2, pasting "a\r\nb" keeps only "a", since
// the CR would fit but a break is never split. A second Undo brings back what the first took away.
// Moving the caret ends a run of typing, so Undo then removes just the "c". Undoing a paste also
// restores the selection it replaced. The last row counts two characters, which needs a wchar_t
// wide enough to hold U+1F600 in one.
const EditCase kEditCases[] = {
    { "TypingInserts", kSingle, 0, L"", { Type(L"abc") }, L"abc", 3, 3 },
    { "TypingReplacesSelection", kSingle, 0, L"hello", { Select(1, 4), Type(L"X") }, L"hXo", 2, 2 },
    { "BackspaceAndDelete", kSingle, 0, L"abcd", { Caret(2), Back(), Delete() }, L"ad", 1, 1 },
    { "BackspaceAtStartKeepsText", kSingle, 0, L"ab", { Caret(0), Back() }, L"ab", 0, 0 },
    { "LimitStopsTyping", kSingle, 3, L"", { Type(L"abcdef") }, L"abc", 3, 3 },
    { "LimitCountsReplacedSelection", kSingle, 3, L"abc", { Select(0, 3), Type(L"xyz") }, L"xyz", 3, 3 },
    { "PasteIsCutToTheLimit", kSingle, 5, L"ab", { Caret(2), Paste(L"cdefgh") }, L"abcde", 5, 5 },
    { "NumberOnlyRefusesLetters", kNumber, 0, L"", { Type(L"1a2-3") }, L"123", 3, 3 },
    { "ReadOnlyTakesNothing", kReadOnly, 0, L"abc", { Type(L"x"), Back(), Paste(L"y"), Undo() }, L"abc", 0, 0 },
    { "SingleLinePasteStopsAtLineBreak", kSingle, 0, L"", { Paste(L"one\r\ntwo") }, L"one", 3, 3 },
    { "SingleLineIgnoresReturnAndTab", kSingle, 0, L"", { Type(L"a\r\tb") }, L"ab", 2, 2 },
    { "MultiLineReturnIsCrLf", kMulti, 0, L"", { Type(L"a\rb") }, L"a\r\nb", 4, 4 },
    { "MultiLinePasteNormalisesBreaks", kMulti, 0, L"", { Paste(L"a\nb\r\nc") }, L"a\r\nb\r\nc", 7, 7 },
    { "BackspaceRemovesWholeLineBreak", kMulti, 0, L"a\r\nb", { Caret(3), Back() }, L"ab", 1, 1 },
    { "LimitNeverSplitsLineBreak", kMulti, 2, L"", { Paste(L"a\r\nb") }, L"a", 1, 1 },
    { "UndoTakesBackTypingRun", kSingle, 0, L"x", { Caret(1), Type(L"abc"), Undo() }, L"x", 1, 1 },
    { "UndoTwiceRedoes", kSingle, 0, L"x", { Caret(1), Type(L"abc"), Undo(), Undo() }, L"xabc", 4, 4 },
    { "CaretMoveEndsUndoRun", kSingle, 0, L"", { Type(L"ab"), Caret(0), Type(L"c"), Undo() }, L"ab", 0, 0 },
    { "UndoPaste", kSingle, 0, L"abc", { Select(0, 3), Paste(L"z"), Undo() }, L"abc", 0, 3 },
    { "ControlCharactersAreNotText", kSingle, 0, L"", { Type(std::wstring { 0x01, 0x1B, L'a', 0x7F }) }, L"a", 1, 1 },
    { "CharactersBeyondTheBasicPlane", kSingle, 0, L"", { Type(L"\U0001F600\u00e9") }, L"\U0001F600\u00e9", 2, 2 },
};

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Edits, TextEditCoreCases, ::testing::ValuesIn(kEditCases),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST(TextEditCore, ReportsLimitAndChanges)
{
    TextEditCore core;
    core.SetLimit(1);
    EXPECT_EQ(core.Type(L'a'), EditResult::Changed);
    EXPECT_EQ(core.Type(L'b'), EditResult::AtLimit);
    EXPECT_EQ(core.Paste(L"c"), EditResult::AtLimit);
    // The text is already full, yet the answer is not AtLimit: a control character is turned away
    // before the limit matters.
    EXPECT_EQ(core.Type(0x02), EditResult::Unchanged);
    EXPECT_TRUE(core.Modified());
    core.SetLimit(0);
    EXPECT_EQ(core.Limit(), TextEditCore::kLargestLimit);
}

TEST(TextEditCore, SetTextResetsCaretUndoAndModified)
{
    TextEditCore core;
    core.SetLimit(2);
    core.Type(L'a');
    // The limit of 2 holds back typing and pasting, but text set by the program is taken whole.
    core.SetText(L"longer than the limit");
    EXPECT_EQ(core.Text(), L"longer than the limit");
    EXPECT_EQ(core.Caret(), 0u);
    EXPECT_FALSE(core.CanUndo());
    EXPECT_FALSE(core.Modified());
    // Both ends lie beyond the 21 characters, and the selection is brought back to the end of the
    // text.
    core.Select(100, 200);
    EXPECT_EQ(core.Selection().end, core.Text().size());
}

TEST(TextEditCore, CaretStepsOverLineBreaks)
{
    TextEditCore core;
    // The break takes up positions 1 and 2, so the caret may stand at 1 or 3 but not at 2 between
    // its halves. At either end of the text the position stays put.
    core.SetText(L"a\r\nb");
    EXPECT_EQ(core.NextPosition(1), 3u);
    EXPECT_EQ(core.PreviousPosition(3), 1u);
    EXPECT_EQ(core.NextPosition(4), 4u);
    EXPECT_EQ(core.PreviousPosition(0), 0u);
}

TEST(WordBreak, MovesAndWords)
{
    using namespace platform::textserv;
    // The words start at 0, 5 and 9, the double space covers 3 and 4, and the length is 14.
    std::wstring text = L"one  two three";
    EXPECT_EQ(NextWordStart(text, 0), 5u);
    EXPECT_EQ(NextWordStart(text, 5), 9u);
    EXPECT_EQ(NextWordStart(text, 9), text.size());
    EXPECT_EQ(PreviousWordStart(text, text.size()), 9u);
    EXPECT_EQ(PreviousWordStart(text, 9), 5u);
    // From inside a word the move stops at that word's own start, while from 9, already a start,
    // it goes on to the word before.
    EXPECT_EQ(PreviousWordStart(text, 6), 5u);
    EXPECT_EQ(PreviousWordStart(text, 0), 0u);
    TextRange word = WordAt(text, 6);
    EXPECT_EQ(word.start, 5u);
    EXPECT_EQ(word.end, 8u);
    TextRange space = WordAt(text, 3);
    EXPECT_EQ(space.start, 3u);
    EXPECT_EQ(space.end, 5u);
    // Index 14 is one past the last character and still finds "three".
    TextRange last = WordAt(text, text.size());
    EXPECT_EQ(last.start, 9u);
    EXPECT_TRUE(WordAt(L"", 0).Empty());
}

}
