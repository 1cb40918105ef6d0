/*
 * Checks how edit controls behave towards their user, their parent and the program. Two tables of
 * cases feed key sequences to an edit and compare the text, the selection or the clipboard
 * afterwards; the other tests send messages, move the mouse or set up a superclass of the control.
 * What the edit tells its parent is read from the parent's message log, which tests clear when
 * only the next step should count. Selections are pairs of start and end, equal when there is just
 * a caret.
 */
#include "EditTestSupport.h"

using namespace testing_support;
using platform::MouseButton;

namespace {

// One run of the keyboard table: the edit to make, what is typed and what has to be there
// afterwards.
struct KeyCase {
    const char* name;
    DWORD style;
    const wchar_t* initial;
    int limit; // 0 keeps the default
    // Plain characters are typed as they are and names in braces are keys. The prefixes S-, C- and
    // CS- hold Shift, Control or both, so {CS-Right} extends the selection by a word.
    const wchar_t* keys;
    const wchar_t* text;
    // Counted in characters, with a line break as two: in "ab\r\ncd" the end is at 6.
    DWORD selectionStart;
    DWORD selectionEnd;
};

// "ShiftArrows" selects 2 to 4 of "abcd" and types X over it, which leaves "abX" with the caret at
// 3. "BackspaceAndDelete" stands at 2, removes b before and c after the caret and ends at 1. In
// "UndoWithCtrlZ" the arrows end the first run of typing, so undo takes back "cd" alone; in the
// redo case "ab" is one run that goes and comes back as a whole. "MultiLineUpDownHomeEnd" selects
// from 0 down to 5, the start of the second line, and on to its end at 7.
const KeyCase kKeyCases[] = {
    { "TypesIntoEmptyEdit", ES_AUTOHSCROLL, L"", 0, L"Hello world", L"Hello world", 11, 11 },
    { "ShiftArrowsSelectAndTypingReplaces", ES_AUTOHSCROLL, L"", 0, L"abcd{S-Left}{S-Left}X", L"abX", 3, 3 },
    { "ArrowCollapsesSelection", ES_AUTOHSCROLL, L"", 0, L"abcd{S-Home}{Right}", L"abcd", 4, 4 },
    { "HomeEndAndShift", ES_AUTOHSCROLL, L"", 0, L"abcd{Home}{Right}{S-End}", L"abcd", 1, 4 },
    { "CtrlWordMoves", ES_AUTOHSCROLL, L"", 0, L"one two three{C-Left}{C-Left}{CS-Right}", L"one two three", 4, 8 },
    { "BackspaceAndDelete", ES_AUTOHSCROLL, L"", 0, L"abcd{Left}{Left}{Back}{Del}", L"ad", 1, 1 },
    { "SelectAllWithCtrlA", ES_AUTOHSCROLL, L"", 0, L"abc{C-a}", L"abc", 0, 3 },
    { "LimitStopsTyping", ES_AUTOHSCROLL, L"", 3, L"abcdef", L"abc", 3, 3 },
    { "NumberOnlyTakesDigits", ES_AUTOHSCROLL | ES_NUMBER, L"", 0, L"1a2-3.", L"123", 3, 3 },
    { "ReadOnlyMovesButNeverEdits", ES_AUTOHSCROLL | ES_READONLY, L"", 0, L"ab{Back}{Del}{C-v}{C-x}{C-z}", L"", 0, 0 },
    { "UndoWithCtrlZTogglesTheLastEdit", ES_AUTOHSCROLL, L"", 0, L"ab{Left}{Left}cd{C-z}", L"ab", 0, 0 },
    { "RedoWithSecondCtrlZ", ES_AUTOHSCROLL, L"", 0, L"ab{C-z}{C-z}", L"ab", 2, 2 },
    { "SingleLineIgnoresReturn", ES_AUTOHSCROLL, L"", 0, L"a{Ret}b", L"ab", 2, 2 },
    { "MultiLineReturnBreaksLine", ES_MULTILINE | ES_AUTOVSCROLL, L"", 0, L"ab{Ret}cd", L"ab\r\ncd", 6, 6 },
    { "MultiLineUpDownHomeEnd", ES_MULTILINE | ES_AUTOVSCROLL, L"", 0, L"abc{Ret}de{Up}{Home}{S-Down}{S-End}",
        L"abc\r\nde", 0, 7 },
    { "MultiLineCtrlHomeEnd", ES_MULTILINE | ES_AUTOVSCROLL, L"", 0, L"ab{Ret}cd{C-Home}{CS-End}", L"ab\r\ncd", 0, 6 },
    { "PasswordTakesTyping", ES_AUTOHSCROLL | ES_PASSWORD, L"", 0, L"secret{Back}", L"secre", 5, 5 },
};

class EditKeys : public EditTest, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(EditKeys, GiveTextAndSelection)
{
    const KeyCase& test = GetParam();
    HWND edit = MakeEdit(test.style, test.initial);
    // The limit is set before typing, since it holds back what the user enters and not text that
    // is already there.
    if (test.limit)
        SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(test.limit), 0);
    Keys(test.keys);
    EXPECT_EQ(TextOf(edit), test.text);
    EXPECT_EQ(SelectionOf(edit), std::make_pair(test.selectionStart, test.selectionEnd));
}

