// Starting and ending the program as a person does: a new user's first start without a mouse, a start
// to the notification area, a second start, the ways out through the tray and the close button, and the
// session's end while a start that may not run shows why.
#include "app/device/worker/TaskCode.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/e2e/tests/DesktopTest.h"

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace e2etest::start {

using e2e::ProgramRun;
using e2e::WaitUntil;
using StartEndToEndTest = DesktopTest;

TEST_F(StartEndToEndTest, AFirstStartWithoutMouseShowsTheNoDevicePanelAndTheTrayItem)
{
    ProgramRun program(*m_desktop, WithoutMouse());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    EXPECT_TRUE(program.WaitUntilVisible(kNoDevicePanel)) << "no mouse: the page says so";
    const auto card = program.Item(kDeviceList, 0);
    EXPECT_FALSE(card && card->visible) << "no card without a mouse";
    EXPECT_TRUE(m_tray->WaitForIcons(1)) << "the program's item in the notification area";
    EXPECT_FALSE(program.Screenshot("e2e_no_device").empty());

    // What a first start leaves for the next one: the settings file with the desktop's language and the
    // data folder; a model's database comes with its mouse.
    EXPECT_TRUE(std::filesystem::is_regular_file(program.SettingsFile()));
    EXPECT_EQ(program.Setting(L"LCID"), L"1033");
    EXPECT_TRUE(std::filesystem::is_directory(program.DataFolder()));
    EXPECT_FALSE(std::filesystem::exists(program.DatabaseFile(kModel)));

    // The close button ends the program when the settings ask nothing else; the tray item goes with it.
    ASSERT_TRUE(program.Click(kCloseButton));
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_TRUE(m_tray->WaitForIcons(0));
}

TEST_F(StartEndToEndTest, AHiddenStartWaitsInTheTrayUntilASecondStartOrTheTrayItemShowsIt)
{
    e2e::ProgramOptions hidden = WithoutMouse();
    hidden.hidden = true;
    ProgramRun program(*m_desktop, hidden);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(m_tray->WaitForIcons(1)) << program.Log();
    ASSERT_TRUE(WaitUntil([&] { return Hidden(program); })) << "-hide starts to the notification area";

    // A second start hands over to the first, which shows its window.
    const e2e::CommandResult second = program.RunProgram(hidden.arguments);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    ASSERT_TRUE(program.WaitForWindow()) << "the second start raises the first";
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(m_tray->Icons().size(), 1u) << "one program, one tray item";

    // Minimised, a left click on the tray item brings it back.
    ASSERT_TRUE(program.Click(kMinimizeButton));
    ASSERT_TRUE(WaitUntil([&] { return !Shown(program); }));
    ASSERT_TRUE(ClickTrayIcon(kLeftButton));
    EXPECT_TRUE(program.WaitForWindow());

    // The tray item's menu ends it.
    ASSERT_TRUE(ClickTrayIcon(kRightButton));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto menus = program.Window(kPopupMenu);
            return menus && menus->shown;
        },
        e2e::kDefaultWait))
        << "the tray item's menu";
    m_desktop->PressKey("Down");
    m_desktop->PressKey("Return");
    EXPECT_EQ(program.WaitForExit(), 0) << program.Log();
    EXPECT_TRUE(m_tray->WaitForIcons(0));
}

