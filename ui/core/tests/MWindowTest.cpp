/*
 * Exercises the window wrapper MWindow on a headless display: creation and class registration,
 * modal loops, calls without a window, geometry and superclassing. TestWindow records the messages
 * it receives and lets a test put its own handler in front of the base class. The modal tests rely
 * on the queue: they post a message first and then call ShowModal, whose loop delivers it.
 * TearDown drops whatever is still queued.
 */
#include "ui/core/MWindow.h"
#include "platform/display/headless/HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using DUI::MWindow;

class TestWindow : public MWindow {
public:
    // The message is recorded before the hook sees it, so messages the hook handles are listed
    // too. If the hook returns true, its result is the answer and MWindow does not get the
    // message; if it returns false, result is dropped.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back(message);
        if (onMessage) {
            LRESULT result = 0;
            if (onMessage(message, wParam, lParam, result))
                return result;
        }
        return MWindow::OnWindowMessage(message, wParam, lParam);
    }
    int OnInitDialog() override
    {
        ++initCalls;
        return MWindow::OnInitDialog();
    }
    // Keeps the handle because GetSafeHwnd gives null once the window is destroyed.
    void OnDestroyMessage(HWND window) override { destroyedHandle = window; }
    // A swallow of 0 turns this off, so that nothing is held back.
    int PreTranslateMessage(MSG* message) override { return swallow && message->message == swallow ? 1 : 0; }

    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> onMessage;
    std::vector<UINT> messages;
    int initCalls = 0;
    HWND destroyedHandle = nullptr;
    UINT swallow = 0;
};

class EditWindow : public TestWindow {
public:
    // The class gets a name of its own and is built on the system's Edit class, whose procedure
    // ends up in m_OldWndProc.
    LPCWSTR GetWindowClassName() const override { return L"TestEditWindow"; }
    LPCWSTR GetSuperClassName() const override { return L"Edit"; }
    WNDPROC Previous() const { return m_OldWndProc; }
};

class MWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto display = std::make_unique<platform::HeadlessDisplay>();
        display_ = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
    }
    // Leftovers are removed but not dispatched, since the test's window objects are gone by now.
    void TearDown() override
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) { }
    }
    platform::HeadlessDisplay* display_ = nullptr;
};

TEST_F(MWindowTest, WindowsOfOneClassShareTheRegistration)
{
    TestWindow first;
    TestWindow second;
    HWND a = first.Create(nullptr);
    // The first Create has already registered the class; this one must succeed all the same.
    HWND b = second.Create(nullptr, CRect(10, 10, 110, 60));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(first.initCalls, 1);
    EXPECT_EQ(first.GetSafeHwnd(), a);
    wchar_t name[16] {};
    GetClassNameW(b, name, 16);
    EXPECT_STREQ(name, L"MWindow");
    EXPECT_EQ(GetClassLongW(a, GCL_STYLE), CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
    EXPECT_EQ(second.GetStyle() & 0x80B, 0x80Bu);
    RECT rect;
    second.GetWindowRect(&rect);
    EXPECT_EQ(rect.right, 110);
    CString title;
    // No title was given, so the default appears, which is the same text as the class name.
    first.GetWindowTextW(title);
    EXPECT_EQ(title.Str(), L"MWindow");
    EXPECT_EQ(first.Create(nullptr), a) << "a live window is not created twice";
    EXPECT_EQ(first.initCalls, 1);
    first.DestroyWindow();
    second.DestroyWindow();
}

TEST_F(MWindowTest, PostedCloseGivesTheModalResultAndReenablesTheOwner)
{
    TestWindow owner;
    TestWindow dialog;
    HWND ownerWindow = owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 400, 300));
    ASSERT_NE(dialog.Create(ownerWindow, L"dialog", WS_POPUP, 0, CRect(50, 50, 150, 150)), nullptr);
    bool ownerDisabledMeanwhile = false;
    // Runs inside the modal loop, where the owner can be seen disabled. The 6 in the wParam of
    // WM_CLOSE becomes the result of ShowModal.
    dialog.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_USER)
            return false;
        ownerDisabledMeanwhile = !IsWindowEnabled(ownerWindow);
        ::PostMessageW(dialog.GetSafeHwnd(), WM_CLOSE, 6, 0);
        result = 0;
        return true;
    };
    // Posted before the loop exists, so it waits in the queue until ShowModal fetches it. Sending
    // it would run the hook at once, while the owner is still enabled.
    dialog.PostMessageW(WM_USER, 0, 0);
    EXPECT_EQ(dialog.ShowModal(SW_SHOW), 6u);
    EXPECT_TRUE(ownerDisabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(ownerWindow));
    EXPECT_EQ(GetActiveWindow(), ownerWindow);
    EXPECT_EQ(GetFocus(), ownerWindow);
    // Closing has destroyed the window, and the object has let go of its handle.
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    owner.DestroyWindow();
}

