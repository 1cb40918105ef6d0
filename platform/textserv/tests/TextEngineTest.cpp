/*
 * Drives a text engine through the messages and calls a window would make, and checks the text,
 * selection, formats, alignments, positions and host state that result. The fixture's host stands
 * between test and engine: a test changes the host's fields, calls Reload so that the engine takes
 * them up, sends messages, then reads the outcome back through other messages. Most edits work on
 * the current selection, so SetSel comes first. Larger tests walk a table of cases, and indexes
 * count "\r\n" as two characters throughout.
 */
#include "TextEngineFixture.h"

#include "platform/textserv/TextClipboard.h"
#include "platform/window/WinUser.h"

#include <cwchar>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace textserv_testing;

namespace {

// The helpers pack each message's structures and pointer casts in one place, so the tests read as
// edits. Those that query start from values that a real answer would not leave in place, or from
// zeroed structures with the size filled in.
class TextEngineTest : public TextEngineFixture {
protected:
    // The host's properties changed: the engine reads them again.
    void Reload() { services->OnTxPropertyBitsChange(~DWORD { 0 }, host.bits); }

    // Sends one WM_CHAR for each character, so L"\b" acts as Backspace and L"\r" as Return. Delete
    // and the arrow keys have no character and must go through WM_KEYDOWN instead.
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
            Send(WM_CHAR, c);
    }
    void SetText(const wchar_t* text) { services->TxSetText(text); }
    // canUndo travels in wParam. With false the engine is expected to drop its whole undo history,
    // not just to leave this edit out of it.
    void ReplaceSel(const wchar_t* text, bool canUndo = true)
    {
        Send(EM_REPLACESEL, canUndo ? 1 : 0, reinterpret_cast<LPARAM>(text));
    }
    CHARRANGE GetSel()
    {
        // No selection has ends at -5, so a message that leaves the range unfilled fails the
        // comparison instead of passing for an empty selection at 0.
        CHARRANGE range { -5, -5 };
        Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        return range;
    }
    // The returned dwMask tells which attributes are uniform over the selection. An effect bit
    // means something just where its mask bit is set, so tests of mixed text look at the mask.
    CHARFORMAT2W SelectionFormat()
    {
        CHARFORMAT2W format {};
        format.cbSize = sizeof(format);
        Send(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    }
    // A bit in mask with the same bit clear in effects turns that attribute off; a bit missing
    // from mask leaves the attribute as it was.
    void SetFormat(WPARAM scope, DWORD mask, DWORD effects)
    {
        CHARFORMAT2W format {};
        format.cbSize = sizeof(format);
        format.dwMask = mask;
        format.dwEffects = effects;
        Send(EM_SETCHARFORMAT, scope, reinterpret_cast<LPARAM>(&format));
    }
    // Uses the form of EM_POSFROMCHAR that takes the point's address in wParam and the character
    // index in lParam.
    POINTL PosFromChar(LONG index)
    {
        POINTL point { -1, -1 };
        Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), index);
        return point;
    }
    LRESULT Align(LONG start, LONG end, WORD alignment) { return AlignRange(services, start, end, alignment); }
    WORD AlignmentOf(LONG start, LONG end) { return AlignmentOfRange(services, start, end); }
    std::vector<WORD> Alignments() { return AlignmentsOf(services, Text()); }
    // Aligns with an empty range at each paragraph's start, so that every call touches one
    // paragraph. Alignment does not change the text, so the starts worked out beforehand stay
    // right during the loop. The shorter of the two lists ends it.
    void AlignEach(const std::vector<WORD>& alignments)
    {
        std::vector<std::size_t> starts = ParagraphStarts(Text());
        for (std::size_t i = 0; i < starts.size() && i < alignments.size(); ++i)
            Align(static_cast<LONG>(starts[i]), static_cast<LONG>(starts[i]), alignments[i]);
    }
};

