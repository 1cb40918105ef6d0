/*
 * Opens the program's main window over simulated mice and a headless display, then checks what it
 * builds, shows and lays out. Tests that need a mouse plug it in before opening the window, since
 * the state checked right after OpenFrame is the one found while the window was created. Where the
 * worker has to deliver something first, a test pumps messages until a condition holds; the rest
 * read the window's members directly. Drawing is checked by calling Paint and then comparing one
 * pixel on the drawn thing with one on bare background. Expected places are written out as tables
 * of rectangles, so a change to the layout arithmetic means working those tables out again.
 */
#include "app/storage/profiles/tests/CurrentProfile.h"
#include "app/window/tests/MainFrameFixture.h"

#include "app/device/protocol/SensorTable.h"
#include "app/storage/profiles/DefaultProfiles.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/window/MacroPageIds.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/core/ImageStore.h"
#include "ui/core/MPanel.h"
#include "ui/device/BatteryCtrl.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/DPIControl.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace windowtest {
namespace {

    // Walks a table of controls and compares each with the id, title, tooltip and image it must
    // have after creation. No mouse is plugged in, so the state and message texts are those of an
    // empty bus: 50 and 56, the same numbers the "unplugged" case of the home page test expects.
    TEST_F(MainFrameTest, TheFrameHasItsControlsTextsTooltipsAndImages)
    {
        OpenFrame();
        DeviceMainDlg& w = *m_frame;
        // Text ids are numbers in the language file, resolved by Text. A zero in the last three
        // columns skips that check for the row; it doesn't assert that the control lacks the
        // thing.
        struct Case {
            DUI::MControl* control;
            UINT id;
            int titleId; // 0: no title checked
            int tipId; // 0: no tooltip
            int frames; // 0: no image
        };
        const Case cases[] = {
            { w.m_background, 30, 0, 0, 1 },
            { w.m_mouse_picture, 31, 0, 0, 0 },
            { w.m_title_bar, 32, 0, 0, 1 },
            { w.m_status_bar, 33, 0, 0, 1 },
            { w.m_logo, 34, 0, 0, 1 },
            { w.m_caption_text, 35, 1, 0, 0 },
            { w.m_version_text, 36, 0, 0, 0 },
            { w.m_status_text, 37, 2, 0, 0 },
            { w.m_close_button, 38, 0, 5, 4 },
            { w.m_minimize_button, 39, 0, 6, 4 },
            { w.m_settings_button, 40, 0, 11, 4 },
            { w.m_maximize_button, 41, 0, 7, 4 },
            { w.m_battery, 43, 0, 0, 0 },
            { w.m_device_state_text, 44, 50, 0, 4 },
            { w.m_profile_button, 45, 0, 0, 4 },
            { w.m_reset_button, 46, 558, 0, 4 },
            { w.m_tab_background, 47, 0, 0, 1 },
            { w.m_tab_strip, 48, 0, 0, 4 },
            { w.m_no_device_panel, 57, 0, 0, 1 },
            { w.m_no_device_text, 58, 56, 0, 0 },
            { w.m_device_list, 56, 0, 0, 0 },
            { w.m_settings_panel, 189, 0, 0, 1 },
            { w.m_settings_title, 191, 76, 0, 0 },
            { w.m_fw_row_panel, 234, 0, 0, 1 },
            { w.m_reset_row_mark, 239, 0, 0, 0 },
            { w.m_app_version_text, 241, 552, 0, 0 },
            { w.m_reset_label, 242, 558, 0, 0 },
            { w.m_fw_update_button, 245, 578, 0, 4 },
            { w.m_settings_reset_button, 247, 558, 0, 4 },
        };
        for (const Case& test : cases) {
            ASSERT_NE(test.control, nullptr) << test.id;
            EXPECT_EQ(test.control->GetControlID(), test.id);
            // Only controls derived from MControlFont carry a title and an image here. For another
            // kind the cast gives null, which is allowed as long as the row asks for neither.
            auto* font = dynamic_cast<DUI::MControlFont*>(test.control);
            if (test.titleId) {
                ASSERT_NE(font, nullptr);
                EXPECT_EQ(font->GetTitle(), Text(test.titleId)) << test.id;
            }
            if (test.tipId) {
                EXPECT_EQ(test.control->GetTooltip(), Text(test.tipId)) << test.id;
            }
            if (test.frames) {
                ASSERT_NE(font, nullptr);
                EXPECT_NE(font->GetImage(), nullptr) << test.id << ": its skin image is loaded";
                EXPECT_EQ(font->GetFrameCount(), test.frames) << test.id;
            }
        }
        // Titles are compared with what the language file returns, so two empty strings would
        // match as well. This shows that the file was found and text 1 really has content.
        EXPECT_FALSE(Text(1).IsEmpty());
        EXPECT_EQ(w.m_font_name, CString(L"Open Sans Semibold"));
        EXPECT_EQ(w.m_font_name2, CString(L"Open Sans Semibold"));
        // The title must end with the version: "1.0.0" is five characters long, so it has to be
        // found five before the end, whatever text precedes it.
        EXPECT_EQ(w.m_version_text->GetTitle().Find(L"1.0.0"), w.m_version_text->GetTitle().GetLength() - 5)
            << "the configuration file's version";
    }