// The case's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Edit, EditKeys, ::testing::ValuesIn(kKeyCases),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

using Codes = std::vector<WORD>;
// Each typed character is reported by itself, first with EN_UPDATE and then with EN_CHANGE.
const Codes kTypedTwice { EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE };
const Codes kSetTextSingleLine { EN_UPDATE, EN_CHANGE };
const Codes kFocusMoves { EN_KILLFOCUS };
// The first letter still fits and is reported as usual; the second is refused, which gives
// EN_MAXTEXT and no update.
const Codes kLimitReached { EN_UPDATE, EN_CHANGE, EN_MAXTEXT };

TEST_F(EditTest, NotifiesItsParent)
{
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    Keys(L"ab");
    EXPECT_EQ(Notifications(), kTypedTwice);
    // The notification carries the handle of its sender in lParam.
    for (const auto& entry : parentLog_->Of(WM_COMMAND))
        EXPECT_EQ(reinterpret_cast<HWND>(entry.lParam), edit);

    parentLog_->Clear();
    Keys(L"{Left}{S-Home}");
    EXPECT_TRUE(Notifications().empty()) << "moving the caret changes no text";

    // A single-line edit reports text set by the program just as it does typed text.
    SetWindowTextW(edit, L"set");
    EXPECT_EQ(Notifications(), kSetTextSingleLine);

    parentLog_->Clear();
    // "set" has three characters, so a limit of 4 lets x in and keeps y out.
    SendMessageW(edit, EM_LIMITTEXT, 4, 0);
    SendMessageW(edit, EM_SETSEL, 3, 3);
    Keys(L"xy");
    EXPECT_EQ(Notifications(), kLimitReached);
}

TEST_F(EditTest, WithoutAutoScrollTakesOnlyWhatFits)
{
    // With no style the text may not scroll, so typing ends where the 40 letters reach the right
    // edge.
    HWND single = MakeEdit(0);
    Keys(std::wstring(40, L'w'));
    std::size_t taken = TextOf(single).size();
    EXPECT_GT(taken, 3u);
    EXPECT_LT(taken, 40u);
    // The letters that did not fit are reported like those beyond a limit.
    EXPECT_EQ(Notifications().back(), EN_MAXTEXT);

    HWND scrolling = MakeEdit(ES_AUTOHSCROLL, L"", { 10, 50, 210, 74 });
    Keys(std::wstring(40, L'w'));
    EXPECT_EQ(TextOf(scrolling).size(), 40u);

    HWND lines = MakeEdit(ES_MULTILINE, L"", { 10, 90, 210, 130 });
    Keys(L"a{Ret}b{Ret}c{Ret}d{Ret}e{Ret}f");
    // The whole input would be 6 letters and 5 breaks of two characters, 16 in all. Fewer means
    // that the later lines were refused.
    EXPECT_LT(TextOf(lines).size(), 16u) << "a multi-line edit without ES_AUTOVSCROLL stops at its bottom";
}