TEST_F(TextEngineTest, HandsOutOnlyItsOwnInterfacesAndRefusesAggregation)
{
    // Starts out non-null, so the null check after the call proves that the failed query cleared
    // the pointer.
    void* other = &host;
    EXPECT_EQ(services->QueryInterface(IID_ITextHost, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    IUnknown* unknown = reinterpret_cast<IUnknown*>(&host);
    // The second argument is an outer object, which asks for aggregation. The out pointer again
    // starts non-null to show that the refusal resets it.
    EXPECT_EQ(CreateTextServices(&host, &host, &unknown), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(CreateTextServices(nullptr, nullptr, &unknown), E_INVALIDARG);
    // The engine holds the host while it lives.
    EXPECT_EQ(host.references, 2);
    // Destroying the engine must give back its one reference, from 2 to 1. The two refused
    // creations above used the same host, so a reference leaked there would show here too.
    Stop();
    EXPECT_EQ(host.references, 1);
}

// Each case gets a new host and a new engine, and is judged by the text and both ends of the
// selection.
TEST_F(TextEngineTest, EditsChangeTextAndSelection)
{
    struct Case {
        const char* name;
        // Runs against whichever engine is current when it is called: the lambdas capture by
        // reference, so they see the one started for their case.
        std::function<void()> run;
        std::wstring text;
        LONG start;
        LONG end;
    };
    const Case cases[] = {
        { "typing", [&] { Type(L"abc"); }, L"abc", 3, 3 },
        { "backspace", [&] { Type(L"abc\b"); }, L"ab", 2, 2 },
        { "replace selection",
            [&] {
                SetText(L"hello world");
                SetSel(0, 5);
                ReplaceSel(L"bye");
            },
            L"bye world", 3, 3 },
        { "append at {-1,-1}",
            [&] {
                SetText(L"one");
                // Puts the caret behind the last character, here at 3, so the four characters of "
                // two" end at 7.
                SetSel(-1, -1);
                ReplaceSel(L" two");
            },
            L"one two", 7, 7 },
        { "{-1,0} drops the selection",
            [&] {
                SetText(L"abcd");
                SetSel(1, 3);
                // A start of -1 collapses the selection to its end: 1 to 3 becomes a caret at 3.
                SetSel(-1, 0);
            },
            L"abcd", 3, 3 },
        { "select all {0,-1}",
            [&] {
                SetText(L"abcd");
                // An end of -1 stands for the end of the text, which gives 0 to 4.
                SetSel(0, -1);
            },
            L"abcd", 0, 4 },
        { "selection clamped",
            [&] {
                SetText(L"abcd");
                // The end is cut to the text's length, so 99 becomes 4.
                SetSel(2, 99);
            },
            L"abcd", 2, 4 },
        { "delete key",
            [&] {
                SetText(L"abcd");
                SetSel(1, 1);
                Send(WM_KEYDOWN, VK_DELETE);
            },
            L"acd", 1, 1 },
        { "left and right keys",
            [&] {
                SetText(L"abcd");
                // The caret goes 0, 1, 2 and back to 1, so "x" lands between "a" and "b" and
                // leaves the caret at 2.
                Send(WM_KEYDOWN, VK_RIGHT);
                Send(WM_KEYDOWN, VK_RIGHT);
                Send(WM_KEYDOWN, VK_LEFT);
                Type(L"x");
            },
            L"axbcd", 2, 2 },
        { "end key",
            [&] {
                SetText(L"abcd");
                Send(WM_KEYDOWN, VK_END);
                Type(L"!");
            },
            L"abcd!", 5, 5 },
        { "clear removes the selection",
            [&] {
                SetText(L"abcd");
                SetSel(1, 3);
                Send(WM_CLEAR);
            },
            L"ad", 1, 1 },
        { "read-only refuses typing, not the caller",
            [&] {
                // Read-only stops the user's input: the typed letters, Backspace and Delete all
                // leave "ab" alone. EM_REPLACESEL comes from the program and still appends "c".
                host.bits |= TXTBIT_READONLY;
                Reload();
                SetText(L"ab");
                SetSel(2, 2);
                Type(L"xy\b");
                Send(WM_KEYDOWN, VK_DELETE);
                ReplaceSel(L"c");
            },
            L"abc", 3, 3 },
        { "limit stops typing",
            [&] {
                host.maxLength = 5;
                Reload();
                Type(L"abcdefg");
            },
            L"abcde", 5, 5 },
        { "limit cuts a replacement",
            [&] {
                host.maxLength = 5;
                Reload();
                Type(L"abc");
                // Three of the five places are taken, so two characters of "defg" fit. The
                // replacement is cut to "de" rather than refused as a whole.
                ReplaceSel(L"defg");
            },
            L"abcde", 5, 5 },
        { "single line keeps the first line",
            [&] {
                host.bits &= ~TXTBIT_MULTILINE;
                Reload();
                // Without TXTBIT_MULTILINE the inserted text ends at its first line break, so
                // "two" is dropped.
                ReplaceSel(L"one\r\ntwo");
            },
            L"one", 3, 3 },
        { "multi line keeps line breaks", [&] { ReplaceSel(L"one\r\ntwo"); }, L"one\r\ntwo", 8, 8 },
        { "text may be null",
            [&] {
                SetText(L"abc");
                SetSel(0, 1);
                // A null string works like an empty one and deletes the selected "a".
                ReplaceSel(nullptr);
            },
            L"bc", 0, 0 },
    };
    // The engine keeps a reference to the host, so it has to be gone before the loop assigns a new
    // host over the old one.
    Stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the properties that the case before may have changed, such as the length limit
        // or the read-only bit.
        host = TestTextHost();
        Start();
        c.run();
        EXPECT_EQ(Text(), c.text);
        CHARRANGE range = GetSel();
        EXPECT_EQ(range.cpMin, c.start);
        EXPECT_EQ(range.cpMax, c.end);
        Stop();
    }
}

TEST_F(TextEngineTest, ChangeReachesTheHostAtOnceWhenAskedFor)
{
    // The host hears of changes once ENM_CHANGE is in the event mask; the last lines clear the
    // mask and expect silence.
    Send(EM_SETEVENTMASK, 0, ENM_CHANGE);
    EXPECT_EQ(Send(EM_GETEVENTMASK), static_cast<LRESULT>(ENM_CHANGE));
    // Each typed character is its own notification, so "ab" makes two, the replacement a third and
    // the undo a fourth.
    Type(L"ab");
    EXPECT_EQ(host.notifications.size(), 2u);
    ReplaceSel(L"c");
    EXPECT_EQ(host.notifications.size(), 3u);
    SetSel(0, 1); // no change of text
    EXPECT_EQ(host.notifications.size(), 3u);
    Send(EM_UNDO);
    EXPECT_EQ(host.notifications.size(), 4u);
    for (DWORD code : host.notifications)
        EXPECT_EQ(code, EN_CHANGE);
    // Setting the mask returns the one it replaces, hence ENM_CHANGE although 0 is passed.
    EXPECT_EQ(Send(EM_SETEVENTMASK, 0, 0), static_cast<LRESULT>(ENM_CHANGE));
    Type(L"x");
    EXPECT_EQ(host.notifications.size(), 4u);
}

// Works on "hello big world", where "hello" is 0 to 5, "big" 6 to 9 and "world" 10 to 15. Each
// step formats one of these and then reads a neighbour to see that nothing spilled over.
TEST_F(TextEngineTest, FormatsChangeJustTheirRange)
{
    SetText(L"hello big world");
    SetSel(0, 5);
    SetFormat(SCF_SELECTION, CFM_BOLD, CFE_BOLD);
    SetSel(0, 5);
    CHARFORMAT2W format = SelectionFormat();
    EXPECT_TRUE(format.dwMask & CFM_BOLD);
    EXPECT_TRUE(format.dwEffects & CFE_BOLD);
    SetSel(6, 15);
    EXPECT_FALSE(SelectionFormat().dwEffects & CFE_BOLD);
    // A selection across both: bold is mixed, so it is not in the mask.
    SetSel(3, 8);
    // Characters 3 and 4 are bold and 5 to 7 are not. Italic is off in all five, which is uniform,
    // so its mask bit stays set.
    EXPECT_FALSE(SelectionFormat().dwMask & CFM_BOLD);
    EXPECT_TRUE(SelectionFormat().dwMask & CFM_ITALIC);

    // SCF_WORD with an empty selection formats the word at the caret.
    SetSel(12, 12);
    // The caret at 12 lies inside "world", so 10 to 15 turns italic while "big" stays upright.
    SetFormat(SCF_SELECTION | SCF_WORD, CFM_ITALIC, CFE_ITALIC);
    SetSel(10, 15);
    EXPECT_TRUE(SelectionFormat().dwEffects & CFE_ITALIC);
    EXPECT_TRUE(SelectionFormat().dwMask & CFM_ITALIC);
    SetSel(6, 9);
    EXPECT_FALSE(SelectionFormat().dwEffects & CFE_ITALIC);

    // Size, colour, face and offset on "big".
    CHARFORMAT2W big {};
    big.cbSize = sizeof(big);
    // Just the attributes named here are taken from the structure; bold and italic are left out
    // and keep their state.
    big.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_UNDERLINE;
    big.dwEffects = CFE_UNDERLINE;
    // Heights and offsets are in twips, twentieths of a point: 480 is 24 points, the default 240
    // is 12, and the offset of 60 raises the text by 3.
    big.yHeight = 480;
    big.yOffset = 60;
    big.crTextColor = RGB(200, 0, 0);
    std::wcscpy(big.szFaceName, L"DejaVu Serif");
    SetSel(6, 9);
    EXPECT_EQ(Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&big)), 1);
    CHARFORMAT2W read = SelectionFormat();
    EXPECT_EQ(read.yHeight, 480);
    EXPECT_EQ(read.yOffset, 60);
    EXPECT_EQ(read.crTextColor, RGB(200, 0, 0));
    // Setting CFM_COLOR without CFE_AUTOCOLOR gives the text a colour of its own, so the automatic
    // colour must be off afterwards.
    EXPECT_FALSE(read.dwEffects & CFE_AUTOCOLOR);
    EXPECT_TRUE(read.dwEffects & CFE_UNDERLINE);
    EXPECT_EQ(std::wstring(read.szFaceName), L"DejaVu Serif");
    SetSel(0, 5);
    EXPECT_EQ(SelectionFormat().yHeight, 240); // the host's default

    // Typing after bold text is bold; a format set at an empty selection is used by what is typed there.
    SetSel(5, 5);
    // The caret stands right behind the bold "hello", so "!" at 5 takes over the format of the
    // character before it.
    Type(L"!");
    SetSel(5, 6);
    EXPECT_TRUE(SelectionFormat().dwEffects & CFE_BOLD);
    SetSel(0, 0);
    // With nothing selected no character changes. The underline waits for the next typed
    // character, so "_" at 0 has it and the old first letter, now at 1, does not.
    SetFormat(SCF_SELECTION, CFM_UNDERLINE, CFE_UNDERLINE);
    Type(L"_");
    SetSel(0, 1);
    EXPECT_TRUE(SelectionFormat().dwEffects & CFE_UNDERLINE);
    SetSel(1, 2);
    EXPECT_FALSE(SelectionFormat().dwEffects & CFE_UNDERLINE);
}

