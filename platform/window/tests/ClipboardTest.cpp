/*
 * Exercises the clipboard calls against a test display and checks the text, the handles and the
 * error codes they give. The usual order is open, empty, set, close: opening names a window,
 * emptying makes that window the owner, and setting hands a block over. Text is checked from two
 * sides, through GetClipboardData as the program sees it and through the display's clipboard text
 * as another application would. Blocks are made and read with the helpers of the support header,
 * and calls from a second thread go through OnOtherThread.
 */
#include "ClipboardTestSupport.h"
#include "WindowTestSupport.h"

#include "platform/window/tests/HelperThread.h"

using namespace testing_support;

namespace {

class ClipboardTest : public WindowTest {
protected:
    // The base fixture comes first because MakeWindow relies on it. If the assertion fails,
    // googletest skips the test body but still runs TearDown.
    void SetUp() override
    {
        WindowTest::SetUp();
        window_ = MakeWindow(&NewRecorder(), WS_POPUP, { 0, 0, 100, 100 });
        ASSERT_NE(window_, nullptr);
    }

    void TearDown() override
    {
        // The clipboard is the process's: a failed test must not leave it open for the next.
        CloseClipboard();
        WindowTest::TearDown();
    }

    // Runs a call on another thread, as another window of the program would.
    template <typename Call> static auto OnOtherThread(Call call)
    {
        // Value-initialised, so the result type must be default constructible.
        decltype(call()) result {};
        DWORD error = 0;
        // Join waits for the thread to end, which keeps the locals captured by reference alive for
        // as long as the lambda uses them.
        testing_support::HelperThread("calls the clipboard", [&] {
            result = call();
            // The last error belongs to a thread, so it has to be read on the one that made the
            // call.
            error = GetLastError();
        }).Join();
        // Carries the error over to the calling thread, where the test can ask GetLastError as if
        // it had made the call itself.
        SetLastError(error);
        return result;
    }

    HWND window_ = nullptr;
};

TEST_F(ClipboardTest, TextRoundTripsThroughTheDisplay)
{
    // Covers the empty string, plain ASCII, accented letters and symbols, characters beyond U+FFFF
    // and a line break.
    const std::wstring texts[] = { L"", L"DPI 800", L"Profile 1 – Ärger ✓", L"🎮 macro 𝄞 ends", L"line 1\r\nline 2" };
    for (const auto& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_TRUE(OpenClipboard(window_));
        ASSERT_TRUE(EmptyClipboard());
        // Emptying, not opening, is what makes the window the owner.
        EXPECT_EQ(GetClipboardOwner(), window_);
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        EXPECT_EQ(CountClipboardFormats(), 0);
        HGLOBAL block = TextBlock(text);
        EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
        // The display has the text as soon as it is set, before the clipboard is closed.
        EXPECT_EQ(display_->GetClipboardText(), text);
        EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), block);
        ASSERT_TRUE(CloseClipboard());

        EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        // One block was given, yet both text formats are on offer: the ANSI form is derived from
        // the wide one, which is why the count below is 2.
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        EXPECT_FALSE(IsClipboardFormatAvailable(2));
        EXPECT_EQ(CountClipboardFormats(), 2);
        // Opened without a window and not emptied, so the block and the owner from the first round
        // must still be there.
        ASSERT_TRUE(OpenClipboard(nullptr));
        HANDLE read = GetClipboardData(CF_UNICODETEXT);
        EXPECT_EQ(read, block);
        EXPECT_EQ(BlockText(read), text);
        EXPECT_EQ(GetClipboardOwner(), window_);
        ASSERT_TRUE(CloseClipboard());
    }
}

TEST_F(ClipboardTest, AnsiAndWideTextStandInForEachOther)
{
    ASSERT_TRUE(OpenClipboard(window_));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL ansi = AnsiBlock("Copy 42");
    // Only the ANSI form is given here; the wide form read below has to be converted from it.
    ASSERT_EQ(SetClipboardData(CF_TEXT, ansi), ansi);
    EXPECT_EQ(display_->GetClipboardText(), L"Copy 42");
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(BlockText(wide), L"Copy 42");
    // Rendering the wide form must not displace the block that was given.
    EXPECT_EQ(GetClipboardData(CF_TEXT), ansi);

    // Text another application put there is handed out in both forms, the same block each time.
    display_->SetClipboardText(L"from elsewhere");
    // The display's text changed while the clipboard was open, so the blocks from before are out
    // of date and a new one is made from the new text.
    HANDLE fresh = GetClipboardData(CF_TEXT);
    EXPECT_EQ(BlockAnsi(fresh), "from elsewhere");
    EXPECT_EQ(GetClipboardData(CF_TEXT), fresh);
    EXPECT_EQ(BlockText(GetClipboardData(CF_UNICODETEXT)), L"from elsewhere");
    // The text now comes from outside, so window_ has lost the ownership it got by emptying.
    EXPECT_EQ(GetClipboardOwner(), nullptr);

    display_->ClearClipboardText();
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST_F(ClipboardTest, ClipboardOwnsTheBlocksItWasGiven)
{
    ASSERT_TRUE(OpenClipboard(window_));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL first = TextBlock(L"first");
    // From here on the clipboard frees the block; the test must not.
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, first), first);
    // The same block again stays; a new one replaces and frees it.
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, first), first);
    EXPECT_TRUE(BlockAlive(first));
    HGLOBAL second = TextBlock(L"second");
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, second), second);
    EXPECT_FALSE(BlockAlive(first));
    EXPECT_TRUE(BlockAlive(second));
    // This block was made by the clipboard and not given to it. It belongs to the clipboard as
    // well, so the test only reads it.
    HANDLE rendered = GetClipboardData(CF_TEXT);
    ASSERT_NE(rendered, nullptr);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(BlockAlive(second));

    // Emptying frees what was given and what was rendered.
    ASSERT_TRUE(OpenClipboard(window_));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(BlockAlive(second));
    EXPECT_FALSE(BlockAlive(rendered));
    // No text at all, as opposed to an empty text, which would be L"".
    EXPECT_EQ(display_->GetClipboardText(), std::nullopt);

    // A block that is refused stays the caller's.
    HGLOBAL refused = TextBlock(L"refused");
    EXPECT_EQ(SetClipboardData(2, refused), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_TRUE(BlockAlive(refused));
    // GlobalFree returns null on success, which also proves that the refused block had not been
    // freed already.
    EXPECT_EQ(GlobalFree(refused), nullptr);
}

