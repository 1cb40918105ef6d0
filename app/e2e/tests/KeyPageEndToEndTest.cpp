// The key page as a person uses it: the program of the build on a desktop of its own against the simulated
// mouse, a key chosen on the mouse picture and given new functions, and what the mouse then holds. A new user
// has the save notice off.
#include "app/e2e/tests/DesktopTest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e2etest::key_page {

using e2e::ProgramRun;
using e2e::WaitUntil;

constexpr int kLeftButtonKey = 0;
const std::string kMouseFunctionCombo = PathIn(kKeyPage, KeyPageId::MouseFunctionCombo);
const std::string kDpiFunctionCombo = PathIn(kKeyPage, KeyPageId::DpiFunctionCombo);
// The keys on the mouse picture, in the model's order.
constexpr int kBackButtonItem = 4;
constexpr int kDpiButtonItem = 5;
// The rows of "Right click" and "Back" in the mouse functions' drop-down, and of "DPI cycle" in the DPI functions'.
constexpr int kRightClickRow = 1;
constexpr int kBackRow = 4;
constexpr int kDpiCycleRow = 0;

class KeyPageEndToEndTest : public DesktopTest {
protected:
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

    static std::vector<e2e::DatabaseRow> KeyRows(ProgramRun& program, int key)
    {
        return program
            .Query(kModel,
                "SELECT macro_type, macro_value, macro_value2, macro_desc FROM t_key_macro_data "
                "WHERE profile = 1 AND key_code = "
                    + std::to_string(key))
            .value_or(std::vector<e2e::DatabaseRow> {});
    }

    // Every change stored has reached the mouse.
    static bool NothingToSend(ProgramRun& program)
    {
        return program.Query(kModel, "SELECT task FROM t_mouse_pending") == std::vector<e2e::DatabaseRow> {};
    }
};

// Each key of the page is the mouse's own button: the function a key has from the factory, chosen for it, is stored
// for that key and leaves the mouse's key table as it came from the factory.
TEST_F(KeyPageEndToEndTest, EachKeysOwnFunctionLeavesTheFactoryKeyTable)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_EQ(MouseState(program)["wired.keys.table"], kFactoryKeyTable);
    const struct {
        std::string name;
        int item;
        int key;
        std::string combo;
        int row;
        e2e::DatabaseRow stored;
    } cases[] = {
        { kRightButtonName, kRightButtonItem, kRightButtonKey, kMouseFunctionCombo, kRightClickRow,
            { "1", "3", "0", "Right click" } },
        { "Back button", kBackButtonItem, kBackButtonKey, kMouseFunctionCombo, kBackRow, { "1", "6", "0", "Back" } },
        { "DPI button", kDpiButtonItem, kDpiButtonKey, kDpiFunctionCombo, kDpiCycleRow,
            { "5", "3", "0", "DPI cycle" } },
    };
    size_t chosen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Settled(program));
        ASSERT_TRUE(program.ClickItem(kCallouts, c.item));
        ASSERT_TRUE(WaitUntil([&] { return program.Text(kKeyName) == c.name; }));
        ++chosen;
        ASSERT_TRUE(ChooseRowAndWait(program, c.combo, c.row, [&] {
            return program.Query(kModel, "SELECT COUNT(*) FROM t_key_macro_data")
                == std::vector<e2e::DatabaseRow> { { std::to_string(chosen) } }
            && NothingToSend(program);
        })) << "stored and sent";
        EXPECT_EQ(KeyRows(program, c.key), std::vector<e2e::DatabaseRow> { c.stored });
        EXPECT_EQ(MouseState(program)["wired.keys.table"], kFactoryKeyTable);
    }
    EXPECT_EQ(program.Stop(), 0);
}

