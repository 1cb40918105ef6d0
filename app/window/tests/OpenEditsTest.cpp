// An in-place editor or typed field still open when the device changes, the profile switches or the page
// changes: a number box is left as Enter leaves it, its number stored and sent for the profile it was typed for
// before the change takes effect; a rename is dropped, stored for no profile, and the control shows the stored name
// again. A refill of the DPI page after a read leaves a value being typed as it is.
#include "app/storage/database/tests/StoreReads.h"
#include "app/window/tests/KeyAMacro.h"
#include "app/window/tests/WiredPagesFixture.h"

#include "app/device/protocol/DpiConversion.h"
#include "app/device/sim/MouseKeys.h"
#include "app/dialogs/ProfileAction.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/window/FrameControlIds.h"
#include "app/window/KeyPageControlIds.h"
#include "app/window/MacroPageIds.h"
#include "app/window/tests/NoticeWatcher.h"
#include "platform/base/tests/WaitDeadline.h"
#include "ui/controls/CNumberEditWnd.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/NumberEdit.h"
#include "ui/core/ControlCodes.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/CRecordList.h"
#include "ui/device/DPIControl.h"
#include "ui/device/MacroList.h"
#include "ui/device/MouseKeyCtrl.h"
#include "ui/device/ValueEditWnd2.h"

#include <functional>
#include <optional>

namespace windowtest {
namespace open_edits {

    // Drives the frame through the simulated screen and pumps the messages after each step, so a
    // test can check the result as soon as a helper returns.
    class OpenEditsTest : public WiredPagesTest {
    protected:
        // Selects the tab in code rather than by a click, then paints and handles what that
        // posted, so the caller can click at the page's controls straight away.
        void ShowTab(int tab)
        {
            m_frame->m_tab_strip->SetSelectItem(tab);
            Paint();
            Pump();
        }

        // Empties the thread's message queue without waiting for more. The null window takes
        // messages for every window of the thread, which matters because in-place editors have
        // window handles of their own.
        static void Pump()
        {
            // Declared outside the loop so that it spans all of it: the loop has no limit of its
            // own and would go on for as long as handlers keep posting messages.
            const testing_support::WaitDeadline stuck;
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                // Turns a key press into a character message posted to the same queue, which a
                // later pass of this loop takes. Without it an editor would see keys but no text.
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }

        // A press where a person would, then the keys typed into the editor it opened.
        void ClickAt(CPoint point)
        {
            // The move is handled before the press, as with a real mouse, so the control under the
            // pointer has already seen the pointer arrive.
            Screen().MoveMouse(point);
            Pump();
            Screen().Click(platform::MouseButton::Left, point);
            Pump();
        }

        // Sends the BackSpaces first, then the text, and pumps once at the end. Six BackSpaces
        // empty a number of up to six digits; pass 0 to leave the text that is there.
        void Type(const wchar_t* text, int erase = 6)
        {
            for (int i = 0; i < erase; ++i)
                Screen().PressKey(VK_BACK);
            // Each character is used as a virtual key code, which holds only for digits and
            // capital letters. A minus sign, for example, has the code of the Insert key, so text
            // with other characters needs a mapping first.
            for (const wchar_t* key = text; *key; ++key)
                Screen().PressKey(static_cast<UINT>(*key));
            Pump();
        }

        // Only a failed read fails the test here; whether the text is the right one is left to the
        // caller's comparison.
        CString Stored(const wchar_t* key, int profile)
        {
            CString value;
            EXPECT_FALSE(m_database.GetConfig(profile, key, value).Failed());
            return value;
        }

        // The editor window may not exist yet, and one that is hidden rather than destroyed counts
        // as closed. A window whose parent is hidden counts as closed too.
        bool StageEditorShown()
        {
            DUI::ValueEditWnd2* editor = m_frame->m_dpi_control->GetEditWindow();
            return editor && ::IsWindowVisible(editor->GetSafeHwnd());
        }
    };