// The default format applies to text that is already there as well: "abc" is set first and still
// reads as italic after SCF_DEFAULT is changed.
TEST_F(TextEngineTest, DefaultFormatAndParagraphAlignment)
{
    CHARFORMAT2W format {};
    format.cbSize = sizeof(format);
    EXPECT_NE(Send(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)), 0);
    EXPECT_EQ(format.yHeight, 240);
    SetText(L"abc");
    SetFormat(SCF_DEFAULT, CFM_ITALIC, CFE_ITALIC);
    SetSel(0, 3);
    EXPECT_TRUE(SelectionFormat().dwEffects & CFE_ITALIC);

    PARAFORMAT2 para {};
    para.cbSize = sizeof(para);
    // Only wAlignment is read from the structure; the other fields are zero and must not be
    // applied.
    para.dwMask = PFM_ALIGNMENT;
    para.wAlignment = PFA_CENTER;
    EXPECT_EQ(Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para)), 1);
    PARAFORMAT2 read {};
    read.cbSize = sizeof(read);
    Send(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.wAlignment, PFA_CENTER);
    // Centred text starts further right than left-aligned text.
    EXPECT_GT(PosFromChar(0).x, 100);
}

constexpr WORD Left = PFA_LEFT;
constexpr WORD Centre = PFA_CENTER;
constexpr WORD Right = PFA_RIGHT;

