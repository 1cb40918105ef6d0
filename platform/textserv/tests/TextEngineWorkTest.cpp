/*
 * Checks what edits cost and that undo is exact. Cost is taken from the engine's own counters of
 * paragraphs laid out, characters copied and undo bytes, not from time, so the limits do not
 * depend on the machine: a test reads Work before and after a message and compares the difference.
 * The undo tests take snapshots of the text, of each character's format and of the paragraph
 * alignments, then step back and forth and compare. Reading formats moves the selection, so every
 * edit sets its own first.
 */
#include "TextEngineFixture.h"

#include "platform/textserv/TextEngine.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace textserv_testing;

namespace {

// Every line alike, so that the paragraph typed into is the same whatever the text's length.
std::wstring Paragraphs(std::size_t count)
{
    std::wstring text;
    // A full line is 43 characters and its break 2, so paragraph n starts at n * 45. The last one
    // has no break, which makes the number of paragraphs exactly count.
    for (std::size_t i = 0; i < count; ++i)
        text += i + 1 < count ? L"the quick brown fox jumps over the lazy dog\r\n" : L"the quick brown fox";
    return text;
}

class TextEngineWorkTest : public TextEngineFixture {
protected:
    void ReplaceSel(const wchar_t* text) { Send(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text)); }
    // Hides the fixture's function of the same name, hence the qualified call inside. color has an
    // effect just when mask holds CFM_COLOR.
    void Format(LONG start, LONG end, DWORD mask, DWORD effects, COLORREF color = 0)
    {
        CHARFORMAT2W format {};
        format.dwMask = mask;
        format.dwEffects = effects;
        format.crTextColor = color;
        TextEngineFixture::Format(start, end, format);
    }
    // Each character's format, as the engine answers for it alone.
    std::vector<std::tuple<DWORD, LONG, COLORREF>> Formats()
    {
        std::vector<std::tuple<DWORD, LONG, COLORREF>> formats;
        auto length = static_cast<LONG>(Send(EM_GETTEXTLENGTHEX));
        for (LONG i = 0; i < length; ++i) {
            // One character at a time can never give a mixed answer. The loop leaves the last
            // character selected, so callers must not count on the selection they had.
            SetSel(i, i + 1);
            CHARFORMAT2W format {};
            format.cbSize = sizeof(format);
            Send(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
            formats.emplace_back(format.dwEffects, format.yHeight, format.crTextColor);
        }
        return formats;
    }
    // The counters belong to the concrete class and not to the interface, which is why services is
    // cast. The result is a copy that later edits do not change, so two of them can be subtracted.
    EditWork Work() const { return static_cast<const TextEngine*>(services)->Work(); }
};

// Compares one keystroke in two texts whose lengths differ a hundredfold. Equal counters show that
// the cost follows the edit and not the text.
TEST_F(TextEngineWorkTest, AKeystrokeCostsTheSameInATextOf200AndOf20000Paragraphs)
{
    struct Where {
        const char* name;
        // Where the caret goes, as a share of the paragraphs.
        double at;
    };
    for (Where where : { Where { "at the end", 1.0 }, Where { "in the middle", 0.5 } }) {
        SCOPED_TRACE(where.name);
        std::vector<EditWork> keystrokes;
        for (std::size_t count : { 200, 20000 }) {
            Stop();
            host = TestTextHost();
            // Far above the 899,974 characters of the longer text, so the limit cannot stop the
            // typing. It is set before Start, so no notice of a change is needed.
            host.maxLength = 0x7FFFFFFE;
            Start();
            services->TxSetText(Paragraphs(count).c_str());
            // For 200 paragraphs and a share of 0.5 this is 199 * 0.5, cut to 99. The caret then
            // goes to 99 * 45 + 10 = 4465, ten characters into that paragraph.
            auto paragraph = static_cast<LONG>(static_cast<double>(count - 1) * where.at);
            LONG caret = where.at == 1.0 ? static_cast<LONG>(Text().size()) : paragraph * 45 + 10;
            SetSel(caret, caret);
            // The first key brings the buffer's gap to the caret; the next ones cost what they change.
            Send(WM_CHAR, L'x');
            EditWork before = Work();
            Send(WM_CHAR, L'y');
            EditWork after = Work();
            // The first two counters keep running and need the difference. undoBytes is the size
            // held now and is stored as it is.
            keystrokes.push_back({ after.paragraphsLaidOut - before.paragraphsLaidOut,
                after.charactersCopied - before.charactersCopied, after.undoBytes });
            EXPECT_EQ(Text().substr(static_cast<std::size_t>(caret), 2), L"xy");
        }
        // Entry 0 is the text of 200 paragraphs and entry 1 that of 20000.
        EXPECT_EQ(keystrokes[0].paragraphsLaidOut, 1u) << "the paragraph typed into";
        EXPECT_EQ(keystrokes[1].paragraphsLaidOut, keystrokes[0].paragraphsLaidOut);
        EXPECT_EQ(keystrokes[1].charactersCopied, keystrokes[0].charactersCopied);
        EXPECT_LE(keystrokes[1].charactersCopied, 100u) << "the key and its paragraph, laid out again";
        EXPECT_EQ(keystrokes[1].undoBytes, keystrokes[0].undoBytes);
    }
}

TEST_F(TextEngineWorkTest, LineMessagesLayOutOnlyTheParagraphsTheyNeed)
{
    constexpr std::size_t kParagraphs = 10000;
    host.maxLength = 0x7FFFFFFE;
    // The engine is started again so that it reads the new limit and begins with no layout from
    // before.
    Stop();
    Start();
    services->TxSetText(Paragraphs(kParagraphs).c_str());
    const auto length = static_cast<LPARAM>(Text().size());
    // In this order each message asks about paragraphs that those before it have not laid out.
    WCHAR buffer[64] {};
    struct Asked {
        const char* name;
        std::function<LRESULT()> send;
        // Paragraphs it may lay out on a text nobody has asked about yet.
        std::size_t mostLaidOut;
    };
    // The messages count lines from 0, so 4 asks for the fifth. A paragraph makes at least one
    // line, so the first five lines need at most five paragraphs, however they wrap.
    const Asked asked[] {
        { "the start of the fifth line", [&] { return Send(EM_LINEINDEX, 4); }, 5 },
        { "the length of a line in the middle", [&] { return Send(EM_LINELENGTH, length / 2); }, 1 },
        { "the ninth line's text",
            [&] {
                // The capacity goes into the first element for each call, because the text read
                // overwrites it. 63 leaves room for a whole line of 43 characters.
                buffer[0] = 63;
                return Send(EM_GETLINE, 8, reinterpret_cast<LPARAM>(buffer));
            },
            9 },
        { "the line of the last character", [&] { return Send(EM_EXLINEFROMCHAR, 0, length); }, kParagraphs },
        { "the line count", [&] { return Send(EM_GETLINECOUNT); }, kParagraphs },
        { "the start of the last line",
            [&] { return Send(EM_LINEINDEX, static_cast<WPARAM>(Send(EM_GETLINECOUNT) - 1)); }, kParagraphs },
    };
    for (const Asked& message : asked) {
        SCOPED_TRACE(message.name);
        // Read anew for every message, so that each is charged just for its own layout.
        const EditWork before = Work();
        message.send();
        EXPECT_LE(Work().paragraphsLaidOut - before.paragraphsLaidOut, message.mostLaidOut);
    }

    // A key typed at the end, then every message again: what the key changed was laid out by the key.
    SetSel(static_cast<LONG>(length), static_cast<LONG>(length));
    Send(WM_CHAR, L'x');
    for (const Asked& message : asked) {
        SCOPED_TRACE(message.name);
        const EditWork before = Work();
        message.send();
        // The first round laid out the whole text. If the key had thrown that away, the line count
        // alone would now cost thousands of paragraphs.
        EXPECT_LE(Work().paragraphsLaidOut - before.paragraphsLaidOut, 1u);
    }
    // Nor does a key at the start make the next line count lay the text out again.
    SetSel(0, 0);
    Send(WM_CHAR, L'x');
    const EditWork before = Work();
    // Every paragraph gives at least one line, so a count below this would mean that the answer
    // was cut short to save work.
    EXPECT_GE(Send(EM_GETLINECOUNT), static_cast<LRESULT>(kParagraphs));
    EXPECT_LE(Work().paragraphsLaidOut - before.paragraphsLaidOut, 1u);
}

TEST_F(TextEngineWorkTest, AnUndoStepKeepsTheEditNotTheText)
{
    host.maxLength = 0x7FFFFFFE;
    // The engine is already running, so it is told that the limit changed.
    services->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
    services->TxSetText(Paragraphs(20000).c_str());
    const std::size_t textBytes = Text().size() * sizeof(wchar_t);
    // 100 * 45, the start of a paragraph well inside the text.
    SetSel(4500, 4500);
    Send(WM_CHAR, L'x');
    std::size_t oneCharacter = Work().undoBytes;
    EXPECT_LT(oneCharacter, 512u);
    // 21 more characters right behind the "x". They must not each add a step, or the size would
    // climb past the limit checked next.
    for (wchar_t c : std::wstring(L"a whole run of typing"))
        Send(WM_CHAR, c);
    EXPECT_LT(Work().undoBytes, 512u) << "a run of typing is one step that only grows its length";
    // Takes out 90 characters with two line breaks, at 133 and 178, so the step has to keep
    // removed text and paragraph data and not just a length.
    SetSel(100, 190);
    ReplaceSel(L"two\r\nparagraphs");
    EXPECT_LT(Work().undoBytes, 1024u) << "what the replacement removed, and its formats";
    // The history must stay below a hundredth of the text's size, which rules out a step that
    // holds a copy of the text.
    EXPECT_LT(Work().undoBytes * 100, textBytes);
    Send(EM_UNDO);
    Send(EM_UNDO);
    Send(EM_UNDO);
    EXPECT_EQ(Text(), Paragraphs(20000));
}

// The paragraphs start at 0, 7, 13 and 20, and each edit crosses some of them. Every edit is
// undone, redone and undone again, with text, formats and alignments compared at each stop.
TEST_F(TextEngineWorkTest, UndoOfAReplaceAcrossParagraphsPutsBackTextFormatsAndAlignments)
{
    const std::wstring text = L"alpha\r\nbeta\r\ngamma\r\ndelta";
    services->TxSetText(text.c_str());
    const std::vector<WORD> alignments { PFA_LEFT, PFA_CENTER, PFA_RIGHT, PFA_CENTER };
    for (std::size_t i = 0; i < alignments.size(); ++i) {
        auto start = static_cast<LONG>(ParagraphStarts(text)[i]);
        AlignRange(services, start, start, alignments[i]);
    }
    Format(7, 11, CFM_BOLD, CFE_BOLD);
    // Covers just "gam", so the first edit, which ends at 15, cuts through an italic run and undo
    // has to join it again.
    Format(13, 16, CFM_ITALIC, CFE_ITALIC);
    Format(20, 25, CFM_COLOR, 0, RGB(200, 0, 0));
    // Drops the steps of the set-up, so that a single undo takes back the edit and nothing else.
    Send(EM_EMPTYUNDOBUFFER);
    auto formatsBefore = Formats();

    struct Edit {
        const char* name;
        LONG start;
        LONG end;
        const wchar_t* replacement;
        const wchar_t* after;
        std::vector<WORD> alignmentsAfter;
    };
    // An edit that starts inside a paragraph keeps that one's alignment: 3 to 15 leaves "alp" and
    // "mma", and the new paragraphs are left-aligned. One that starts at a paragraph's beginning
    // takes the alignment of the last paragraph it reaches, so replacing the whole text gives
    // centred and not left.
    const Edit edits[] = {
        { "from inside the first into the third", 3, 15, L"X\r\nY\r\nZ", L"alpX\r\nY\r\nZmma\r\ndelta",
            { PFA_LEFT, PFA_LEFT, PFA_LEFT, PFA_CENTER } },
        { "whole paragraphs", 7, 20, L"", L"alpha\r\ndelta", { PFA_LEFT, PFA_CENTER } },
        { "from a paragraph's start, with new paragraphs", 7, 22, L"1\r\n2\r\n3", L"alpha\r\n1\r\n2\r\n3lta",
            { PFA_LEFT, PFA_CENTER, PFA_CENTER, PFA_CENTER } },
        { "the whole text", 0, -1, L"new", L"new", { PFA_CENTER } },
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        SetSel(edit.start, edit.end);
        ReplaceSel(edit.replacement);
        EXPECT_EQ(Text(), edit.after);
        EXPECT_EQ(AlignmentsOf(services, Text()), edit.alignmentsAfter);
        auto formatsAfter = Formats();
        ASSERT_EQ(Send(EM_UNDO), 1);
        EXPECT_EQ(Text(), text);
        EXPECT_EQ(AlignmentsOf(services, Text()), alignments);
        EXPECT_EQ(Formats(), formatsBefore);
        ASSERT_EQ(Send(EM_REDO), 1);
        EXPECT_EQ(Text(), edit.after);
        EXPECT_EQ(AlignmentsOf(services, Text()), edit.alignmentsAfter);
        EXPECT_EQ(Formats(), formatsAfter);
        // Returns to the original text, which the next edit's indexes rely on.
        Send(EM_UNDO);
    }
}

// Everything an undo step puts back.
struct State {
    std::wstring text;
    std::vector<std::tuple<DWORD, LONG, COLORREF>> formats;
    std::vector<WORD> alignments;
    // Compares text, formats and alignments member by member. The selection is not part of a
    // state, so undo is not held to restoring it.
    friend bool operator==(const State&, const State&) = default;
};

// Random edits, each checked to be undone to the state before it and redone to the one after.
TEST_F(TextEngineWorkTest, RandomEditsUndoAndRedoThroughEveryState)
{
    auto state = [this] { return State { Text(), Formats(), AlignmentsOf(services, Text()) }; };
    services->TxSetText(L"one two\r\nthree four\r\nfive");
    // A fixed seed gives the same edits in every run, so a failure can be repeated.
    std::mt19937 random(7);
    // states[0] is the text before any edit, and each entry after it should be one undo step
    // further on.
    std::vector<State> states { state() };
    bool lastWasTyping = false;
    const wchar_t* pieces[] = { L"x", L"\r\n", L"ab\r\ncd", L"", L"\r\n\r\n" };
    for (int round = 0; round < 60; ++round) {
        auto length = static_cast<LONG>(Text().size());
        LONG start = static_cast<LONG>(random() % static_cast<unsigned>(length + 1));
        // At most five characters, cut at the text's end: with a length of 25, a start of 23 and a
        // draw of 5 the end is 25. Either end may fall between the two characters of a line break.
        LONG end = std::min<LONG>(length, start + static_cast<LONG>(random() % 6));
        SetSel(start, random() % 2 ? start : end);
        bool typing = false;
        switch (random() % 6) {
        case 0:
            // Three times out of four a letter, otherwise Return, so that typing splits paragraphs
            // as well.
            Send(WM_CHAR, random() % 4 ? L'a' + static_cast<wchar_t>(random() % 26) : L'\r');
            typing = true;
            break;
        case 1:
            Send(WM_CHAR, L'\b');
            break;
        case 2:
            Send(WM_KEYDOWN, VK_DELETE);
            break;
        case 3:
            // Selects the whole range again, since the line before the switch may have left just a
            // caret.
            SetSel(start, end);
            ReplaceSel(pieces[random() % std::size(pieces)]);
            break;
        case 4:
            Format(start, end, CFM_BOLD | CFM_COLOR, random() % 2 ? CFE_BOLD : 0, RGB(random() % 3, 0, 0));
            break;
        default:
            // Adds 0, 1 or 2 to the first alignment value, which reaches left, right and centre.
            AlignRange(services, start, end, static_cast<WORD>(PFA_LEFT + random() % 3));
            break;
        }
        State now = state();
        // An edit without effect, such as Backspace at the start of the text, is expected to leave
        // no undo step, so it adds no state.
        if (now == states.back())
            continue;
        // Typing on from typing joins the step before.
        if (typing && lastWasTyping)
            states.back() = now;
        else
            states.push_back(now);
        lastWasTyping = typing;
    }
    // Guards against a run in which so few edits took effect that the walk below would prove
    // little.
    ASSERT_GT(states.size(), 20u);
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_EQ(Send(EM_UNDO), 1) << i;
        // Stops at the first mismatch, because every later state would be off as well.
        ASSERT_TRUE(state() == states[i - 1]) << "undo to state " << i - 1;
    }
    // Nothing may be left at the first state: the engine kept exactly as many steps as the list
    // has changes.
    EXPECT_EQ(Send(EM_CANUNDO), 0);
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_EQ(Send(EM_REDO), 1) << i;
        ASSERT_TRUE(state() == states[i]) << "redo to state " << i;
    }
}

