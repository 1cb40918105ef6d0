// The DPI and performance page and the light page of the program's own frame, over the simulated wired
// mouse: what each control stores, what reaches the mouse, and what the pages show after writes, restores
// and reads.
#include "app/storage/database/tests/StoreReads.h"
#include "app/window/tests/AnswerProbe.h"
#include "app/window/tests/EnglishInChinese.h"
#include "app/window/tests/HeldDatabase.h"
#include "app/window/tests/MainFrameFixture.h"
#include "app/window/tests/NoticeWatcher.h"
#include "app/window/tests/RefusedChange.h"
#include "app/window/tests/StoreRefusals.h"
#include "app/window/tests/WhenShown.h"

#include "app/dialogs/MousePaletteDlg.h"
#include "app/dialogs/ProfileAction.h"
#include "app/dialogs/SaveWaitDlg.h"
#include "app/window/MacroPageControls.h"
#include "app/window/MacroPageIds.h"
#include "ui/device/MacroList.h"

#include "app/device/protocol/DpiConversion.h"
#include "app/storage/database/SQLiteDB.h"
#include "app/storage/database/tests/FullDisk.h"
#include "app/storage/profiles/LightModes.h"
#include "platform/text/WideNumber.h"
#include "ui/controls/CArea.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/NumberEdit.h"
#include "ui/core/ControlCodes.h"
#include "ui/device/DPIControl.h"
#include "ui/device/MPalette.h"
#include "ui/device/ReporteCtrl.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace windowtest {
namespace {

    constexpr int kDpiTab = 2;
    constexpr int kLightTab = 4;
    constexpr int kDeviceTab = 5;
    // A stage's value is typed on the line 51 to 71 pixels below the top of its card.
    constexpr int kStageValueLine = 61;

    class SettingPagesTest : public MainFrameTest {
    protected:
        void SetUp() override
        {
            MainFrameTest::SetUp();
            m_mouse = PlugWired();
            ASSERT_TRUE(OpenFrameAndRead());
            ASSERT_TRUE(RunTasks());
            m_sent = SentCommands(*m_mouse).size();
        }

        // The commands sent since the last look.
        std::vector<int> NewCommands() { return CommandsAfter(*m_mouse, m_sent); }

        // A control's finished action, as the control reports it.
        void Act(UINT id, UINT code = DUI::NotifyActionDone) { m_frame->OnMessage(id, code, 0, 0); }

        void Store(const wchar_t* key, const wchar_t* value) { EXPECT_TRUE(m_database.SetConfig(1, key, value)); }

        CString Stored(const wchar_t* key)
        {
            CString value;
            EXPECT_FALSE(m_database.GetConfig(1, key, value).Failed());
            return value;
        }

        LightRow Light(int mode)
        {
            LightRow row;
            EXPECT_TRUE(m_database.GetLight(1, mode, row).Found()) << mode;
            return row;
        }

        void ChooseLightMode(int mode)
        {
            ASSERT_GE(m_frame->m_light_mode_combo->SelectData(mode), 0) << mode;
            Act(194);
        }

        hidsim::MouseSettings Held() { return m_mouse->GetMouse().Settings(); }
        int Sensor() { return m_frame->m_sensor_id; }

        void ClickAt(CPoint point)
        {
            Screen().MoveMouse(point);
            Screen().Click(platform::MouseButton::Left, point);
        }

        std::shared_ptr<hidsim::WiredMouse> m_mouse;
        size_t m_sent = 0;
    };

    TEST_F(SettingPagesTest, AChosenProfileIsWrittenWholeInOrderAndEveryPageRefilled)
    {
        Store(L"dpi_count", L"4");
        Store(L"dpi_index", L"2");
        Store(L"dpi_group0_value", L"30");
        Store(L"dpi_group1_value", L"30000");
        Store(L"report_rate", L"8");
        Store(L"sensor_flag", L"12");
        Store(L"liftoff_height", L"2");
        Store(L"sleep_light", L"30");
        Store(L"move_wakeup", L"0");
        Store(L"move_closelight", L"1");
        Store(L"button_respondtime", L"4");
        LightRow breathing = Light(2);
        breathing.brightness = 3;
        breathing.speed = 1;
        breathing.color_value3 = 0x123456;
        EXPECT_TRUE(m_database.UpdateLight(2, breathing));
        EXPECT_TRUE(m_database.SetActiveLight(1, 2));

        m_frame->QueueTask(TaskCode::WriteProfile);
        ASSERT_TRUE(RunTasks());

        EXPECT_EQ(NewCommands(), (std::vector<int> { 0x09, 0x05, 0x03, 0x04, 0x02, 0x06, 0x07 }));
        const hidsim::MouseSettings held = Held();
        EXPECT_EQ(held.dpiCount, 4);
        EXPECT_EQ(held.dpiIndex, 2);
        EXPECT_EQ(held.dpi[0].x, DpiToCommandCode(Sensor(), m_frame->m_dpi_step)) << "raised to the step";
        EXPECT_EQ(held.dpi[1].x, DpiToCommandCode(Sensor(), m_frame->m_dpi_max)) << "lowered to the maximum";
        EXPECT_EQ(held.reportRate, 8);
        EXPECT_EQ(held.liftoff, 2);
        EXPECT_EQ(held.angleSnapping, 1);
        EXPECT_EQ(held.motionSync, 1);
        EXPECT_EQ(held.sleepTime, 30);
        EXPECT_EQ(held.wakeOnMove, 0);
        EXPECT_EQ(held.lightOffOnMove, 1);
        EXPECT_EQ(held.responseTime, 4);
        EXPECT_EQ(held.lightMode, 2);
        EXPECT_EQ(held.brightness, 3);
        EXPECT_EQ(held.speed, 1);
        EXPECT_EQ(held.lightColors[2], (hidsim::Rgb { 0x56, 0x34, 0x12 }));

        DeviceMainDlg& w = *m_frame;
        EXPECT_EQ(w.m_dpi_control->GetItemCount(), 4);
        EXPECT_EQ(w.m_dpi_control->GetSelectItem(), 2);
        EXPECT_EQ(w.m_report_rate->GetItemKeyValue(w.m_report_rate->GetSelectItem()), 8);
        EXPECT_TRUE(w.m_liftoff_radios[1]->GetCheck());
        EXPECT_EQ(w.m_sensor_checks[0]->GetCheck(), 1);
        EXPECT_EQ(w.m_sensor_checks[1]->GetCheck(), 1);
        EXPECT_EQ(w.m_sensor_checks[2]->GetCheck(), 0);
        EXPECT_EQ(w.m_response_edit->GetTitle(), L"4");
        EXPECT_EQ(w.m_light_mode_combo->GetCurData(), 2);
        EXPECT_EQ(w.m_slot_colors[2]->GetColor(), 0x123456u);
    }

    TEST_F(SettingPagesTest, ClickingAStageMakesItActiveOnTheMouse)
    {
        m_frame->m_tab_strip->SetSelectItem(kDpiTab);
        Paint();
        CRect card = m_frame->m_dpi_control->GetCardRect(1);
        card.OffsetRect(m_frame->m_dpi_control->GetRect().TopLeft());
        // Beside the value, below the colour band: a click that only chooses the stage.
        ClickAt(CPoint(card.left + 2, card.bottom - 3));
        ASSERT_TRUE(PumpUntil([&] { return m_frame->m_dpi_control->GetSelectItem() == 1; }));
        ASSERT_TRUE(RunTasks());

        EXPECT_EQ(Stored(L"dpi_index"), L"1");
        EXPECT_EQ(Held().dpiIndex, 1);
        EXPECT_EQ(NewCommands(), (std::vector<int> { 0x03 }));
        const int dpi = m_frame->m_dpi_control->GetDPIValue(1);
        EXPECT_EQ(m_frame->m_dpi_slider->GetProgress(), DpiToSensorCode(Sensor(), dpi));
    }