// A second modal window of the same owner, run while the first one waits (a notice over a question): when it
// closes the owner stays disabled and the first one has the activation and the focus again, then gives them to
// the owner when it closes in turn.
TEST_F(MWindowTest, ModalWindowOverAnotherHandsTheFocusBackToIt)
{
    TestWindow owner;
    TestWindow first;
    TestWindow second;
    HWND ownerWindow = owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 400, 300));
    ASSERT_NE(first.Create(ownerWindow, L"first", WS_POPUP, 0, CRect(50, 50, 150, 150)), nullptr);
    HWND firstWindow = first.GetSafeHwnd();
    // The initial values are the opposite of what is expected, so the test fails if the hook never
    // fills them in.
    struct Seen {
        bool ownerEnabled = true;
        HWND active = nullptr;
        HWND focus = nullptr;
    } afterSecond;
    first.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_USER)
            return false;
        // This happens in a message handler of first, so the loop of second runs nested in the
        // loop of first. The close is queued beforehand, or the inner ShowModal would wait
        // forever.
        second.Create(ownerWindow, L"second", WS_POPUP, 0, CRect(60, 60, 160, 160));
        second.PostMessageW(WM_CLOSE, 4, 0);
        EXPECT_EQ(second.ShowModal(SW_SHOW), 4u);
        // Taken between the two closings, because the activation and the owner's state change
        // again when first closes.
        afterSecond = { IsWindowEnabled(ownerWindow) != FALSE, GetActiveWindow(), GetFocus() };
        first.PostMessageW(WM_CLOSE, 5, 0);
        result = 0;
        return true;
    };
    first.PostMessageW(WM_USER, 0, 0);
    // 5 and not 4: each loop returns the wParam of its own window's WM_CLOSE.
    EXPECT_EQ(first.ShowModal(SW_SHOW), 5u);
    EXPECT_FALSE(afterSecond.ownerEnabled) << "the first window still waits for an answer";
    EXPECT_EQ(afterSecond.active, firstWindow);
    EXPECT_EQ(afterSecond.focus, firstWindow);
    EXPECT_TRUE(IsWindowEnabled(ownerWindow));
    EXPECT_EQ(GetActiveWindow(), ownerWindow);
    EXPECT_EQ(GetFocus(), ownerWindow);
    owner.DestroyWindow();
}

TEST_F(MWindowTest, WindowDestroyedWithoutCloseReturnsZero)
{
    TestWindow dialog;
    dialog.Create(nullptr, L"dialog", WS_POPUP, 0, CRect(0, 0, 100, 100));
    HWND handle = dialog.GetSafeHwnd();
    // Destroys the window directly, so no WM_CLOSE supplies a result and ShowModal gives 0.
    // Returning false sends the message on to MWindow although the window is already gone, which
    // the base class has to withstand.
    dialog.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_USER)
            ::DestroyWindow(handle);
        return false;
    };
    dialog.PostMessageW(WM_USER, 0, 0);
    EXPECT_EQ(dialog.ShowModal(SW_SHOW), 0u);
    EXPECT_EQ(dialog.destroyedHandle, handle);
}

TEST_F(MWindowTest, QuitEndsTheModalLoopAndIsPostedAgain)
{
    TestWindow owner;
    TestWindow dialog;
    HWND ownerWindow = owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 400, 300));
    dialog.Create(ownerWindow, L"dialog", WS_POPUP, 0, CRect(0, 0, 100, 100));
    // The quit message ends the loop without closing the dialog: the owner is enabled again, but
    // the dialog's window lives on and the test has to destroy it.
    PostQuitMessage(3);
    EXPECT_EQ(dialog.ShowModal(SW_SHOW), 0u);
    EXPECT_TRUE(IsWindowEnabled(ownerWindow));
    EXPECT_TRUE(IsWindow(dialog.GetSafeHwnd()));
    MSG message;
    // The modal loop took WM_QUIT from the queue. It must post it again with the same exit code,
    // 3, or an outer loop would never learn that it should end.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    dialog.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(MWindowTest, PreTranslatedMessagesAreNotDispatched)
{
    TestWindow dialog;
    dialog.Create(nullptr, L"dialog", WS_POPUP, 0, CRect(0, 0, 100, 100));
    dialog.swallow = WM_USER + 1;
    dialog.PostMessageW(WM_USER + 1, 0, 0);
    // Messages posted to the queue come out in order, so the swallowed one has passed the loop
    // before this one ends it. Posted the other way round, its absence from the list would prove
    // nothing.
    dialog.PostMessageW(WM_CLOSE, 2, 0);
    EXPECT_EQ(dialog.ShowModal(SW_SHOW), 2u);
    EXPECT_EQ(std::count(dialog.messages.begin(), dialog.messages.end(), WM_USER + 1u), 0);
}