TEST_F(EditTest, MultiLineSetTextIsNotReported)
{
    HWND edit = MakeEdit(ES_MULTILINE);
    SetWindowTextW(edit, L"one\r\ntwo");
    // Unlike a single-line edit, which sends EN_UPDATE and EN_CHANGE for the same call.
    EXPECT_TRUE(Notifications().empty());
    EXPECT_EQ(TextOf(edit), L"one\r\ntwo");
}

TEST_F(EditTest, ReportsFocusChanges)
{
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    HWND other = MakeEdit(ES_AUTOHSCROLL, L"", { 10, 50, 210, 74 });
    // A newly made edit has the focus, so setting it to the first one is a real change for both.
    EXPECT_EQ(GetFocus(), other);
    SetFocus(edit);
    auto log = parentLog_->Of(WM_COMMAND);
    // Exactly one message from each edit, the loser of the focus before the winner.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(HIWORD(log[0].wParam), EN_KILLFOCUS);
    EXPECT_EQ(reinterpret_cast<HWND>(log[0].lParam), other);
    EXPECT_EQ(HIWORD(log[1].wParam), EN_SETFOCUS);
    EXPECT_EQ(reinterpret_cast<HWND>(log[1].lParam), edit);
}

TEST_F(EditTest, AnswersTheEditMessages)
{
    HWND edit = MakeEdit(ES_AUTOHSCROLL, L"Hello");
    EXPECT_EQ(TextOf(edit), L"Hello");
    EXPECT_EQ(GetWindowTextLengthW(edit), 5);
    // Holds two characters and the terminator, so the copy is cut to "He" and the count leaves out
    // the null.
    wchar_t small[3];
    EXPECT_EQ(GetWindowTextW(edit, small, 3), 2);
    EXPECT_STREQ(small, L"He");

    // The pair sent with EM_SETSEL and the ordered, clamped pair expected back.
    struct SelectionCase {
        int start;
        int end;
        DWORD selectedStart;
        DWORD selectedEnd;
    };
    const SelectionCase selections[] = {
        { 0, -1, 0, 5 }, // all
        { 1, 3, 1, 3 }, { 4, 2, 2, 4 }, // either order
        { 2, 100, 2, 5 }, // clamped
        { -1, 0, 5, 5 }, // removes the selection, the caret stays at its end
    };
    for (const auto& selection : selections) {
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(selection.start), selection.end);
        EXPECT_EQ(SelectionOf(edit), std::make_pair(selection.selectedStart, selection.selectedEnd))
            << selection.start << ", " << selection.end;
    }
    SendMessageW(edit, EM_SETSEL, 1, 3);
    // Asked without pointers, the message packs the start into the low word and the end into the
    // high word.
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELPARAM(1, 3));

    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 32767);
    SendMessageW(edit, EM_LIMITTEXT, 2, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 2);
    SetWindowTextW(edit, L"longer than two");
    EXPECT_EQ(TextOf(edit), L"longer than two") << "the limit binds the user, not the program";

    // Setting the text from the program has not marked the edit as modified.
    EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
    EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));

    // The left margin is in the low word and the right one in the high word; the flags say which
    // of them to take.
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(3, 4));
    EXPECT_EQ(SendMessageW(edit, EM_GETMARGINS, 0, 0), MAKELPARAM(3, 4));
    // Puts the caret before the first character, where its x position equals the left margin.
    SendMessageW(edit, EM_SETSEL, 0, 0);
    POINT caret {};
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, 3) << "the text starts after the left margin";

    // The zeroed description is a temporary that lives until the end of this statement, long
    // enough for the call to read it.
    HFONT font = CreateFontIndirectW(&*std::make_unique<LOGFONTW>());
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), font);
    // The edit goes first because it still uses the font.
    DestroyWindow(edit);
    DeleteObject(font);
}

