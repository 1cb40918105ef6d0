// The key page as a person uses it: the program of the build on a desktop of its own against the simulated
// mouse, a key chosen on the mouse picture and given new functions, and what the mouse then holds. A new user
// has the save notice off.
#include "app/e2e/ProgramRun.h"
#include "platform/display/x11/tests/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using e2e::ProgramRun;
using e2e::WaitUntil;

constexpr const char* kDeviceList = "56";
constexpr const char* kKeyPage = "50";
constexpr const char* kKeyList = "50/65";
constexpr const char* kCallouts = "50/105";
constexpr const char* kMultimediaCombo = "50/72";
constexpr const char* kDisableButton = "50/86";
constexpr const char* kComboKeyButton = "50/82";
constexpr const char* kCaptureEdit = "50/90";
constexpr const char* kCtrlButton = "50/91";
constexpr const char* kComboSaveButton = "50/95";
constexpr const char* kMessageBox = "MessageBox";
constexpr int kChoiceAttempts = 5;
constexpr int kKeyAttempts = 5;
constexpr std::chrono::milliseconds kChoiceTime { 3000 };
constexpr const char* kDropDown = "ComboWnd";
// The OK button of a message box (the only button or the left one), in the box's client coordinates.
constexpr e2e::Point kOkButton { 145, 198 };
// The first row of a drop-down list, in its client coordinates: below the list's frame.
constexpr int kFirstRowMiddle = 6 + 15;
// The right button is the model's key 2, second in the list and on the picture; the left button key 0.
constexpr int kRightButtonItem = 1;
constexpr const char* kRightButtonKey = "2";
constexpr const char* kLeftButtonKey = "0";
// Where the key's entry (three bytes) starts in the mouse's key table as hexadecimal text.
constexpr size_t kRightButtonEntry = 2 * 3 * 2;

class KeyPageEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing_support::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        m_desktop = std::make_unique<e2e::Desktop>();
        ASSERT_TRUE(m_desktop->Ready()) << "Xvfb with openbox did not come up";
    }

    bool Shown(ProgramRun& program, const std::string& window)
    {
        const auto state = program.Window(window);
        return state && state->shown && m_desktop->IsMapped(state->xwindow);
    }

    // Clicks a point of another window of the program once it shows and holds still; a list's row first
    // lights under the pointer.
    bool ClickIn(ProgramRun& program, const std::string& window, e2e::Point client, bool lightsUnderPointer = true)
    {
        if (!WaitUntil([&] { return Shown(program, window); }))
            return false;
        const e2e::XWindow xwindow = program.Window(window)->xwindow;
        // Drawn and holding still: its rows are where they show.
        e2e::Image last;
        const bool still = WaitUntil([&] {
            e2e::Image now = m_desktop->Capture(xwindow);
            const bool same = !now.Empty() && now.pixels == last.pixels;
            last = std::move(now);
            return same;
        });
        // The row under the pointer lights before the press: the list knows where the pointer is.
        const e2e::Point screen = m_desktop->ToScreen(xwindow, client);
        m_desktop->MoveTo(screen);
        const bool hovered = !lightsUnderPointer || WaitUntil([&] {
            const e2e::Image now = m_desktop->Capture(xwindow);
            return !now.Empty() && now.pixels != last.pixels;
        });
        m_desktop->Click(screen);
        return still && hovered;
    }

    // The picture differs from the other inside the rectangle.
    static bool Differs(const e2e::Image& now, const e2e::Image& before, const e2e::Rect& area)
    {
        if (now.Empty() || before.Empty())
            return false;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (now.At(x, y) != before.At(x, y))
                    return true;
            }
        }
        return false;
    }

    static std::vector<e2e::DatabaseRow> KeyRows(ProgramRun& program, const std::string& key)
    {
        return program
            .Query("VX1",
                "SELECT macro_type, macro_value, macro_value2, macro_desc FROM t_key_macro_data "
                "WHERE profile = 1 AND key_code = "
                    + key)
            .value_or(std::vector<e2e::DatabaseRow> {});
    }

    // The simulated mouse's key table as its control command tells it.
    static std::string MouseKeyTable(ProgramRun& program)
    {
        const e2e::CommandResult dump = program.RunProgram({ "--simulated-mouse-control", "dump", "wired" });
        const std::string marker = "keys.table=";
        const size_t start = dump.output.find(marker);
        if (dump.exitCode != 0 || start == std::string::npos)
            return dump.output;
        return dump.output.substr(start + marker.size(), dump.output.find('\n', start) - start - marker.size());
    }

    std::unique_ptr<e2e::Desktop> m_desktop;
};