TEST_F(MWindowTest, WithoutAWindowEveryWrapperGivesItsDefault)
{
    TestWindow window;
    // This value says that no loop ran, unlike the 0 of a loop ended by a quit or by destruction.
    EXPECT_EQ(window.ShowModal(SW_SHOW), 0xFFFFFFFFu);
    // From here on the object has had a window and lost it, and it must answer like one that was
    // never created.
    window.Create(nullptr);
    HWND handle = window.GetSafeHwnd();
    window.DestroyWindow();
    EXPECT_EQ(window.destroyedHandle, handle);
    EXPECT_EQ(window.GetSafeHwnd(), nullptr);
    EXPECT_EQ(window.ShowModal(SW_SHOW), 0xFFFFFFFFu);
    RECT rect {};
    POINT point {};
    // The text must be left alone and not emptied. Together with the length of -1 below, this
    // tells a missing window from an empty title.
    CString text(L"unchanged");
    window.GetWindowTextW(text);
    EXPECT_EQ(text.Str(), L"unchanged");
    EXPECT_EQ(window.GetStyle(), 0u);
    EXPECT_EQ(window.GetExStyle(), 0u);
    EXPECT_EQ(window.ModifyStyle(0, WS_VISIBLE), 0);
    EXPECT_EQ(window.GetClientRect(&rect), 0);
    EXPECT_EQ(window.GetWindowTextLengthW(), -1);
    EXPECT_EQ(window.EnableWindow(TRUE), 0);
    EXPECT_EQ(window.IsWindowVisible(), 0);
    EXPECT_EQ(window.SetCapture(), nullptr);
    EXPECT_EQ(window.SetFocus(), nullptr);
    EXPECT_EQ(window.SetTimer(1, 10, nullptr), 0u);
    EXPECT_EQ(window.KillTimer(1), 0);
    EXPECT_EQ(window.ClientToScreen(&point), 0);
    EXPECT_EQ(window.ScreenToClient(&rect), 0);
    EXPECT_EQ(window.SetWindowPos(nullptr, 0, 0, 1, 1, 0), 0);
    EXPECT_EQ(window.MoveWindow(&rect, TRUE), 0);
    EXPECT_EQ(window.SendMessageW(WM_USER, 0, 0), 0);
    EXPECT_EQ(window.PostMessageW(WM_USER, 0, 0), 0);
    EXPECT_EQ(window.DestroyWindow(), 0);
    EXPECT_EQ(window.ShowWindow(SW_SHOW), 0);
    EXPECT_NE(window.Create(nullptr), nullptr) << "the object can be created again";
    window.DestroyWindow();
}

TEST_F(MWindowTest, WrappersActOnTheWindow)
{
    TestWindow window;
    window.Create(nullptr, L"title", WS_POPUP, 0, CRect(100, 100, 300, 200));
    // ModifyStyle returns 1 when the style bits change and 0 when they are already as asked. The
    // flag has the frame worked out again: one pixel of border on each side leaves 200 - 2 = 198
    // of client width.
    EXPECT_EQ(window.ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED), 1);
    EXPECT_EQ(window.ModifyStyle(0, WS_BORDER), 0) << "no change";
    RECT client;
    window.GetClientRect(&client);
    EXPECT_EQ(client.right, 198) << "the frame change recalculated the client area";
    // The client area begins one pixel inside the window, so 0 becomes 100 + 1 = 101 and 10
    // becomes 111.
    RECT rect { 0, 0, 10, 10 };
    EXPECT_TRUE(window.ClientToScreen(&rect));
    EXPECT_EQ(rect.left, 101);
    EXPECT_EQ(rect.right, 111);
    window.SetWindowTextW(L"renamed");
    EXPECT_EQ(window.GetWindowTextLengthW(), 7);
    // The value is no real icon; the test only looks for it coming back. SetIcon sends WM_SETICON
    // twice, and WM_GETICON with 0 asks for the small icon.
    window.SetIcon(reinterpret_cast<HICON>(0x42));
    EXPECT_EQ(std::count(window.messages.begin(), window.messages.end(), static_cast<UINT>(WM_SETICON)), 2);
    EXPECT_EQ(::SendMessageW(window.GetSafeHwnd(), WM_GETICON, 0, 0), 0x42);
    // The rectangle holds edges, not a size: 10 to 60 and 20 to 70 make a 50 by 50 window.
    RECT target { 10, 20, 60, 70 };
    EXPECT_TRUE(window.MoveWindow(&target, TRUE));
    RECT bounds;
    window.GetWindowRect(&bounds);
    EXPECT_EQ(bounds.right, 60);
    EXPECT_EQ(bounds.bottom, 70);
    window.DestroyWindow();
}

