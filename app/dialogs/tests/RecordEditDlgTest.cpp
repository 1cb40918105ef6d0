/*
 * Drives a RecordEditDlg with simulated keys and clicks and checks which key code and name it ends
 * up holding. Three of the tests go through the fixture's Run, which queues a step, opens the
 * dialog and enters its modal loop; the loop then runs the step, and the step has to end with a
 * click that closes the dialog. The layout test creates the window directly and enters no loop.
 * The loop's result tells the way out: 1 for OK and 2 for the close button.
 */
#include "app/dialogs/RecordEditDlg.h"
#include "app/dialogs/tests/DialogTestSupport.h"
#include "ui/controls/MEdit.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using dialogtest::OwnedDialogTest;

// In the dialog's client coordinates. The layout test compares both rectangles with the real
// controls, so the clicks at their centres, (220, 115) and (335, 30), are known to land on the
// buttons.
const CRect kOkButton(160, 100, 280, 130);
const CRect kCloseButton(320, 15, 350, 45);

class RecordEditDlgTest : public OwnedDialogTest {
protected:
    // Opens the dialog as its opener does and runs the step inside its modal loop; the result of the loop.
    UINT Run(RecordEditDlg& dialog, const std::function<void(HWND)>& inside)
    {
        // Queued before the window exists: the message waits until a loop takes it, and the handle
        // is read only then. The lambda holds references to Run's arguments, which last because
        // Run does not return before the loop ends.
        step->Queue([&] { inside(dialog.GetSafeHwnd()); });
        if (!dialog.Create(owner, RecordEditDlg::kWindowName, 0x96000000, 0,
                CRect(0, 0, RecordEditDlg::kWidth, RecordEditDlg::kHeight)))
            return 0;
        dialog.CenterWindow(nullptr);
        // Blocks until the step closes the dialog. A failed Create gives 0 instead, which matches
        // neither 1 nor 2, so it cannot pass for an answer.
        UINT result = dialog.ShowModal(SW_SHOW);
        dialog.DestroyWindow();
        return result;
    }

    // Each transition is handled before the next, as when a user types.
    void Type(std::initializer_list<std::pair<UINT, bool>> transitions)
    {
        for (auto [key, down] : transitions) {
            down ? display_->KeyDown(key) : display_->KeyUp(key);
            Pump();
        }
    }

    // Read without closing the field's in-place edit, as the user sees it.
    static CString FieldText(RecordEditDlg& dialog)
    {
        return static_cast<DUI::MEdit*>(dialog.GetControl(RecordEditDlg::kKeyFieldId))->GetTitleEx();
    }
};

TEST_F(RecordEditDlgTest, ItsControlsSitWhereTheLayoutPutsThem)
{
    RecordEditDlg dialog(L"Insert key");
    // Created without a modal loop, since only the controls are looked at; the test therefore
    // destroys the window itself at the end.
    ASSERT_NE(dialog.Create(owner, RecordEditDlg::kWindowName, 0x96000000, 0, CRect(0, 0, 360, 150)), nullptr);
    const std::pair<UINT, CRect> places[] = {
        { RecordEditDlg::kTitleId, CRect(80, 10, 280, 40) },
        { RecordEditDlg::kCloseId, kCloseButton },
        { RecordEditDlg::kCaptionId, CRect(25, 60, 125, 90) },
        { RecordEditDlg::kKeyFieldId, CRect(125, 60, 325, 90) },
        { RecordEditDlg::kOkId, kOkButton },
    };
    for (const auto& [id, rect] : places) {
        // Stops the test on a missing control. The unchecked casts below rely on this, as they
        // would go through a null pointer otherwise.
        ASSERT_NE(dialog.GetControl(id), nullptr) << id;
        EXPECT_EQ(dialog.GetControl(id)->GetRect(), rect) << id;
    }
    auto title = [&](UINT id) { return static_cast<DUI::MControlFont*>(dialog.GetControl(id))->GetTitle(); };
    EXPECT_EQ(title(RecordEditDlg::kTitleId), CString(L"Insert key"));
    // Compared with the language table and then with the literal word, so both a wrong string
    // number and a changed table entry are noticed.
    EXPECT_EQ(title(RecordEditDlg::kCaptionId), GetLanguageString(L"LAN", 103));
    EXPECT_EQ(title(RecordEditDlg::kCaptionId), CString(L"Key")) << "the field takes a keyboard key";
    EXPECT_EQ(title(RecordEditDlg::kOkId), GetLanguageString(L"LAN", 22));
    auto* field = static_cast<DUI::MEdit*>(dialog.GetControl(RecordEditDlg::kKeyFieldId));
    EXPECT_EQ(field->GetLimitText(), 10);
    EXPECT_EQ(field->GetCharMessage(), 0) << "typed characters are not taken";
    EXPECT_EQ(field->GetEditBKColor(), 0x535837u);
    EXPECT_EQ(dialog.OnMessage(RecordEditDlg::kOkId, 1, 0, 0), 0) << "a press alone does nothing";
    dialog.DestroyWindow();
}