TEST_F(EditTest, StylesFollowTheirMessages)
{
    HWND edit = MakeEdit(ES_AUTOHSCROLL, L"abc");
    // Reads the style anew at each use, so the checks see what the messages have changed.
    auto style = [edit] { return static_cast<DWORD>(GetWindowLongW(edit, GWL_STYLE)); };

    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
    // The character and the style bit go together: setting one turns ES_PASSWORD on, and setting 0
    // turns it off again.
    SendMessageW(edit, EM_SETPASSWORDCHAR, L'*', 0);
    EXPECT_TRUE(style() & ES_PASSWORD);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), L'*');
    SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_FALSE(style() & ES_PASSWORD);

    HWND password = MakeEdit(ES_PASSWORD, L"x", { 10, 50, 210, 74 });
    // The style alone is enough to get a default character, U+25CF.
    EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), 0x25CF);

    // Making the password edit took the focus away, and keys go to the focused window.
    SetFocus(edit);
    EXPECT_TRUE(SendMessageW(edit, EM_SETREADONLY, TRUE, 0));
    EXPECT_TRUE(style() & ES_READONLY);
    Keys(L"{End}z");
    EXPECT_EQ(TextOf(edit), L"abc");
    SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    EXPECT_FALSE(style() & ES_READONLY);

    // A style added after creation takes effect at once.
    SetWindowLongW(edit, GWL_STYLE, static_cast<LONG>(style() | ES_NUMBER));
    // The letter is refused and the digit taken, so the new style is looked at for each character.
    Keys(L"z5");
    EXPECT_EQ(TextOf(edit), L"abc5");
}