TEST_F(MWindowTest, CenterWindowUsesTheWorkAreaOrTheReference)
{
    TestWindow window;
    window.Create(nullptr, L"", WS_POPUP, 0, CRect(0, 0, 400, 300));
    window.CenterWindow(nullptr);
    RECT rect;
    window.GetWindowRect(&rect);
    // The expected place fits a work area of 1920 by 1040 at 0,0: (1920 - 400) / 2 = 760 and (1040
    // - 300) / 2 = 370.
    EXPECT_EQ(rect.left, 760);
    EXPECT_EQ(rect.top, 370);

    TestWindow large;
    large.Create(nullptr, L"", WS_POPUP, 0, CRect(0, 0, 2000, 1200));
    large.CenterWindow(nullptr);
    large.GetWindowRect(&rect);
    // Centring alone would give 960 - 1000 = -40 and 520 - 600 = -80; both are pulled back to 0.
    EXPECT_EQ(rect.left, 0) << "a window larger than the work area ends at its left edge";
    EXPECT_EQ(rect.top, 0);

    TestWindow reference;
    reference.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, 0, CRect(100, 100, 300, 300));
    // The centre of the reference is 200,200, so the window goes to 200 - 200 = 0 and 200 - 150 =
    // 50.
    window.CenterWindow(&reference);
    window.GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 50);

    TestWindow child;
    child.Create(reference.GetSafeHwnd(), L"", WS_CHILD, 0, CRect(0, 0, 50, 40));
    // Without a reference a child is centred in its parent: (200 - 50) / 2 = 75 and (200 - 40) / 2
    // = 80, in the parent's client coordinates.
    child.CenterWindow(nullptr);
    POINT origin { 0, 0 };
    ::MapWindowPoints(child.GetSafeHwnd(), reference.GetSafeHwnd(), &origin, 1);
    EXPECT_EQ(origin.x, 75);
    EXPECT_EQ(origin.y, 80);
    // The child is left out because its window goes with reference, its parent.
    for (auto* each : { &window, &large, &reference })
        each->DestroyWindow();
}

TEST_F(MWindowTest, SuperclassedEditForwardsToTheSystemProcedure)
{
    EditWindow edit;
    HWND handle = edit.Create(nullptr, L"text", WS_POPUP, 0, CRect(0, 0, 80, 20));
    ASSERT_NE(handle, nullptr);
    WNDCLASSEXW system {};
    GetClassInfoExW(nullptr, L"Edit", &system);
    // The edit's behaviour lives in the system procedure, so the wrapper has to keep exactly that
    // one to forward to.
    EXPECT_EQ(edit.Previous(), system.lpfnWndProc);
    // The property is an untyped handle, so the object is cast to its MWindow base to compare the
    // same pointer.
    EXPECT_EQ(GetPropW(handle, L"Control"), static_cast<MWindow*>(&edit));
    // WM_CREATE arrives before Create returns, so the object must already be attached to the
    // window by then.
    EXPECT_NE(std::count(edit.messages.begin(), edit.messages.end(), static_cast<UINT>(WM_CREATE)), 0);
    CString text;
    edit.GetWindowTextW(text);
    EXPECT_EQ(text.Str(), L"text");
    EditWindow second;
    EXPECT_NE(second.Create(nullptr, L"", WS_POPUP, 0, CRect(0, 0, 10, 10)), nullptr);
    edit.DestroyWindow();
    second.DestroyWindow();
    EXPECT_EQ(edit.GetSafeHwnd(), nullptr);
}

TEST_F(MWindowTest, BringToTopRestoresAndActivates)
{
    TestWindow first;
    TestWindow second;
    first.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 100, 100));
    second.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 100, 100));
    first.ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(first.IsIconic());
    // One call has to undo the minimizing, activate the window and move it to the front of second;
    // the lines below check each in turn.
    first.BringToTop();
    EXPECT_FALSE(first.IsIconic());
    EXPECT_EQ(GetForegroundWindow(), first.GetSafeHwnd());
    EXPECT_EQ(display_->Stacking().front(), first.GetSafeHwnd());
    first.DestroyWindow();
    second.DestroyWindow();
}

}
