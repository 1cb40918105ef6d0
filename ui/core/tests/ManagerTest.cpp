/*
 * Checks the settings that Manager keeps as static state, the skin folder worked out from the
 * program's place on disk, and the thread's message loop. The settings are shared by the whole
 * process, so a test that changes one puts the default back before it ends. The deep-folder test
 * runs a copy of this program as a child process, naming one of the tests here for it to repeat.
 * The loop tests post messages to a window on a headless display, run Manager::MessageLoop until
 * the quit message, and compare what RecordingProc stored in the shared vector.
 */
#include "ui/core/Manager.h"

#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/files/ModulePath.h"
#include "platform/files/tests/DeepProgramCopy.h"
#include "platform/files/tests/TemporaryHome.h"
#include "platform/module/Module.h"
#include "platform/window/Messages.h"
#include "platform/window/WinUser.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using DUI::Manager;

TEST(ManagerTest, SettingsStartWithTheirDefaultsAndTakeNewValues)
{
    // The defaults can be seen only before a setter has run, so these checks come first.
    EXPECT_EQ(Manager::m_hInstance, nullptr);
    EXPECT_EQ(Manager::GetInstance(), nullptr);
    EXPECT_EQ(Manager::GetFontName(), L"Segoe UI");
    EXPECT_EQ(Manager::GetFontWidth(), 14);
    EXPECT_EQ(Manager::GetDeviceName(), L"Vextor Mouse");
    EXPECT_EQ(Manager::m_uControlID, 0u);

    Manager::SetFont(L"Arial", 16);
    EXPECT_EQ(Manager::GetFontName(), L"Arial");
    EXPECT_EQ(Manager::GetFontWidth(), 16);
    Manager::SetFontName(L"Open Sans Semibold");
    EXPECT_EQ(Manager::m_fontname, L"Open Sans Semibold");
    EXPECT_EQ(Manager::GetFontWidth(), 16);
    // Puts the default font back, since the setters write state that outlives this test.
    Manager::SetFont(L"Segoe UI", 14);

    Manager::SetDeviceName(L"Other Mouse");
    EXPECT_EQ(Manager::GetDeviceName(), L"Other Mouse");
    Manager::SetDeviceName(L"Vextor Mouse");

    // The handle is only stored and compared here, so an arbitrary non-null value serves.
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x400000);
    Manager::SetInstance(instance);
    EXPECT_EQ(Manager::m_hInstance, instance);
    EXPECT_EQ(Manager::GetInstance(), instance);
    Manager::SetInstance(nullptr);
}

TEST(ManagerTest, ThemeAndSkinFolderComeFromTheProgram)
{
    // The theme is read before and after a change of device name to show that it does not follow
    // the name.
    EXPECT_EQ(Manager::GetTheme(), L"theme1/");
    Manager::SetDeviceName(L"Changed");
    EXPECT_EQ(Manager::GetTheme(), L"theme1/");
    Manager::SetDeviceName(L"Vextor Mouse");

    // The link resolves to the running binary, so a copy started from another folder expects the
    // skins beside itself. The deep-folder test relies on this.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    CString expected(program.parent_path().wstring().c_str());
    expected += L"/skins/theme1/";
    EXPECT_EQ(DUI::GetSkinDirectory(), expected);
}

// A program laid deeper than a path buffer of 260 characters finds its skins where they are.
TEST(ManagerTest, AProgramInADeepFolderHasItsSkinFolderWhole)
{
    TemporaryHome home;
    const std::optional<testing_support::DeepRun> run = testing_support::RunFromDeepFolder(
        home.Path(), "ManagerTest.ThemeAndSkinFolderComeFromTheProgram", std::chrono::seconds(60));
    ASSERT_TRUE(run) << "the copy in the deep folder could not be made, or did not end within a minute";
    EXPECT_EQ(run->exitCode, 0) << run->output;
    // GoogleTest also exits with 0 when a filter matches no test, so the OK line is needed to
    // prove that the check ran in the copy.
    EXPECT_NE(run->output.find("[       OK ] ManagerTest.ThemeAndSkinFolderComeFromTheProgram"), std::string::npos)
        << run->output;
}

TEST(ManagerTest, AccentColourAndStartupParameters)
{
    // The value is laid out as alpha, red, green, blue: FF opaque, then FF, 4B and 00.
    EXPECT_EQ(Manager::GetSelectColor().GetValue(), 0xFFFF4B00u);
    EXPECT_EQ(Manager::m_gdiplusStartupInput.GdiplusVersion, 1u);
    EXPECT_EQ(Manager::m_gdiplusStartupInput.DebugEventCallback, nullptr);
    EXPECT_FALSE(Manager::m_gdiplusStartupInput.SuppressBackgroundThread);
    EXPECT_FALSE(Manager::m_gdiplusStartupInput.SuppressExternalCodecs);
}

