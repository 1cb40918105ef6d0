// An in-place editor or typed field still open when the device changes, the profile switches or the page
// changes: what it holds is dropped, stored for no profile and sent to no mouse, and the control shows the stored
// value again. A refill of the DPI page after a read leaves a value being typed as it is.
#include "app/window/tests/MainFrameFixture.h"

#include "app/device/protocol/DpiConversion.h"
#include "app/dialogs/ProfileAction.h"
#include "app/window/MacroPageIds.h"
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
#include "ui/device/ValueEditWnd2.h"

#include <functional>

namespace windowtest {
namespace open_edits {

    constexpr int kDpiTab = 2;
    constexpr int kMacroTab = 3;
    constexpr int kDeviceTab = 5;
    constexpr int kKeyTab = 1;

    class OpenEditsTest : public MainFrameTest {
    protected:
        void SetUp() override
        {
            MainFrameTest::SetUp();
            m_mouse = PlugWired();
            ASSERT_TRUE(OpenFrameAndRead());
            m_frame->m_show_dpi_tips = 0;
            m_frame->m_show_save_wait = 0;
            OpenPages();
        }

        void OpenPages()
        {
            m_frame->m_device_list->SetSelectDevice(kWiredModel);
            m_frame->OnDeviceSelected();
            ASSERT_TRUE(RunTasks());
        }

        void ShowTab(int tab)
        {
            m_frame->m_tab_strip->SetSelectItem(tab);
            Paint();
            Pump();
        }

        static void Pump()
        {
            const testing_support::WaitDeadline stuck;
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }

        // A press where a person would, then the keys typed into the editor it opened.
        void ClickAt(CPoint point)
        {
            Screen().MoveMouse(point);
            Pump();
            Screen().Click(platform::MouseButton::Left, point);
            Pump();
        }

        void Type(const wchar_t* text, int erase = 6)
        {
            for (int i = 0; i < erase; ++i)
                Screen().PressKey(VK_BACK);
            for (const wchar_t* key = text; *key; ++key)
                Screen().PressKey(static_cast<UINT>(*key));
            Pump();
        }

        CString Stored(const wchar_t* key, int profile)
        {
            CString value;
            m_database.GetConfig(profile, key, value);
            return value;
        }

        bool StageEditorShown()
        {
            DUI::ValueEditWnd2* editor = m_frame->m_dpi_control->GetEditWindow();
            return editor && ::IsWindowVisible(editor->GetSafeHwnd());
        }

        template <class Control> Control& MacroControl(UINT id)
        {
            return *dynamic_cast<Control*>(m_frame->m_macro_page->GetControl(id));
        }

        std::shared_ptr<hidsim::WiredMouse> m_mouse;
    };