    // Runs every editor against every change, 5 by 3, so 15 rounds. A round notes what both
    // profiles store, types without confirming, makes the change, compares store, page and mouse,
    // then goes back to profile 1. To cover another editor or change, add a row to its table.
    TEST_F(OpenEditsTest, AnEditorOpenAtADeviceChangeAProfileSwitchOrAPageChangeIsKeptAsEnterKeepsItOrDropped)
    {
        DeviceMainDlg& w = *m_frame;
        w.OnMessage(MacroPageId::NewMacroButton, DUI::NotifyActionDone, 0, 0);
        ASSERT_GT(w.m_macro_list->GetItemCount(), 0);
        // The row's item data is the macro's id in the database. The name editor below relies on
        // this macro staying in row 0 of the list.
        const int macro = static_cast<int>(w.m_macro_list->GetItemData(0));
        // The events are a press, a delay and a release, so the delay is at index 1, the row the
        // delay editor below selects. They are written straight to the database, so the page has
        // to be refreshed to show them.
        ASSERT_TRUE(m_database.ReplaceMacroEvents(macro, KeyAWithDelay()));
        w.RefreshMacroPage();
        ASSERT_TRUE(RunTasks());

        // Stored settings and typed text are strings, so numbers from the page, the macro rows and
        // the mouse are turned into text to be compared with them.
        const auto number = [](int value) {
            CString text;
            text.Format(L"%d", value);
            return text;
        };
        // The middle button fires in both profiles; its panel's count is typed.
        constexpr int kFiringKey = 2;
        // Both profiles start with a count of 1, so a 42 typed for profile 1 that leaked into
        // profile 2 would show.
        for (const int profile : { 1, 2 }) {
            KeyRow firing;
            firing.profile = profile;
            firing.key_code = kFiringKey;
            firing.macro_type = 7;
            firing.macro_value = 5;
            firing.macro_value2 = 1;
            ASSERT_GT(m_database.SaveKey(firing), 0);
        }
        w.RefreshKeyPage();
        // Gives an empty text when the key has no row, which can match neither the typed 42 nor
        // the 1 saved above.
        const auto firingCount = [&](int profile) {
            KeyRow row;
            return m_database.GetKey(profile, kFiringKey, row).Found() ? number(row.macro_value2) : CString();
        };
        // The item is selected in code, so the test itself sends the notifications of a choice in
        // the list and of a press on the fire key button.
        const auto openFirePanel = [&] {
            ShowTab(kKeyTab);
            w.m_key_list->SetSelectItem(kFiringKey);
            w.OnMessage(KeyPageId::KeyList, DUI::NotifyActionDone, 0, 0);
            w.OnMessage(KeyPageId::FireKeyButton, DUI::NotifyActionDone, 0, 0);
            Paint();
            Pump();
        };
        auto& records = MacroControl<DUI::CRecordList>(MacroPageId::RecordListId);
        auto& delayEdit = MacroControl<DUI::MEdit>(MacroPageId::EventValueEdit);
        // One row of the table. The functions read live state each time they are called, so the
        // same row serves before and after a change.
        struct Editor {
            const char* name;
            std::function<void()> openAndType;
            // What the profile holds, what the page shows and what the mouse holds (empty where it holds nothing).
            std::function<CString(int profile)> stored;
            std::function<CString()> shown;
            // An empty text makes the loop skip the comparison with the mouse, as for the macro's
            // name and delay.
            std::function<CString()> onMouse;
            std::function<bool()> open;
            // What a number box keeps of what was typed; nothing for a rename, which is dropped.
            std::optional<CString> kept;
            // Held for every profile, as the macros are.
            bool everyProfile = false;
        };
        const Editor editors[] = {
            { "a stage's value",
                [&] {
                    ShowTab(kDpiTab);
                    CRect entry = w.m_dpi_control->GetEntryRect(0);
                    // The entry's rectangle is relative to the control, while a click needs a
                    // point in the window. An entry at left 10 in a control at left 100 is clicked
                    // from left 110 on.
                    entry.OffsetRect(w.m_dpi_control->GetRect().TopLeft());
                    ClickAt(entry.CenterPoint());
                    Type(L"3200");
                },
                [&](int profile) { return Stored(L"dpi_group0_value", profile); },
                [&] { return number(w.m_dpi_control->GetDPIValue(0)); },
                [&] { return number(SensorCodeToDpi(w.m_sensor_id, m_mouse->GetMouse().Settings().dpi[0].x)); },
                [&] { return StageEditorShown(); }, CString(L"3200") },
            { "the response time",
                [&] {
                    ShowTab(kDeviceTab);
                    ClickAt(w.m_response_edit->GetRect().CenterPoint());
                    // The box ends at 20, so two BackSpaces clear any number it can hold, and 17
                    // is in range and kept as typed.
                    Type(L"17", 2);
                },
                [&](int profile) { return Stored(L"button_respondtime", profile); },
                [&] { return w.m_response_edit->GetTitle(); },
                [&] { return number(m_mouse->GetMouse().Settings().responseTime); },
                [&] {
                    const DUI::CNumberEditWnd* editor = w.m_response_edit->GetEditWindow();
                    return editor && ::IsWindowVisible(editor->GetSafeHwnd());
                },
                CString(L"17") },
            { "a macro's name",
                [&] {
                    ShowTab(kMacroTab);
                    w.m_macro_list->SetCurSel(0);
                    w.m_macro_list->ShowEdit();
                    // Nothing is erased first: the name with these letters would differ from the
                    // stored one, so a rename that was wrongly kept would be noticed.
                    Type(L"ZQ", 0);
                },
                [&](int) {
                    // The profile is ignored because a macro belongs to no profile; both calls the
                    // loop makes read the same row.
                    MacroRow row;
                    EXPECT_FALSE(m_database.GetMacro(macro, row).Failed());
                    return row.name;
                },
                [&] { return w.m_macro_list->GetItemText(0); }, [] { return CString(); },
                [&] { return w.m_macro_list->GetEditedItem() >= 0; }, std::nullopt },
            { "an event's delay",
                [&] {
                    ShowTab(kMacroTab);
                    // Selecting the row in code is followed by the list's own notification, so
                    // that the page takes up the delay before its box is clicked.
                    records.SetCurSel(1);
                    w.OnMessage(MacroPageId::RecordListId, DUI::CRecordList::NotifyReleased, 0, 0);
                    Paint();
                    Pump();
                    ClickAt(delayEdit.GetRect().CenterPoint());
                    Type(L"999");
                },
                [&](int) {
                    std::vector<MacroEventRow*> rows;
                    EXPECT_TRUE(m_database.ListMacroEvents(macro, rows).Found());
                    // With fewer than two events the result is -1, which cannot pass for the typed
                    // 999. The number is copied into text before the rows are freed, as they
                    // belong to the caller.
                    const CString stored = number(rows.size() < 2 ? -1 : rows[1]->value);
                    FreeRows(rows);
                    return stored;
                },
                [&] {
                    CString text;
                    int type = 0, value = 0, stamp = 0;
                    records.GetRecordInfo(1, text, type, value, stamp);
                    return number(value);
                },
                [] { return CString(); }, [&] { return delayEdit.IsEditFocused() != 0; }, CString(L"999"), true },
            { "a fire key's count",
                [&] {
                    openFirePanel();
                    ClickAt(w.m_fire_count_edit->GetRect().CenterPoint());
                    Type(L"42");
                },
                firingCount,
                // The panel opened again shows what the key holds.
                [&] {
                    // Calling this moves to the key page and opens the panel, so it alters what is
                    // on screen. The loop therefore calls it only after checking that the editor
                    // was closed.
                    openFirePanel();
                    return w.m_fire_count_edit->GetTitle();
                },
                [&] { return number(m_mouse->GetMouse().Keys().KeyEntry(kFiringKey)[2]); },
                [&] { return static_cast<DUI::MEdit*>(w.m_fire_count_edit)->IsEditFocused() != 0; }, CString(L"42") },
        };
        struct Change {
            const char* name;
            std::function<void()> make;
        };
        const Change changes[] = {
            { "a device change",
                [&] {
                    w.QueueTask(TaskCode::DeviceArrived);
                    // A failed assertion here leaves only this lambda; the loop still goes on to
                    // its own checks.
                    ASSERT_TRUE(RunTasks());
                } },
            { "a profile switch",
                [&] {
                    // Handled before the tasks run, which is all RunTasks waits for.
                    SendMessageW(w.GetSafeHwnd(), DeviceMainDlg::WM_PROFILEACTION, SelectProfile, 2);
                    ASSERT_TRUE(RunTasks());
                } },
            { "a page change", [&] { ShowTab(kKeyTab); } },
        };
        for (const Change& change : changes) {
            for (const Editor& editor : editors) {
                SCOPED_TRACE(std::string(change.name) + ", " + editor.name);
                // Taken before anything is typed. Index 0 is profile 1 and index 1 is profile 2.
                const std::vector<CString> stored { editor.stored(1), editor.stored(2) };
                editor.openAndType();
                ASSERT_TRUE(editor.open()) << "the editor is open";
                // Runs whatever opening the editor queued while it is still open, so that work is
                // not mixed up with the work of the change.
                ASSERT_TRUE(RunTasks());
                change.make();
                // Closing the editor may queue a write to the mouse, which has to run before the
                // mouse is compared with the store.
                ASSERT_TRUE(RunTasks());
                EXPECT_FALSE(editor.open()) << "closed by the change";
                if (editor.kept) {
                    EXPECT_EQ(editor.stored(1), *editor.kept) << "kept for the profile it was typed for";
                    // For the fire key, profile 1 now holds 42 and profile 2 must still hold its
                    // 1. The event's delay reads 999 through either profile.
                    EXPECT_EQ(editor.stored(2), editor.everyProfile ? *editor.kept : stored[1]) << "and for no other";
                } else {
                    EXPECT_EQ((std::vector<CString> { editor.stored(1), editor.stored(2) }), stored)
                        << "stored for none";
                }
                // After the profile switch this is profile 2, so page and mouse must show that
                // profile's value and not the number just typed for profile 1.
                const CString current = editor.stored(w.m_profile);
                EXPECT_EQ(editor.shown(), current) << "the page shows what is stored";
                if (!editor.onMouse().IsEmpty()) {
                    EXPECT_EQ(editor.onMouse(), current) << "the mouse holds what is stored";
                }
                // Each round types for profile 1. Without this return, the rounds after a profile
                // switch would type into profile 2 and the checks above would compare the wrong
                // profiles.
                SendMessageW(w.GetSafeHwnd(), DeviceMainDlg::WM_PROFILEACTION, SelectProfile, 1);
                ASSERT_TRUE(RunTasks());
                OpenPages();
            }
        }
    }