TEST_F(RecordEditDlgTest, TheLastKeyBeforeOkIsTheOneChosen)
{
    struct Seen {
        int code;
        CString name;
        CString field;
    };
    // Snapshots are taken inside the loop and compared after it, because the field's text can be
    // read only while the dialog's window is there.
    std::vector<Seen> seen;
    RecordEditDlg dialog;
    UINT result = Run(dialog, [&](HWND window) {
        UpdateWindow(window);
        // The left and right keys are sent by their own codes and must stay apart: VK_LSHIFT is
        // named "Shift" and VK_RSHIFT "RShift".
        Type({ { VK_LSHIFT, true }, { VK_LSHIFT, false } });
        seen.push_back({ dialog.GetKeyCode(), dialog.GetKeyName(), FieldText(dialog) });
        Type({ { VK_RSHIFT, true }, { VK_RSHIFT, false } });
        seen.push_back({ dialog.GetKeyCode(), dialog.GetKeyName(), FieldText(dialog) });
        Type({ { 'A', true }, { 'A', false }, { 'B', true }, { 'B', false } });
        seen.push_back({ dialog.GetKeyCode(), dialog.GetKeyName(), FieldText(dialog) });
        UpdateWindow(window);
        SavePng(window, "record-edit-dialog.png");
        ClickAt(window, kOkButton.CenterPoint());
    });
    EXPECT_EQ(result, 1u);
    // Guards the indexing below: if the step did not run to its end, there are fewer than three
    // snapshots.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].code, VK_LSHIFT);
    EXPECT_EQ(seen[0].name, CString(L"Shift"));
    EXPECT_EQ(seen[0].field, CString(L"Shift"));
    EXPECT_EQ(seen[1].code, VK_RSHIFT);
    EXPECT_EQ(seen[1].name, CString(L"RShift"));
    EXPECT_EQ(seen[2].code, 'B') << "two keys keep the second";
    EXPECT_EQ(seen[2].field, CString(L"B"));
    // Run has destroyed the window by now, so the code and the name must outlive it for the opener
    // to read them.
    EXPECT_EQ(dialog.GetKeyCode(), 'B');
    EXPECT_EQ(dialog.GetKeyName(), CString(L"B"));
}

TEST_F(RecordEditDlgTest, OkWithoutAKeyGivesNoneAndTheCloseButtonCancels)
{
    RecordEditDlg empty;
    // No key is typed before OK. The result is still 1, so an opener has to look at the code,
    // where 0 means that no key was taken.
    EXPECT_EQ(Run(empty, [&](HWND window) { ClickAt(window, kOkButton.CenterPoint()); }), 1u);
    EXPECT_EQ(empty.GetKeyCode(), 0);
    EXPECT_EQ(empty.GetKeyName(), CString(L""));

    RecordEditDlg closed;
    EXPECT_EQ(Run(closed,
                  [&](HWND window) {
                      // VK_F1 + 4 is VK_F5, as the function keys have consecutive codes; hence the
                      // name "F5" below.
                      Type({ { VK_F1 + 4, true }, { VK_F1 + 4, false } });
                      ClickAt(window, kCloseButton.CenterPoint());
                  }),
        2u);
    EXPECT_EQ(closed.GetKeyCode(), VK_F1 + 4) << "the key stays as captured; the opener inserts nothing";
    EXPECT_EQ(closed.GetKeyName(), CString(L"F5"));
}

TEST_F(RecordEditDlgTest, KeysCountOnlyWhileTheFieldIsOpen)
{
    RecordEditDlg dialog;
    Run(dialog, [&](HWND window) {
        Type({ { 'C', true }, { 'C', false } });
        // The notification is handed to the dialog directly, so the end of the capture does not
        // depend on moving the focus. 'C' was taken before it, and 'D' after it must leave the
        // code at 'C'.
        dialog.OnMessage(RecordEditDlg::kKeyFieldId, DUI::NotifyEditEnded, 0, 0);
        Type({ { 'D', true }, { 'D', false } });
        EXPECT_EQ(dialog.GetKeyCode(), 'C') << "the field closed: keys are no longer taken";
        dialog.OnMessage(RecordEditDlg::kKeyFieldId, DUI::NotifyEditShown, 0, 0);
        EXPECT_EQ(FieldText(dialog), CString(L"")) << "a new capture starts with an empty field";
        Type({ { 'E', true }, { 'E', false } });
        EXPECT_EQ(dialog.GetKeyCode(), 'E');
        // Ends the modal loop; without this click Run would not return.
        ClickAt(window, kOkButton.CenterPoint());
    });
}

}