TEST_F(EditTest, UndoMessages)
{
    HWND edit = MakeEdit(ES_AUTOHSCROLL, L"base");
    // The text an edit is created with is not an edit that could be undone.
    EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessageW(edit, EM_UNDO, 0, 0));
    Keys(L"{End}12");
    EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    parentLog_->Clear();
    // Takes back both digits at once, since they were typed in one run, and reports that like any
    // other change.
    EXPECT_TRUE(SendMessageW(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(TextOf(edit), L"base");
    EXPECT_EQ(Notifications(), kSetTextSingleLine);
    // A second undo reverses the first, so the digits return.
    EXPECT_TRUE(SendMessageW(edit, WM_UNDO, 0, 0));
    EXPECT_EQ(TextOf(edit), L"base12");
    SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
}

// One run of the clipboard table, with the edit's text and the display's clipboard expected after
// the keys.
struct ClipboardCase {
    const char* name;
    DWORD style;
    const wchar_t* keys;
    const wchar_t* text;
    const wchar_t* clipboard;
};

// The clipboard holds "board" before the keys; the edit holds "one two".
const ClipboardCase kClipboardCases[] = {
    { "CopyKeepsText", ES_AUTOHSCROLL, L"{C-Left}{S-End}{C-c}", L"one two", L"two" },
    { "CutRemovesSelection", ES_AUTOHSCROLL, L"{C-Left}{S-End}{C-x}", L"one ", L"two" },
    { "PasteReplacesSelection", ES_AUTOHSCROLL, L"{Home}{S-Right}{C-v}", L"boardne two", L"board" },
    { "ShiftDeleteCutsAndShiftInsertPastes", ES_AUTOHSCROLL, L"{S-Home}{S-Del}{S-Ins}{S-Ins}", L"one twoone two",
        L"one two" },
    { "CtrlInsertCopies", ES_AUTOHSCROLL, L"{S-Left}{C-Ins}", L"one two", L"o" },
    { "UndoAfterPaste", ES_AUTOHSCROLL, L"{S-Home}{C-v}{C-z}", L"one two", L"board" },
    { "NumberEditStillPastesAnything", ES_AUTOHSCROLL | ES_NUMBER, L"{C-v}", L"one twoboard", L"board" },
    { "PasswordNeverCopies", ES_AUTOHSCROLL | ES_PASSWORD, L"{C-a}{C-c}", L"one two", L"board" },
    { "PasswordNeverCuts", ES_AUTOHSCROLL | ES_PASSWORD, L"{C-a}{C-x}{S-Del}", L"one two", L"board" },
    { "PasswordTakesPaste", ES_AUTOHSCROLL | ES_PASSWORD, L"{C-a}{C-v}", L"board", L"board" },
    { "ReadOnlyCopiesButNeverCuts", ES_AUTOHSCROLL | ES_READONLY, L"{C-a}{C-x}{C-c}", L"one two", L"one two" },
};

class EditClipboard : public EditTest, public ::testing::WithParamInterface<ClipboardCase> { };

TEST_P(EditClipboard, MovesTextThroughTheDisplaysClipboard)
{
    const ClipboardCase& test = GetParam();
    HWND edit = MakeEdit(test.style, L"one two");
    // The table's keys assume a caret at the end: {C-Left}{S-End} then selects "two", from 4 to 7.
    SendMessageW(edit, EM_SETSEL, 7, 7);
    // Set on the display directly, as text copied in another application. A case that must not
    // copy still finds it there afterwards.
    display_->SetClipboardText(L"board");
    Keys(test.keys);
    EXPECT_EQ(TextOf(edit), test.text);
    EXPECT_EQ(display_->GetClipboardText().value_or(L"(none)"), test.clipboard);
}

INSTANTIATE_TEST_SUITE_P(Edit, EditClipboard, ::testing::ValuesIn(kClipboardCases),
    [](const ::testing::TestParamInfo<ClipboardCase>& info) { return info.param.name; });

TEST_F(EditTest, ClipboardMessages)
{
    HWND edit = MakeEdit(ES_AUTOHSCROLL, L"abcdef");
    // Characters 1 to 3 are "bc", so cutting leaves "adef" and puts "bc" on the clipboard.
    SendMessageW(edit, EM_SETSEL, 1, 3);
    SendMessageW(edit, WM_CUT, 0, 0);
    EXPECT_EQ(TextOf(edit), L"adef");
    EXPECT_EQ(display_->GetClipboardText().value_or(L""), L"bc");
    SendMessageW(edit, EM_SETSEL, 0, 1);
    SendMessageW(edit, WM_COPY, 0, 0);
    EXPECT_EQ(display_->GetClipboardText().value_or(L""), L"a");
    SendMessageW(edit, EM_SETSEL, 4, 4);
    SendMessageW(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), L"adefa");
    // Clearing removes "ad" from "adefa". Unlike cutting it leaves the clipboard as it was, with
    // the "a" copied before.
    SendMessageW(edit, EM_SETSEL, 0, 2);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(TextOf(edit), L"efa");
    EXPECT_EQ(display_->GetClipboardText().value_or(L""), L"a");
}