// The single-instance check refuses a start whose lock's path is a link and tells so in a box. A logout or a
// script ends such a start as it ends a running program, whichever of the session's signals it sends.
TEST_F(StartEndToEndTest, ARefusedStartsBoxEndsOnTheSessionsSignals)
{
    ProgramRun program(*m_desktop, WithoutMouse());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_EQ(program.Stop(), 0);
    std::filesystem::path lock;
    for (const auto& entry : std::filesystem::directory_iterator(program.RuntimeFolder())) {
        if (entry.path().extension() == ".lock")
            lock = entry.path();
    }
    ASSERT_FALSE(lock.empty()) << "the first run leaves its lock file";
    std::filesystem::remove(lock);
    std::filesystem::create_symlink(program.RuntimeFolder() / "elsewhere", lock);

    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(strsignal(signal));
        ASSERT_TRUE(program.Start());
        // The box is drawn once its loop runs: black until then on Xvfb.
        e2e::Image box;
        const auto drawn = [&] {
            const auto shown = m_desktop->ShownWindowsOf(program.Pid());
            box = shown.size() == 1 ? m_desktop->Capture(shown.front()) : e2e::Image();
            return !box.Empty() && box.At(box.width / 2, box.height / 2) != 0;
        };
        ASSERT_TRUE(WaitUntil(drawn)) << "the box that tells why: " << program.Log();
        EXPECT_NE(program.Log().find("runs only once"), std::string::npos) << program.Log();
        EXPECT_FALSE(e2e::SavePng(box, "e2e_refused_start").empty());
        kill(program.Pid(), signal);
        EXPECT_EQ(program.WaitForExit(std::chrono::seconds(10)), 1) << "the refused start ends with its box";
    }
    EXPECT_FALSE(std::filesystem::exists(program.RuntimeFolder() / "elsewhere")) << "the link is never followed";
}

// The box of a refused start speaks the language the settings keep, though the desktop's is another.
TEST_F(StartEndToEndTest, ARefusedStartSpeaksTheStoredLanguage)
{
    constexpr int kChineseRow = 0;
    ProgramRun program(*m_desktop, WithoutMouse());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(OpenSettings(program));
    ASSERT_TRUE(ChooseRow(program, kLanguageCombo, kChineseRow));
    ASSERT_TRUE(WaitUntil([&] { return program.Setting(L"LCID") == L"2052"; }));
    ASSERT_EQ(program.Stop(), 0);
    std::filesystem::path lock;
    for (const auto& entry : std::filesystem::directory_iterator(program.RuntimeFolder())) {
        if (entry.path().extension() == ".lock")
            lock = entry.path();
    }
    ASSERT_FALSE(lock.empty());
    std::filesystem::remove(lock);
    std::filesystem::create_symlink(program.RuntimeFolder() / "elsewhere", lock);

    ASSERT_TRUE(program.Start());
    const std::string refusal = "无法确保只运行一个实例";
    std::optional<std::string> told;
    ASSERT_TRUE(WaitUntil([&] {
        told = program.Text(std::to_string(CUIMessageBox::kTextId));
        return told.has_value();
    })) << "the box that tells why: "
        << program.Log();
    EXPECT_NE(told->find(refusal), std::string::npos) << *told;
    EXPECT_NE(told->find("无法打开 " + lock.string()), std::string::npos) << *told;
    EXPECT_EQ(program.Text(std::to_string(CUIMessageBox::kOkId)), "确定");
    EXPECT_NE(program.Log().find(refusal), std::string::npos) << program.Log();
    EXPECT_EQ(program.Setting(L"LCID"), L"2052") << "the refused start changed no setting";
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(10)), 1);
}

// A first start whose settings file cannot be made, here with a link where its lock belongs, speaks the desktop's
// language and tells once why the file cannot be made; the link is not followed. What the run could not store holds
// for it: the mouse's pages and its database are its model's.
TEST_F(StartEndToEndTest, AFirstStartThatCannotMakeItsSettingsFileTellsWhyOnceAndWorksFully)
{
    ProgramRun program(*m_desktop);
    const std::filesystem::path elsewhere = program.HomeFolder() / "elsewhere";
    std::filesystem::create_directories(program.SettingsFile().parent_path());
    std::filesystem::create_symlink(elsewhere, program.SettingsFile().string() + ".lock");
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kNoticeBox); })) << program.Log();
    EXPECT_EQ(program.Text(kNoticeText),
        "The settings file " + program.SettingsFile().string()
            + " could not be written (Access is denied). Changes of the program's options will not be kept.");
    EXPECT_EQ(program.Text(PathIn(kNoticeBox, CUIMessageBox::kOkId)), "OK");
    ASSERT_TRUE(ClickIn(program, kNoticeBox, kOkButton));
    // The window takes clicks again once the box is gone.
    ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kNoticeBox); })) << "the notice stays";
    ASSERT_TRUE(Settled(program)) << "the first read of the mouse";

    ASSERT_TRUE(OpenMouse(program)) << "another notice: " << program.Text(kNoticeText).value_or("none");
    ASSERT_TRUE(OpenTab(program, kKeyTab));
    EXPECT_TRUE(CalloutsDrawn(program)) << "the mouse picture with its keys";
    const auto dpiKeyRow = program.Item(kKeyList, kDpiButtonKey);
    EXPECT_TRUE(dpiKeyRow && dpiKeyRow->visible && !dpiKeyRow->rect.Empty()) << "the key list lists the keys";
    EXPECT_EQ(program.Text(kKeyName), kLeftButtonName);
    ASSERT_TRUE(OpenTab(program, kLightTab));
    EXPECT_EQ(program.Text(kModeCombo), "Flow") << "the first of the model's light modes";
    EXPECT_TRUE(std::filesystem::is_regular_file(program.DatabaseFile(kModel)));
    EXPECT_FALSE(std::filesystem::exists(program.DatabaseFile(""))) << "a database of no model";
    EXPECT_FALSE(Shown(program, kNoticeBox)) << "one notice: " << program.Text(kNoticeText).value_or("");

    EXPECT_FALSE(std::filesystem::exists(elsewhere));
    EXPECT_FALSE(std::filesystem::exists(program.SettingsFile()));
    EXPECT_EQ(program.Stop(), 0);
}

