// The program's notification-area icon as the desktop's StatusNotifierWatcher sees it, on the test's bus.
#include "app/window/tests/FrameWindowFixture.h"

#include "app/storage/settings/RegistryOptions.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/Display.h"
#include "platform/window/Messages.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MenuWnd.h"

#include "platform/shell/tests/FakeStatusNotifierWatcher.h"

#include <gio/gio.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace windowtest {
namespace {

    using testing_support::FakeStatusNotifierWatcher;

    // Takes over the caller's reference to value. A null value, which is what a property of a
    // vanished item gives, and a value of another type both come back as an empty text.
    std::string TitleOf(GVariant* value)
    {
        // The text is copied here because the characters belong to the variant and go with its
        // last reference.
        std::string text
            = value && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ? g_variant_get_string(value, nullptr) : "";
        if (value)
            g_variant_unref(value);
        return text;
    }

    // The item host is the only tray the test offers: no X display for an XEmbed tray.
    class WithoutDisplay {
    public:
        WithoutDisplay()
        {
            // The value is copied before the variable is unset, since the pointer getenv returned
            // need not outlive that. A variable that was not set leaves m_saved empty, and the
            // destructor then sets nothing.
            if (const char* display = std::getenv("DISPLAY"))
                m_saved = display;
            unsetenv("DISPLAY");
        }
        ~WithoutDisplay()
        {
            if (m_saved)
                setenv("DISPLAY", m_saved->c_str(), 1);
        }

    private:
        std::optional<std::string> m_saved;
    };