TEST_F(KeyPageEndToEndTest, AKeyChosenOnThePictureTakesAFunctionAndACombinationAndTheLeftClickStays)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(CalloutsDrawn(program));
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

    // "Volume up", the first multimedia function.
    ASSERT_TRUE(
        ChooseRowAndWait(program, kMultimediaCombo, 0, [&] { return KeyRows(program, kRightButtonKey).size() == 1; }));
    EXPECT_EQ(KeyRows(program, kRightButtonKey)[0][0], "3");
    EXPECT_EQ(KeyRows(program, kRightButtonKey)[0][1], "6");
    // The right button is the table's second entry: consumer usage 0x00E9.
    EXPECT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) == "80e900"; }))
        << KeyEntry(program, kRightButtonKey);

    // Ctrl checked, then A pressed once, as soon as the in-place edit shows in the capture edit, and saved at
    // once. The pointer rests on the edit first: its hover look is no sign of the in-place edit.
    ASSERT_TRUE(program.Click(kComboKeyButton));
    ASSERT_TRUE(program.WaitUntilVisible(kCaptureEdit));
    ASSERT_TRUE(program.Click(kCtrlButton));
    const e2e::Rect edit = program.Control(kCaptureEdit)->rect;
    ASSERT_TRUE(program.MoveTo(kCaptureEdit));
    const e2e::Image before = program.StillPicture();
    ASSERT_TRUE(program.Click(kCaptureEdit));
    ASSERT_TRUE(WaitUntil([&] { return Differs(program.Capture(), before, edit); })) << "the in-place edit";
    m_desktop->PressKey("a");
    ASSERT_TRUE(program.Click(kComboSaveButton));
    const std::vector<e2e::DatabaseRow> ctrlA { { "2", "4", "1", "Ctrl + A" } };
    EXPECT_TRUE(WaitUntil([&] { return KeyRows(program, kRightButtonKey) == ctrlA; }))
        << testing::PrintToString(KeyRows(program, kRightButtonKey));
    EXPECT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) == "700104"; }))
        << KeyEntry(program, kRightButtonKey);

    // The only left-click key keeps its function.
    ASSERT_TRUE(program.ClickItem(kKeyList, 0));
    ASSERT_TRUE(program.Click(kDisableButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the refusal";
    EXPECT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));
    EXPECT_TRUE(KeyRows(program, kLeftButtonKey).empty());
    EXPECT_EQ(KeyEntry(program, kLeftButtonKey), "100100");

    ASSERT_TRUE(program.SetMaximized(true));
    EXPECT_TRUE(WaitUntil([&] {
        const auto label = program.Item(kCallouts, kRightButtonItem);
        return label && label->visible && label->rect.left > 1000;
    })) << "the callouts move with the window";
    EXPECT_FALSE(program.Screenshot("e2e_key_page_maximised").empty());
    EXPECT_EQ(program.Stop(), 0);
}