// Checks which paragraph's alignment survives when an edit splits, joins, removes or inserts
// paragraphs. An edit that starts inside a paragraph keeps that paragraph's alignment, while
// removing one whole from its start leaves the next with its own.
TEST_F(TextEngineTest, ParagraphsKeepTheirAlignmentAcrossEditsAndUndo)
{
    struct Case {
        const char* name;
        const wchar_t* text;
        std::vector<WORD> before;
        // Character indexes into text. In L"ab\r\ncd" the first paragraph ends at 2 and the second
        // starts at 4, because the break takes two places.
        LONG start;
        LONG end;
        // Characters typed, then a key pressed, or a replacement of the selection.
        const wchar_t* typed;
        UINT key;
        // Null means no replacement, whereas an empty string is one and deletes the selection. The
        // case that removes a whole paragraph depends on that difference.
        const wchar_t* replacement;
        const wchar_t* after;
        std::vector<WORD> expected;
    };
    const Case cases[] = {
        { "Return splits, both halves keep", L"ab\r\ncd", { Centre, Right }, 1, 1, L"\r", 0, nullptr, L"a\r\nb\r\ncd",
            { Centre, Centre, Right } },
        { "Return at a paragraph's start", L"ab\r\ncd", { Centre, Right }, 4, 4, L"\r", 0, nullptr, L"ab\r\n\r\ncd",
            { Centre, Right, Right } },
        { "Delete at the end joins into the first", L"ab\r\ncd", { Centre, Right }, 2, 2, L"", VK_DELETE, nullptr,
            L"abcd", { Centre } },
        { "Backspace at the start joins into the first", L"ab\r\ncd", { Centre, Right }, 4, 4, L"\b", 0, nullptr,
            L"abcd", { Centre } },
        { "an empty paragraph deleted leaves the next", L"ab\r\n\r\ncd", { Centre, Left, Right }, 4, 4, L"", VK_DELETE,
            nullptr, L"ab\r\ncd", { Centre, Right } },
        { "a whole paragraph removed leaves the next", L"ab\r\ncd\r\nef", { Centre, Right, Left }, 0, 4, nullptr, 0,
            L"", L"cd\r\nef", { Right, Left } },
        { "paragraphs pasted into one take its alignment", L"ab\r\ncd", { Centre, Right }, 1, 1, nullptr, 0, L"x\r\ny",
            L"ax\r\nyb\r\ncd", { Centre, Centre, Right } },
        { "a selection across paragraphs replaced", L"ab\r\ncd\r\nef", { Centre, Right, Left }, 1, 9, nullptr, 0, L"-",
            L"a-f", { Centre } },
        { "typing inside leaves every paragraph", L"ab\r\ncd", { Right, Centre }, 5, 5, L"xy", 0, nullptr,
            L"ab\r\ncxyd", { Right, Centre } },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // All cases share one engine, so each begins by replacing the whole text and aligning it
        // anew.
        SetText(each.text);
        AlignEach(each.before);
        // Stops the test if the starting alignments did not take, since the results below would
        // then mean nothing.
        ASSERT_EQ(Alignments(), each.before);
        // Aligning leaves undo steps of its own. They are dropped here so that undoing everything
        // ends at the aligned text and not before it.
        Send(EM_EMPTYUNDOBUFFER);
        SetSel(each.start, each.end);
        if (each.typed)
            Type(each.typed);
        if (each.key)
            Send(WM_KEYDOWN, each.key);
        if (each.replacement)
            ReplaceSel(each.replacement);
        EXPECT_EQ(Text(), each.after);
        EXPECT_EQ(Alignments(), each.expected);
        // The number of steps differs between cases, so this undoes until the engine reports that
        // nothing is left.
        while (Send(EM_UNDO) == 1) { }
        EXPECT_EQ(Text(), each.text);
        EXPECT_EQ(Alignments(), each.before) << "undo puts the alignments back";
    }
}