// Another program holding the database's write lock keeps each write of the program waiting for seconds. The
// session's end does not wait for them: the program ends at once, and the report rate it had sent when its note of
// the send was cut short stays to be sent again, as any change the mouse may have missed.
TEST_F(StartEndToEndTest, TheSessionsEndDoesNotWaitForAnotherProgramAtTheDatabase)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    const std::string pending = std::to_string(static_cast<int>(TaskCode::WriteReportRate));
    const std::string rate = MouseState(program)["wired.setting.report_rate"] == "1" ? "2" : "1";
    e2e::OtherDatabaseUser other(program.DatabaseFile(kModel));
    ASSERT_TRUE(other.Execute("UPDATE t_configdata SET value = '" + rate
        + "' WHERE key = 'report_rate'; INSERT INTO t_mouse_pending(task, changes) VALUES (" + pending + ", 1)"));
    ASSERT_TRUE(other.HoldWriteLock());

    // The mouse's return has the program send what is pending first.
    ASSERT_TRUE(Control(program, { "unplug", "wired" }));
    ASSERT_TRUE(Control(program, { "plug", "wired" }));
    ASSERT_TRUE(WaitUntil([&] { return MouseState(program)["wired.setting.report_rate"] == rate; }))
        << "the mouse is sent the pending report rate";
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(3)), 0) << "the end waits for the database's lock";
    other.LetGo();
    EXPECT_EQ(program.Query(kModel, "SELECT task, changes FROM t_mouse_pending"),
        (std::vector<e2e::DatabaseRow> { { pending, "1" } }));
}

// A write that the window's thread makes while the window does not answer (the stage already chosen, chosen again)
// holds the thread at the other program's lock, where the session's request could not reach it: the request ends
// that wait first, and the program ends at once.
TEST_F(StartEndToEndTest, TheSessionsEndDoesNotWaitForTheWindowHeldAtTheDatabase)
{
    // A window that answers does so at once; the store's lock is held for seconds.
    constexpr auto kHeld = std::chrono::milliseconds(500);
    constexpr int kBesideValue = 4;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    const std::optional<std::string> chosen = Stored(program, "dpi_index");
    ASSERT_TRUE(chosen);
    const auto card = program.Item(kStages, std::stoi(*chosen));
    ASSERT_TRUE(card && card->visible);
    const auto besideValue = program.ToScreen({ card->rect.left + kBesideValue, card->rect.bottom - kBesideValue });
    ASSERT_TRUE(besideValue);
    e2e::OtherDatabaseUser other(program.DatabaseFile(kModel));
    ASSERT_TRUE(other.HoldWriteLock());

    m_desktop->Click(*besideValue);
    ASSERT_TRUE(WaitUntil([&] { return !program.Answers(kHeld); })) << "the window's thread is held at the write";
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.WaitForExit(std::chrono::seconds(3)), 0) << "the end waits for the database's lock";
    other.LetGo();
}

}