    // A number a box keeps as another than typed is told with the box's range, in the pages' words of each language:
    // a fire-key box's number as kept for its panel's Save, the others' as stored.
    TEST_F(OpenEditsTest, ANumberKeptAsAnotherThanTypedIsToldInThePagesWordsOfEachLanguage)
    {
        DeviceMainDlg& w = *m_frame;
        // The function puts a number past the range into a box and ends the edit. Two null texts
        // mean the DPI notice, which is built below because its range depends on the sensor.
        struct Box {
            std::function<void()> leave;
            const wchar_t* english;
            const wchar_t* chinese;
        };
        const Box boxes[] = {
            { [&] {
                 w.m_fire_count_edit->SetTitle(L"300");
                 w.OnMessage(KeyPageId::FireCountEdit, DUI::NotifyEditEnded, 0, 0);
             },
                L"Repeat count is 0 to 255: 300 was kept as 255.",
                L"\u8FDE\u53D1\u6B21\u6570\u7684\u8303\u56F4\u662F 0 \u81F3 255\uFF1A300 \u5DF2\u6539\u4E3A "
                L"255\u3002" },
            { [&] {
                 w.m_response_edit->SetTitle(L"25");
                 w.OnMessage(136, DUI::NotifyEditEnded, 0, 0);
             },
                L"Button response time is 0 to 20 ms: 25 was stored as 20.",
                L"\u6309\u952E\u54CD\u5E94\u65F6\u95F4\u7684\u8303\u56F4\u662F 0 \u81F3 20 \u6BEB\u79D2\uFF1A25 "
                L"\u5DF2\u5B58\u4E3A 20\u3002" },
            { [&] {
                 w.m_dpi_control->SetSelectItem(1);
                 w.m_dpi_control->ShowEdit();
                 w.m_dpi_control->SetTitle(L"99999");
                 // Closing the editor is what ends this edit, so no notification is sent by hand.
                 // Stage 1 counts from zero and is the one the notice calls DPI 2.
                 w.m_dpi_control->HideEdit();
             },
                nullptr, nullptr },
            { [&] {
                 w.OnMessage(228, DUI::NotifyEditShown, 0, 0);
                 w.m_rgb_edits[0]->SetTitle(L"300");
                 // A colour box also acts on each change of its text, so the test sends the whole
                 // sequence of shown, changed and ended. Still only one notice is expected.
                 w.OnMessage(228, DUI::NotifyEditTextChanged, 0, 0);
                 w.OnMessage(228, DUI::NotifyEditEnded, 0, 0);
             },
                L"R is 0 to 255: 300 was stored as 255.",
                L"R\u7684\u8303\u56F4\u662F 0 \u81F3 255\uFF1A300 \u5DF2\u5B58\u4E3A 255\u3002" },
        };
        // The ends of the range come from snapping a number far too high and one at zero, so the
        // expected text follows the sensor in use instead of fixed figures.
        const int highest = DpiAsSent(w.m_sensor_id, SnapTypedDpi(w.m_sensor_id, 99999));
        const int lowest = DpiAsSent(w.m_sensor_id, SnapTypedDpi(w.m_sensor_id, 0));
        CString dpiEnglish;
        // The last number is the value stored: 99999 snaps to the top of the range, so the highest
        // appears twice.
        dpiEnglish.Format(
            L"DPI 2 is %d to %d in the steps the mouse takes: 99999 was stored as %d.", lowest, highest, highest);
        CString dpiChinese;
        dpiChinese.Format(L"DPI 2\u7684\u8303\u56F4\u662F %d \u81F3 %d\uFF0C\u53D6\u9F20\u6807\u652F\u6301\u7684"
                          L"\u6863\u4F4D\uFF1A99999 \u5DF2\u5B58\u4E3A %d\u3002",
            lowest, highest, highest);
        // These are the Windows locale ids of US English and Simplified Chinese. In the second
        // pass the boxes already hold the limits, so a notice must come from the typed number
        // being altered, not from the stored value changing.
        for (const int language : { 1033, 2052 }) {
            SCOPED_TRACE(language);
            CurrentLcid = language;
            w.ApplyLanguage();
            for (const Box& box : boxes) {
                // A new watcher for each box, made before the edit ends, so that its list holds
                // this box's notice alone.
                NoticeWatcher notices;
                box.leave();
                ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
                const CString expected = box.english ? CString(language == 1033 ? box.english : box.chinese)
                                                     : (language == 1033 ? dpiEnglish : dpiChinese);
                EXPECT_EQ(notices.Texts(), std::vector<CString> { expected });
            }
        }
        // Puts the language back both in the setting and in the frame, so the fixture is taken
        // down in English.
        CurrentLcid = 1033;
        w.ApplyLanguage();
    }