// In this text the paragraphs start at 0, 5 and 10. A range covers every paragraph it reaches
// into, but not one whose first character is just its end.
TEST_F(TextEngineTest, ParagraphFormatCoversTheSelectedParagraphs)
{
    SetText(L"one\r\ntwo\r\nthree");
    EXPECT_EQ(Alignments(), (std::vector<WORD> { Left, Left, Left }));
    EXPECT_EQ(Align(1, 6, Centre), 1) << "from inside the first into the second";
    EXPECT_EQ(Alignments(), (std::vector<WORD> { Centre, Centre, Left }));
    // 0 is no alignment value, so it can stand for a mixed answer.
    EXPECT_EQ(AlignmentOf(0, 12), 0) << "the paragraphs differ";
    EXPECT_EQ(AlignmentOf(0, 5), Centre) << "a selection ending where a paragraph starts does not cover it";
    Align(0, 5, Right);
    EXPECT_EQ(Alignments(), (std::vector<WORD> { Right, Centre, Left }));
    // The call still reports success. It must leave no undo step either: the undo that follows has
    // to take back the right alignment set before it.
    EXPECT_EQ(Align(6, 6, 4), 1) << "justified is not laid out and changes nothing";
    EXPECT_EQ(Alignments(), (std::vector<WORD> { Right, Centre, Left }));
    EXPECT_EQ(Send(EM_UNDO), 1);
    EXPECT_EQ(Alignments(), (std::vector<WORD> { Centre, Centre, Left })) << "an alignment is one undo step";
    EXPECT_EQ(Send(EM_REDO), 1);
    EXPECT_EQ(Alignments(), (std::vector<WORD> { Right, Centre, Left }));
    EXPECT_EQ(Send(EM_GETMODIFY), 1);

    // A new text starts with the host's default; plain text has one alignment for all of it.
    SetText(L"a\r\nb");
    EXPECT_EQ(Alignments(), (std::vector<WORD> { Left, Left }));
    // Without TXTBIT_RICHTEXT a paragraph cannot differ from the others, so aligning at index 0
    // moves both.
    host.bits &= ~TXTBIT_RICHTEXT;
    Reload();
    Align(0, 0, Right);
    EXPECT_EQ(Alignments(), (std::vector<WORD> { Right, Right }));

    // A change of the host's paragraph format needs its own property bit in the notice. The text
    // set afterwards then starts out centred.
    host.paraFormat.wAlignment = PFA_CENTER;
    services->OnTxPropertyBitsChange(TXTBIT_PARAFORMATCHANGE, TXTBIT_PARAFORMATCHANGE);
    SetText(L"x\r\ny");
    EXPECT_EQ(Alignments(), (std::vector<WORD> { Centre, Centre }));
}