    // Each choice of a stage reaches the mouse once, also the choice of the stage it ran before the last one, whether
    // the stage is pressed or its value opened (and left with Escape, which sends nothing of its own).
    TEST_F(SettingPagesTest, ChoosingAnotherStageAndTheFirstAgainMakesEachActiveOnTheMouse)
    {
        DUI::DPIControl& stages = *m_frame->m_dpi_control;
        const struct {
            const char* what;
            std::function<CPoint(CRect card)> place;
            bool escape;
        } ways[] = {
            { "pressed beside its value", [](CRect card) { return CPoint(card.left + 2, card.bottom - 3); }, false },
            { "its value opened", [](CRect card) { return CPoint(card.CenterPoint().x, card.top + kStageValueLine); },
                true },
        };
        m_frame->m_tab_strip->SetSelectItem(kDpiTab);
        Paint();
        const int first = stages.GetSelectItem();
        ASSERT_EQ(Held().dpiIndex, first);
        const int other = first == stages.GetItemCount() - 1 ? 0 : stages.GetItemCount() - 1;
        for (const auto& way : ways) {
            SCOPED_TRACE(way.what);
            for (const int stage : { other, first }) {
                SCOPED_TRACE(stage);
                CRect card = stages.GetCardRect(stage);
                card.OffsetRect(stages.GetRect().TopLeft());
                ClickAt(way.place(card));
                ASSERT_TRUE(PumpUntil([&] { return stages.GetSelectItem() == stage; }));
                if (way.escape) {
                    const HWND window = m_frame->GetSafeHwnd();
                    ASSERT_TRUE(PumpUntil([&] { return GetFocus() && GetFocus() != window; }))
                        << "the value opens for typing";
                    Screen().PressKey(VK_ESCAPE);
                    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == window; })) << "Escape closes it";
                }
                ASSERT_TRUE(RunTasks());
                EXPECT_EQ(_wtoi(Stored(L"dpi_index").GetString()), stage);
                EXPECT_EQ(Held().dpiIndex, stage);
                EXPECT_EQ(NewCommands(), std::vector<int> { 0x03 }) << "one choice, one write";
            }
        }
    }

    TEST_F(SettingPagesTest, FewerStagesKeepTheIndexInRangeAndAllSixAreStillSent)
    {
        Store(L"dpi_index", L"5");
        m_frame->m_dpi_count_combo->SelectData(3);
        Act(117);
        ASSERT_TRUE(RunTasks());

        EXPECT_EQ(Stored(L"dpi_count"), L"3");
        EXPECT_EQ(Stored(L"dpi_index"), L"2");
        EXPECT_EQ(m_frame->m_dpi_control->GetItemCount(), 3);
        EXPECT_EQ(Held().dpiCount, 3);
        EXPECT_EQ(Held().dpiIndex, 2);
        const int sixth = _wtoi(Stored(L"dpi_group5_value").GetString());
        EXPECT_EQ(Held().dpi[5].x, DpiToCommandCode(Sensor(), sixth)) << "the hidden stages go along";
    }

    // The stage the count's change moved to is the one the mouse runs, so that choosing the stage shown before
    // sends it again.
    TEST_F(SettingPagesTest, AStageChosenAfterTheCountChangedReachesTheMouse)
    {
        DUI::DPIControl& stages = *m_frame->m_dpi_control;
        const auto chooseCount = [this](int count) {
            m_frame->m_dpi_count_combo->SelectData(count);
            Act(117);
        };
        chooseCount(6);
        stages.SetSelectItem(5);
        Act(113);
        ASSERT_TRUE(RunTasks());
        ASSERT_EQ(Held().dpiIndex, 5);
        chooseCount(3);
        chooseCount(6);
        ASSERT_TRUE(RunTasks());
        ASSERT_EQ(Held().dpiIndex, 2);
        m_sent = SentCommands(*m_mouse).size();

        stages.SetSelectItem(5);
        Act(113);
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(Stored(L"dpi_index"), L"5");
        EXPECT_EQ(Held().dpiIndex, 5);
        EXPECT_EQ(NewCommands(), (std::vector<int> { 0x03 }));
    }

    // Snapped to what the mouse takes, and told with the stage's range.
    TEST_F(SettingPagesTest, ATypedStageValueIsSnappedStoredShownSentAndTold)
    {
        DUI::DPIControl& stages = *m_frame->m_dpi_control;
        NoticeWatcher notices;
        stages.SetSelectItem(0);
        stages.ShowEdit();
        stages.SetTitle(L"12345");
        stages.HideEdit();
        ASSERT_TRUE(RunTasks());

        const int snapped = DpiAsSent(Sensor(), SnapTypedDpi(Sensor(), 12345));
        CString told;
        told.Format(L"DPI 1 is %d to %d in the steps the mouse takes: 12345 was stored as %d.",
            DpiAsSent(Sensor(), SnapTypedDpi(Sensor(), 0)), DpiAsSent(Sensor(), SnapTypedDpi(Sensor(), INT_MAX)),
            snapped);
        ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
        EXPECT_EQ(notices.Texts(), std::vector<CString> { told });
        EXPECT_EQ(SensorCodeToDpi(Sensor(), Held().dpi[0].x), snapped) << "the row holds what the mouse holds";
        CString expected;
        expected.Format(L"%d", snapped);
        EXPECT_EQ(Stored(L"dpi_group0_value"), expected);
        EXPECT_EQ(stages.GetDPIValue(0), snapped);
        EXPECT_EQ(m_frame->m_dpi_slider->GetProgress(), DpiToSensorCode(Sensor(), snapped));
        EXPECT_EQ(Held().dpi[0].x, DpiToCommandCode(Sensor(), snapped));
    }

    TEST_F(SettingPagesTest, TheSliderStoresEveryStepAndSendsOnRelease)
    {
        DUI::DPISlider& slider = *m_frame->m_dpi_slider;
        m_frame->m_dpi_control->SetSelectItem(0);
        slider.SetProgress(100);
        Act(114, DUI::NotifyPositionChanging);
        const int value = SliderPositionToDpi(Sensor(), 100);
        EXPECT_EQ(_wtoi(Stored(L"dpi_group0_value").GetString()), value);
        ASSERT_TRUE(RunTasks());
        EXPECT_TRUE(NewCommands().empty()) << "nothing is sent while dragging";
        Act(114);
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(NewCommands(), (std::vector<int> { 0x03 }));
        EXPECT_EQ(Held().dpi[0].x, DpiToCommandCode(Sensor(), value));
    }

    // The steps of a drag that another program's hold keeps out are left to the release: the slider stays under the
    // person's hand and nothing is told of them. The value let go of after the hold is stored and sent, untold; let
    // go of while the hold lasts, it is told, and the page goes back to what is stored.
    TEST_F(SettingPagesTest, ADragWhoseStepsAHoldKeepsOutStoresOrTellsOnlyTheValueLetGoOf)
    {
        constexpr int kBusyWaitMs = 300;
        DUI::DPISlider& slider = *m_frame->m_dpi_slider;
        m_frame->m_dpi_control->SetSelectItem(0);
        ASSERT_TRUE(RunTasks());
        NewCommands();
        struct Case {
            const char* name;
            bool heldAtRelease;
        };
        const Case cases[] = { { "let go of after the hold", false }, { "let go of during the hold", true } };
        const auto pumpWaiting = [] {
            return PumpUntil([] {
                MSG message;
                return !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
            });
        };
        m_database.m_db.SetBusyTimeout(kBusyWaitMs);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            NoticeWatcher notices;
            const CString before = Stored(L"dpi_group0_value");
            const int start = slider.GetProgress();
            std::optional<HeldDatabase> held(std::in_place, m_database.m_path);
            ASSERT_TRUE(held->Holding());
            for (const int step : { 1, 2 }) {
                slider.SetProgress(start / 2 + step);
                Act(114, DUI::NotifyPositionChanging);
                EXPECT_EQ(slider.GetProgress(), start / 2 + step) << "the slider stays where it is dragged";
            }
            const int letGo = start / 2 + 3;
            slider.SetProgress(letGo);
            if (!c.heldAtRelease)
                held.reset();
            Act(114);
            held.reset();
            ASSERT_TRUE(pumpWaiting());
            ASSERT_TRUE(RunTasks());
            if (c.heldAtRelease) {
                ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
                const std::string told = platform::ToUtf8(notices.Texts()[0].GetString());
                EXPECT_NE(told.find("being used by another process"), std::string::npos) << told;
                EXPECT_EQ(Stored(L"dpi_group0_value"), before);
                EXPECT_EQ(slider.GetProgress(), start) << "the slider back on the value stored";
                EXPECT_TRUE(NewCommands().empty()) << "nothing sent of what was not stored";
            } else {
                EXPECT_TRUE(notices.Texts().empty()) << platform::ToUtf8(notices.Texts()[0].GetString());
                const int value = SliderPositionToDpi(Sensor(), letGo);
                EXPECT_EQ(_wtoi(Stored(L"dpi_group0_value").GetString()), value);
                EXPECT_EQ(NewCommands(), (std::vector<int> { 0x03 }));
                EXPECT_EQ(Held().dpi[0].x, DpiToCommandCode(Sensor(), value));
            }
        }
        m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
    }

    // The rectangles the window waits to paint, from its update region.
    std::vector<CRect> UpdateParts(HWND window)
    {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(window, region, FALSE);
        std::vector<BYTE> bytes(GetRegionData(region, 0, nullptr));
        GetRegionData(region, static_cast<DWORD>(bytes.size()), reinterpret_cast<RGNDATA*>(bytes.data()));
        DeleteObject(region);
        const auto* data = reinterpret_cast<const RGNDATA*>(bytes.data());
        const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
        return std::vector<CRect>(rects, rects + data->rdh.nCount);
    }

    long long Area(const CRect& rect) { return static_cast<long long>(rect.Width()) * rect.Height(); }

    TEST_F(SettingPagesTest, ADraggedSliderStepRepaintsTheSliderAndTheStageCardAlone)
    {
        HWND window = m_frame->GetSafeHwnd();
        m_frame->m_tab_strip->SetSelectItem(kDpiTab);
        Paint();
        const CRect slider = m_frame->m_dpi_slider->GetRect();
        CRect card = m_frame->m_dpi_control->GetCardRect(m_frame->m_dpi_control->GetSelectItem());
        card.OffsetRect(m_frame->m_dpi_control->GetRect().TopLeft());
        POINT point { slider.left + slider.Width() / 4, slider.top + 56 };
        ClientToScreen(window, &point);
        Screen().MoveMouse(point);
        Screen().PressButton(platform::MouseButton::Left, point);
        Paint();

        // The first step after the press may bring up more (a notice, the hover): the second is a plain step.
        const auto step = [&] {
            point.x += 5;
            Screen().MoveMouse(point);
            MSG message;
            while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
                DispatchMessageW(&message);
        };
        step();
        Paint();
        const DUI::PaintWork before = m_frame->GetPaintManager().Work();
        const int presents = Screen().PresentCount(window);
        step();
        // A store that takes a while lets the window paint while it waits: then nothing is left waiting here.
        std::string listed;
        for (const CRect& part : UpdateParts(window))
            listed += " (" + std::to_string(part.left) + "," + std::to_string(part.top) + ","
                + std::to_string(part.right) + "," + std::to_string(part.bottom) + ")";
        Paint();
        const DUI::PaintWork after = m_frame->GetPaintManager().Work();
        const long long repainted = Area(slider) + Area(card);
        EXPECT_EQ(after.paints - before.paints, 1u);
        EXPECT_EQ(Screen().PresentCount(window) - presents, 2)
            << "the slider and the card each shown once, and nothing else of the window:" << listed;
        // Cleared is what is repainted: the slider and the one stage card, which is drawn on a new picture of the
        // window beneath it while the other cards keep theirs; not the box around them, nor the whole frame.
        EXPECT_EQ(static_cast<long long>(after.pixelsCleared - before.pixelsCleared), repainted) << listed;
        EXPECT_EQ(static_cast<long long>(after.pixelsPresented - before.pixelsPresented), repainted);
        Screen().ReleaseButton(platform::MouseButton::Left, point);
        Paint();

        // What the small paints left on the screen is what a whole repaint draws.
        const platform::Framebuffer shown = Screen().FramebufferOf(window);
        const std::vector<std::uint8_t> painted(
            shown.pixels, shown.pixels + static_cast<size_t>(shown.stride) * shown.height);
        InvalidateRect(window, nullptr, FALSE);
        Paint();
        EXPECT_TRUE(std::equal(painted.begin(), painted.end(), shown.pixels));
    }

    TEST_F(SettingPagesTest, ThePerformanceControlsStoreTheirRowsAndReachTheMouse)
    {
        DeviceMainDlg& w = *m_frame;
        w.m_report_rate->SetSelectItemValue(1);
        Act(122);
        w.m_liftoff_radios[1]->SetCheck(1);
        Act(127);
        w.m_sensor_checks[0]->SetCheck(0);
        w.m_sensor_checks[1]->SetCheck(1);
        Act(132);
        w.m_sleep_combo->SelectData(60);
        Act(142);
        w.m_wakeup_check->SetCheck(0);
        Act(140);
        {
            NoticeWatcher notices;
            w.m_response_edit->SetTitle(L"25");
            Act(136, DUI::NotifyEditEnded);
            Act(136);
            ASSERT_TRUE(RunTasks());
            ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
            EXPECT_EQ(
                notices.Texts(), std::vector<CString> { L"Button response time is 0 to 20 ms: 25 was stored as 20." });
        }

        struct Row {
            const wchar_t* key;
            const wchar_t* value;
        };
        for (const Row& row : { Row { L"report_rate", L"1" }, Row { L"report_rate_wireless", L"1" },
                 // The second box's bit set; the others as the profile held them over the read of the mouse.
                 Row { L"liftoff_height", L"2" }, Row { L"sensor_flag", L"57" }, Row { L"sleep_light", L"60" },
                 Row { L"move_wakeup", L"0" }, Row { L"button_respondtime", L"20" } })
            EXPECT_EQ(Stored(row.key), row.value) << platform::ToUtf8(row.key);
        EXPECT_EQ(w.m_response_edit->GetTitle(), L"20") << "the response time stops at 20";
        const hidsim::MouseSettings held = Held();
        EXPECT_EQ(held.reportRate, 1);
        EXPECT_EQ(held.liftoff, 2);
        EXPECT_EQ(held.angleSnapping, 1);
        EXPECT_EQ(held.motionSync, 0);
        EXPECT_EQ(held.sleepTime, 60);
        EXPECT_EQ(held.wakeOnMove, 0);
        EXPECT_EQ(held.responseTime, 20);
    }

    // A time typed into the response-time box reaches the mouse as one set with its buttons does; a box left as it
    // was sends nothing.
    TEST_F(SettingPagesTest, ATypedResponseTimeReachesTheMouse)
    {
        DeviceMainDlg& w = *m_frame;
        ASSERT_NE(Stored(L"button_respondtime"), L"7");
        w.m_response_edit->SetTitle(L"7");
        Act(136, DUI::NotifyEditEnded);
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(Stored(L"button_respondtime"), L"7");
        EXPECT_EQ(Held().responseTime, 7);
        EXPECT_EQ(databasetest::PendingChanges(m_database, static_cast<int>(TaskCode::WriteSleepOptions)), 0)
            << "nothing left to send";
        NewCommands();

        Act(136, DUI::NotifyEditEnded);
        ASSERT_TRUE(RunTasks());
        EXPECT_TRUE(NewCommands().empty()) << "an unchanged time is not sent again";
    }

    // What the mouse was not sent stays marked: a send that failed, a change stored while its send ran, a reset of
    // the mouse that failed. The next read of the mouse sends it first, and only then is the mark cleared.
    TEST_F(SettingPagesTest, WhatTheMouseWasNotSentStaysMarkedUntilTheNextReadSendsIt)
    {
        DeviceMainDlg& w = *m_frame;
        constexpr int kChangedDuringSend = 2;
        const CString changedDuringSend = L"2";
        constexpr std::uint8_t kReportRateCommand = 0x02;
        const auto chooseRate = [&](int rate) {
            w.m_report_rate->SetSelectItemValue(rate);
            Act(122);
        };
        struct Case {
            const char* name;
            TaskCode task;
            std::function<void()> act;
            std::function<bool(const std::vector<int>&)> sentAtLast;
            // What the refusal of the mouse is told as; none for a send the mouse took.
            const char* told;
        };
        const Case cases[] = {
            { "a send that failed", TaskCode::WriteReportRate,
                [&] {
                    m_mouse->SetFaults({ .failWrites = 1 });
                    chooseRate(8);
                },
                [&](const std::vector<int>&) { return Held().reportRate == 8; },
                "did not take the change of its report rate" },
            { "a change stored while the send ran", TaskCode::WriteReportRate,
                [&] {
                    // Stored with its mark alone: its own task may never run, as when the program ends first.
                    hidsim::Bus::Instance().SetWriteHook([&](const std::string&, const hidsim::Bytes& data) {
                        if (data.size() < 2 || data[1] != kReportRateCommand)
                            return;
                        hidsim::Bus::Instance().SetWriteHook(nullptr);
                        EXPECT_TRUE(m_database.StoreChange(static_cast<int>(TaskCode::WriteReportRate),
                            [&] { return m_database.SetConfig(1, L"report_rate", changedDuringSend); }));
                    });
                    chooseRate(4);
                },
                [&](const std::vector<int>&) { return Held().reportRate == kChangedDuringSend; }, nullptr },
            { "a reset of the mouse that failed", TaskCode::FactoryReset,
                [&] {
                    m_mouse->SetFaults({ .failWrites = 1000 });
                    NoticeWatcher question(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
                    ASSERT_EQ(w.OnMessage(247, DUI::NotifyActionDone, 0, 0), 1);
                },
                [&](const std::vector<int>& sent) { return std::count(sent.begin(), sent.end(), 0x0F) == 1; },
                "did not take the reset to its factory settings" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            NoticeWatcher notices;
            c.act();
            ASSERT_TRUE(RunTasks());
            hidsim::Bus::Instance().SetWriteHook(nullptr);
            m_mouse->SetFaults({});
            if (c.told) {
                ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); })) << "the refusal is told";
                EXPECT_NE(platform::ToUtf8(notices.Texts().front().GetString()).find(c.told), std::string::npos);
            }
            EXPECT_GT(databasetest::PendingChanges(m_database, static_cast<int>(c.task)), 0) << "still to be sent";
            EXPECT_FALSE(c.sentAtLast(NewCommands()));

            w.QueueTask(TaskCode::ReadAgain);
            ASSERT_TRUE(RunTasks());
            EXPECT_TRUE(c.sentAtLast(NewCommands()));
            EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
        }
    }

    // The two restores that ask first, with where each group shows: the page (in the page's terms) and the mouse (in
    // the same terms), and a change of the group through its page.
    struct PageRestore {
        const char* name;
        UINT button;
        TaskCode task;
        std::uint8_t command;
        std::function<std::vector<int>()> page;
        std::function<std::vector<int>()> mouse;
        std::function<void(int)> change;
    };

    std::vector<PageRestore> Restores(DeviceMainDlg& w, const std::function<hidsim::MouseSettings()>& held)
    {
        return {
            { "the light restore", 198, TaskCode::RestoreLighting, 0x0E,
                [&w] {
                    return std::vector<int> { static_cast<int>(w.m_light_mode_combo->GetCurData()),
                        w.m_brightness_slider->GetProgress(), w.m_speed_slider->GetProgress() };
                },
                [held] {
                    const hidsim::MouseSettings mouse = held();
                    return std::vector<int> { mouse.lightMode, mouse.brightness, mouse.speed };
                },
                [&w](int level) {
                    w.m_brightness_slider->SetProgress(level);
                    w.OnMessage(201, DUI::NotifyActionDone, 0, 0);
                } },
            { "the DPI restore", 112, TaskCode::RestoreDpi, 0x0C,
                [&w] {
                    return std::vector<int> { w.m_dpi_control->GetItemCount(),
                        DpiToCommandCode(w.m_sensor_id, w.m_dpi_control->GetDPIValue(0)) };
                },
                [held] {
                    const hidsim::MouseSettings mouse = held();
                    return std::vector<int> { mouse.dpiCount, mouse.dpi[0].x };
                },
                [&w](int level) {
                    w.m_dpi_control->SetSelectItem(0);
                    w.m_dpi_slider->SetProgress(100 * level);
                    w.OnMessage(114, DUI::NotifyActionDone, 0, 0);
                } },
        };
    }

    // The rows of the restores' groups: the profile's light rows and its stages.
    std::vector<std::string> StoredGroups(ProfileDatabase& database)
    {
        std::vector<std::string> lines;
        std::vector<LightRow*> rows;
        EXPECT_TRUE(database.ListLights(1, rows).Found());
        for (const LightRow* row : rows) {
            lines.push_back("light " + std::to_string(row->mode) + " " + std::to_string(row->status) + " "
                + std::to_string(row->brightness) + " " + std::to_string(row->color_value1));
        }
        FreeRows(rows);
        for (const wchar_t* key : { L"dpi_count", L"dpi_index", L"dpi_group0_value", L"dpi_group0_rgb" }) {
            CString value;
            EXPECT_FALSE(database.GetConfig(1, key, value).Failed());
            lines.push_back(platform::ToUtf8(key) + " " + platform::ToUtf8(value.GetString()));
        }
        return lines;
    }

    // A restore the database refuses, on the way or at its end (a delete of the light rows that went through before
    // their seeding failed, a full disk), is told and leaves rows, page and mouse as they were: nothing is sent and
    // nothing stays marked.
    TEST_F(SettingPagesTest, ARestoreTheStoreRefusesIsToldAndSendsNothing)
    {
        DeviceMainDlg& w = *m_frame;
        const std::vector<PageRestore> restores = Restores(w, [this] { return Held(); });
        for (const PageRestore& restore : restores)
            restore.change(1);
        ASSERT_TRUE(RunTasks());
        NewCommands();
        struct Case {
            const char* name;
            size_t restore;
            const char* trigger;
            bool fullDisk;
        };
        const Case cases[] = {
            { "the light rows' seeding after their delete", 0,
                "CREATE TRIGGER refuse BEFORE INSERT ON t_light_data BEGIN SELECT RAISE(ABORT, 'no seeding'); END",
                false },
            { "the light restore on a full disk", 0, nullptr, true },
            { "the stages", 1,
                "CREATE TRIGGER refuse BEFORE UPDATE ON t_configdata BEGIN SELECT RAISE(ABORT, 'no stages'); END",
                false },
        };
        NoticeWatcher notices;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const PageRestore& restore = restores[c.restore];
            const std::vector<std::string> stored = StoredGroups(m_database);
            const std::vector<int> page = restore.page();
            const std::vector<int> mouse = restore.mouse();
            ASSERT_EQ(page, mouse);
            const size_t told = notices.Texts().size();
            if (c.trigger) {
                ASSERT_EQ(m_database.m_db.Execute(c.trigger, nullptr, nullptr), 0);
            }
            {
                std::optional<databasetest::FullDisk> full;
                if (c.fullDisk)
                    full.emplace(m_database.m_path);
                NoticeWatcher question(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
                ASSERT_EQ(w.OnMessage(restore.button, DUI::NotifyActionDone, 0, 0), 1);
            }
            if (c.trigger) {
                ASSERT_EQ(m_database.m_db.Execute("DROP TRIGGER refuse", nullptr, nullptr), 0);
            }
            ASSERT_TRUE(PumpUntil([&] { return notices.Texts().size() > told; }));
            const std::string text = platform::ToUtf8(notices.Texts().back().GetString());
            EXPECT_NE(text.find("could not be written"), std::string::npos) << text;
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(StoredGroups(m_database), stored);
            EXPECT_EQ(restore.page(), page);
            EXPECT_EQ(restore.mouse(), mouse);
            EXPECT_TRUE(NewCommands().empty()) << "nothing sent";
            EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
        }
    }

    // A restore the store refuses is told with the error that stopped it, not with what undoing it left behind: a disk
    // full from the start, a folder that cannot be written, another program holding the database. A text already
    // shown is not shown again in this run, but each is written to standard error.
    TEST_F(SettingPagesTest, ARestoreTheStoreRefusesIsToldWithTheErrorThatStoppedIt)
    {
        DeviceMainDlg& w = *m_frame;
        NoticeWatcher notices;
        for (const PageRestore& restore : Restores(w, [this] { return Held(); })) {
            for (const StoreRefusal& refusal : StoreRefusals()) {
                SCOPED_TRACE(std::string(restore.name) + " on " + refusal.name);
                const std::vector<std::string> stored = StoredGroups(m_database);
                ::testing::internal::CaptureStderr();
                {
                    const std::function<void()> end = refusal.start(m_database);
                    NoticeWatcher question(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
                    ASSERT_EQ(w.OnMessage(restore.button, DUI::NotifyActionDone, 0, 0), 1);
                    end();
                }
                const std::string told = ::testing::internal::GetCapturedStderr();
                EXPECT_NE(told.find("could not be written " + ToldReason(refusal)), std::string::npos) << told;
                ASSERT_TRUE(RunTasks());
                EXPECT_EQ(StoredGroups(m_database), stored);
                EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
            }
        }
    }

    // A restore the mouse refuses is told; the rows and the page keep the defaults with the mark, the mouse what it
    // held. A change made meanwhile reaches the mouse, and the next read sends the restore and then the group as the
    // profile holds it, so that the later change is not lost to the restore: the mouse holds what the page shows.
    TEST_F(SettingPagesTest, ARestoreTheMouseRefusesIsToldAndFinishedAtTheNextRead)
    {
        DeviceMainDlg& w = *m_frame;
        for (const PageRestore& restore : Restores(w, [this] { return Held(); })) {
            SCOPED_TRACE(restore.name);
            restore.change(1);
            ASSERT_TRUE(RunTasks());
            NewCommands();
            const std::vector<int> changed = restore.page();
            ASSERT_EQ(restore.mouse(), changed);
            NoticeWatcher notices;
            m_mouse->SetFaults({ .refusedCommand = restore.command });
            {
                NoticeWatcher question(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
                ASSERT_EQ(w.OnMessage(restore.button, DUI::NotifyActionDone, 0, 0), 1);
            }
            ASSERT_TRUE(RunTasks());
            ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); })) << "the refusal is told";
            const std::string text = platform::ToUtf8(notices.Texts().front().GetString());
            EXPECT_NE(text.find("did not take the restore"), std::string::npos) << text;
            const std::vector<int> defaults = restore.page();
            EXPECT_NE(defaults, changed) << "the page shows the defaults";
            EXPECT_EQ(restore.mouse(), changed) << "the mouse keeps what it held";
            EXPECT_EQ(databasetest::PendingChanges(m_database, static_cast<int>(restore.task)), 1);

            m_mouse->SetFaults({});
            restore.change(2);
            ASSERT_TRUE(RunTasks());
            const std::vector<int> later = restore.page();
            EXPECT_EQ(restore.mouse(), later);
            NewCommands();
            w.QueueTask(TaskCode::ReadAgain);
            ASSERT_TRUE(RunTasks());
            const std::vector<int> sent = NewCommands();
            EXPECT_EQ(std::count(sent.begin(), sent.end(), restore.command), 1) << ::testing::PrintToString(sent);
            EXPECT_EQ(restore.page(), later);
            EXPECT_EQ(restore.mouse(), later) << "the later change follows the restore";
            EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
        }
    }

    // The light reset asks about the lighting of the profile shown; another profile's light rows stay as they were,
    // and choosing that profile sends them.
    TEST_F(SettingPagesTest, TheLightResetLeavesTheOtherProfilesLightingAlone)
    {
        DeviceMainDlg& w = *m_frame;
        const auto lights = [&](int profile) {
            std::vector<LightRow*> rows;
            EXPECT_TRUE(m_database.ListLights(profile, rows).Found());
            std::vector<std::string> lines;
            for (const LightRow* row : rows) {
                lines.push_back(std::to_string(row->mode) + " " + std::to_string(row->status) + " "
                    + std::to_string(row->brightness) + " " + std::to_string(row->color_value1));
            }
            FreeRows(rows);
            return lines;
        };
        const auto choose = [&](int profile) {
            w.OnProfileAction(SelectProfile, profile);
            ASSERT_TRUE(RunTasks());
            ASSERT_EQ(w.m_profile, profile);
        };
        const std::vector<std::string> first = lights(1);
        ASSERT_FALSE(first.empty());
        choose(2);
        ChooseLightMode(3);
        w.m_brightness_slider->SetProgress(1);
        Act(201);
        ASSERT_TRUE(RunTasks());
        const std::vector<std::string> second = lights(2);
        ASSERT_NE(second, first);
        choose(1);
        ChooseLightMode(2);
        ASSERT_TRUE(RunTasks());
        ASSERT_NE(lights(1), first);

        {
            NoticeWatcher question(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
            ASSERT_EQ(w.OnMessage(198, DUI::NotifyActionDone, 0, 0), 1);
        }
        ASSERT_TRUE(RunTasks());
        LightModes::Model model;
        std::copy(w.m_light_enable.begin(), w.m_light_enable.end(), model.enabled.begin());
        model.deviceType = w.m_current_device_type;
        ASSERT_TRUE(LightModes::Seed(m_database, 9, model));
        EXPECT_EQ(lights(1), lights(9)) << "the profile shown has a new profile's rows again";
        EXPECT_EQ(lights(2), second) << "the other profile keeps its lighting";
        EXPECT_EQ(Held().brightness, Light(1).brightness) << "and the mouse the levels stored";

        choose(2);
        EXPECT_EQ(lights(2), second);
        EXPECT_EQ(Held().lightMode, 3);
        EXPECT_EQ(Held().brightness, 1);
        EXPECT_EQ(w.m_light_mode_combo->GetCurData(), 3);
    }

    // A restore ends with the store, the page and the mouse alike, on a mouse whose own defaults differ from the
    // model's: the group follows the restore as the profile holds it.
    TEST_F(SettingPagesTest, ARestoreEndsWithStorePageAndMouseAlikeWhateverTheMousesOwnDefaults)
    {
        DeviceMainDlg& w = *m_frame;
        hidsim::MouseSettings factory = Held();
        factory.lightMode = 3;
        factory.brightness = 1;
        factory.lightColors[0] = { 1, 2, 3 };
        factory.dpiCount = 2;
        factory.dpiIndex = 1;
        const auto code = static_cast<std::uint16_t>(DpiToCommandCode(Sensor(), 1000));
        factory.dpi[0] = { code, code, { 9, 9, 9 } };
        m_mouse->GetMouse().SetFactorySettings(factory);
        for (const PageRestore& restore : Restores(w, [this] { return Held(); })) {
            SCOPED_TRACE(restore.name);
            restore.change(1);
            ASSERT_TRUE(RunTasks());
            {
                NoticeWatcher question(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
                ASSERT_EQ(w.OnMessage(restore.button, DUI::NotifyActionDone, 0, 0), 1);
            }
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(restore.page(), restore.mouse());
            EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
        }
        const hidsim::MouseSettings held = Held();
        const LightRow active = Light(databasetest::ActiveLightMode(m_database, 1));
        EXPECT_EQ(held.lightMode, active.mode);
        EXPECT_EQ(held.brightness, active.brightness);
        EXPECT_EQ(held.speed, active.speed);
        if (active.config_func & LightModes::ColorChoiceBit) {
            const auto colour = static_cast<std::uint32_t>(active.color_value1);
            EXPECT_EQ(held.lightColors[0],
                (hidsim::Rgb { static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>(colour >> 8 & 0xFF),
                    static_cast<std::uint8_t>(colour >> 16 & 0xFF) }));
        }
        EXPECT_EQ(held.dpiCount, _wtoi(Stored(L"dpi_count")));
        EXPECT_EQ(held.dpiIndex, _wtoi(Stored(L"dpi_index")));
        for (int stage = 0; stage < held.dpiCount; ++stage) {
            CString key;
            key.Format(L"dpi_group%d_value", stage);
            EXPECT_EQ(held.dpi[static_cast<size_t>(stage)].x, DpiToCommandCode(Sensor(), _wtoi(Stored(key))))
                << "stage " << stage;
        }
    }

    // A light mode the store refuses is told with its reason and leaves the page, the store and the mouse on the mode
    // stored, nothing marked; showing the page again, as a read or a refill does, writes nothing to the store, also
    // for a profile found without an active row, which shows its first mode.
    TEST_F(SettingPagesTest, ALightModeTheStoreRefusesLeavesPageStoreAndMouseOnTheModeStored)
    {
        DeviceMainDlg& w = *m_frame;
        ChooseLightMode(3);
        ASSERT_TRUE(RunTasks());
        ASSERT_EQ(Held().lightMode, 3);
        NewCommands();
        NoticeWatcher notices;
        for (const StoreRefusal& refusal : StoreRefusals()) {
            SCOPED_TRACE(refusal.name);
            const std::vector<std::string> stored = StoredGroups(m_database);
            const size_t told = notices.Texts().size();
            {
                const std::function<void()> end = refusal.start(m_database);
                ChooseLightMode(2);
                end();
            }
            ASSERT_TRUE(PumpUntil([&] { return notices.Texts().size() > told; }));
            const std::string text = platform::ToUtf8(notices.Texts().back().GetString());
            EXPECT_NE(text.find(ToldReason(refusal)), std::string::npos) << text;
            EXPECT_EQ(w.m_light_mode_combo->GetCurData(), 3) << "the page on the mode stored";
            ASSERT_TRUE(RunTasks());
            w.RefreshLightPage();
            EXPECT_EQ(w.m_light_mode_combo->GetCurData(), 3);
            EXPECT_EQ(StoredGroups(m_database), stored) << "nothing stored, by the choice or by the page";
            EXPECT_EQ(Held().lightMode, 3);
            EXPECT_TRUE(NewCommands().empty()) << "nothing sent";
            EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
        }

        ASSERT_EQ(m_database.m_db.Execute("UPDATE t_light_data SET status = 0", nullptr, nullptr), 0);
        const std::vector<std::string> without = StoredGroups(m_database);
        w.RefreshLightPage();
        EXPECT_EQ(w.m_light_mode_combo->GetCurData(), 1) << "the first mode, not Off";
        EXPECT_EQ(StoredGroups(m_database), without) << "showing the page writes nothing";
    }

    // A mode chosen in the open drop-down while the light reset runs is kept: stored, shown and sent, nothing left
    // pending. The reset's read-back once stored the mouse's mode over the choice and sent that.
    TEST_F(SettingPagesTest, AModeChosenInTheOpenDropDownWhileTheLightResetRunsIsKept)
    {
        DeviceMainDlg& w = *m_frame;
        w.m_show_save_wait = 0;
        constexpr std::uint8_t kLightRestoreCommand = 0x0E;
        constexpr int kSteady = 3;
        ASSERT_NE(databasetest::ActiveLightMode(m_database, 1), kSteady);
        // The person opens the drop-down and chooses as the mouse takes the restore.
        std::atomic<bool> choose { false };
        std::atomic<bool> chosen { false };
        hidsim::Bus::Instance().SetWriteHook([&](const std::string&, const hidsim::Bytes& data) {
            if (data.size() < 2 || data[1] != kLightRestoreCommand)
                return;
            hidsim::Bus::Instance().SetWriteHook(nullptr);
            choose = true;
            while (!chosen)
                std::this_thread::yield();
        });
        {
            NoticeWatcher question(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
            ASSERT_EQ(w.OnMessage(198, DUI::NotifyActionDone, 0, 0), 1);
        }
        DUI::MComboBox* combo = w.m_light_mode_combo;
        bool opened = false;
        ASSERT_TRUE(PumpUntil([&] {
            if (choose && !chosen) {
                combo->OnMessage(DUI::MComboBox::OpenDropDownId, DUI::NotifyActionDone, 0, 0);
                opened = combo->GetDropDown() != nullptr;
                combo->OnMessage(combo->GetControlID(), DUI::NotifyActionDone,
                    static_cast<WPARAM>(combo->FindData(kSteady)), DUI::MComboBox::RowChosen);
                chosen = true;
            }
            return chosen.load();
        }));
        EXPECT_TRUE(opened);
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(databasetest::ActiveLightMode(m_database, 1), kSteady);
        EXPECT_EQ(combo->GetCurData(), kSteady);
        EXPECT_EQ(Held().lightMode, kSteady);
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
    }

    // A change the mouse refuses is told, once each time, and stays marked while page and store keep it, until the
    // mouse takes it at its next connection: a light mode whose command is refused, and a light restore that the
    // mouse refuses again at that connection.
    TEST_F(SettingPagesTest, AChangeTheMouseRefusesIsToldEachTimeAndSentOnceItIsTaken)
    {
        DeviceMainDlg& w = *m_frame;
        constexpr std::uint8_t kLightCommand = 0x05;
        constexpr std::uint8_t kLightRestoreCommand = 0x0E;
        NoticeWatcher notices;
        const auto toldAfter = [&](size_t count, const char* words) {
            ASSERT_TRUE(RunTasks());
            ASSERT_TRUE(PumpUntil([&] { return notices.Texts().size() >= count; }));
            ASSERT_TRUE(RunTasks());
            ASSERT_EQ(notices.Texts().size(), count) << "told once";
            const std::string text = platform::ToUtf8(notices.Texts().back().GetString());
            EXPECT_NE(text.find(words), std::string::npos) << text;
        };
        const int before = Held().lightMode;
        ASSERT_NE(before, 3);
        m_mouse->SetFaults({ .refusedCommand = kLightCommand });
        ChooseLightMode(3);
        toldAfter(1, "did not take the change of its lighting");
        EXPECT_EQ(w.m_light_mode_combo->GetCurData(), 3);
        EXPECT_EQ(databasetest::ActiveLightMode(m_database, 1), 3);
        EXPECT_EQ(Held().lightMode, before);
        EXPECT_GT(databasetest::PendingChanges(m_database, static_cast<int>(TaskCode::WriteLighting)), 0);
        m_mouse->SetFaults({});
        w.QueueTask(TaskCode::ReadAgain);
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(Held().lightMode, 3);
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
        EXPECT_EQ(notices.Texts().size(), 1u);

        m_mouse->SetFaults({ .refusedCommand = kLightRestoreCommand });
        {
            NoticeWatcher question(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
            ASSERT_EQ(w.OnMessage(198, DUI::NotifyActionDone, 0, 0), 1);
        }
        toldAfter(2, "did not take the restore");
        w.QueueTask(TaskCode::ReadAgain);
        toldAfter(3, "did not take the restore");
        EXPECT_EQ(databasetest::PendingChanges(m_database, static_cast<int>(TaskCode::RestoreLighting)), 1);
        m_mouse->SetFaults({});
        w.QueueTask(TaskCode::ReadAgain);
        ASSERT_TRUE(RunTasks());
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
        EXPECT_EQ(notices.Texts().size(), 3u);
        EXPECT_EQ(Held().lightMode, databasetest::ActiveLightMode(m_database, 1));
    }

    // A change the store refuses is told with the store's reason in the language shown, never an English one among
    // Chinese words: a disk full from the start, a database that may only be read, another program holding it. A send
    // that cannot read what the store holds is told with that reason too, each time, never as a change the mouse
    // refused.
    TEST_F(SettingPagesTest, AStoreFailureIsToldWithItsReasonInTheLanguageShown)
    {
        const CString path(platform::FromUtf8(m_database.m_path).c_str());
        ChooseLightMode(3);
        ASSERT_TRUE(RunTasks());
        NoticeWatcher notices;
        const auto toldNext = [&](size_t told) {
            EXPECT_TRUE(RunTasks());
            EXPECT_TRUE(PumpUntil([&] { return notices.Texts().size() > told; }));
            EXPECT_TRUE(RunTasks());
            const std::vector<CString> texts = notices.Texts();
            return std::vector<CString>(texts.begin() + static_cast<std::ptrdiff_t>(told), texts.end());
        };
        for (const int language : { 1033, 2052 }) {
            CurrentLcid = language;
            {
                const StoreRefusal held = StoreRefusals().back();
                SCOPED_TRACE(std::to_string(language) + " the DPI stages sent while " + held.name);
                const size_t told = notices.Texts().size();
                {
                    const std::function<void()> end = held.start(m_database);
                    Act(115);
                    ASSERT_TRUE(RunTasks());
                    Act(115);
                    ASSERT_TRUE(RunTasks());
                    end();
                }
                const CString unread = FillPlaces(Text(1037), Text(794), Text(held.reasonId));
                EXPECT_EQ(toldNext(told), (std::vector<CString> { unread, unread }))
                    << "each send is told, and only so";
                if (language == 2052) {
                    EXPECT_FALSE(HasLatinBeside(unread, L"DPI")) << "DPI is the pages' own word";
                }
            }
            for (const StoreRefusal& refusal : StoreRefusals()) {
                SCOPED_TRACE(std::to_string(language) + " " + refusal.name);
                const size_t told = notices.Texts().size();
                {
                    const std::function<void()> end = refusal.start(m_database);
                    ChooseLightMode(2);
                    end();
                }
                const std::vector<CString> texts = toldNext(told);
                EXPECT_EQ(texts, std::vector<CString> { FillPlaces(Text(472), path, Text(refusal.reasonId)) });
                if (language == 2052) {
                    EXPECT_FALSE(HasLatinBeside(texts, path));
                }
            }
        }
    }

    // Each restore asks its question in the box's body under the short name of what it restores, as every other
    // question of the program does; cancelled, it stores and sends nothing.
    TEST_F(SettingPagesTest, TheRestoreQuestionsStandInTheBodyUnderTheirName)
    {
        struct Case {
            const char* what;
            UINT button;
            int caption;
            int question;
        };
        const Case cases[] = {
            { "the DPI stages", 112, 253, 258 },
            { "the lighting", 198, 276, 275 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            NoticeWatcher box(CUIMessageBox::kWindowName, NoticeAnswer::Cancel);
            EXPECT_EQ(m_frame->OnMessage(c.button, DUI::NotifyActionDone, 0, 0), 0) << "cancelled";
            EXPECT_EQ(box.Captions(), std::vector<CString> { Text(c.caption) });
            EXPECT_EQ(box.Texts(), std::vector<CString> { Text(c.question) });
            ASSERT_TRUE(RunTasks());
            EXPECT_TRUE(NewCommands().empty());
        }
    }

    // The flag holds bits the page has no box for (0x01 and 0x20 on every default profile): a click on a box
    // changes that box's bit only, and the mouse gets the bits it takes.
    TEST_F(SettingPagesTest, AClickOnASensorBoxChangesItsOwnBitOnly)
    {
        DeviceMainDlg& w = *m_frame;
        Store(L"sensor_flag", L"49");
        w.RefreshDpiPage();
        struct Click {
            size_t box;
            const wchar_t* stored;
        };
        // Ticks and unticks of the three boxes in turn, from 0x01 | 0x10 | 0x20.
        const Click clicks[] = { { 0, L"53" }, { 1, L"61" }, { 2, L"45" }, { 0, L"41" }, { 1, L"33" }, { 2, L"49" } };
        for (const Click& click : clicks) {
            DUI::CCheckButton& box = *w.m_sensor_checks[click.box];
            SCOPED_TRACE(std::to_string(click.box) + (box.GetCheck() ? " unticked" : " ticked"));
            box.SetCheck(box.GetCheck() ? 0 : 1);
            Act(131 + static_cast<UINT>(click.box));
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(Stored(L"sensor_flag"), CString(click.stored));
            const int flag = _wtoi(click.stored);
            EXPECT_EQ(Held().angleSnapping, (flag & 0x08) ? 1 : 0);
            EXPECT_EQ(Held().motionSync, (flag & 0x04) ? 1 : 0);
        }
    }

    // A number typed into its box and confirmed with Enter is one change: the box tells its end once, and the number
    // is stored and sent to the mouse once, opening the box on the chosen stage sending nothing.
    TEST_F(SettingPagesTest, ANumberConfirmedWithEnterIsSentOnce)
    {
        RecordingMainDlg& w = *m_frame;
        struct Case {
            const char* what;
            int tab;
            UINT id;
            std::function<CPoint()> box;
            const wchar_t* typed;
            const wchar_t* key;
            int command;
        };
        w.m_dpi_control->SetSelectItem(0);
        const Case cases[] = {
            { "the response-time box", kDeviceTab, 136, [&] { return w.m_response_edit->GetRect().CenterPoint(); },
                L"7", L"button_respondtime", 0x07 },
            { "the chosen stage", kDpiTab, 113,
                [&] {
                    CRect card = w.m_dpi_control->GetCardRect(0);
                    card.OffsetRect(w.m_dpi_control->GetRect().TopLeft());
                    return CPoint(card.CenterPoint().x, card.top + kStageValueLine);
                },
                L"3300", L"dpi_group0_value", 0x03 },
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            w.m_tab_strip->SetSelectItem(test.tab);
            Paint();
            ASSERT_NE(Stored(test.key), test.typed);
            const HWND window = w.GetSafeHwnd();
            ASSERT_TRUE(RunTasks());
            NewCommands();
            w.notifications.clear();
            ClickAt(test.box());
            ASSERT_TRUE(PumpUntil([&] { return GetFocus() && GetFocus() != window; })) << "the box opens for typing";
            for (int i = 0; i < 5; ++i)
                Screen().PressKey(VK_BACK);
            for (const wchar_t* digit = test.typed; *digit; ++digit)
                Screen().PressKey(*digit);
            Screen().PressKey(VK_RETURN);
            ASSERT_TRUE(PumpUntil([&] { return GetFocus() == window; })) << "Enter ends the typing";
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(std::count(w.notifications.begin(), w.notifications.end(),
                          std::pair<UINT, UINT>(test.id, DUI::NotifyEditEnded)),
                1);
            EXPECT_EQ(Stored(test.key), test.typed);
            EXPECT_EQ(NewCommands(), std::vector<int> { test.command }) << "one change, one write";
        }
    }

    TEST_F(SettingPagesTest, RestoresBringTheMouseBackAndRefillRowsAndPages)
    {
        DeviceMainDlg& w = *m_frame;
        w.m_report_rate->SetSelectItemValue(8);
        Act(122);
        Store(L"dpi_group0_value", L"5000");
        w.m_brightness_slider->SetProgress(1);
        Act(201);
        ASSERT_TRUE(RunTasks());
        ASSERT_EQ(Held().reportRate, 8);
        NewCommands();

        Act(121);
        for (const UINT restore : { 112u, 198u }) {
            NoticeWatcher question(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
            ASSERT_EQ(w.OnMessage(restore, DUI::NotifyActionDone, 0, 0), 1) << restore;
        }
        ASSERT_TRUE(RunTasks());

        // The report rate is read back; the DPI and light restores are followed by their groups as stored.
        EXPECT_EQ(NewCommands(), (std::vector<int> { 0x0D, 0x12, 0x0C, 0x03, 0x04, 0x0E, 0x05 }));
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty()) << "the mouse took every restore";
        EXPECT_EQ(Held().reportRate, 1);
        EXPECT_EQ(Stored(L"report_rate"), L"1");
        EXPECT_EQ(w.m_report_rate->GetItemKeyValue(w.m_report_rate->GetSelectItem()), 1);
        EXPECT_NE(Stored(L"dpi_group0_value"), L"5000") << "the model's defaults";
        EXPECT_EQ(w.m_dpi_control->GetDPIValue(0), _wtoi(Stored(L"dpi_group0_value").GetString()));
        const int mode = w.m_light_mode;
        EXPECT_EQ(Held().lightMode, mode);
        EXPECT_EQ(Light(mode).brightness, Held().brightness);
        EXPECT_EQ(w.m_brightness_slider->GetProgress(), Held().brightness);
    }

    // The change stays on the page, so the person must hear that the database refused it.
    TEST_F(SettingPagesTest, ASettingTheDatabaseRefusesIsTold)
    {
        NoticeWatcher watcher;
        ASSERT_EQ(m_database.m_db.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON t_configdata "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                      nullptr, nullptr),
            0);
        m_frame->m_report_rate->SetSelectItemValue(8);
        Act(122);
        ASSERT_TRUE(PumpUntil([&] { return !watcher.Texts().empty(); }));
        const std::string told = platform::ToUtf8(watcher.Texts()[0].GetString());
        for (const char* word : { "db/VX1_data1.db", "could not be written", "refused" })
            EXPECT_NE(told.find(word), std::string::npos) << told;
        EXPECT_NE(Stored(L"report_rate"), L"8");
    }

    // Each control of the DPI page whose change the store refuses goes back to what the store holds, without a read
    // that the same refusal would fail: the page never shows what was not kept. A change stored before one refused
    // stays shown.
    TEST_F(SettingPagesTest, AChangeTheStoreRefusesLeavesTheDpiPageShowingWhatIsStored)
    {
        DeviceMainDlg& w = *m_frame;
        NoticeWatcher notices;
        const auto shown = [&w] {
            std::wstring text = L"response " + std::wstring(w.m_response_edit->GetTitle().GetString());
            const int rate = w.m_report_rate->GetSelectItem();
            text += L" rate " + std::to_wstring(rate < 0 ? -1 : w.m_report_rate->GetItemKeyValue(rate));
            text += L" count " + std::to_wstring(w.m_dpi_count_combo->GetCurData()) + L" stages";
            for (int stage = 0; stage < w.m_dpi_control->GetItemCount(); ++stage)
                text += L" " + std::to_wstring(w.m_dpi_control->GetDPIValue(stage));
            text += L" chosen " + std::to_wstring(w.m_dpi_control->GetSelectItem());
            text += L" slider " + std::to_wstring(w.m_dpi_slider->GetProgress()) + L" boxes";
            for (DUI::CCheckButton* box : w.m_sensor_checks)
                text += std::to_wstring(box->GetCheck());
            text += L" lift-off " + std::to_wstring(w.m_liftoff_radios[1]->GetCheck());
            text += L" sleep " + std::to_wstring(w.m_sleep_combo->GetCurData());
            text += L" wake " + std::to_wstring(w.m_wakeup_check->GetCheck());
            text += L" light " + std::to_wstring(w.m_close_light_check->GetCheck());
            return platform::ToUtf8(text);
        };
        const auto other = [&w] { return w.m_dpi_control->GetSelectItem() == 0 ? 1 : 0; };
        struct Case {
            const char* name;
            // What the person changes on the page, then the control's report of it.
            std::function<void()> change;
            UINT id;
            UINT code;
        };
        const Case cases[] = {
            { "another stage chosen", [&] { w.m_dpi_control->SetSelectItem(other()); }, 113, DUI::NotifyActionDone },
            { "the slider dragged", [&] { w.m_dpi_slider->SetProgress(w.m_dpi_slider->GetProgress() / 2 + 3); }, 114,
                DUI::NotifyPositionChanging },
            { "the slider let go", [&] { w.m_dpi_slider->SetProgress(w.m_dpi_slider->GetProgress() / 2 + 5); }, 114,
                DUI::NotifyActionDone },
            { "the stage count",
                [&] { w.m_dpi_count_combo->SelectData(w.m_dpi_count_combo->GetCurData() == 2 ? 3 : 2); }, 117,
                DUI::NotifyActionDone },
            { "the report rate", [&] { w.m_report_rate->SetSelectItemValue(Stored(L"report_rate") == L"8" ? 1 : 8); },
                122, DUI::NotifyActionDone },
            { "a response time step",
                [&] { w.m_response_edit->SetTitle(Stored(L"button_respondtime") == L"9" ? L"10" : L"9"); }, 136,
                DUI::NotifyActionDone },
            { "the lift-off height",
                [&] {
                    const int high = w.m_liftoff_radios[1]->GetCheck();
                    w.m_liftoff_radios[0]->SetCheck(high);
                    w.m_liftoff_radios[1]->SetCheck(!high);
                },
                127, DUI::NotifyActionDone },
            { "a sensor box", [&] { w.m_sensor_checks[0]->SetCheck(!w.m_sensor_checks[0]->GetCheck()); }, 131,
                DUI::NotifyActionDone },
            { "the sleep time", [&] { w.m_sleep_combo->SelectData(Stored(L"sleep_light") == L"60" ? 120 : 60); }, 142,
                DUI::NotifyActionDone },
            { "wake on move", [&] { w.m_wakeup_check->SetCheck(!w.m_wakeup_check->GetCheck()); }, 140,
                DUI::NotifyActionDone },
            { "the light off on move", [&] { w.m_close_light_check->SetCheck(!w.m_close_light_check->GetCheck()); },
                141, DUI::NotifyActionDone },
        };
        w.m_tab_strip->SetSelectItem(kDpiTab);
        const auto refusedOnce = [&](const Case& c, size_t number) {
            SCOPED_TRACE(c.name);
            const std::string before = shown();
            const RefusedChange refused(m_database.m_db, "UPDATE", "t_configdata", number);
            ASSERT_TRUE(refused.Refusing());
            c.change();
            ASSERT_NE(shown(), before) << "the case changes what the page shows";
            Act(c.id, c.code);
            EXPECT_EQ(shown(), before);
            ASSERT_TRUE(RunTasks());
            EXPECT_TRUE(NewCommands().empty()) << "nothing sent of what was not stored";
        };
        for (const Case& c : cases)
            refusedOnce(c, &c - cases);

        // The rate stored, then a sleep time refused: the page keeps the rate it stored, not the one it read.
        cases[4].change();
        Act(cases[4].id);
        ASSERT_TRUE(RunTasks());
        NewCommands();
        const int rate = _wtoi(Stored(L"report_rate").GetString());
        ASSERT_EQ(w.m_report_rate->GetItemKeyValue(w.m_report_rate->GetSelectItem()), rate);
        refusedOnce(cases[8], 8);
        EXPECT_EQ(w.m_report_rate->GetItemKeyValue(w.m_report_rate->GetSelectItem()), rate);
    }

    // Another program holding the settings file makes the store wait, never the window: while the click waits the
    // window answers within 100 ms, the two rates it stores go in together or not at all, the person hears that the
    // file stayed busy, and the mouse is sent nothing the store does not hold.
    TEST_F(SettingPagesTest, AClickWhileAnotherProgramHoldsTheStoreLeavesTheWindowAnswering)
    {
        constexpr auto kAnswerWithin = std::chrono::milliseconds(100);
        constexpr int kBusyWaitMs = 800;
        NoticeWatcher watcher;
        const CString rate = Stored(L"report_rate");
        ASSERT_NE(rate, L"8");
        SQLiteDB other;
        ASSERT_TRUE(other.Open(m_database.m_path.c_str(), {}, ProfileDatabase::OpenExistingFlags));
        ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE", nullptr, nullptr), 0);
        m_database.m_db.SetBusyTimeout(kBusyWaitMs);

        const auto start = std::chrono::steady_clock::now();
        AnswerProbe probe(m_frame->GetSafeHwnd());
        m_frame->m_report_rate->SetSelectItemValue(8);
        Act(122);
        const auto waited = std::chrono::steady_clock::now() - start;
        probe.Stop();

        EXPECT_GE(waited, std::chrono::milliseconds(kBusyWaitMs)) << "the store waited for the other program";
        EXPECT_TRUE(probe.AnsweredThroughout(waited, kAnswerWithin));
        ASSERT_TRUE(PumpUntil([&] { return !watcher.Texts().empty(); }));
        const std::string told = platform::ToUtf8(watcher.Texts()[0].GetString());
        for (const char* word : { "db/VX1_data1.db", "could not be written", "being used by another process" })
            EXPECT_NE(told.find(word), std::string::npos) << told;
        other.Execute("ROLLBACK", nullptr, nullptr);
        m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(Stored(L"report_rate"), rate);
        EXPECT_EQ(Stored(L"report_rate_wireless"), rate) << "both rates or neither";
        EXPECT_TRUE(NewCommands().empty()) << "nothing sent for a change that was not stored";
        EXPECT_EQ(m_frame->m_report_rate->GetItemKeyValue(m_frame->m_report_rate->GetSelectItem()), _wtoi(rate))
            << "the rate shown is the one stored";

        m_frame->m_report_rate->SetSelectItemValue(8);
        Act(122);
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(Stored(L"report_rate"), L"8");
        EXPECT_EQ(Stored(L"report_rate_wireless"), L"8");
        EXPECT_EQ(Held().reportRate, 8);
    }

    // A click whose store waits for another program's lock when the session ends is not lost untold: the end (the
    // signal's action ends the lock waits and asks the window to exit) waits for the store, which gives up at once,
    // and what was not kept is said, naming the change, before the program ends.
    TEST_F(SettingPagesTest, AChangeCutShortByTheSessionsEndIsSaidBeforeTheProgramEnds)
    {
        DeviceMainDlg& w = *m_frame;
        NoticeWatcher notices;
        const CString rate = Stored(L"report_rate");
        ASSERT_NE(rate, L"8");
        SQLiteDB other;
        ASSERT_TRUE(other.Open(m_database.m_path.c_str(), {}, ProfileDatabase::OpenExistingFlags));
        ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE", nullptr, nullptr), 0);
        // The session's end, as its signal's action asks for it, is taken while the store waits; the exit ends the
        // lock waits itself.
        PostMessageW(w.GetSafeHwnd(), DeviceMainDlg::WM_APPEXIT, 0, DeviceMainDlg::kAppExitCode);
        ::testing::internal::CaptureStderr();
        w.m_report_rate->SetSelectItemValue(8);
        Act(122);
        const bool endedBeforeTheClick = !m_frame->exitCodes.empty();
        ASSERT_TRUE(PumpUntil([&] { return !m_frame->exitCodes.empty(); }));
        const std::string said = ::testing::internal::GetCapturedStderr();
        other.Execute("ROLLBACK", nullptr, nullptr);
        EXPECT_FALSE(endedBeforeTheClick) << "the program ends after the store gave up";
        EXPECT_NE(said.find("The change of its report rate was not kept"), std::string::npos) << said;
        EXPECT_EQ(m_frame->exitCodes, std::vector<UINT> { 0 });
        EXPECT_EQ(Stored(L"report_rate"), rate);
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
    }

    // A store of any table the database refuses is told, wherever the handler stored it: a light, the profile
    // made current, a macro's name, its play count and its events.
    TEST_F(SettingPagesTest, EveryStoreTheDatabaseRefusesIsTold)
    {
        DeviceMainDlg& w = *m_frame;
        Act(MacroPageId::NewMacroButton);
        ASSERT_GT(w.m_macro_list->GetItemCount(), 0);
        struct Case {
            const char* name;
            const char* refused;
            const char* table;
            std::function<void()> act;
        };
        constexpr UINT kInsertLeftClickItem = 105;
        const Case cases[] = {
            { "a light's brightness", "UPDATE", "t_light_data",
                [&] {
                    w.m_brightness_slider->SetProgress(1);
                    Act(201);
                } },
            { "the profile made current", "UPDATE", "t_profile_data",
                [&] { PostMessageW(w.GetSafeHwnd(), DeviceMainDlg::WM_PROFILEACTION, SelectProfile, 2); } },
            { "a macro's name", "UPDATE", "t_macro_data",
                [&] {
                    w.m_macro_list->ModifyItemString(0, L"renamed");
                    Act(MacroPageId::MacroListId, DUI::MacroList::NotifyRenamed);
                } },
            { "a macro's play count", "UPDATE", "t_macro_data",
                [&] {
                    MacroPageControl<DUI::MEdit>(w.m_macro_page, MacroPageId::PlayCountEdit)->SetTitle(L"5");
                    Act(MacroPageId::PlayCountEdit, DUI::NotifyEditEnded);
                } },
            { "a macro's events", "INSERT", "t_macrorecord",
                [&] { PostMessageW(w.GetSafeHwnd(), DeviceMainDlg::WM_RECORDINSERTMENU, 0, kInsertLeftClickItem); } },
        };
        NoticeWatcher watcher;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const RefusedChange refused(m_database.m_db, c.refused, c.table, &c - cases);
            ASSERT_TRUE(refused.Refusing());
            const size_t told = watcher.Texts().size();
            c.act();
            ASSERT_TRUE(PumpUntil([&] { return watcher.Texts().size() > told; }));
            const std::string text = platform::ToUtf8(watcher.Texts().back().GetString());
            for (const std::string& word : { std::string("could not be written"), refused.Reason() })
                EXPECT_NE(text.find(word), std::string::npos) << text;
            ASSERT_TRUE(RunTasks());
        }
    }

    TEST_F(SettingPagesTest, TheFactoryResetBringsMouseProfilesAndPagesBack)
    {
        DeviceMainDlg& w = *m_frame;
        w.m_report_rate->SetSelectItemValue(8);
        Act(122);
        m_frame->m_dpi_count_combo->SelectData(2);
        Act(117);
        ASSERT_TRUE(RunTasks());
        ASSERT_EQ(Held().reportRate, 8);
        NewCommands();

        w.QueueTask(TaskCode::FactoryReset);
        ASSERT_TRUE(RunTasks());

        const std::vector<int> sent = NewCommands();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), 0x0F);
        EXPECT_EQ(Held(), hidsim::MouseSettings::Factory());
        EXPECT_EQ(w.m_profile, 1);
        EXPECT_EQ(Stored(L"dpi_count"), L"5") << "the mouse's own count, read back";
        EXPECT_EQ(w.m_dpi_control->GetItemCount(), 5);
        EXPECT_EQ(w.m_report_rate->GetItemKeyValue(w.m_report_rate->GetSelectItem()), 1);
    }

    // The reset of every setting makes the database afresh from its seeds and resets the mouse: the mouse is read
    // again whole, so that the rows and the pages hold what it holds and offer the report rates it has.
    TEST_F(MainFrameTest, AResetOfEverySettingReadsTheMouseAgain)
    {
        auto mouse = PlugWired({ .rateCapability = 0x40 });
        ASSERT_TRUE(OpenFrameAndRead());
        ASSERT_TRUE(RunTasks());
        DeviceMainDlg& w = *m_frame;
        const auto stored = [this](const wchar_t* key) {
            CString value;
            EXPECT_FALSE(m_database.GetConfig(1, key, value).Failed());
            return value;
        };
        // What the seeds and the mouse hold differently.
        const CString mouseSensorFlag = stored(L"sensor_flag");
        ASSERT_NE(mouseSensorFlag, L"53");
        ASSERT_EQ(w.m_report_rate->GetItemCount(), 7);
        {
            NoticeWatcher question(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
            ASSERT_EQ(w.OnMessage(247, DUI::NotifyActionDone, 0, 0), 1);
        }
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(stored(L"sensor_flag"), mouseSensorFlag);
        EXPECT_EQ(w.m_report_rate->GetItemCount(), 7) << "the mouse's 2000, 4000 and 8000 Hz stay offered";
        EXPECT_EQ(w.m_report_rate_level, 7);
        CString sent;
        sent.Format(L"%d", mouse->GetMouse().Settings().reportRate);
        EXPECT_EQ(stored(L"report_rate"), sent);
        EXPECT_EQ(databasetest::ActiveLightMode(m_database, 1), mouse->GetMouse().Settings().lightMode);
    }

    // A disk that fills up while every setting is reset: the person hears the database's own reason, not the words
    // of the undo that follows it, and the mouse, whose settings could not be made afresh, is not reset.
    TEST_F(MainFrameTest, AResetAFullDiskStopsIsToldWithTheDatabasesReason)
    {
        auto mouse = PlugWired();
        ASSERT_TRUE(OpenFrameAndRead());
        ASSERT_TRUE(RunTasks());
        size_t seen = SentCommands(*mouse).size();
        NoticeWatcher notices;
        {
            databasetest::FullDisk full(m_database.m_path);
            NoticeWatcher question(CUIMessageBox::kWindowName, NoticeAnswer::Ok);
            m_frame->OnMessage(247, DUI::NotifyActionDone, 0, 0);
        }
        ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
        const std::string told = platform::ToUtf8(notices.Texts()[0].GetString());
        for (const char* word :
            { "db/VX1_data1.db", "could not be written", "(There is not enough space on the disk)" })
            EXPECT_NE(told.find(word), std::string::npos) << told;
        ASSERT_TRUE(RunTasks());
        const std::vector<int> sent = CommandsAfter(*mouse, seen);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x0F), 0) << "no reset sent";
    }

    // A profile database that cannot be used is told by that name, never as the settings file (the program's
    // options). The DPI page then shows the stages of the database made in its place, or, with no database to read
    // them from, none and no count: never stages the mouse does not hold.
    TEST_F(MainFrameTest, AnUnusableProfileDatabaseIsToldByItsNameAndTheDpiPageShowsNoStageItCannotRead)
    {
        const auto noDatabase = [](const std::string& file) { std::ofstream(file) << "These are not the settings."; };
        const auto folderInItsPlace = [](const std::string& file) { std::filesystem::create_directories(file); };
        struct Case {
            const char* name;
            int language;
            std::function<void(const std::string& file)> spoil;
            bool readable;
            std::vector<std::string> words;
        };
        const Case cases[] = {
            { "a file that is no database", 1033, noDatabase, true,
                { "profile database", "db/VX1_data1.db", "it is damaged", "kept as VX1_data1.db.corrupt-" } },
            { "a folder where the file should be", 1033, folderInItsPlace, false,
                { "profile database", "db/VX1_data1.db", "could not be written" } },
            { "a file that is no database, in Chinese", 2052, noDatabase, true,
                { "配置数据库", "db/VX1_data1.db", "VX1_data1.db.corrupt-" } },
        };
        const std::string folder = platform::ToUtf8(GetDataFolder().GetString()) + "db";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            CurrentLcid = c.language;
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            c.spoil(folder + "/VX1_data1.db");
            PlugWired();
            NoticeWatcher notices;
            ASSERT_TRUE(OpenFrameAndRead());
            ASSERT_TRUE(RunTasks());
            ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
            const std::string told = platform::ToUtf8(notices.Texts()[0].GetString());
            for (const std::string& word : c.words)
                EXPECT_NE(told.find(word), std::string::npos) << told;
            EXPECT_EQ(told.find("settings file"), std::string::npos) << told;

            DeviceMainDlg& w = *m_frame;
            const int shown = w.m_dpi_control->GetItemCount();
            for (int stage = 0; stage < shown; ++stage) {
                EXPECT_NE(w.m_dpi_control->GetDPIValue(stage), 0) << stage;
                CString key;
                key.Format(L"dpi_group%d_value", stage);
                CString stored;
                ASSERT_TRUE(m_database.GetConfig(1, key, stored).Found())
                    << "a stage shown that is not stored: " << stage;
                EXPECT_EQ(w.m_dpi_control->GetDPIValue(stage), _wtoi(stored.GetString())) << stage;
            }
            if (c.readable) {
                EXPECT_GT(shown, 0);
                EXPECT_EQ(w.m_dpi_count_combo->GetCurData(), shown);
            } else {
                EXPECT_EQ(shown, 0);
                EXPECT_EQ(w.m_dpi_count_combo->GetCurSel(), -1) << "no count either";
            }

            m_frame->DestroyWindow();
            m_frame.reset();
            m_hid.ClearCurrentHandle();
            m_hid.CloseAll();
            hidsim::Bus::Instance().Reset();
        }
        CurrentLcid = 1033;
    }

    // With a profile database that cannot be read at all, the DPI page shows no value it does not hold (no stage, no
    // thumb, no radio, tick or choice) and its controls take no input, so that nothing built from the empty controls
    // is stored or sent; the profile button shows the word for a profile alone.
    TEST_F(MainFrameTest, WithoutADatabaseToReadTheDpiPageShowsNoValueAndTakesNoInput)
    {
        const std::string folder = platform::ToUtf8(GetDataFolder().GetString()) + "db";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "/VX1_data1.db");
        const std::shared_ptr<hidsim::WiredMouse> mouse = PlugWired();
        NoticeWatcher notices;
        ASSERT_TRUE(OpenFrameAndRead());
        ASSERT_TRUE(RunTasks());
        RecordingMainDlg& w = *m_frame;
        w.m_tab_strip->SetSelectItem(kDpiTab);
        Paint();

        EXPECT_EQ(w.m_dpi_control->GetItemCount(), 0);
        EXPECT_FALSE(w.m_dpi_slider->IsValueKnown()) << "no thumb for a stage the page does not show";
        EXPECT_EQ(w.m_report_rate->GetSelectItem(), -1);
        EXPECT_EQ(w.m_sleep_combo->GetCurSel(), -1);
        EXPECT_EQ(w.m_response_edit->GetTitle(), CString());
        for (DUI::CRadioButton* radio : w.m_liftoff_radios)
            EXPECT_EQ(radio->GetCheck(), 0) << "no lift-off distance is chosen";
        const std::pair<const char*, DUI::MControl*> controls[] = {
            { "slider", w.m_dpi_slider },
            { "stage count", w.m_dpi_count_combo },
            { "report rate", w.m_report_rate },
            { "first sensor option", w.m_sensor_checks[0] },
            { "third sensor option", w.m_sensor_checks[2] },
            { "1.0mm", w.m_liftoff_radios[0] },
            { "2.0mm", w.m_liftoff_radios[1] },
            { "sleep time", w.m_sleep_combo },
            { "wake on movement", w.m_wakeup_check },
            { "light off on movement", w.m_close_light_check },
            { "response time", w.m_response_edit },
        };
        for (const auto& [name, control] : controls)
            EXPECT_EQ(control->IsEnabled(), 0) << name;
        EXPECT_EQ(w.m_profile_button->GetTitle(), Text(61)) << "the profile button names no profile";

        size_t sent = SentCommands(*mouse).size();
        w.notifications.clear();
        for (const auto& [name, control] : controls) {
            // On the device settings page, which does not show.
            if (control == w.m_response_edit)
                continue;
            const CPoint centre = control->GetRect().CenterPoint();
            Screen().MoveMouse(centre);
            Screen().Click(platform::MouseButton::Left, centre);
        }
        ASSERT_TRUE(RunTasks());
        EXPECT_TRUE(CommandsAfter(*mouse, sent).empty()) << "nothing reached the mouse";
        for (const auto& [id, code] : w.notifications)
            EXPECT_NE(code, DUI::NotifyActionDone) << "control " << id << " took a click";
        EXPECT_EQ(w.m_dpi_slider->IsValueKnown(), false);
        for (DUI::CRadioButton* radio : w.m_liftoff_radios)
            EXPECT_EQ(radio->GetCheck(), 0);
        EXPECT_EQ(w.m_sensor_checks[0]->GetCheck(), 0);
    }

    TEST_F(SettingPagesTest, EachLightModeShowsItsGroupsAndIsSent)
    {
        struct Case {
            int mode;
            bool brightness;
            bool speed;
            bool slots;
            bool colorChoice;
        };
        // The wired model's modes 2 and 3 offer colours.
        const Case cases[] = { { 1, true, true, false, false }, { 2, true, true, true, true },
            { 3, true, false, false, true }, { 0, false, false, false, false } };
        DeviceMainDlg& w = *m_frame;
        // The lowest edge of those shown; INT_MIN when none is.
        const auto lowest = [](std::initializer_list<DUI::MControl*> controls) {
            int bottom = INT_MIN;
            for (DUI::MControl* control : controls) {
                if (control->IsVisible())
                    bottom = std::max(bottom, control->GetRect().bottom);
            }
            return bottom;
        };
        // A panel ends a padding under what it holds, and the next stands a gap under it.
        const int padding = w.Scaled(15) + 1;
        const int gap = w.Scaled(10) + 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.mode);
            ChooseLightMode(c.mode);
            EXPECT_EQ(w.m_brightness_slider->IsVisible() != 0, c.brightness);
            EXPECT_EQ(w.m_speed_slider->IsVisible() != 0, c.speed);
            EXPECT_EQ(w.m_slot_colors[0]->IsVisible() != 0, c.slots);
            EXPECT_EQ(w.m_light_palette->IsVisible() != 0, c.colorChoice);
            EXPECT_EQ(w.m_rgb_edits[0]->IsVisible() != 0, c.colorChoice);

            const CRect effect = w.m_light_effect_panel->GetRect();
            const CRect colors = w.m_light_color_panel->GetRect();
            int panelsBottom = w.m_light_mode_panel->GetRect().bottom;
            if (c.brightness) {
                const int content = lowest({ w.m_brightness_slider, w.m_speed_slider, w.m_slot_colors[0] });
                EXPECT_GT(effect.bottom, content);
                EXPECT_LE(effect.bottom - content, padding) << "no empty band under the effect's last row";
                EXPECT_LE(effect.top - panelsBottom, gap);
                panelsBottom = effect.bottom;
            }
            if (c.colorChoice) {
                EXPECT_GT(colors.top, panelsBottom) << "the colour panel stands under the effect panel";
                EXPECT_LE(colors.top - panelsBottom, gap);
                EXPECT_GT(colors.bottom, lowest({ w.m_light_palette, w.m_rgb_edits[2] }));
                panelsBottom = colors.bottom;
            }
            const CRect page = w.m_light_panel->GetRect();
            EXPECT_GT(page.bottom, panelsBottom);
            EXPECT_LE(page.bottom - panelsBottom, gap) << "the page's background ends under its last panel";
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(Held().lightMode, c.mode);
            EXPECT_EQ(databasetest::ActiveLightMode(m_database, 1), c.mode);
        }
    }

    TEST_F(SettingPagesTest, APresetGoesIntoTheCheckedSlotAndTheEditsFollow)
    {
        DeviceMainDlg& w = *m_frame;
        ChooseLightMode(2);
        const int first = Light(2).color_value1;
        w.m_slot_colors[2]->SetCheck(1);
        const COLORREF preset = w.m_preset_colors[3]->GetColor();
        Act(w.m_preset_colors[3]->GetControlID());
        ASSERT_TRUE(RunTasks());

        EXPECT_EQ(static_cast<COLORREF>(Light(2).color_value3), preset);
        EXPECT_EQ(Light(2).color_value1, first);
        for (size_t i = 0; i < w.m_rgb_edits.size(); ++i) {
            CString channel;
            channel.Format(L"%d", static_cast<int>((preset >> (8 * i)) & 0xFF));
            EXPECT_EQ(w.m_rgb_edits[i]->GetTitle(), channel) << i;
        }
        const hidsim::Rgb held = Held().lightColors[2];
        EXPECT_EQ(static_cast<COLORREF>(held[0] | held[1] << 8 | held[2] << 16), preset);
    }

    // A channel typed past 255 stops there, which is told as the edit closes.
    // The colour field spans its whole box at every window size: a press at its top picks a dark colour, one at its
    // bottom a pale one, and the bar beside it reaches down as far.
    TEST_F(SettingPagesTest, TheColourFieldSpansItsWholeBoxAtEveryWindowSize)
    {
        DeviceMainDlg& w = *m_frame;
        const auto pickAt = [&](CPoint point) {
            const COLORREF before = w.m_light_palette->GetSelectColor();
            ClickAt(point);
            EXPECT_TRUE(PumpUntil([&] { return w.m_light_palette->GetSelectColor() != before; }));
            const COLORREF picked = w.m_light_palette->GetSelectColor();
            return std::array<int, 3> { GetRValue(picked), GetGValue(picked), GetBValue(picked) };
        };
        for (const int show : { SW_RESTORE, SW_MAXIMIZE }) {
            SCOPED_TRACE(show == SW_MAXIMIZE ? "maximised" : "design size");
            ShowWindow(w.GetSafeHwnd(), show);
            w.m_tab_strip->SetSelectItem(kLightTab);
            ChooseLightMode(2);
            Paint();
            ASSERT_TRUE(w.m_light_palette->IsVisible());
            const CRect box = w.m_light_palette->GetRect();
            const std::array<int, 3> top = pickAt(CPoint(box.left + 5, box.top + 1));
            EXPECT_LE(*std::max_element(top.begin(), top.end()), 80) << "dark at the top";
            const std::array<int, 3> bottom = pickAt(CPoint(box.left + 5, box.bottom - 2));
            EXPECT_GE(*std::min_element(bottom.begin(), bottom.end()), 200) << "pale at the bottom";
            EXPECT_EQ(w.m_light_palette->GetPalletHeight(), box.Height()) << "the bar reaches as far down";
        }
        ShowWindow(w.GetSafeHwnd(), SW_RESTORE);
    }

    TEST_F(SettingPagesTest, TypingAColourAppliesEachKeystroke)
    {
        DeviceMainDlg& w = *m_frame;
        ChooseLightMode(3);
        ASSERT_TRUE(RunTasks());
        NewCommands();
        DUI::MEdit& red = *w.m_rgb_edits[0];
        NoticeWatcher notices;
        Act(228, DUI::NotifyEditShown);
        for (const wchar_t* typed : { L"3", L"30", L"300" }) {
            red.SetTitle(typed);
            Act(228, DUI::NotifyEditTextChanged);
            EXPECT_EQ(Light(3).color_value1 & 0xFF, std::min(_wtoi(typed), 255)) << "stored as typed";
        }
        EXPECT_EQ(red.GetTitle(), L"255") << "a channel stops at 255";
        ASSERT_TRUE(RunTasks());
        EXPECT_TRUE(notices.Texts().empty()) << "nothing is told while the edit is typed in";
        Act(228, DUI::NotifyEditEnded);
        ASSERT_TRUE(RunTasks());
        ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); }));
        EXPECT_EQ(notices.Texts(), std::vector<CString> { L"R is 0 to 255: 300 was stored as 255." });

        // A send still waiting when the next colour was stored gave its place to the next one.
        const std::vector<int> sent = NewCommands();
        EXPECT_TRUE(!sent.empty() && sent.size() <= 3 && sent == std::vector<int>(sent.size(), 0x05));
        EXPECT_EQ(Light(3).color_value1 & 0xFF, 255);
        EXPECT_EQ(Held().lightColors[0][0], 255);
    }

    TEST_F(SettingPagesTest, TypedColourDigitsApplyAtOnceAndShowOneSaveNoticeWhenTheEditCloses)
    {
        DeviceMainDlg& w = *m_frame;
        m_frame->m_tab_strip->SetSelectItem(kLightTab);
        ChooseLightMode(3);
        ASSERT_TRUE(RunTasks());
        Paint();
        NewCommands();
        w.m_show_save_wait = 1;
        int notices = 0;
        WhenShown notice(SaveWaitDlg::kWindowName, [&](HWND) {
            ++notices;
            Screen().AdvanceClock(SaveWaitDlg::kOpenMs);
        });
        DUI::MEdit& green = *w.m_rgb_edits[1];
        ClickAt(green.GetRect().CenterPoint());
        ASSERT_TRUE(PumpUntil([&] { return green.IsEditFocused() != 0; }));
        const int shownDigits = green.GetEditText().GetLength();
        for (int i = 0; i < shownDigits; ++i)
            Screen().PressKey(VK_BACK);
        for (UINT digit : { '1', '2', '8' })
            Screen().PressKey(digit);
        ASSERT_TRUE(PumpUntil([&] { return green.GetEditText() == L"128"; }));
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(notices, 0) << "no notice while the user types";
        // Each keystroke but the one that emptied the box stored a colour; a send still waiting gave its place to the
        // next one.
        const std::vector<int> sent = NewCommands();
        EXPECT_TRUE(!sent.empty() && sent.size() <= static_cast<size_t>(shownDigits) + 2
            && sent == std::vector<int>(sent.size(), 0x05))
            << sent.size() << " sends";
        EXPECT_EQ((Light(3).color_value1 >> 8) & 0xFF, 128);
        EXPECT_EQ(Held().lightColors[0][1], 128);

        // A click beside the edit closes it.
        ClickAt(w.m_light_preview->GetRect().CenterPoint());
        ASSERT_TRUE(PumpUntil([&] { return notices == 1; }));
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(notices, 1);
        EXPECT_TRUE(NewCommands().empty()) << "the colour went out as it was typed";
    }

    TEST_F(SettingPagesTest, AStageColourIsChosenInTheColourDialogStoredAndSent)
    {
        struct Case {
            const char* name;
            // Pressed in the dialog, in order.
            std::vector<UINT> buttons;
            COLORREF chosen;
            // Another program holds the database longer than the store waits.
            bool held = false;
        };
        constexpr UINT kGreenSwatch = 2;
        const COLORREF green = MousePaletteDlg::kSwatchColors[kGreenSwatch];
        // The stage's own colour taken again changes nothing; a colour the store refused leaves the stage's band as
        // stored.
        const Case cases[] = {
            { "closed", { MousePaletteDlg::kFirstSwatchId + kGreenSwatch, MousePaletteDlg::kCloseId }, 0 },
            { "the stage's own colour taken", { MousePaletteDlg::kOkId }, 0 },
            { "a swatch the store refuses", { MousePaletteDlg::kFirstSwatchId + kGreenSwatch, MousePaletteDlg::kOkId },
                0, true },
            { "a swatch taken", { MousePaletteDlg::kFirstSwatchId + kGreenSwatch, MousePaletteDlg::kOkId }, green },
        };
        NoticeWatcher notices;
        constexpr int kStage = 1;
        constexpr int kBusyWaitMs = 300;
        m_frame->m_tab_strip->SetSelectItem(kDpiTab);
        Paint();
        DUI::DPIControl& stages = *m_frame->m_dpi_control;
        CRect card = stages.GetCardRect(kStage);
        card.OffsetRect(stages.GetRect().TopLeft());
        const CPoint band(card.CenterPoint().x, card.top + DUI::DPIControl::BandHeight / 2);
        const int before = stages.GetDPIColorValue(kStage);
        const CString storedBefore = Stored(L"dpi_group1_rgb");
        ASSERT_NE(static_cast<COLORREF>(before), green);
        // Another stage is chosen: the slider stays with it, since a drag changes the chosen stage.
        constexpr int kChosen = 0;
        stages.SetSelectItem(kChosen);
        const int chosenAt = DpiToSensorCode(Sensor(), stages.GetDPIValue(kChosen));
        m_frame->m_dpi_slider->SetProgress(chosenAt);
        ASSERT_NE(DpiToSensorCode(Sensor(), stages.GetDPIValue(kStage)), chosenAt);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            int opened = 0;
            WhenShown dialog(MousePaletteDlg::kWindowName, [&](HWND window) {
                ++opened;
                auto* palette = dynamic_cast<MousePaletteDlg*>(
                    reinterpret_cast<DUI::MWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
                ASSERT_NE(palette, nullptr);
                EXPECT_EQ(GetWindow(window, GW_OWNER), m_frame->GetSafeHwnd());
                EXPECT_EQ(palette->GetColor(), static_cast<COLORREF>(before)) << "opened with the stage's colour";
                for (UINT id : c.buttons) {
                    POINT point = palette->GetControl(id)->GetRect().CenterPoint();
                    ClientToScreen(window, &point);
                    Screen().MoveMouse(point);
                    Screen().Click(platform::MouseButton::Left, point);
                }
            });
            {
                std::optional<HeldDatabase> held;
                if (c.held) {
                    held.emplace(m_database.m_path);
                    ASSERT_TRUE(held->Holding());
                    m_database.m_db.SetBusyTimeout(kBusyWaitMs);
                }
                ClickAt(band);
                ASSERT_TRUE(
                    PumpUntil([&] { return opened == 1 && !FindWindowW(nullptr, MousePaletteDlg::kWindowName); }));
            }
            m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
            ASSERT_TRUE(RunTasks());
            const COLORREF expected = c.chosen ? c.chosen : static_cast<COLORREF>(before);
            EXPECT_EQ(static_cast<COLORREF>(stages.GetDPIColorValue(kStage)), expected);
            EXPECT_EQ(stages.GetSelectItem(), kChosen);
            EXPECT_EQ(m_frame->m_dpi_slider->GetProgress(), chosenAt) << "the slider shows the chosen stage";
            if (!c.chosen) {
                EXPECT_EQ(Stored(L"dpi_group1_rgb"), storedBefore);
                EXPECT_TRUE(NewCommands().empty());
                continue;
            }
            CString stored;
            stored.Format(L"%d", static_cast<int>(green));
            EXPECT_EQ(Stored(L"dpi_group1_rgb"), stored);
            EXPECT_EQ(NewCommands(), (std::vector<int> { 0x04 }));
            EXPECT_EQ(Held().dpi[kStage].color, (hidsim::Rgb { 0, 0xFF, 0 }));
        }
    }

    // A colour the mode holds already, chosen again, stores and sends nothing.
    TEST_F(SettingPagesTest, AColourTheModeHoldsAlreadyStoresAndSendsNothing)
    {
        DeviceMainDlg& w = *m_frame;
        ChooseLightMode(3);
        ASSERT_TRUE(RunTasks());
        NewCommands();
        const DUI::CColorButton& preset = *w.m_preset_colors[1];
        ASSERT_NE(static_cast<COLORREF>(Light(3).color_value1), preset.GetColor());
        Act(preset.GetControlID());
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(NewCommands(), std::vector<int> { 0x05 }) << "a colour of its own";
        EXPECT_EQ(static_cast<COLORREF>(Light(3).color_value1), preset.GetColor());
        Act(preset.GetControlID());
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(NewCommands(), std::vector<int> {}) << "the same colour again";
    }

    // What the light page shows of a mode's row: brightness, speed, slot colours, and the colour chosen in the edits,
    // the field and the presets that show as chosen.
    std::string ShownLight(DeviceMainDlg& w)
    {
        std::string shown = "brightness " + std::to_string(w.m_brightness_slider->GetProgress()) + " "
            + platform::ToUtf8(w.m_brightness_text->GetTitle().GetString()) + ", speed "
            + std::to_string(w.m_speed_slider->GetProgress()) + ", slots";
        for (const DUI::CColorButton* slot : w.m_slot_colors)
            shown += " " + std::to_string(slot->GetColor());
        shown += ", edits";
        for (DUI::MEdit* edit : w.m_rgb_edits)
            shown += " " + platform::ToUtf8(edit->GetTitle().GetString());
        shown += ", field " + std::to_string(w.m_light_palette->GetSelectColor()) + ", presets chosen";
        for (const DUI::CColorButton* preset : w.m_preset_colors) {
            if (preset->GetCheck())
                shown += " " + std::to_string(preset->GetColor());
        }
        return shown;
    }

    // Each change of the lighting that the store refuses, or whose row cannot be read under another program's hold,
    // leaves the page showing what the store holds, also after leaving the page and coming back; the store and the
    // mouse keep it, and the words say the change was not kept, never that what the store holds is not shown.
    TEST_F(SettingPagesTest, ALightChangeNotStoredLeavesThePageShowingWhatIsStored)
    {
        DeviceMainDlg& w = *m_frame;
        w.m_show_save_wait = 0;
        constexpr int kSlotsMode = 2;
        constexpr COLORREF kBlue = 0xFF0C00;
        w.m_tab_strip->SetSelectItem(kLightTab);
        ChooseLightMode(kSlotsMode);
        ASSERT_TRUE(RunTasks());
        Paint();
        ASSERT_TRUE(w.m_rgb_edits[2]->IsVisible() && w.m_slot_colors[0]->GetCheck() && w.m_speed_slider->IsVisible());
        NewCommands();
        DUI::CColorButton* blue = *std::find_if(w.m_preset_colors.begin(), w.m_preset_colors.end(),
            [&](const DUI::CColorButton* preset) { return preset->GetColor() == kBlue; });
        struct Change {
            const char* name;
            std::function<void()> make;
        };
        const Change changes[] = {
            { "the blue preset clicked",
                [&] {
                    ClickAt(blue->GetRect().CenterPoint());
                    PumpAsTheWindow();
                } },
            { "a colour picked in the field",
                [&] {
                    w.m_light_palette->SetSelectColor(0x336699);
                    Act(223);
                } },
            { "a colour typed",
                [&] {
                    Act(230, DUI::NotifyEditShown);
                    w.m_rgb_edits[2]->SetTitle(L"7");
                    Act(230, DUI::NotifyEditTextChanged);
                    Act(230, DUI::NotifyEditEnded);
                } },
            { "the brightness released",
                [&] {
                    w.m_brightness_slider->SetProgress(1);
                    Act(201);
                } },
            { "the speed released",
                [&] {
                    w.m_speed_slider->SetProgress(4);
                    Act(204);
                } },
        };
        const LightRow before = Light(kSlotsMode);
        const std::string shown = ShownLight(w);
        NoticeWatcher notices;
        for (const StoreRefusal& refusal : StoreRefusals()) {
            SCOPED_TRACE(refusal.name);
            const std::vector<std::string> stored = StoredGroups(m_database);
            const size_t told = notices.Texts().size();
            for (const Change& change : changes) {
                SCOPED_TRACE(change.name);
                {
                    const std::function<void()> end = refusal.start(m_database);
                    change.make();
                    EXPECT_EQ(ShownLight(w), shown) << "the page shows what is stored";
                    end();
                }
                ASSERT_TRUE(RunTasks());
                EXPECT_EQ(StoredGroups(m_database), stored);
                const LightRow after = Light(kSlotsMode);
                EXPECT_TRUE(after.brightness == before.brightness && after.speed == before.speed
                    && after.color_value1 == before.color_value1 && after.color_value2 == before.color_value2);
                EXPECT_TRUE(NewCommands().empty()) << "nothing sent";
                EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
            }
            ASSERT_TRUE(PumpUntil([&] { return notices.Texts().size() > told; }));
            const std::vector<CString> texts = notices.Texts();
            bool reasonTold = false;
            for (size_t i = told; i < texts.size(); ++i) {
                const std::string text = platform::ToUtf8(texts[i].GetString());
                EXPECT_NE(text.find("kept"), std::string::npos) << text;
                EXPECT_EQ(text.find("not shown"), std::string::npos) << text;
                reasonTold = reasonTold || text.find(ToldReason(refusal)) != std::string::npos;
            }
            EXPECT_TRUE(reasonTold) << testing::PrintToString(texts);
        }
        w.m_tab_strip->SetSelectItem(kDpiTab);
        w.m_tab_strip->SetSelectItem(kLightTab);
        Paint();
        EXPECT_EQ(ShownLight(w), shown) << "coming back to the page";
    }

    TEST_F(SettingPagesTest, AMissingLightRowStoresAndSendsNothing)
    {
        DeviceMainDlg& w = *m_frame;
        ChooseLightMode(1);
        ASSERT_TRUE(RunTasks());
        NewCommands();
        ASSERT_EQ(m_database.m_db.Execute("DELETE FROM t_light_data WHERE profile = 1", nullptr, nullptr), 0);
        w.m_brightness_slider->SetProgress(2);
        Act(201);
        Act(w.m_preset_colors[0]->GetControlID());
        ASSERT_TRUE(RunTasks());
        EXPECT_TRUE(NewCommands().empty());
        LightRow row;
        EXPECT_FALSE(m_database.GetLight(1, 1, row).Found());
    }

    TEST_F(SettingPagesTest, AStageChangeOnTheMouseReachesThePageTheRowsAndThePopUp)
    {
        m_frame->m_show_dpi_tips = 1;
        m_mouse->NotifyDpiStage(3, 5);
        const int dpi = m_frame->m_dpi_control->GetDPIValue(3);
        ASSERT_TRUE(PumpUntil([&] { return m_frame->m_dpi_control->GetSelectItem() == 3; }));
        EXPECT_EQ(Stored(L"dpi_index"), L"3");
        EXPECT_EQ(m_frame->m_dpi_slider->GetProgress(), DpiToSensorCode(Sensor(), dpi));
        EXPECT_TRUE(PumpUntil([&] { return m_frame->m_dpi_msg_dlg->GetLastDpi() == dpi; }));
    }

    TEST_F(SettingPagesTest, WhatTheMouseHoldsIsReadBackAfterARestart)
    {
        m_frame->m_report_rate->SetSelectItemValue(1);
        Act(122);
        ChooseLightMode(3);
        m_frame->m_brightness_slider->SetProgress(2);
        Act(201);
        ASSERT_TRUE(RunTasks());
        m_frame->DestroyWindow();
        m_frame.reset();
        Store(L"report_rate", L"8");
        EXPECT_TRUE(m_database.SetActiveLight(1, 1));

        ASSERT_TRUE(OpenFrameAndRead());
        ASSERT_TRUE(RunTasks());
        EXPECT_EQ(Stored(L"report_rate"), L"1");
        EXPECT_EQ(m_frame->m_report_rate->GetItemKeyValue(m_frame->m_report_rate->GetSelectItem()), 1);
        EXPECT_EQ(m_frame->m_light_mode, 3);
        EXPECT_EQ(m_frame->m_light_mode_combo->GetCurData(), 3);
        EXPECT_EQ(m_frame->m_brightness_slider->GetProgress(), 2);
    }

    TEST_F(SettingPagesTest, BothPagesAsTheyLook)
    {
        m_frame->m_tab_strip->SetSelectItem(kDpiTab);
        Paint();
        SavePng("dpi_page");
        const CRect designPanel = m_frame->m_dpi_panel->GetRect();
        EXPECT_EQ(designPanel, CRect(230, 80, 1240, 738));

        // Maximised, the panel grows with its boxes, as far right of them as left; the model's picture, which it no
        // longer reaches over, stays hidden on this page.
        ShowWindow(m_frame->GetSafeHwnd(), SW_MAXIMIZE);
        m_frame->m_tab_strip->SetSelectItem(kDpiTab);
        Paint();
        SavePng("dpi_page_maximised");
        CRect client;
        GetClientRect(m_frame->GetSafeHwnd(), &client);
        ASSERT_GT(client.Width(), 1400);
        const CRect panel = m_frame->m_dpi_panel->GetRect();
        const CRect boxes = m_frame->m_dpi_stages_panel->GetRect();
        EXPECT_GT(panel.Width(), designPanel.Width());
        EXPECT_NEAR(panel.right - boxes.right, boxes.left - panel.left, 2);
        EXPECT_EQ(m_frame->m_dpi_caption->GetRect().right, panel.right);
        EXPECT_FALSE(m_frame->m_mouse_picture->IsVisible());
        ShowWindow(m_frame->GetSafeHwnd(), SW_RESTORE);

        m_frame->m_tab_strip->SetSelectItem(kLightTab);
        ChooseLightMode(1);
        Paint();
        EXPECT_TRUE(m_frame->m_mouse_picture->IsVisible()) << "the picture comes back beside the lighting page";
        SavePng("light_page_levels");
        ChooseLightMode(2);
        Paint();
        SavePng("light_page");
        EXPECT_TRUE(m_frame->m_light_palette->IsVisible());
    }

}
}