TEST_F(ClipboardTest, BadBlocksAreRefusedOrReadToTheirEnd)
{
    ASSERT_TRUE(OpenClipboard(window_));
    ASSERT_TRUE(EmptyClipboard());
    // Win32 takes a null handle as a promise to render the data later. That is refused here, with
    // another error than a handle that is no block.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    // The address of a local is not null but was never allocated as global memory.
    int notABlock = 0;
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, &notABlock), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(display_->GetClipboardText(), std::nullopt);

    // Without a terminating null the text is the whole block; after one, the rest is ignored.
    HGLOBAL unterminated = GlobalAlloc(GMEM_MOVEABLE, 3 * sizeof(wchar_t));
    std::wmemcpy(static_cast<wchar_t*>(GlobalLock(unterminated)), L"abc", 3);
    GlobalUnlock(unterminated);
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, unterminated), unterminated);
    EXPECT_EQ(display_->GetClipboardText(), L"abc");
    // The handle of a fixed block is its address, so it can be written without a lock. The six
    // bytes are a, b, null, c, d and the literal's own null; reading stops at the first null and
    // gives "ab".
    HGLOBAL early = GlobalAlloc(GMEM_FIXED, 6);
    std::memcpy(early, "ab\0cd", 6);
    ASSERT_EQ(SetClipboardData(CF_TEXT, early), early);
    EXPECT_EQ(display_->GetClipboardText(), L"ab");
    // A block of no bytes counts as empty text and is accepted, so the display holds L"" and not
    // nullopt.
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, empty), empty);
    EXPECT_EQ(display_->GetClipboardText(), L"");
}

TEST_F(ClipboardTest, CallsNeedTheClipboardOpenOnTheirThread)
{
    // No call below accepts this block, so it stays with the test, which frees it at the end.
    HGLOBAL block = TextBlock(L"text");
    struct Case {
        const char* call;
        // True when the call fails, so one expectation fits all the rows whatever their calls
        // return.
        std::function<bool()> fails;
    };
    const Case cases[] = {
        { "CloseClipboard", [] { return !CloseClipboard(); } },
        { "EmptyClipboard", [] { return !EmptyClipboard(); } },
        { "SetClipboardData", [block] { return !SetClipboardData(CF_UNICODETEXT, block); } },
        { "GetClipboardData", [] { return !GetClipboardData(CF_UNICODETEXT); } },
    };
    // Put there to show that the refused EmptyClipboard and SetClipboardData leave the display's
    // text alone.
    display_->SetClipboardText(L"kept");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Clears the error of the round before, which would otherwise let a call pass that sets
        // none.
        SetLastError(ERROR_SUCCESS);
        EXPECT_TRUE(c.fails());
        EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);

        // Open on this thread, the clipboard is still closed to another.
        ASSERT_TRUE(OpenClipboard(window_));
        EXPECT_TRUE(OnOtherThread(c.fails));
        EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
        ASSERT_TRUE(CloseClipboard());
    }
    EXPECT_EQ(display_->GetClipboardText(), L"kept");
    EXPECT_TRUE(BlockAlive(block));
    GlobalFree(block);
    // Availability needs no opened clipboard.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
}

TEST_F(ClipboardTest, SecondOpenerIsRefusedWhileOpen)
{
    HWND other = MakeWindow(&NewRecorder(), WS_POPUP, { 0, 0, 50, 50 });
    ASSERT_TRUE(OpenClipboard(window_));
    // The window that has the clipboard open may open it again.
    EXPECT_TRUE(OpenClipboard(window_));

    EXPECT_FALSE(OpenClipboard(other));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Opening without a window counts as another opener, even on the same thread.
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(OnOtherThread([] { return OpenClipboard(nullptr); }));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // One close is enough after the two opens above; otherwise the other thread could not open it
    // next.
    ASSERT_TRUE(CloseClipboard());
    // The three calls share one lambda because the clipboard is open only for the thread that
    // opened it.
    EXPECT_TRUE(OnOtherThread([] { return OpenClipboard(nullptr) && EmptyClipboard() && CloseClipboard(); }));
    // It was emptied while opened without a window, so nobody owns it.
    EXPECT_EQ(GetClipboardOwner(), nullptr);

    // The clipboard is closed at this point, so the refusal comes from the handle and not from
    // another opener.
    EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(0x7654321)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // Left open on purpose of the check alone; TearDown closes it.
    EXPECT_TRUE(OpenClipboard(other));
}

}
