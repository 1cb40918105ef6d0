/*
 * Checks the firmware update notice: its layout, its status text, and who may close it.
 * CreateNotice makes the window, and ShowModal then blocks until Close is called, giving 1 for an
 * update that worked and 2 for one that did not. Cancel and the window manager's close do not end
 * the notice; they can only call the function passed to CreateNotice, after which the task is
 * expected to call Close. The modal tests act from a queued step, since ShowModal holds the
 * thread.
 */
#include "app/dialogs/UpdateTipDlg.h"
#include "app/dialogs/tests/DialogTestSupport.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MProgress.h"
#include "ui/controls/MText.h"

namespace {

using dialogtest::OwnedDialogTest;

class UpdateTipDlgTest : public OwnedDialogTest { };

TEST_F(UpdateTipDlgTest, ShowsTheWarningTheStepAndItsPercentage)
{
    UpdateTipDlg notice;
    HWND window = notice.CreateNotice(owner);
    ASSERT_NE(window, nullptr);
    // Masked, so that other style bits may be set as well; only the bits of the mask are required.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & 0x96000000u, 0x96000000u);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    RECT bounds {};
    GetWindowRect(window, &bounds);
    EXPECT_EQ(CRect(bounds).CenterPoint(), CPoint(800, 500)) << "centred over the owner";

    auto* bar = dynamic_cast<DUI::MProgress*>(notice.GetControl(UpdateTipDlg::kProgressId));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetRect(), CRect(20, 80, 371, 116));
    EXPECT_EQ(bar->GetMaxProgress(), 100);

    notice.ShowProgress(GetLanguageString(L"LAN", 592), 55);
    // ShowProgress joins the step's name and the number: "Writing firmware" and 55 give "Writing
    // firmware: 55%".
    EXPECT_EQ(notice.StatusText(), CString(L"Writing firmware: 55%"));
    EXPECT_EQ(bar->GetProgress(), 55);
    UpdateWindow(window);
    SavePng(window, "update-notice.png");
    notice.DestroyWindow();
    // After its window is gone the notice keeps only the text.
    notice.ShowProgress(GetLanguageString(L"LAN", 593), 100);
    EXPECT_EQ(notice.StatusText(), CString(L"Finished: 100%"));
}

TEST_F(UpdateTipDlgTest, ItsTextsAreTheWarningAndTheStatusLine)
{
    UpdateTipDlg notice;
    ASSERT_NE(notice.CreateNotice(owner), nullptr);
    auto* warning = dynamic_cast<DUI::MText*>(notice.GetControl(UpdateTipDlg::kTextId));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetRect(), CRect(20, 10, 371, 60));
    // GetControl finds the warning under kTextId although the status line has the same id, so the
    // status line can be reached only through StatusLine.
    EXPECT_EQ(warning->GetTitle(), GetLanguageString(L"LAN", 596));
    DUI::MText* status = notice.StatusLine();
    ASSERT_NE(status, nullptr);
    EXPECT_NE(status, warning);
    EXPECT_EQ(status->GetControlID(), UpdateTipDlg::kTextId);
    // The status line fills the gap between the warning, which ends at 60, and the bar, which
    // starts at 80.
    EXPECT_EQ(status->GetRect(), CRect(20, 60, 371, 80));
    EXPECT_EQ(status->GetTitle(), CString(L"Updating"));
    notice.DestroyWindow();
    // The controls go with the window, so a pointer from StatusLine must not be kept beyond
    // DestroyWindow.
    EXPECT_EQ(notice.StatusLine(), nullptr);
}