TEST_F(KeyPageEndToEndTest, AKeyChosenOnThePictureTakesAFunctionAndACombinationAndTheLeftClickStays)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(WaitUntil([&] {
        const auto card = program.Item(kDeviceList, 0);
        return card && card->visible;
    }));
    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kKeyPage));
    ASSERT_TRUE(WaitUntil([&] {
        const auto label = program.Item(kCallouts, kRightButtonItem);
        return label && label->visible && label->rect.right > label->rect.left;
    })) << "the callouts are drawn";
    EXPECT_FALSE(program.Screenshot("e2e_key_page").empty());

    // The list follows a callout: the second row takes the lit look of the first.
    const e2e::Rect firstRow = program.Item(kKeyList, 0)->rect;
    const e2e::Rect secondRow = program.Item(kKeyList, kRightButtonItem)->rect;
    const e2e::Point litMark { firstRow.left + 5, firstRow.Centre().y };
    const std::uint32_t lit = program.StillPicture().At(litMark.x, litMark.y);
    ASSERT_TRUE(program.ClickItem(kCallouts, kRightButtonItem));
    EXPECT_TRUE(WaitUntil([&] {
        const e2e::Image picture = program.Capture();
        return !picture.Empty() && picture.At(secondRow.left + 5, secondRow.Centre().y) == lit
            && picture.At(litMark.x, litMark.y) != lit;
    })) << "the key list selects the key of the callout";

    // "Volume up", the first multimedia function. A click that the list took before it was ready to choose
    // leaves it open or closes it; the person clicks again.
    bool chosen = false;
    for (int attempt = 0; attempt < kChoiceAttempts && !chosen; ++attempt) {
        if (!Shown(program, kDropDown)) {
            ASSERT_TRUE(program.Click(kMultimediaCombo));
        }
        if (!WaitUntil([&] { return Shown(program, kDropDown); }))
            continue;
        const int dropDownWidth = program.Window(kDropDown)->width;
        ClickIn(program, kDropDown, { dropDownWidth / 2, kFirstRowMiddle });
        chosen = WaitUntil([&] { return KeyRows(program, kRightButtonKey).size() == 1; }, kChoiceTime);
    }
    ASSERT_EQ(KeyRows(program, kRightButtonKey).size(), 1u);
    EXPECT_EQ(KeyRows(program, kRightButtonKey)[0][0], "3");
    EXPECT_EQ(KeyRows(program, kRightButtonKey)[0][1], "6");
    // The right button is the table's second entry: consumer usage 0x00E9.
    EXPECT_TRUE(WaitUntil([&] { return MouseKeyTable(program).substr(kRightButtonEntry, 6) == "80e900"; }))
        << MouseKeyTable(program);

    // Ctrl checked, then A pressed in the capture edit once its in-place edit shows: the capture runs from
    // then on. A key that came before is not seen, and the person tries again.
    ASSERT_TRUE(program.Click(kComboKeyButton));
    ASSERT_TRUE(program.WaitUntilVisible(kCaptureEdit));
    ASSERT_TRUE(program.Click(kCtrlButton));
    const e2e::Rect edit = program.Control(kCaptureEdit)->rect;
    const std::vector<e2e::DatabaseRow> ctrlA { { "2", "4", "1", "Ctrl + A" } };
    bool combined = false;
    for (int attempt = 0; attempt < kKeyAttempts && !combined; ++attempt) {
        const e2e::Image before = program.StillPicture();
        ASSERT_TRUE(program.Click(kCaptureEdit));
        EXPECT_TRUE(WaitUntil([&] { return Differs(program.Capture(), before, edit); })) << "the in-place edit";
        m_desktop->PressKey("a");
        ASSERT_TRUE(program.Click(kComboSaveButton));
        combined = WaitUntil([&] { return KeyRows(program, kRightButtonKey) == ctrlA; }, kChoiceTime);
    }
    EXPECT_EQ(KeyRows(program, kRightButtonKey), ctrlA);
    EXPECT_TRUE(WaitUntil([&] { return MouseKeyTable(program).substr(kRightButtonEntry, 6) == "700104"; }))
        << MouseKeyTable(program);

    // The only left-click key keeps its function.
    ASSERT_TRUE(program.ClickItem(kKeyList, 0));
    ASSERT_TRUE(program.Click(kDisableButton));
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the refusal";
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton, false));
    EXPECT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));
    EXPECT_TRUE(KeyRows(program, kLeftButtonKey).empty());
    EXPECT_EQ(MouseKeyTable(program).substr(0, 6), "100100");

    ASSERT_TRUE(program.SetMaximized(true));
    EXPECT_TRUE(WaitUntil([&] {
        const auto label = program.Item(kCallouts, kRightButtonItem);
        return label && label->visible && label->rect.left > 1000;
    })) << "the callouts move with the window";
    EXPECT_FALSE(program.Screenshot("e2e_key_page_maximised").empty());
    EXPECT_EQ(program.Stop(), 0);
}

}
