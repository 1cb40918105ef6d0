/*
 * Checks how input contexts belong to threads and windows when no input method is present. Windows
 * of one thread start with the same default context, a window can give it up and take it back, and
 * a context can be closed but not opened. Calls with handles that name nothing must fail with a
 * fitting error code and leave the real window's context in place.
 */
#include "WindowTestSupport.h"

#include "platform/base/WinError.h"
#include "platform/window/InputContext.h"

#include <thread>

using namespace testing_support;

namespace {

class InputContextTest : public WindowTest { };

TEST_F(InputContextTest, AWindowDropsItsThreadsContextAndTakesItBack)
{
    Recorder& log = NewRecorder();
    HWND first = MakeWindow(&log, WS_POPUP, { 0, 0, 100, 100 });
    HWND second = MakeWindow(&log, WS_POPUP, { 0, 0, 100, 100 });
    HIMC context = ImmGetContext(first);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(ImmGetContext(second), context) << "one default context per thread";
    EXPECT_TRUE(ImmReleaseContext(first, context));

    // The result is the context the window had before. The next two calls therefore return null:
    // by then the window has none, and the last of them puts the context back.
    EXPECT_EQ(ImmAssociateContext(first, nullptr), context);
    EXPECT_EQ(ImmGetContext(first), nullptr) << "the window's choice is kept";
    EXPECT_EQ(ImmGetContext(second), context);
    EXPECT_EQ(ImmAssociateContext(first, nullptr), nullptr);
    EXPECT_EQ(ImmAssociateContext(first, context), nullptr);
    EXPECT_EQ(ImmGetContext(first), context);

    HIMC other = nullptr;
    // The window is made and destroyed inside the thread, because a window can be destroyed only
    // by the thread that created it. The context value is kept just for comparison.
    std::thread([&other] {
        Recorder recorder;
        HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
        other = ImmGetContext(window);
        DestroyWindow(window);
    }).join();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, context) << "each thread has its own";
}

TEST_F(InputContextTest, ContextsCloseButNeverOpenWithoutAnInputMethod)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP, { 0, 0, 100, 100 });
    HIMC context = ImmGetContext(window);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(ImmGetOpenStatus(context));
    // Clearing the code first proves that the error read below was set by the failed call.
    SetLastError(0);
    EXPECT_FALSE(ImmSetOpenStatus(context, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(ImmGetOpenStatus(context));
    EXPECT_TRUE(ImmSetOpenStatus(context, FALSE));
    EXPECT_FALSE(ImmGetOpenStatus(context));
}

TEST_F(InputContextTest, UnknownWindowsAndContextsAreRefused)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP, { 0, 0, 100, 100 });
    // Made-up handle values that stand for no window and no context.
    HWND gone = reinterpret_cast<HWND>(0x5550);
    HIMC bogus = reinterpret_cast<HIMC>(0x7770);
    struct Case {
        const char* what;
        std::function<bool()> refused;
        DWORD error;
    };
    // Each entry's function returns true when the call was refused, which lets calls with handle
    // results and calls with BOOL results share one loop.
    const Case cases[] = {
        { "the context of no window", [&] { return ImmGetContext(gone) == nullptr; }, ERROR_INVALID_WINDOW_HANDLE },
        { "a release for no window", [&] { return !ImmReleaseContext(gone, nullptr); }, ERROR_INVALID_WINDOW_HANDLE },
        { "no window to give a context", [&] { return ImmAssociateContext(gone, nullptr) == nullptr; },
            ERROR_INVALID_WINDOW_HANDLE },
        { "a context that does not exist", [&] { return ImmAssociateContext(window, bogus) == nullptr; },
            ERROR_INVALID_HANDLE },
        { "opening or closing what does not exist", [&] { return !ImmSetOpenStatus(bogus, FALSE); },
            ERROR_INVALID_HANDLE },
    };
    for (const Case& test : cases) {
        SetLastError(0);
        EXPECT_TRUE(test.refused()) << test.what;
        EXPECT_EQ(GetLastError(), test.error) << test.what;
    }
    EXPECT_NE(ImmGetContext(window), nullptr) << "a refused context leaves the window's own";
}

}