TEST_F(EditTest, MouseSetsCaretAndSelects)
{
    HWND edit = MakeEdit(ES_AUTOHSCROLL, L"one two three");
    HWND other = MakeEdit(ES_AUTOHSCROLL, L"", { 10, 50, 210, 74 });
    ASSERT_EQ(GetFocus(), other);
    // In screen coordinates: the parent is at 100, the edit at 10 inside it, and the point one
    // pixel right and eight down from there.
    POINT left { 100 + 10 + 1, 100 + 10 + 8 };
    display_->Click(MouseButton::Left, left);
    Pump();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(SelectionOf(edit), std::make_pair(DWORD { 0 }, DWORD { 0 }));

    // A drag from the start to far right selects everything.
    display_->AdvanceClock(1000);
    display_->PressButton(MouseButton::Left, left);
    // Far enough to pass the last of the 13 characters, so the selection has to stop at the end of
    // the text.
    display_->MoveMouse({ left.x + 150, left.y });
    display_->ReleaseButton(MouseButton::Left, { left.x + 150, left.y });
    Pump();
    EXPECT_EQ(SelectionOf(edit), std::make_pair(DWORD { 0 }, DWORD { 13 }));

    // A double click on "two" selects the word.
    SendMessageW(edit, EM_SETSEL, 0, 0);
    // Lets enough time pass for the next click not to count as the second of a double click.
    display_->AdvanceClock(1000);
    RECT client {};
    GetClientRect(edit, &client);
    HDC dc = GetDC(edit);
    SIZE before {};
    // The width of "one t" gives a point just after the first letter of "two", inside the word.
    GetTextExtentPoint32W(dc, L"one t", 5, &before);
    ReleaseDC(edit, dc);
    POINT onTwo { 100 + 10 + before.cx, left.y };
    // The clock stands still between the two clicks, which makes them a double click.
    display_->Click(MouseButton::Left, onTwo);
    display_->Click(MouseButton::Left, onTwo);
    Pump();
    EXPECT_EQ(SelectionOf(edit), std::make_pair(DWORD { 4 }, DWORD { 7 }));

    // Shift with a click extends from the anchor.
    display_->AdvanceClock(1000);
    SendMessageW(edit, EM_SETSEL, 0, 0);
    // Held from before the click until after it, so the click moves the caret and leaves the
    // anchor at 0.
    display_->KeyDown(VK_SHIFT);
    display_->Click(MouseButton::Left, onTwo);
    display_->KeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(SelectionOf(edit).first, 0u);
    // Only a lower bound, because the exact place depends on which side of a letter the click is
    // rounded to.
    EXPECT_GE(SelectionOf(edit).second, 4u);
}

TEST_F(EditTest, ParentMayDestroyTheEditWhileItNotifies)
{
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    // EN_UPDATE arrives while the edit is still handling the key, so the window is destroyed in
    // the middle of its own work.
    parentLog_->handler = [edit](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE)
            DestroyWindow(edit);
        return std::nullopt;
    };
    Keys(L"a");
    EXPECT_FALSE(IsWindow(edit));
    auto codes = Notifications();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), EN_UPDATE);
    // After the parent has destroyed it, the edit must notice and send nothing more.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 0);
}

}

namespace {

// The procedure of the built-in class. The test sets it before it registers the class that
// forwards to it.
WNDPROC g_editClassProcedure = nullptr;
int g_superclassMessages = 0;

LRESULT SuperclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Counts swallowed messages as well as those passed on.
    ++g_superclassMessages;
    // As a skinned in-place editor does: it swallows some characters and passes the rest on.
    if (message == WM_CHAR && wParam == L'#')
        return 0;
    return CallWindowProcW(g_editClassProcedure, window, message, wParam, lParam);
}