TEST_F(TextEngineWorkTest, ZoomScalesWhatIsLaidOutAndDrawn)
{
    services->TxSetText(L"mmmm\r\nmmmm");
    // Measures the four letters of the first line, from index 0 to its end at 4.
    auto width = [this] {
        POINTL start {};
        POINTL end {};
        Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&start), 0);
        Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&end), 4);
        return end.x - start.x;
    };
    // Index 6 is the first character of the second line, so its y shows how line height follows
    // the zoom.
    auto secondLine = [this] {
        POINTL point {};
        Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), 6);
        return point.y;
    };
    LONG plain = width();
    LONG plainLine = secondLine();
    ASSERT_EQ(Send(EM_SETZOOM, 2, 1), 1);
    // Character widths may be rounded at each zoom, so the doubled width can be off by a pixel or
    // two.
    EXPECT_NEAR(width(), 2 * plain, 2);
    EXPECT_NEAR(secondLine(), 2 * plainLine, 3);
    ASSERT_EQ(Send(EM_SETZOOM, 1, 2), 1);
    EXPECT_NEAR(width(), plain / 2, 2);
    ASSERT_EQ(Send(EM_SETZOOM, 0, 0), 1);
    // 0/0 turns zoom off, and the first width must come back exactly, with nothing left over from
    // the scaling.
    EXPECT_EQ(width(), plain);
}

}