    // A window that, asked with WM_APP, clicks the first item of the popup menu on the screen, as the user
    // would; it runs inside the menu's own loop.
    LRESULT MenuClickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_APP)
            return DefWindowProcW(window, message, wParam, lParam);
        // #32768 is the system's window class for popup menus. The message may arrive before the
        // menu is on the screen, so it is posted again with its count in wParam. After 1000
        // repeats it gives up, and the test fails at its own wait instead of looping here.
        HWND menu = FindWindowW(L"#32768", nullptr);
        if (!menu) {
            if (wParam < 1000)
                PostMessageW(window, WM_APP, wParam + 1, 0);
            return 0;
        }
        RECT bounds {};
        GetWindowRect(menu, &bounds);
        auto& display = dynamic_cast<platform::HeadlessDisplay&>(platform::CurrentDisplay());
        // The point lies a little inside the menu's top left corner, which puts it on the first
        // item.
        display.Click(platform::MouseButton::Left, POINT { bounds.left + 20, bounds.top + 13 });
        return 0;
    }

    HWND MakeMenuClicker()
    {
        // The class is registered once for the process. A second registration under the same name
        // would fail, so the result is kept for later calls.
        static const bool registered = [] {
            WNDCLASSW helperClass {};
            helperClass.lpfnWndProc = MenuClickerProc;
            helperClass.lpszClassName = L"MenuClicker";
            return RegisterClassW(&helperClass) != 0;
        }();
        EXPECT_TRUE(registered);
        return CreateWindowExW(0, L"MenuClicker", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }

    class TrayItemTest : public FrameWindowTest { };

    TEST_F(TrayItemTest, TheWatcherSeesTheItemWhoseActivationRestoresTheWindowUntilTheProgramEnds)
    {
        // DISPLAY has to be gone before the frame opens, because the icon looks for its tray at
        // the start.
        WithoutDisplay noDisplay;
        // The watcher is on the bus before the window, so the icon can be registered during
        // OpenFrame and the list of items read without pumping.
        FakeStatusNotifierWatcher watcher(true);
        ASSERT_TRUE(watcher.Exported());
        OpenFrame();
        const std::vector<std::string> items = watcher.Items();
        ASSERT_EQ(items.size(), 1u) << "the icon is added when the window starts";
        const std::string& item = items[0];
        EXPECT_EQ(TitleOf(watcher.ItemProperty(item, "Title")), "Vextor Mouse");

        ShowWindow(Window(), SW_HIDE);
        // The two integers are the screen position the StatusNotifierItem interface passes with a
        // click.
        ASSERT_TRUE(watcher.CallItem(item, "Activate", g_variant_new("(ii)", 5, 5)));
        ASSERT_TRUE(PumpUntil([this] { return IsWindowVisible(Window()) != 0; })) << "a click brings the window back";

        // The context menu's one item ends the program.
        HWND clicker = MakeMenuClicker();
        ASSERT_TRUE(watcher.CallItem(item, "ContextMenu", g_variant_new("(ii)", 5, 5)));
        // Posted, not sent: the message waits in the queue until the menu's loop runs under
        // PumpUntil and dispatches it to the clicker.
        PostMessageW(clicker, WM_APP, 0, 0);
        ASSERT_TRUE(PumpUntil([this] { return !Frame().exitCodes.empty(); }));
        DestroyWindow(clicker);
        EXPECT_EQ(Frame().exitCodes, std::vector<UINT> { 0 });
        // The property of an item that is gone reads as null, so there is no variant to release
        // here.
        EXPECT_EQ(watcher.ItemProperty(item, "Title"), nullptr) << "the item left the bus";
    }

    // An area that comes after the start receives the icon, and the close button hides the window to it.
    TEST_F(TrayItemTest, AnAreaThatComesLaterReceivesTheIconAndTheCloseButtonHidesToIt)
    {
        WithoutDisplay noDisplay;
        OpenFrame();
        ShowWindow(Window(), SW_SHOW);
        // Without a watcher the start leaves the icon unplaced. The later wait therefore shows
        // that it was placed when the area appeared, not at the start.
        ASSERT_FALSE(m_dialog->HasTrayIcon());
        FakeStatusNotifierWatcher watcher(true);
        ASSERT_TRUE(watcher.Exported());
        ASSERT_TRUE(PumpUntil([&] { return watcher.Items().size() == 1; })) << "the icon reaches the new area";
        EXPECT_TRUE(m_dialog->HasTrayIcon());
        // The setting chooses hiding over ending the program. It is written before the close is
        // asked for, which reads it.
        WriteSettingString(L"exit_mode", L"1");
        EXPECT_EQ(m_dialog->OnMessage(38, 2, 0, 0), 1);
        EXPECT_FALSE(IsWindowVisible(Window())) << "hidden to the notification area";
        // A minimized window would also be out of sight, so the test tells the two states apart.
        EXPECT_FALSE(IsIconic(Window()));
        EXPECT_TRUE(m_dialog->IsRunning());
    }

    // Hidden to the notification area by the window manager's close, which leaves the activation with the pop-up
    // open over the window, the window takes its pop-ups with it.
    TEST_F(TrayItemTest, TheWindowHiddenToTheNotificationAreaTakesItsOpenPopUpsWithIt)
    {
        WithoutDisplay noDisplay;
        FakeStatusNotifierWatcher watcher(true);
        ASSERT_TRUE(watcher.Exported());
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->HasTrayIcon(); }));
        WriteSettingString(L"exit_mode", L"1");
        auto* combo = static_cast<DUI::MComboBox*>(
            m_dialog->CreateControl(L"MComboBox", 900, CRect(300, 300, 420, 330), nullptr, 1, 1));
        ASSERT_NE(combo, nullptr);
        for (const wchar_t* item : { L"One", L"Two" })
            combo->AddItem(item, 0, nullptr, Gdiplus::Color());
        const std::pair<const char*, std::function<void()>> popUps[] = {
            { "ComboWnd", [&] { combo->OnMessage(DUI::MComboBox::OpenDropDownId, DUI::NotifyActionDone, 0, 0); } },
            { "Menu Window",
                [&] {
                    auto* menu = new DUI::MenuWnd(nullptr);
                    ASSERT_TRUE(menu->Create(Window(), CPoint(300, 300), WM_APP, 120));
                    menu->AddMenu(L"Item", 1, CString(), 0, -1);
                    menu->ShowWindow(SW_SHOW);
                } },
        };
        auto& display = dynamic_cast<platform::HeadlessDisplay&>(platform::CurrentDisplay());
        for (const auto& [title, open] : popUps) {
            SCOPED_TRACE(title);
            ShowWindow(Window(), SW_SHOW);
            open();
            const std::wstring name = platform::FromUtf8(title);
            // Looked up after open(), by the title its table row names; a pop-up that was not
            // created leaves a null handle, which the wait below rejects.
            HWND popUp = FindWindowW(L"MWindow", name.c_str());
            ASSERT_TRUE(PumpUntil([&] { return popUp && IsWindowVisible(popUp) && GetActiveWindow() == popUp; }))
                << "the pop-up holds the activation, which the window's hide leaves alone";
            display.RequestClose(Window());
            ASSERT_TRUE(PumpUntil([this] { return !IsWindowVisible(Window()); })) << "hidden to the notification area";
            // What the hide posted is handled with the messages waiting now.
            MSG message;
            // The limit of 1000 keeps messages that post further messages from holding the test
            // forever.
            for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
                DispatchMessageW(&message);
            EXPECT_FALSE(IsWindowVisible(popUp)) << "the pop-up is left on the desktop";
        }
        EXPECT_TRUE(m_dialog->IsRunning());
    }

    TEST_F(TrayItemTest, WithoutAnyTrayTheProgramRunsOn)
    {
        WithoutDisplay noDisplay;
        PlugWired();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        EXPECT_TRUE(m_dialog->IsRunning());
        // With no icon to open a menu from, the exit command is sent straight to the window, and
        // the exit code is there when the call returns.
        EXPECT_EQ(SendMessageW(Window(), WM_COMMAND, DeviceMainDlg::ID_TRAY_EXIT, 0), 0);
        EXPECT_EQ(Frame().exitCodes, std::vector<UINT> { 0 });
    }

}
}