    // The window closed while a number is typed: kept as Enter keeps it, stored and sent, or marked for the mouse to
    // take at the next start.
    TEST_F(OpenEditsTest, ANumberTypedWhenTheWindowClosesIsKeptAsEnterKeepsIt)
    {
        DeviceMainDlg& w = *m_frame;
        // With this setting the close button is expected to end the program, which the exit code
        // below confirms.
        WriteSettingString(L"exit_mode", L"0");
        ShowTab(kDpiTab);
        CRect entry = w.m_dpi_control->GetEntryRect(1);
        entry.OffsetRect(w.m_dpi_control->GetRect().TopLeft());
        ClickAt(entry.CenterPoint());
        Type(L"3200");
        ASSERT_TRUE(StageEditorShown());
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(w.OnMessage(FrameControlId::CloseButton, DUI::NotifyActionDone, 0, 0), 1);
        // The fixture's frame records an exit instead of ending the process, so the test can go on
        // to look at the store. The cast holds only while the fixture creates that type.
        EXPECT_EQ(static_cast<RecordingMainDlg&>(w).exitCodes, std::vector<UINT> { 0 });
        EXPECT_FALSE(StageEditorShown());
        EXPECT_EQ(Stored(L"dpi_group1_value", 1), L"3200");
        // No tasks are run after the close, so the write may not have reached the mouse yet.
        // Either the mouse already holds 3200 or a pending change for the DPI stages is on record.
        const bool sent = SensorCodeToDpi(w.m_sensor_id, m_mouse->GetMouse().Settings().dpi[1].x) == 3200;
        EXPECT_TRUE(sent || databasetest::PendingChanges(m_database, static_cast<int>(TaskCode::WriteDpiStages)) > 0)
            << "the mouse takes it now or when the program next starts";
    }