TEST_F(UpdateTipDlgTest, OnlyItsCloseEndsItWithTheOutcome)
{
    struct Case {
        const char* what;
        bool updated;
        bool closedBeforeTheLoop;
        UINT result;
    };
    const Case cases[] = {
        { "updated", true, false, 1 },
        { "failed", false, false, 2 },
        { "failed before the modal loop ran", false, true, 2 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        UpdateTipDlg notice;
        HWND window = notice.CreateNotice(owner);
        ASSERT_NE(window, nullptr);
        // Both values start as the opposite of what is expected, so a step that never ran makes
        // the checks fail.
        BOOL ownerEnabledAfterRequest = TRUE;
        bool openAfterRequest = false;
        if (test.closedBeforeTheLoop) {
            // The outcome is given before there is a loop to end. ShowModal must remember it and
            // return 2 at once; if it were lost, the call would wait for a second Close that never
            // comes. No step is queued here, because it could be left over for a later loop with
            // references to variables that are gone.
            notice.Close(test.updated);
        } else {
            step->Queue([&] {
                // The window manager's close leaves the notice up and the owner disabled.
                display_->RequestClose(window);
                // Delivers the request before the state is read; otherwise the checks would look
                // at a notice that had not yet seen it.
                Pump();
                openAfterRequest = IsWindow(window);
                ownerEnabledAfterRequest = IsWindowEnabled(owner);
                notice.Close(test.updated);
            });
        }
        EXPECT_EQ(notice.ShowModal(SW_SHOW), test.result);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_TRUE(IsWindowEnabled(owner));
        if (!test.closedBeforeTheLoop) {
            EXPECT_TRUE(openAfterRequest);
            EXPECT_FALSE(ownerEnabledAfterRequest);
        }
    }
}

// The notice's Cancel and the window manager's close ask the task to end, once, and leave the closing to the
// task; once the mouse is being written neither does anything.
TEST_F(UpdateTipDlgTest, CancelAndTheWindowsCloseAskTheTaskToEndOnceUntilTheMouseIsWritten)
{
    enum class Ask { Button, WindowManager };
    struct Case {
        const char* what;
        Ask ask;
        // True when cancelling has been switched off before the first ask.
        bool writing;
        int cancels;
    };
    const Case cases[] = {
        { "the Cancel button", Ask::Button, false, 1 },
        { "the window manager's close", Ask::WindowManager, false, 1 },
        { "the Cancel button while the mouse is written", Ask::Button, true, 0 },
        { "the window manager's close while the mouse is written", Ask::WindowManager, true, 0 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Declared before the notice, so the counter outlives the callback that refers to it.
        int cancels = 0;
        UpdateTipDlg notice;
        HWND window = notice.CreateNotice(owner, [&cancels] { ++cancels; });
        ASSERT_NE(window, nullptr);
        auto* button = dynamic_cast<DUI::MButton*>(notice.GetControl(UpdateTipDlg::kCancelId));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetTitle(), GetLanguageString(L"LAN", 25));
        // The bar ends at 116, so the button at 126 leaves a gap of 10. Its centre, (195, 141), is
        // where the step clicks.
        EXPECT_EQ(button->GetRect(), CRect(145, 126, 245, 156)) << "below the bar, inside the notice";
        if (test.writing)
            notice.SetCancellable(false);
        bool openAfterAsking = false;
        // Neither 0 nor 1, so it shows when the step did not run.
        int buttonEnabled = -1;
        step->Queue([&] {
            UpdateWindow(window);
            // Asks twice. While cancelling is allowed, the first ask calls back and switches it
            // off, so the second adds nothing and the count stays at 1; while the mouse is written
            // both are ignored and it stays at 0.
            for (int time = 0; time < 2; ++time) {
                if (test.ask == Ask::Button)
                    ClickAt(window, button->GetRect().CenterPoint());
                else
                    display_->RequestClose(window);
                Pump();
            }
            openAfterAsking = IsWindow(window);
            buttonEnabled = button->IsEnabled();
            if (!test.writing)
                SavePng(window, "update-notice-cancelled.png");
            // Plays the part of the task, which ends the notice after it was asked to stop.
            // Without it the loop would go on.
            notice.Close(false);
        });
        EXPECT_EQ(notice.ShowModal(SW_SHOW), 2u);
        EXPECT_EQ(cancels, test.cancels);
        EXPECT_TRUE(openAfterAsking) << "the task closes the notice";
        EXPECT_EQ(buttonEnabled, 0);
        // Holds in all four cases, though for two reasons: the first ask switched cancelling off,
        // or SetCancellable(false) did so beforehand.
        EXPECT_FALSE(notice.Cancellable());
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

}