// A press inside the selection may begin a drag, so the selection has to stay until the button is
// released or the mouse moves on.
TEST_F(TextEngineTest, PressOnTheSelectionWaitsForADrag)
{
    SetText(L"hello world");
    POINTL inside = PosFromChar(2);
    // The small offset moves the point off the character's corner and into its cell, so that it
    // hits character 2 and not a boundary.
    LPARAM at = MAKELPARAM(inside.x + 1, inside.y + 3);
    POINTL far = PosFromChar(9);
    LPARAM beyond = MAKELPARAM(far.x + 1, far.y + 3);
    // Returns both ends as one pair, so that a single comparison checks them together.
    auto selection = [this] {
        CHARRANGE range = GetSel();
        return std::make_pair(static_cast<long>(range.cpMin), static_cast<long>(range.cpMax));
    };

    SetSel(0, 5);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(selection(), std::make_pair(0L, 5L)) << "the selection waits to be dragged";
    EXPECT_TRUE(host.captured);
    Send(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(selection(), std::make_pair(2L, 2L)) << "a click without a drag puts the caret there";
    EXPECT_FALSE(host.captured);

    // Without drag and drop in the process no drag starts: the press selects as on any text.
    SetSel(0, 5);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    Send(WM_MOUSEMOVE, MK_LBUTTON, beyond);
    // The selection runs from the pressed character 2 to the pointer at 9, not from the old
    // selection's start at 0.
    EXPECT_EQ(selection(), std::make_pair(2L, 9L));
    EXPECT_TRUE(host.captured);
    Send(WM_LBUTTONUP, 0, beyond);
    EXPECT_EQ(Text(), L"hello world");
    EXPECT_FALSE(host.captured);

    host.bits |= TXTBIT_USEPASSWORD;
    Reload();
    inside = PosFromChar(2); // the bullets are wider than the letters
    at = MAKELPARAM(inside.x + 1, inside.y + 3);
    SetSel(0, 5);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The caret moves on the press itself, before any release, since there is no drag to wait for.
    EXPECT_EQ(selection(), std::make_pair(2L, 2L)) << "a password is never dragged";
    Send(WM_LBUTTONUP, 0, at);
}

// Builds three steps, the typing, the replacement and the bold format, then walks down and up
// through them before it tries the limits.
TEST_F(TextEngineTest, UndoAndRedoManyStepsWithinTheLimit)
{
    Type(L"abc");
    ReplaceSel(L" def");
    SetSel(0, 3);
    SetFormat(SCF_SELECTION, CFM_BOLD, CFE_BOLD);
    EXPECT_EQ(Send(EM_CANREDO), 0);
    ASSERT_EQ(Send(EM_CANUNDO), 1);
    EXPECT_EQ(Send(EM_UNDO), 1); // the format
    SetSel(0, 3);
    EXPECT_FALSE(SelectionFormat().dwEffects & CFE_BOLD);
    EXPECT_EQ(Text(), L"abc def");
    Send(EM_UNDO); // the replacement
    EXPECT_EQ(Text(), L"abc");
    Send(EM_UNDO); // the typing, as one step
    EXPECT_EQ(Text(), L"");
    EXPECT_EQ(Send(EM_CANUNDO), 0);
    EXPECT_EQ(Send(EM_UNDO), 0);
    // Redo runs in the order of the edits: first the typing, then the replacement, and the third
    // call brings back the bold.
    EXPECT_EQ(Send(EM_REDO), 1);
    EXPECT_EQ(Send(EM_REDO), 1);
    EXPECT_EQ(Text(), L"abc def");
    Send(EM_REDO);
    SetSel(0, 3);
    EXPECT_TRUE(SelectionFormat().dwEffects & CFE_BOLD);
    // A new edit ends the redo.
    Send(EM_UNDO);
    Type(L"x");
    EXPECT_EQ(Send(EM_CANREDO), 0);

    // A limit of one keeps one step; 0 turns undo off; a replacement that may not be undone empties it.
    EXPECT_EQ(Send(EM_SETUNDOLIMIT, 1), 1);
    ReplaceSel(L"1");
    ReplaceSel(L"2");
    Send(EM_UNDO);
    EXPECT_EQ(Send(EM_CANUNDO), 0);
    EXPECT_EQ(Send(EM_SETUNDOLIMIT, 0), 0);
    Type(L"y");
    EXPECT_EQ(Send(EM_CANUNDO), 0);
    // Recording starts again with the next edit; what was typed while the limit was 0 does not
    // come back.
    Send(EM_SETUNDOLIMIT, 10);
    Type(L"z");
    EXPECT_EQ(Send(EM_CANUNDO), 1);
    ReplaceSel(L"q", false);
    EXPECT_EQ(Send(EM_CANUNDO), 0);
    // Makes a step first, so that the emptying below has something to remove.
    Type(L"w");
    Send(EM_EMPTYUNDOBUFFER);
    EXPECT_EQ(Send(EM_CANUNDO), 0);
}

TEST_F(TextEngineTest, ModifyFlagZoomAndSelectionType)
{
    EXPECT_EQ(Send(EM_GETMODIFY), 0);
    Type(L"ab");
    EXPECT_EQ(Send(EM_GETMODIFY), 1);
    Send(EM_SETMODIFY, 0);
    EXPECT_EQ(Send(EM_GETMODIFY), 0);

    struct Zoom {
        WPARAM numerator;
        LPARAM denominator;
        LRESULT result;
    };
    // Up to 64 is accepted for either part and 65 is refused, as is a negative value. 0/0 is valid
    // and turns zoom off, but a single zero, as in 0/5, is refused.
    for (Zoom z : { Zoom { 2, 1, 1 }, Zoom { 0, 0, 1 }, Zoom { 65, 1, 0 }, Zoom { 1, 65, 0 }, Zoom { 64, 1, 1 },
             Zoom { 0, 5, 0 }, Zoom { static_cast<WPARAM>(-1), 1, 0 } }) {
        // The zoom is read before each attempt because a refused one must leave the earlier ratio:
        // after 64/1 is set, 0/5 still has to read back as 64 and 1.
        int before[2] {};
        Send(EM_GETZOOM, reinterpret_cast<WPARAM>(&before[0]), reinterpret_cast<LPARAM>(&before[1]));
        EXPECT_EQ(Send(EM_SETZOOM, z.numerator, z.denominator), z.result) << z.numerator << "/" << z.denominator;
        int after[2] {};
        EXPECT_EQ(Send(EM_GETZOOM, reinterpret_cast<WPARAM>(&after[0]), reinterpret_cast<LPARAM>(&after[1])), 1);
        if (z.result) {
            EXPECT_EQ(after[0], static_cast<int>(z.numerator));
            EXPECT_EQ(after[1], static_cast<int>(z.denominator));
        } else {
            EXPECT_EQ(after[0], before[0]);
            EXPECT_EQ(after[1], before[1]);
        }
    }

    SetText(L"abc");
    SetSel(1, 1);
    EXPECT_EQ(Send(EM_SELECTIONTYPE), SEL_EMPTY);
    SetSel(1, 2);
    EXPECT_EQ(Send(EM_SELECTIONTYPE), SEL_TEXT);
    SetSel(0, 3);
    // More than one selected character adds SEL_MULTICHAR; the single one above reports SEL_TEXT
    // alone.
    EXPECT_EQ(Send(EM_SELECTIONTYPE), SEL_TEXT | SEL_MULTICHAR);
    // EM_GETSELTEXT is not told how large the buffer is, so it must hold the selection and the
    // closing null: four of these eight.
    WCHAR buffer[8] {};
    EXPECT_EQ(Send(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_EQ(std::wstring(buffer), L"abc");
    // Unknown messages are not handled.
    LRESULT result = 7;
    // result starts at 7, so reading 0 shows that the engine sets it even for a message it does
    // not handle.
    EXPECT_EQ(services->TxSendMessage(0x7FF0, 0, 0, &result), S_FALSE);
    EXPECT_EQ(result, 0);
}

// The lines start at 0, 5 and 10 and the text is 15 long. The caret is set to 6, in the middle
// line, for the query that asks about the caret's line.
TEST_F(TextEngineTest, LineQueries)
{
    SetText(L"one\r\ntwo\r\nthree");
    SetSel(6, 6);
    struct Query {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
    };
    // EM_LINELENGTH takes a character index, not a line number: 11 lies in "three" and gives 5,
    // while 99 is past the end and gives 0. EM_EXLINEFROMCHAR instead counts an index past the end
    // as the last line, and a missing line's index is -1.
    const Query queries[] = {
        { EM_GETLINECOUNT, 0, 0, 3 },
        { EM_LINEINDEX, 0, 0, 0 },
        { EM_LINEINDEX, 1, 0, 5 },
        { EM_LINEINDEX, 2, 0, 10 },
        { EM_LINEINDEX, 3, 0, -1 },
        { EM_LINEINDEX, static_cast<WPARAM>(-1), 0, 5 }, // the caret's line
        { EM_LINELENGTH, 0, 0, 3 },
        { EM_LINELENGTH, 11, 0, 5 },
        { EM_LINELENGTH, 99, 0, 0 },
        { EM_EXLINEFROMCHAR, 0, 4, 0 },
        { EM_EXLINEFROMCHAR, 0, 6, 1 },
        { EM_EXLINEFROMCHAR, 0, 15, 2 },
        { EM_EXLINEFROMCHAR, 0, 999, 2 },
    };
    for (const Query& q : queries)
        EXPECT_EQ(Send(q.message, q.wParam, q.lParam), q.result) << std::hex << q.message << " " << q.wParam;

    WCHAR buffer[16] {};
    // EM_GETLINE finds the buffer's capacity in its first element and then writes the text over
    // it, so the capacity is set again before the next read.
    buffer[0] = 16;
    EXPECT_EQ(Send(EM_GETLINE, 2, reinterpret_cast<LPARAM>(buffer)), 5);
    // The copied line has no closing null, so the string is built from the returned length.
    EXPECT_EQ(std::wstring(buffer, 5), L"three");
    buffer[0] = 2;
    EXPECT_EQ(Send(EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 2);
    EXPECT_EQ(std::wstring(buffer, 2), L"tw");
    EXPECT_EQ(Send(EM_GETLINE, 3, reinterpret_cast<LPARAM>(buffer)), 0);

    // Word wrap follows the client width.
    SetText(L"a few words that cannot fit on one line of this narrow box");
    // No Reload here: the line count has to notice the narrower client by itself.
    host.client = { 0, 0, 80, 200 };
    EXPECT_GT(Send(EM_GETLINECOUNT), 3);
    host.bits &= ~TXTBIT_WORDWRAP;
    Reload();
    EXPECT_EQ(Send(EM_GETLINECOUNT), 1);
}

TEST_F(TextEngineTest, PositionsAndCharactersMapBothWays)
{
    // The client starts at 20, 10 rather than at the origin, so a position that forgets the offset
    // fails.
    host.client = { 20, 10, 320, 210 };
    SetText(L"Hello, world\r\nsecond line");
    LONG previous = 0;
    // Index 12 is the end of the 12 characters of the first line. It is included because the caret
    // can stand there too.
    for (LONG i = 0; i <= 12; ++i) {
        POINTL at = PosFromChar(i);
        EXPECT_GE(at.x, 20);
        EXPECT_GE(at.y, 10);
        if (i > 0) {
            EXPECT_GT(at.x, previous) << i;
        }
        previous = at.x;
        // One pixel right and two down stays within the same character, so the point must map back
        // to the index it came from.
        POINTL inside { at.x + 1, at.y + 2 };
        EXPECT_EQ(Send(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&inside)), i) << i;
    }
    // Index 14 is the first character of the second line: 12 characters plus the two of the break.
    EXPECT_GT(PosFromChar(14).y, PosFromChar(0).y);
    EXPECT_EQ(PosFromChar(14).x, 20);

    // A click puts the caret there; a drag selects; a double click takes the word.
    POINTL start = PosFromChar(2);
    POINTL end = PosFromChar(5);
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(start.x + 1, start.y + 2));
    EXPECT_TRUE(host.captured);
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.x + 1, end.y + 2));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(end.x + 1, end.y + 2));
    EXPECT_FALSE(host.captured);
    EXPECT_EQ(GetSel().cpMin, 2);
    EXPECT_EQ(GetSel().cpMax, 5);
    // Character 16 is inside "second", which runs from 14 to 20; the space after it is not taken.
    POINTL word = PosFromChar(16);
    Send(WM_LBUTTONDBLCLK, 0, MAKELPARAM(word.x + 1, word.y + 2));
    EXPECT_EQ(GetSel().cpMin, 14);
    EXPECT_EQ(GetSel().cpMax, 20);

    // With the focus the host's caret follows the selection.
    Send(WM_SETFOCUS);
    EXPECT_TRUE(host.caretShown);
    SetSel(3, 3);
    EXPECT_EQ(host.caret.x, PosFromChar(3).x);
    Send(WM_KILLFOCUS);
    EXPECT_FALSE(host.caretShown);
}