TEST(ManagerTest, LibraryInstanceIsTheLibrarysOwnModule)
{
    HINSTANCE library = DUI::LibraryInstance();
    ASSERT_NE(library, nullptr);
    // The library is a module of its own, so its handle must differ from the executable's.
    EXPECT_NE(library, GetModuleHandleW(nullptr));
    EXPECT_EQ(library, platform::ModuleFromAddress(reinterpret_cast<const void*>(&Manager::InitGdiplus)));
}

std::vector<MSG> received;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_CHAR lies below WM_USER and has to be named. Creation, activation and raw key messages
    // are left out, so the lists compared later stay short and predictable.
    if (message >= WM_USER || message == WM_CHAR)
        received.push_back(MSG { window, message, wParam, lParam, 0, {} });
    return DefWindowProcW(window, message, wParam, lParam);
}

class MessageLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto display = std::make_unique<platform::HeadlessDisplay>();
        // Ownership moves into InstallDisplay on the next line, so the plain pointer is taken
        // first and does not own the display.
        m_display = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = L"ManagerLoopTest";
        RegisterClassW(&windowClass);
        m_window
            = CreateWindowExW(0, L"ManagerLoopTest", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        // Clears whatever an earlier test or the window's creation left in the shared vector.
        received.clear();
    }
    void TearDown() override
    {
        DestroyWindow(m_window);
        MSG message;
        // Empties the thread's queue, a pending quit included, so that nothing leaks into the next
        // test's loop.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) { }
    }

    std::vector<UINT> ReceivedMessages() const
    {
        std::vector<UINT> messages;
        for (const MSG& message : received)
            messages.push_back(message.message);
        return messages;
    }

    platform::HeadlessDisplay* m_display = nullptr;
    HWND m_window = nullptr;
};

TEST_F(MessageLoopTest, TranslatesAndDispatchesUntilQuit)
{
    PostMessageW(m_window, WM_USER + 1, 7, 8);
    PostMessageW(m_window, WM_KEYDOWN, 'A', 0x001E0001);
    PostQuitMessage(0);
    // WM_QUIT is handed out only once the posted messages are used up, so this message still
    // arrives although it was posted after the quit.
    PostMessageW(m_window, WM_USER + 2, 0, 0);
    Manager::MessageLoop();
    // The key press itself is not recorded. The WM_CHAR made from it must come ahead of WM_USER +
    // 2, which was already queued when the key was translated.
    ASSERT_EQ(ReceivedMessages(), (std::vector<UINT> { WM_USER + 1, WM_CHAR, WM_USER + 2 }));
    EXPECT_EQ(received[0].wParam, 7u);
    EXPECT_EQ(received[1].wParam, static_cast<WPARAM>(L'a'));
}

TEST_F(MessageLoopTest, DropsWhatArrivesWhileAltAndF4AreHeld)
{
    MSG message {};
    EXPECT_EQ(Manager::PreTranslateMessage(&message), 0);
    m_display->KeyDown(VK_MENU);
    EXPECT_EQ(Manager::PreTranslateMessage(&message), 0);
    m_display->KeyDown(VK_F4);
    EXPECT_EQ(Manager::PreTranslateMessage(&message), 1);
    // The answer rests on the two keys alone, so a null message is dropped just like a real one.
    EXPECT_EQ(Manager::PreTranslateMessage(nullptr), 1);

    PostMessageW(m_window, WM_USER + 1, 0, 0);
    PostMessageW(m_window, WM_KEYDOWN, 'A', 0x001E0001);
    PostQuitMessage(0);
    Manager::MessageLoop();
    // The loop took both messages without dispatching them, yet still ended on the quit message.
    EXPECT_TRUE(received.empty());

    m_display->KeyUp(VK_F4);
    // Alt is still down here: releasing one key of the pair is enough to let messages through
    // again.
    EXPECT_EQ(Manager::PreTranslateMessage(&message), 0);
    PostMessageW(m_window, WM_USER + 3, 0, 0);
    PostQuitMessage(0);
    Manager::MessageLoop();
    m_display->KeyUp(VK_MENU);
    EXPECT_EQ(ReceivedMessages(), (std::vector<UINT> { WM_USER + 3 }));
}

}