TEST_F(EditTest, WorksAsASuperclass)
{
    WNDCLASSW info {};
    ASSERT_TRUE(GetClassInfoW(nullptr, L"Edit", &info));
    // Kept before the field is overwritten with the new procedure; the rest of the class
    // description is taken over as it is.
    g_editClassProcedure = info.lpfnWndProc;
    info.lpfnWndProc = SuperclassProcedure;
    info.lpszClassName = L"SuperEdit";
    info.hInstance = nullptr;
    // Static, so the class is registered once even if the test is repeated in the same process,
    // where a second attempt under the same name would fail.
    static bool registered = RegisterClassW(&info) != 0;
    ASSERT_TRUE(registered);
    parentLog_ = &NewRecorder();
    parent_ = MakeWindow(parentLog_, WS_POPUP | WS_VISIBLE, { 100, 100, 500, 400 });
    HWND edit = CreateWindowExW(0, L"SuperEdit", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_NUMBER, 10, 10, 100,
        24, parent_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    // Leaves out the messages from creating and focusing the window.
    g_superclassMessages = 0;
    SendMessageW(edit, WM_CHAR, L'#', 0);
    // The superclass lets these three through. The control itself then refuses the letter because
    // of ES_NUMBER.
    Keys(L"12a");
    EXPECT_EQ(TextOf(edit), L"12");
    EXPECT_GT(g_superclassMessages, 3);
    DestroyWindow(edit);
}

TEST_F(EditTest, PopupEditNotifiesItsOwner)
{
    // Made for the parent window, which the popup below takes as its owner.
    MakeEdit(ES_AUTOHSCROLL);
    HWND popup = CreateWindowExW(
        0, L"Edit", L"", WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL, 300, 300, 120, 24, parent_, nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    SetFocus(popup);
    Pump();
    // Drops the focus messages of the first edit, so that only those of the typed letter are left.
    parentLog_->Clear();
    SendMessageW(popup, WM_CHAR, L'x', 0);
    EXPECT_EQ(TextOf(popup), L"x");
    auto log = parentLog_->Of(WM_COMMAND);
    ASSERT_EQ(log.size(), 2u);
    // A popup has no control identifier, so the low word is 0 and the receiver has to tell it by
    // the handle in lParam.
    EXPECT_EQ(log[0].wParam, MAKEWPARAM(0, EN_UPDATE));
    EXPECT_EQ(log[1].wParam, MAKEWPARAM(0, EN_CHANGE));
    EXPECT_EQ(reinterpret_cast<HWND>(log[1].lParam), popup);
}

TEST_F(EditTest, TakesAnyCharacterTheLayoutGives)
{
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    // What a German or French layout, a dead key or a compose sequence delivers.
    for (wchar_t c : std::wstring(L"\u00e4\u00df\u00e9\u20ac\U0001F600"))
        SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
    EXPECT_EQ(TextOf(edit), L"\u00e4\u00df\u00e9\u20ac\U0001F600");
    // Five characters, because wchar_t is wide enough here to hold the last one, U+1F600, in a
    // single unit.
    EXPECT_EQ(SelectionOf(edit), std::make_pair(DWORD { 5 }, DWORD { 5 }));
}

TEST_F(EditTest, ScrollingKeepsTheCaretInView)
{
    HWND single = MakeEdit(ES_AUTOHSCROLL, L"", { 10, 10, 110, 34 });
    // More than the 100 pixels of the edit can show, so the text has to scroll while it is typed.
    Keys(std::wstring(30, L'w'));
    POINT caret {};
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_GE(caret.x, 0);
    EXPECT_LT(caret.x, 100);
    EXPECT_GT(caret.x, 50) << "typing at the end keeps the caret at the right edge";
    Keys(L"{Home}");
    ASSERT_TRUE(GetCaretPos(&caret));
    // Going back to the start must undo the scrolling completely, not just bring the caret into
    // view.
    EXPECT_EQ(caret.x, 0);
    (void)single;

    HWND lines = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL, L"", { 10, 50, 110, 90 });
    // Six lines are more than the 40 pixels of height can show, so the same is tested downwards.
    Keys(L"a{Ret}b{Ret}c{Ret}d{Ret}e{Ret}f");
    EXPECT_EQ(TextOf(lines), L"a\r\nb\r\nc\r\nd\r\ne\r\nf");
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_GE(caret.y, 0);
    // The caret's top has to lie inside the edit, although its line is below the first screenful.
    EXPECT_LT(caret.y, 40);
    Keys(L"{C-Home}");
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.y, 0);
}

}