    TEST_F(OpenEditsTest, AnEditorOpenAtADeviceChangeAProfileSwitchOrAPageChangeIsDropped)
    {
        DeviceMainDlg& w = *m_frame;
        w.OnMessage(MacroPageId::NewMacroButton, DUI::NotifyActionDone, 0, 0);
        ASSERT_GT(w.m_macro_list->GetItemCount(), 0);
        const int macro = static_cast<int>(w.m_macro_list->GetItemData(0));
        // A key's press with the delay after it: the mouse waits only after an event.
        MacroEventRow press;
        press.type = 2;
        press.value = 'A';
        press.desc = L"\u2193  A";
        MacroEventRow delay;
        delay.type = 1;
        delay.record_index = 1;
        delay.value = 40;
        delay.desc = L"40 ms";
        ASSERT_TRUE(m_database.ReplaceMacroEvents(macro, { press, delay }));
        w.RefreshMacroPage();
        ASSERT_TRUE(RunTasks());

        const auto number = [](int value) {
            CString text;
            text.Format(L"%d", value);
            return text;
        };
        auto& records = MacroControl<DUI::CRecordList>(MacroPageId::RecordListId);
        auto& delayEdit = MacroControl<DUI::MEdit>(MacroPageId::EventValueEdit);
        struct Editor {
            const char* name;
            std::function<void()> openAndType;
            // What the profile holds, what the page shows and what the mouse holds (empty where it holds nothing).
            std::function<CString(int profile)> stored;
            std::function<CString()> shown;
            std::function<CString()> onMouse;
            std::function<bool()> open;
        };
        const Editor editors[] = {
            { "a stage's value",
                [&] {
                    ShowTab(kDpiTab);
                    CRect entry = w.m_dpi_control->GetEntryRect(0);
                    entry.OffsetRect(w.m_dpi_control->GetRect().TopLeft());
                    ClickAt(entry.CenterPoint());
                    Type(L"3200");
                },
                [&](int profile) { return Stored(L"dpi_group0_value", profile); },
                [&] { return number(w.m_dpi_control->GetDPIValue(0)); },
                [&] { return number(SensorCodeToDpi(w.m_sensor_id, m_mouse->GetMouse().Settings().dpi[0].x)); },
                [&] { return StageEditorShown(); } },
            { "the response time",
                [&] {
                    ShowTab(kDeviceTab);
                    ClickAt(w.m_response_edit->GetRect().CenterPoint());
                    Type(L"17", 2);
                },
                [&](int profile) { return Stored(L"button_respondtime", profile); },
                [&] { return w.m_response_edit->GetTitle(); },
                [&] { return number(m_mouse->GetMouse().Settings().responseTime); },
                [&] {
                    const DUI::CNumberEditWnd* editor = w.m_response_edit->GetEditWindow();
                    return editor && ::IsWindowVisible(editor->GetSafeHwnd());
                } },
            { "a macro's name",
                [&] {
                    ShowTab(kMacroTab);
                    w.m_macro_list->SetCurSel(0);
                    w.m_macro_list->ShowEdit();
                    Type(L"ZQ", 0);
                },
                [&](int) {
                    MacroRow row;
                    m_database.GetMacro(macro, row);
                    return row.name;
                },
                [&] { return w.m_macro_list->GetItemText(0); }, [] { return CString(); },
                [&] { return w.m_macro_list->GetEditedItem() >= 0; } },
            { "an event's delay",
                [&] {
                    ShowTab(kMacroTab);
                    records.SetCurSel(1);
                    w.OnMessage(MacroPageId::RecordListId, DUI::CRecordList::NotifyReleased, 0, 0);
                    Paint();
                    Pump();
                    ClickAt(delayEdit.GetRect().CenterPoint());
                    Type(L"999");
                },
                [&](int) {
                    std::vector<MacroEventRow*> rows;
                    m_database.ListMacroEvents(macro, rows);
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
                [] { return CString(); }, [&] { return delayEdit.IsEditFocused() != 0; } },
        };
        struct Change {
            const char* name;
            std::function<void()> make;
        };
        const Change changes[] = {
            { "a device change",
                [&] {
                    w.QueueTask(TaskCode::DeviceArrived);
                    ASSERT_TRUE(RunTasks());
                } },
            { "a profile switch",
                [&] {
                    PostMessageW(w.GetSafeHwnd(), DeviceMainDlg::WM_PROFILEACTION, SelectProfile, 2);
                    ASSERT_TRUE(RunTasks());
                } },
            { "a page change", [&] { ShowTab(kKeyTab); } },
        };
        for (const Change& change : changes) {
            for (const Editor& editor : editors) {
                SCOPED_TRACE(std::string(change.name) + ", " + editor.name);
                const std::vector<CString> stored { editor.stored(1), editor.stored(2) };
                editor.openAndType();
                ASSERT_TRUE(editor.open()) << "the editor is open";
                ASSERT_TRUE(RunTasks());
                change.make();
                ASSERT_TRUE(RunTasks());
                EXPECT_FALSE(editor.open()) << "closed by the change";
                EXPECT_EQ((std::vector<CString> { editor.stored(1), editor.stored(2) }), stored) << "stored for none";
                const CString current = editor.stored(w.m_profile);
                EXPECT_EQ(editor.shown(), current) << "the page shows what is stored";
                if (!editor.onMouse().IsEmpty()) {
                    EXPECT_EQ(editor.onMouse(), current) << "the mouse holds what is stored";
                }
                PostMessageW(w.GetSafeHwnd(), DeviceMainDlg::WM_PROFILEACTION, SelectProfile, 1);
                ASSERT_TRUE(RunTasks());
                OpenPages();
            }
        }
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
        w.QueueTask(TaskCode::ReadAgain);
        ASSERT_TRUE(RunTasks());
        EXPECT_TRUE(StageEditorShown()) << "the typing goes on";
        EXPECT_EQ(w.m_dpi_control->GetEditText(), L"3200");
        EXPECT_EQ(Stored(L"dpi_group1_value", 1), L"5000") << "the value read stays";
        EXPECT_EQ(w.m_dpi_control->GetDPIValue(1), 5000);

        ClickAt(CPoint(w.m_dpi_control->GetRect().left, w.m_dpi_control->GetRect().bottom + 10));
        ASSERT_TRUE(RunTasks());
        EXPECT_FALSE(StageEditorShown());
        EXPECT_EQ(Stored(L"dpi_group1_value", 1), L"3200") << "the typed value, once confirmed";
        EXPECT_EQ(w.m_dpi_control->GetDPIValue(1), 3200);
        EXPECT_EQ(SensorCodeToDpi(w.m_sensor_id, m_mouse->GetMouse().Settings().dpi[1].x), 3200);
    }

}
}