// A change the mouse refuses is told, whatever the change. With the keys command refused, the right button's restore
// and "Volume down" chosen for it are each told once, the page and the profile show the change with the mark that it
// is still to be sent, and the mouse keeps "Volume up"; a light mode whose command is refused is told the same way.
// Plugged in again and taking commands, the mouse gets what the page shows.
TEST_F(KeyPageEndToEndTest, AChangeTheMouseRefusesIsToldAndSentWhenItComesBack)
{
    const std::string restoreKeyButton = PathIn(kKeyPage, KeyPageId::RestoreKeyButton);
    const std::string keysRefused = "The mouse did not take the change of its buttons. What the page shows is kept and "
                                    "sent to the mouse when it connects again.";
    const std::string lightRefused = "The mouse did not take the change of its lighting. What the page shows is kept "
                                     "and sent to the mouse when it connects again.";
    const std::string volumeUp = "80e900";
    const std::string volumeDown = "80ea00";
    constexpr int kVolumeDownRow = 1;
    constexpr int kSteadyRow = 2;
    const auto toldAndRead = [&](ProgramRun& program, const std::string& text) {
        if (!WaitUntil([&] { return Shown(program, kNoticeBox); }))
            return false;
        EXPECT_EQ(program.Text(kNoticeText), text);
        return ClickIn(program, kNoticeBox, kOkButton) && WaitUntil([&] { return !Shown(program, kNoticeBox); })
            && program.Settled() && !Shown(program, kNoticeBox);
    };
    const auto stillToSend = [](ProgramRun& program) {
        return program.Query(kModel, "SELECT task FROM t_mouse_pending ORDER BY task")
            .value_or(std::vector<e2e::DatabaseRow> {});
    };
    const auto activeLight = [](ProgramRun& program) {
        return program.Query(kModel, "SELECT mode FROM t_light_data WHERE profile = 1 AND status = 1")
            .value_or(std::vector<e2e::DatabaseRow> {});
    };

    ProgramRun program(*m_desktop, WithoutReceiver());
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(ChooseRightButton(program));
    ASSERT_TRUE(
        ChooseRowAndWait(program, kMultimediaCombo, 0, [&] { return KeyEntry(program, kRightButtonKey) == volumeUp; }));
    ASSERT_TRUE(Settled(program));

    ASSERT_TRUE(Control(program, { "refuse", "wired", "09" }));
    ASSERT_TRUE(program.Click(restoreKeyButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the restore asks first";
    EXPECT_TRUE(toldAndRead(program, keysRefused)) << "the refused restore is told";
    EXPECT_TRUE(KeyRows(program, kRightButtonKey).empty()) << "the profile holds the default";
    EXPECT_EQ(KeyEntry(program, kRightButtonKey), volumeUp) << "the mouse keeps its function";
    EXPECT_EQ(stillToSend(program), (std::vector<e2e::DatabaseRow> { { "6" } }));

    ASSERT_TRUE(ChooseRow(program, kMultimediaCombo, kVolumeDownRow));
    EXPECT_TRUE(toldAndRead(program, keysRefused)) << "the refused assignment is told";
    const auto volumeDownRows = KeyRows(program, kRightButtonKey);
    ASSERT_EQ(volumeDownRows.size(), 1u);
    EXPECT_EQ(volumeDownRows[0][3], "Volume down");
    EXPECT_EQ(KeyEntry(program, kRightButtonKey), volumeUp);

    ASSERT_TRUE(Control(program, { "refuse", "wired", "05" }));
    ASSERT_TRUE(OpenTab(program, kLightTab));
    const std::string lightBefore = MouseState(program)["wired.setting.light.mode"];
    ASSERT_NE(lightBefore, "3");
    ASSERT_TRUE(ChooseRow(program, kModeCombo, kSteadyRow));
    EXPECT_TRUE(toldAndRead(program, lightRefused)) << "the refused light mode is told";
    EXPECT_EQ(activeLight(program), (std::vector<e2e::DatabaseRow> { { "3" } }));
    EXPECT_EQ(MouseState(program)["wired.setting.light.mode"], lightBefore);
    EXPECT_EQ(stillToSend(program), (std::vector<e2e::DatabaseRow> { { "6" }, { "8" } }));

    ASSERT_TRUE(Control(program, { "refuse", "wired", "none" }));
    ASSERT_TRUE(Control(program, { "unplug", "wired" }));
    ASSERT_TRUE(program.WaitUntilVisible(kNoDevicePanel));
    ASSERT_TRUE(Control(program, { "plug", "wired" }));
    ASSERT_TRUE(OpenMouse(program)) << "recognised when it comes back";
    EXPECT_TRUE(WaitUntil([&] { return program.Settled() && stillToSend(program).empty(); }))
        << "the mouse took what was kept";
    EXPECT_EQ(KeyEntry(program, kRightButtonKey), volumeDown);
    EXPECT_EQ(MouseState(program)["wired.setting.light.mode"], "3");
    EXPECT_EQ(activeLight(program), (std::vector<e2e::DatabaseRow> { { "3" } }));
    EXPECT_FALSE(Shown(program, kNoticeBox)) << "a change the mouse took is not told";
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

}