    // The DPI page refilled after a read while a stage's value is being typed: the typed text stays in its editor
    // and the read values are kept; the value goes to its stage once the typing ends.
    TEST_F(OpenEditsTest, ARefillAfterAReadLeavesAValueBeingTypedAsItIs)
    {
        DeviceMainDlg& w = *m_frame;
        ShowTab(kDpiTab);
        CRect entry = w.m_dpi_control->GetEntryRect(1);
        entry.OffsetRect(w.m_dpi_control->GetRect().TopLeft());
        ClickAt(entry.CenterPoint());
        Type(L"3200");
        ASSERT_TRUE(StageEditorShown());
        ASSERT_TRUE(RunTasks());
        // What a read of the mouse stores for the stage meanwhile.
        ASSERT_TRUE(m_database.SetConfig(1, L"dpi_group1_value", L"5000"));
        // From here there are two values for the stage: 5000 in the store and 3200 in the open
        // editor, not yet confirmed. The refill must take the first without touching the second.
        w.QueueTask(TaskCode::ReadAgain);
        ASSERT_TRUE(RunTasks());
        EXPECT_TRUE(StageEditorShown()) << "the typing goes on";
        EXPECT_EQ(w.m_dpi_control->GetEditText(), L"3200");
        EXPECT_EQ(Stored(L"dpi_group1_value", 1), L"5000") << "the value read stays";
        // The control keeps the stage's value apart from the editor's text, so it reports 5000
        // while the editor still shows 3200.
        EXPECT_EQ(w.m_dpi_control->GetDPIValue(1), 5000);

        // A press 10 pixels below the control, outside all its entries, ends the typing as a
        // person clicking elsewhere would.
        ClickAt(CPoint(w.m_dpi_control->GetRect().left, w.m_dpi_control->GetRect().bottom + 10));
        ASSERT_TRUE(RunTasks());
        EXPECT_FALSE(StageEditorShown());
        // The typed number wins over the one read because it is confirmed later; store, page and
        // mouse must then all agree on 3200.
        EXPECT_EQ(Stored(L"dpi_group1_value", 1), L"3200") << "the typed value, once confirmed";
        EXPECT_EQ(w.m_dpi_control->GetDPIValue(1), 3200);
        EXPECT_EQ(SensorCodeToDpi(w.m_sensor_id, m_mouse->GetMouse().Settings().dpi[1].x), 3200);
    }

}
}