    // Counts how often each skin file is decoded between two points, rather than in total, because
    // the counters belong to the image store and not to this window. The counts are taken before
    // the window opens and again after it has painted, so images loaded while drawing are
    // included.
    TEST_F(MainFrameTest, BuildingTheWindowWithEveryPageDecodesEachSkinFileOnce)
    {
        const std::filesystem::path skins(DUI::GetSkinDirectory().GetString());
        std::map<std::filesystem::path, int> before;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(skins))
            before[entry.path()] = DUI::ImageStore::DecodeCount(entry.path().c_str());
        OpenFrame();
        Paint();
        int shared = 0;
        for (const auto& [file, count] : before) {
            const int decodes = DUI::ImageStore::DecodeCount(file.c_str()) - count;
            // Files this window doesn't use stay at 0, which is why the limit is at most one and
            // not exactly one.
            EXPECT_LE(decodes, 1) << file;
            shared += decodes;
        }
        // Without a lower bound the loop above would also pass if nothing went through the store
        // at all, with every difference at 0.
        EXPECT_GT(shared, 20) << "the skins were decoded through the store";
        // Here the difference must be exactly 1. That also requires the image not to be held
        // already when the test starts: an image kept from an earlier window would give 0.
        EXPECT_EQ(DUI::ImageStore::DecodeCount((skins / "img_area_content.png").c_str())
                - before[skins / "img_area_content.png"],
            1)
            << "the panels' image, drawn by many controls";
    }

    // Checks the state straight after creation, before any message has been pumped by the test.
    // Tabs are addressed in two ways here, by their place in the strip and by their own id, and
    // the two must not be mixed up.
    TEST_F(MainFrameTest, RightAfterStartOnlyTheHomePageShowsWithTheTabsInTheirOrder)
    {
        OpenFrame();
        DeviceMainDlg& w = *m_frame;
        EXPECT_TRUE(w.m_home_page->IsVisible());
        for (DUI::MControl* page : { w.m_key_page, w.m_dpi_page, w.m_macro_page, w.m_light_page,
                 w.m_device_settings_page, w.m_software_settings_page })
            EXPECT_FALSE(page->IsVisible()) << page->GetControlID();
        EXPECT_FALSE(w.m_mouse_picture->IsVisible());
        ASSERT_EQ(w.m_tab_strip->GetItemCount(), 6);
        // Place and id part ways at the end: the sixth tab has place 5 but id 7, and its page has
        // control id 54.
        const int tabIds[] = { 1, 2, 3, 4, 5, 7 };
        const UINT pageIds[] = { 49, 50, 51, 52, 53, 54 };
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(w.m_tab_strip->GetItemID(i), tabIds[i]);
            EXPECT_EQ(w.m_tab_strip->GetItemInfo(i)->page->GetControlID(), pageIds[i]);
            // Tab texts are consecutive, so place 0 takes text 71 and place 5 takes text 76, the
            // same text the settings page's title uses.
            EXPECT_EQ(w.m_tab_strip->GetItemInfo(i)->text, Text(71 + i));
            EXPECT_NE(w.m_tab_strip->GetItemInfo(i)->image, nullptr);
        }
        // The strip reports the selected place, counted from 0, while m_current_tab holds the
        // tab's id. Both values mean the first tab.
        EXPECT_EQ(w.m_tab_strip->GetSelectItem(), 0);
        EXPECT_EQ(w.m_current_tab, 1);

        // Before any mouse is read the DPI slider spans the range of an unknown sensor, the placeholders' own.
        const SensorLimits& limits = LookupSensor(0);
        // The end of the slider's travel and the label written at that end come from separate
        // fields, sliderMax and dpiMax, so neither may be derived from the other.
        EXPECT_EQ(w.m_dpi_slider->GetMaxProgress(), limits.sliderMax);
        EXPECT_EQ(w.m_dpi_slider->GetMinimumLabel(), CString(std::to_wstring(limits.dpiStep).c_str()));
        EXPECT_EQ(w.m_dpi_slider->GetMaximumLabel(), CString(std::to_wstring(limits.dpiMax).c_str()));
        EXPECT_EQ(w.m_dpi_control->GetDPIValue(5), limits.dpiMax) << "the highest placeholder stage";
    }

    // What the home page shows for each way the mice can be connected.
    TEST_F(MainFrameTest, TheHomePageFollowsTheConnectedMice)
    {
        // Both means a cable and a linked receiver at once; UnlinkedReceiver is a receiver that is
        // plugged in without its mouse being reachable.
        enum class Plugged { Nothing, Wired, Receiver, UnlinkedReceiver, Both };
        struct Case {
            const char* name;
            Plugged plugged;
            int stateText;
            bool listShown;
            int wiredModelState; // CDeviceList::GetDeviceState
            int wirelessModelState;
            // The no-device message where it shows.
            int message;
        };
        const Case cases[] = {
            { "unplugged", Plugged::Nothing, 50, false, 0, 0, 56 },
            { "wired", Plugged::Wired, 51, true, 1, 0, 0 },
            { "receiver", Plugged::Receiver, 52, true, 0, 1, 0 },
            // A receiver whose mouse is not linked shows what a dropped link shows, and says so.
            { "unlinked", Plugged::UnlinkedReceiver, 50, false, 0, 0, 59 },
            // The receiver's details are not read while a cable is in: its model stays unknown.
            { "both", Plugged::Both, 51, true, 1, 0, 0 },
        };
        // Every case builds and destroys its own window inside one test, so the bus, the window
        // and the open handles have to be put back by hand on each round.
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            hidsim::Bus::Instance().Reset();
            if (test.plugged == Plugged::Wired || test.plugged == Plugged::Both)
                PlugWired();
            if (test.plugged == Plugged::Receiver || test.plugged == Plugged::Both) {
                hidsim::MouseInfo info;
                info.battery = 55;
                PlugReceiver(true, info);
            }
            if (test.plugged == Plugged::UnlinkedReceiver)
                PlugReceiver(false);
            // Nothing is pumped between opening and the checks below, so the expected texts and
            // visibility have to be in place by the time OpenFrame returns.
            OpenFrame();
            DeviceMainDlg& w = *m_frame;
            EXPECT_EQ(w.m_device_state_text->GetTitle(), Text(test.stateText));
            // IsVisible gives an integer; comparing it with 0 first makes it a bool that can be
            // matched against the table. The list and the no-device panel with its text exclude
            // each other, so one flag covers all three.
            EXPECT_EQ(w.m_device_list->IsVisible() != 0, test.listShown);
            EXPECT_EQ(w.m_no_device_panel->IsVisible() != 0, !test.listShown);
            EXPECT_EQ(w.m_no_device_text->IsVisible() != 0, !test.listShown);
            if (test.message) {
                EXPECT_EQ(w.m_no_device_text->GetTitle(), Text(test.message));
            }
            // The home tab hid them; they come back with the tab strip once a model is chosen.
            EXPECT_FALSE(w.m_device_state_text->IsVisible());
            EXPECT_FALSE(w.m_profile_button->IsVisible());
            EXPECT_FALSE(w.m_tab_strip->IsVisible()) << "the strip comes back when a model is chosen";
            EXPECT_TRUE(w.m_home_page->IsVisible());
            EXPECT_EQ(w.m_device_list->GetItemCount(), 2) << "every model of the configuration file";
            EXPECT_EQ(w.m_device_list->GetDeviceState(kWiredModel), test.wiredModelState);
            EXPECT_EQ(w.m_device_list->GetDeviceState(kWirelessModel), test.wirelessModelState);
            Paint();
            SavePng(std::string("home_page_") + test.name);
            // The page's own dark background at the list's centre, or a card drawn over it.
            const CRect list = w.m_device_list->GetRect();
            // At the design size the list spans 60 to 1340 across and 160 to 688 down, so its
            // centre is (700, 424). The comparison point (5, 400) lies left of the list and of the
            // no-device panel, where only the page's background shows.
            const DWORD centre = Pixel(list.CenterPoint().x, list.CenterPoint().y);
            const DWORD message
                = Pixel(w.m_no_device_panel->GetRect().CenterPoint().x, w.m_no_device_panel->GetRect().top + 2);
            if (test.listShown)
                EXPECT_NE(centre, Pixel(5, 400)) << "a card is drawn";
            else
                EXPECT_NE(message, Pixel(5, 400)) << "the no-device panel is drawn";
            // The window goes first, while the handles it was given are still open. m_hid belongs
            // to the fixture and outlives the window, so its handles must be closed here or the
            // next case would start with those of the mice just removed.
            m_frame->DestroyWindow();
            m_frame.reset();
            m_hid.ClearCurrentHandle();
            m_hid.CloseAll();
        }
    }

    // The picture at the right of the page, 135 down, in its own pixels; the light tab only with lighting.
    TEST_F(MainFrameTest, APickedModelShowsItsPictureWhereItsDefinitionPlacesItAndItsLightTabByItsFlag)
    {
        // A real first read is completed before the models are swapped, so the window is already
        // in its normal running state when LoadSelectedDevice is called by hand.
        PlugWired();
        ASSERT_TRUE(OpenFrameAndRead());
        DeviceMainDlg& w = *m_frame;
        const std::string folder = platform::ToUtf8(GetConfigFolder().GetString()) + "device/";
        struct Case {
            const char* name;
            const char* light;
            const wchar_t* image;
            int tabShown;
        };
        // Only the value 1 turns the light tab on. The third case shows that another non-zero
        // number doesn't count as true.
        const Case cases[] = {
            { "with lighting", "1", L"vx2.png", 1 },
            { "without lighting", "0", L"vx1.png", 0 },
            { "another light value", "2", L"vx2.png", 0 },
        };
        int type = 150;
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            // The process id keeps test programs running side by side from writing the same
            // definition file, and the type number keeps the cases apart: process 4321 would write
            // VXT4321_150.xml, then VXT4321_151.xml.
            const std::string attribute = "VXT" + std::to_string(getpid()) + "_" + std::to_string(type);
            const std::string file = folder + attribute + ".xml";
            // The stream is a temporary, destroyed at the end of this statement. That flushes and
            // closes the file, so the definition is complete on disk when LoadSelectedDevice reads
            // it below.
            std::ofstream(file) << "<mouse><image_file mouse_img=\"" << platform::ToUtf8(test.image)
                                << "\"/><menu light=\"" << test.light << "\"/></mouse>";
            DeviceListEntry entry;
            entry.device_type = type;
            entry.device_attr = CString(platform::FromUtf8(attribute).c_str());
            // The entry links the type number to the attribute that names the definition file. It
            // has to be in the list before the type is written and loaded, or the new type would
            // have no model to lead to.
            w.m_devices.push_back(entry);
            // The old value is written and the counter moves on afterwards, so the stored type
            // equals the one in the entry just added, and the next case gets a fresh number.
            WriteDeviceType(type++);
            w.LoadSelectedDevice();
            std::filesystem::remove(file);

            // The picture is loaded a second time, independently of the window, so that the
            // expected size comes from the file itself and not from the control under test.
            Gdiplus::Image image((GetSkinsFolder() + L"device/" + test.image).GetString());
            const int width = static_cast<int>(image.GetWidth());
            const int height = static_cast<int>(image.GetHeight());
            ASSERT_GT(width, 1);
            EXPECT_EQ(w.m_mouse_picture->GetImageSize(), CSize(width, height));
            // The right edge is fixed 230 from the window's right side and the width grows to the
            // left: a picture 400 wide would span 770 to 1170 in the window of 1400.
            EXPECT_EQ(w.m_mouse_picture->GetRect(), CRect(1400 - width - 230, 135, 1400 - 230, 135 + height));
            EXPECT_EQ(w.m_tab_strip->GetItemVisible(4), test.tabShown);
            EXPECT_EQ(w.m_has_light, test.tabShown);
            // The database's file name is built from the attribute, so picking another model moves
            // m_database to another file.
            EXPECT_TRUE(m_database.m_path.ends_with(attribute + "_data1.db")) << "the database follows the model";
            EXPECT_EQ(profiletest::CurrentProfile(m_database), 1) << "made whole on its first opening";
        }
    }

    // Saved as home_page_link_down.png and device_page.png beside the test program.
    TEST_F(MainFrameTest, ADroppedLinkShowsTheNoDeviceMessageAndAPickShowsTheModelsPage)
    {
        hidsim::MouseInfo info;
        info.battery = 45;
        info.charging = 1;
        // The receiver object is kept because the test drops and restores the link through it
        // while the window stays open.
        auto receiver = PlugReceiver(true, info);
        ASSERT_TRUE(OpenFrameAndRead());
        DeviceMainDlg& w = *m_frame;

        receiver->SetLinked(false);
        // The dropped link doesn't reach the controls within this call. Messages have to be pumped
        // until the window has taken the news and switched the page.
        ASSERT_TRUE(PumpUntil([&] { return w.m_no_device_text->IsVisible() != 0; }));
        EXPECT_FALSE(w.m_device_list->IsVisible());
        EXPECT_EQ(w.m_device_state_text->GetTitle(), Text(50));
        Paint();
        SavePng("home_page_link_down");
        const CRect panel = w.m_no_device_panel->GetRect();
        EXPECT_NE(Pixel(panel.CenterPoint().x, panel.top + 2), Pixel(5, 400)) << "the no-device panel is drawn";

        receiver->SetLinked(true);
        ASSERT_TRUE(PumpUntil([&] { return w.m_device_list->IsVisible() != 0; }));
        // Sends the notification the list (id 56) raises when a card is clicked, without going
        // through the mouse. That a real click raises the same one is checked by
        // AClickOnACardSelectsItsModelAndTellsTheWindow.
        m_frame->OnMessage(56, DUI::CDeviceList::CardClicked, 0, 0);
        EXPECT_TRUE(w.m_mouse_picture->IsVisible());
        EXPECT_TRUE(w.m_battery->IsVisible());
        EXPECT_EQ(w.m_battery->GetBatteryLevel(), 45);
        Paint();
        SavePng("device_page");
        const CRect picture = w.m_mouse_picture->GetRect();
        // The second point lies 20 to the left of the picture's rectangle, so it shows what is
        // behind the mouse.
        EXPECT_NE(Pixel(picture.CenterPoint().x, picture.CenterPoint().y), Pixel(picture.left - 20, picture.top + 5))
            << "the mouse is drawn";
    }

    // Drives a real click through the window's mouse messages and checks both results: the list's
    // selection changes and the window receives the notification.
    TEST_F(MainFrameTest, AClickOnACardSelectsItsModelAndTellsTheWindow)
    {
        PlugReceiver(true);
        OpenFrame();
        DUI::CDeviceList& list = *m_frame->m_device_list;
        ASSERT_EQ(list.GetOnlineDevCount(), 1);
        EXPECT_EQ(list.GetSelectDevice(), kWirelessModel);
        // The wired model comes in as the worker reports it.
        list.SetDeviceState(kWiredModel, 0, 1);
        ASSERT_EQ(list.GetOnlineDevCount(), 2);
        // The other model is selected first, so that the click has something to change. If the
        // wireless model were still selected, the check after the click would pass without the
        // click doing anything.
        list.SetSelectDevice(kWiredModel);
        EXPECT_EQ(list.GetSelectDevice(), kWiredModel);
        Paint();
        // Place 1 is the wireless model's card, as the selection after the click shows, although
        // that model was online before the wired one.
        const CRect second = list.GetCardRect(1);
        ASSERT_FALSE(second.IsRectEmpty());
        const CRect listRect = list.GetRect();
        // Card rectangles are relative to the list, mouse messages to the window's client area, so
        // the list's origin is added: with the list at (60, 160), a card centre of (300, 200) is
        // clicked at (360, 360).
        const CPoint click(listRect.left + second.CenterPoint().x, listRect.top + second.CenterPoint().y);
        m_frame->notifications.clear();
        HWND window = m_frame->GetSafeHwnd();
        const LPARAM at = MAKELPARAM(click.x, click.y);
        // SendMessageW returns only after the window has handled the message, so the checks can
        // follow without pumping. The notifications were cleared beforehand, so one found now
        // stems from this click.
        SendMessageW(window, WM_MOUSEMOVE, 0, at);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(window, WM_LBUTTONUP, 0, at);
        EXPECT_EQ(list.GetSelectDevice(), kWirelessModel);
        const std::pair<UINT, UINT> cardClicked { 56, DUI::CDeviceList::CardClicked };
        EXPECT_NE(std::find(m_frame->notifications.begin(), m_frame->notifications.end(), cardClicked),
            m_frame->notifications.end());
    }

    // One window size with everything expected at it: frame controls are looked up by id, page
    // controls by a name that must also stand in the test's pageControls table.
    struct ScaleCase {
        const char* name;
        int width;
        int height;
        // In each case this equals the smaller of two ratios: height over 788, and the room
        // between 80 and the status bar over the design's 658. At 600 high that is 470 / 658 =
        // 0.714 against 0.761; at 1040 high it is 1040 / 788 = 1.320 against 1.383.
        float scale;
        std::vector<std::pair<UINT, CRect>> frame;
        // Left edges and heights follow the scale, while the panel's right edge keeps its distance
        // of 140 from the window's. Maximised, panel 189 starts at 230 * 1.3198 = 303, ends at
        // 1920 - 140 = 1780 and reaches down to 80 + 658 * 1.3198 = 948.
        std::vector<std::pair<const char*, CRect>> page;
        // Font sizes are the design's times the scale with the fraction dropped: 18 * 1.3198 =
        // 23.76 gives 23, and 18 * 0.714 = 12.86 gives 12.
        int titleFont;
        int textFont;
    };

    // Design size, a small window and the window maximised on the 1920 x 1040 work area.
    const ScaleCase kScaleCases[] = {
        { "design", 1400, 788, 1.0f,
            { { 30, { 0, 0, 1400, 788 } }, { 34, { 30, 60, 180, 96 } }, { 32, { 1, 1, 1399, 50 } },
                { 33, { 1, 738, 1399, 787 } }, { 38, { 1350, 10, 1380, 40 } }, { 39, { 1286, 10, 1316, 40 } },
                { 40, { 1254, 10, 1284, 40 } }, { 35, { 570, 10, 830, 40 } }, { 36, { 25, 750, 132, 776 } },
                { 37, { 300, 750, 1100, 776 } }, { 43, { 1290, 55, 1385, 85 } }, { 44, { 25, 11, 125, 38 } },
                { 45, { 1230, 750, 1380, 776 } }, { 47, { 1, 50, 201, 738 } }, { 48, { 1, 120, 191, 485 } },
                { 50, { 200, 80, 1380, 738 } }, { 54, { 200, 80, 1380, 738 } }, { 49, { 20, 80, 1380, 738 } },
                { 55, { 1, 50, 1399, 748 } }, { 56, { 60, 160, 1340, 688 } }, { 57, { 450, 200, 950, 280 } },
                { 58, { 450, 200, 950, 280 } }, { 41, { 1318, 10, 1348, 40 } } },
            { { "panel 189", { 230, 80, 1260, 738 } }, { "title 191", { 245, 80, 430, 120 } },
                { "firmware row 234", { 245, 130, 1240, 190 } }, { "reset row 236", { 245, 200, 1240, 260 } },
                { "firmware button 245", { 1025, 145, 1225, 175 } }, { "firmware text 240", { 260, 130, 520, 190 } } },
            18, 14 },
        // Lower than the design: the pages' panels take the room between their origin and the status bar, the logo,
        // the tab strip and the home page's cards shrink with them, and the status message keeps clear of the version
        // and the profile button.
        { "small", 1200, 600, 470.0f / 658.0f,
            { { 30, { 0, 0, 1200, 600 } }, { 34, { 21, 57, 128, 82 } }, { 33, { 1, 550, 1199, 599 } },
                { 38, { 1150, 10, 1180, 40 } }, { 35, { 470, 10, 730, 40 } }, { 37, { 200, 562, 1000, 588 } },
                { 45, { 1030, 562, 1180, 588 } }, { 47, { 1, 50, 143, 550 } }, { 48, { 1, 100, 136, 357 } },
                { 49, { 20, 80, 1180, 550 } }, { 55, { 1, 50, 1199, 560 } }, { 56, { 60, 137, 1140, 514 } },
                { 57, { 421, 142, 778, 199 } }, { 41, { 1118, 10, 1148, 40 } } },
            { { "panel 189", { 164, 80, 1060, 550 } }, { "title 191", { 174, 80, 306, 108 } },
                { "firmware row 234", { 174, 115, 1046, 157 } }, { "reset row 236", { 174, 165, 1046, 207 } },
                { "firmware button 245", { 893, 125, 1036, 147 } }, { "firmware text 240", { 184, 115, 369, 157 } } },
            12, 10 },
        { "maximised", 1920, 1040, 1040.0f / 788.0f,
            { { 30, { 0, 0, 1920, 1040 } }, { 34, { 39, 63, 236, 110 } }, { 33, { 1, 990, 1919, 1039 } },
                { 38, { 1870, 10, 1900, 40 } }, { 35, { 830, 10, 1090, 40 } }, { 37, { 560, 1002, 1360, 1028 } },
                { 45, { 1750, 1002, 1900, 1028 } }, { 47, { 1, 50, 264, 990 } }, { 49, { 20, 80, 1900, 990 } },
                { 55, { 1, 50, 1919, 1000 } }, { 56, { 60, 185, 1860, 881 } }, { 57, { 630, 263, 1289, 368 } },
                { 41, { 1838, 10, 1868, 40 } } },
            { { "panel 189", { 303, 80, 1780, 948 } }, { "title 191", { 322, 80, 566, 132 } },
                { "firmware row 234", { 322, 145, 1754, 224 } }, { "reset row 236", { 322, 237, 1754, 316 } },
                { "firmware button 245", { 1471, 164, 1735, 204 } }, { "firmware text 240", { 341, 145, 684, 224 } } },
            23, 18 },
    };

    // Takes one window through the sizes in order, then through restoring, minimising and
    // restoring again. The order matters, because the part after the loop starts from the state
    // the last case leaves behind.
    TEST_F(MainFrameTest, TheLayoutFollowsTheWindowHeightAndMaximising)
    {
        OpenFrame();
        DeviceMainDlg& w = *m_frame;
        HWND window = w.GetSafeHwnd();
        for (const ScaleCase& test : kScaleCases) {
            SCOPED_TRACE(test.name);
            if (std::string(test.name) == "maximised")
                ShowWindow(window, SW_MAXIMIZE);
            else
                SetWindowPos(window, nullptr, 0, 0, test.width, test.height, SWP_NOZORDER | SWP_NOMOVE);
            CRect client;
            GetClientRect(window, &client);
            // The rectangles below only hold for exactly this client size, so the test stops here
            // if the display gave another one.
            ASSERT_EQ(client, CRect(0, 0, test.width, test.height));
            EXPECT_FLOAT_EQ(w.m_ui_scale, test.scale);
            for (const auto& [id, rect] : test.frame) {
                const DUI::MControl* control = id == 58 ? w.m_no_device_text : w.GetControl(id);
                ASSERT_NE(control, nullptr) << id;
                EXPECT_EQ(control->GetRect(), rect) << id;
            }
            const std::pair<const char*, DUI::MControl*> pageControls[]
                = { { "panel 189", w.m_settings_panel }, { "title 191", w.m_settings_title },
                      { "firmware row 234", w.m_fw_row_panel }, { "reset row 236", w.m_reset_row_panel },
                      { "firmware button 245", w.m_fw_update_button }, { "firmware text 240", w.m_fw_version_text } };
            for (const auto& [name, rect] : test.page) {
                for (const auto& [controlName, control] : pageControls) {
                    // The names are C strings, so they are compared as std::string; comparing the
                    // pointers would depend on where the literals are stored. A name in
                    // kScaleCases must be spelled exactly as in pageControls to be checked.
                    if (std::string(controlName) == name) {
                        EXPECT_EQ(control->GetRect(), rect) << name;
                    }
                }
            }
            // No page's panel reaches below the status bar, nor past the window's right edge.
            const DUI::MControl* panels[] = { w.m_key_panel, w.m_dpi_panel, w.m_light_panel, w.m_settings_panel,
                w.m_macro_page->GetControl(MacroPageId::Panel) };
            for (const DUI::MControl* panel : panels) {
                ASSERT_NE(panel, nullptr);
                // The status bar starts 50 above the window's bottom at every size: 738 of 788,
                // 550 of 600 and 990 of 1040.
                EXPECT_LE(panel->GetRect().bottom, test.height - 50) << panel->GetControlID();
                EXPECT_LE(panel->GetRect().right, test.width) << panel->GetControlID();
            }
            EXPECT_EQ(w.m_settings_title->GetFontWidth(), test.titleFont);
            EXPECT_EQ(w.m_fw_update_button->GetFontWidth(), test.textFont);
            EXPECT_TRUE(w.m_app_row_panel->GetRect().IsRectEmpty()) << "the application row is not placed";
        }
        // The window is still maximised here, so the button holds its restore image. This relies
        // on "maximised" being the last entry of kScaleCases.
        const Gdiplus::Image* restoreImage = w.m_maximize_button->GetImage();
        ShowWindow(window, SW_RESTORE);
        EXPECT_NE(w.m_maximize_button->GetImage(), restoreImage) << "the maximise image again";
        CRect client;
        GetClientRect(window, &client);
        // The client area is read again instead of assumed. The button keeps its size of 30 and
        // its distance of 20 from the right edge, whatever the scale.
        EXPECT_EQ(w.m_close_button->GetRect(), CRect(client.right - 50, 10, client.right - 20, 40));
        const float restoredScale = w.m_ui_scale;
        ShowWindow(window, SW_MINIMIZE);
        EXPECT_FLOAT_EQ(w.m_ui_scale, restoredScale) << "a minimised window is not laid out";

        ShowWindow(window, SW_RESTORE);
        // The home tab keeps the strip hidden, so it is shown by hand before a tab is chosen.
        // Place 5 is the tab with id 7, whose page is the device settings.
        w.m_tab_strip->SetVisible(1);
        w.m_tab_strip->SetSelectItem(5);
        EXPECT_TRUE(w.m_device_settings_page->IsVisible());
        EXPECT_FALSE(w.m_home_page->IsVisible());
        Paint();
        SavePng("device_settings_page");
        const CPoint panel = w.m_fw_row_panel->GetRect().CenterPoint();
        EXPECT_NE(Pixel(panel.x, panel.y), Pixel(5, 400)) << "the firmware row is drawn";
    }

    // The software settings layout is the design's about the window's middle, at the pages' scale: in a larger window
    // its panel, options and links grow as the pages do, and the way back beside the panel with them.
    TEST_F(MainFrameTest, TheSoftwareSettingsLayoutIsTheDesignsAboutTheWindowsMiddleAtThePagesScale)
    {
        OpenFrame();
        DeviceMainDlg& w = *m_frame;
        auto* layout = static_cast<DUI::MPanel*>(w.m_software_settings_page);
        // The lookups below use the returned pointers directly, so every id has to be shown to
        // exist first.
        for (UINT id = 269; id <= 288; ++id)
            ASSERT_NE(layout->GetControl(id), nullptr) << id;
        struct Case {
            int width;
            int height;
            // Across, the distance from the window's middle is scaled and its fraction dropped;
            // down, the distance from 80 is. For control 271 at 1920 x 1040, the design's 450 is
            // 250 left of 700, 250 * 1.3198 = 329.9 becomes 329, and 960 - 329 = 631. Its top,
            // 160, becomes 80 + 105 = 185.
            std::vector<std::pair<UINT, CRect>> places;
        };
        const Case cases[] = {
            { 1400, 788,
                { { 269, { 240, 80, 1160, 738 } }, { 270, { 100, 150, 180, 200 } }, { 271, { 450, 160, 650, 190 } },
                    { 272, { 650, 160, 950, 190 } }, { 273, { 950, 160, 1070, 190 } }, { 279, { 510, 428, 850, 458 } },
                    { 281, { 456, 442, 506, 443 } }, { 284, { 450, 560, 750, 590 } }, { 285, { 300, 628, 1100, 658 } },
                    { 286, { 450, 678, 600, 708 } }, { 288, { 770, 678, 920, 708 } } } },
            { 1920, 1040,
                { { 269, { 353, 80, 1567, 948 } }, { 270, { 169, 172, 274, 238 } }, { 271, { 631, 185, 895, 225 } },
                    { 272, { 895, 185, 1289, 225 } }, { 273, { 1289, 185, 1448, 225 } },
                    { 279, { 710, 539, 1157, 578 } }, { 281, { 638, 557, 704, 558 } }, { 284, { 631, 713, 1025, 753 } },
                    { 285, { 433, 803, 1487, 842 } }, { 286, { 631, 869, 829, 908 } },
                    { 288, { 1052, 869, 1250, 908 } } } },
        };
        for (const Case& test : cases) {
            SetWindowPos(w.GetSafeHwnd(), nullptr, 0, 0, test.width, test.height, SWP_NOZORDER | SWP_NOMOVE);
            // The first case is the size the window already has, so setting it needn't bring a
            // size message. Calling the layout directly makes sure it has run for each case.
            w.UISize(CRect(0, 0, test.width, test.height));
            for (const auto& [id, rect] : test.places)
                EXPECT_EQ(layout->GetControl(id)->GetRect(), rect) << test.width << " " << id;
        }
    }

    // At the design size, maximised and on a small screen's work area, every option and link of the software
    // settings lies inside the panel with room to its edge, and none covers another. The return button stands
    // beside the panel; the connector lines meet the start boxes on purpose.
    TEST_F(MainFrameTest, TheSoftwareSettingsControlsStayApartInsideTheirPanel)
    {
        constexpr int kRoomToEdge = 20;
        OpenFrame();
        DeviceMainDlg& w = *m_frame;
        auto* layout = static_cast<DUI::MPanel*>(w.m_software_settings_page);
        // Ids 280 and 281, the connector lines, are left out because they touch other controls by
        // design. That leaves 16 controls to compare.
        std::vector<UINT> options;
        for (UINT id = 271; id <= 288; ++id) {
            if (id != 280 && id != 281)
                options.push_back(id);
        }
        for (CSize size : { CSize(1400, 788), CSize(1920, 1040), CSize(1366, 738) }) {
            SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
            SetWindowPos(w.GetSafeHwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
            CRect room = layout->GetControl(269)->GetRect();
            // The panel is shrunk on all four sides: at the design size 240 to 1160 across becomes
            // 260 to 1140, and 80 to 738 down becomes 100 to 718.
            room.DeflateRect(kRoomToEdge, kRoomToEdge);
            for (size_t i = 0; i < options.size(); ++i) {
                const CRect place = layout->GetControl(options[i])->GetRect();
                CRect inside;
                inside.IntersectRect(&place, &room);
                // The common part of two rectangles equals the first one only when the first lies
                // wholly inside the second, so one comparison covers all four edges.
                EXPECT_EQ(inside, place) << options[i] << " reaches within " << kRoomToEdge << " px of the edge";
                // Starting behind i takes each pair once and never compares a control with itself.
                for (size_t j = i + 1; j < options.size(); ++j) {
                    const CRect other = layout->GetControl(options[j])->GetRect();
                    CRect overlap;
                    // IntersectRect is false when there is no common area. Controls that merely
                    // share an edge pass, as 271 and 272 do at the design size, where one ends and
                    // the other starts at 650.
                    EXPECT_FALSE(overlap.IntersectRect(&place, &other)) << options[i] << " covers " << options[j];
                }
            }
            EXPECT_LT(layout->GetControl(270)->GetRect().right, room.left) << "the return button beside the panel";
        }
    }

}
}