TEST_F(TextEngineTest, ScrollingStaysInsideTheText)
{
    // A client 40 high shows just a few of the lines, so there is something to scroll.
    host.client = { 0, 0, 200, 40 };
    std::wstring many;
    for (int i = 0; i < 20; ++i)
        many += L"line\r\n";
    SetText(many.c_str());
    EXPECT_GT(Send(EM_GETLINECOUNT), 19);
    LONG top = PosFromChar(0).y;
    Send(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_LT(PosFromChar(0).y, top);
    EXPECT_GT(host.vScrollPos, 0);
    Send(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(PosFromChar(0).y, top);
    Send(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(PosFromChar(0).y, top);
    Send(WM_VSCROLL, SB_BOTTOM);
    // The last position is the full height less the 40 that stay visible, so the text never
    // scrolls past its end.
    EXPECT_EQ(host.vScrollPos, host.vScrollMax - 40);
    // Far more lines than there are above; the position stops at 0 instead of going negative.
    EXPECT_EQ(Send(EM_LINESCROLL, 0, -100), 1);
    EXPECT_EQ(host.vScrollPos, 0);
    // Typing at the end brings the caret into view.
    SetSel(-1, -1);
    Send(EM_SCROLLCARET);
    EXPECT_GT(host.vScrollPos, 0);
}

TEST_F(TextEngineTest, OneLineScrollsSidewaysToKeepTheCaretInView)
{
    // Left is 10 and right is 60, so 50 pixels are visible. An unscrolled text has its first
    // character at x 10.
    host.client = { 10, 0, 60, 20 };
    // Plain assignment drops the multi-line and word-wrap bits as well, which leaves a single line
    // that can scroll sideways.
    host.bits = TXTBIT_RICHTEXT;
    Reload();
    SetText(L"a line much wider than fifty pixels");
    SetSel(-1, -1);
    // Index 35 is the text's length, the place behind its last character.
    LONG end = PosFromChar(35).x;
    EXPECT_GE(end, 10);
    EXPECT_LE(end, 60) << "the caret at the end is inside the client";
    EXPECT_LT(PosFromChar(0).x, 10) << "the start has moved out to the left";
    Send(WM_HSCROLL, SB_TOP);
    EXPECT_EQ(PosFromChar(0).x, 10);
    Send(WM_HSCROLL, SB_LINEDOWN);
    EXPECT_LT(PosFromChar(0).x, 10);
    Send(WM_HSCROLL, SB_LINEUP);
    // The first step back already returns to the start; this second one has nothing left to scroll
    // and must change nothing.
    Send(WM_HSCROLL, SB_LINEUP);
    EXPECT_EQ(PosFromChar(0).x, 10) << "never before the start";
    SetSel(0, 0);
    SetText(L"short");
    EXPECT_EQ(PosFromChar(0).x, 10) << "new text starts unscrolled";

    host.bits = TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_WORDWRAP;
    Reload();
    SetText(L"a line much wider than fifty pixels");
    SetSel(-1, -1);
    EXPECT_EQ(PosFromChar(0).x, 10) << "wrapped text never scrolls sideways";
}

TEST_F(TextEngineTest, PasswordShowsBlackCirclesOfTheSameWidth)
{
    SetText(L"\x25CF\x25CF\x25CF\x25CF");
    LONG circles = PosFromChar(4).x;
    SetText(L"iiii");
    // Makes sure that four letters "i" and four circles differ in width in this font. If they did
    // not, the last check would hold without any masking.
    EXPECT_NE(PosFromChar(4).x, circles);
    host.bits |= TXTBIT_USEPASSWORD;
    Reload();
    EXPECT_EQ(PosFromChar(4).x, circles);
}

TEST_F(TextEngineTest, ClipboardCopiesCutsAndPastesButNeverAPassword)
{
    // The clipboard outlives a single test, so its content is set first and the test stops if that
    // fails.
    ASSERT_TRUE(PutClipboardText(nullptr, L"pasted"));
    EXPECT_EQ(Send(EM_CANPASTE), 1);
    SetText(L"abc");
    SetSel(1, 2);
    Send(WM_PASTE);
    // The paste replaces the selected "b", which leaves "a" and "c" around the new text.
    EXPECT_EQ(Text(), L"apastedc");
    SetSel(0, 1);
    Send(WM_CUT);
    EXPECT_EQ(Text(), L"pastedc");
    EXPECT_EQ(GetClipboardText(nullptr), L"a");
    SetSel(0, 2);
    Send(WM_COPY);
    EXPECT_EQ(GetClipboardText(nullptr), L"pa");

    host.bits |= TXTBIT_USEPASSWORD;
    Reload();
    // The clipboard still holds "pa" from the copy above. Neither the messages nor the control
    // characters may replace it, and a refused cut must not delete the text either.
    SetText(L"secret");
    SetSel(0, -1);
    Send(WM_COPY);
    Send(WM_CUT);
    Send(WM_CHAR, 0x03); // Ctrl+C
    Send(WM_CHAR, 0x18); // Ctrl+X
    EXPECT_EQ(GetClipboardText(nullptr), L"pa");
    EXPECT_EQ(Text(), L"secret");
}

}
