// What a person sees of the main window: texts that fit, corners and marks in the skin's colours.
#include "app/window/tests/MainFrameFixture.h"
#include "app/window/tests/TextExtent.h"

#include "app/device/hid/tests/NotPermittedBackend.h"
#include "app/storage/profiles/ProfileExchangeFile.h"
#include "app/storage/profiles/ProfileNames.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/window/DeviceRuleCommand.h"
#include "app/window/FrameControlIds.h"
#include "ui/controls/ControlLook.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MText.h"
#include "ui/core/ControlCodes.h"
#include "ui/device/CDeviceList.h"

#include <map>
#include <memory>
#include <string>

namespace windowtest {
namespace {

    // The offsets of a vertical tab's text inside its tab.
    constexpr int kTabTextLeft = 70;

    struct TextPlace {
        std::string name;
        DUI::MControlFont* control;
        CString text;
        CRect box;
        bool wraps = false;
    };

    class FrameLookTest : public MainFrameTest {
    protected:
        // Every text of the frame, the home page, the device settings page and the software settings' texts
        // beside their boxes with the box it is drawn in;
        // the device state with each of its three texts, the tabs with the strip's font.
        std::vector<TextPlace> TextPlaces()
        {
            DeviceMainDlg& w = *m_frame;
            std::vector<TextPlace> places;
            auto title = [&](const char* name, DUI::MControlFont* control) {
                places.push_back({ name, control, control->GetTitle(), control->GetRect() });
            };
            title("caption 35", w.m_caption_text);
            title("version 36", w.m_version_text);
            title("status 37", w.m_status_text);
            for (int id : { 50, 51, 52 }) {
                places.push_back({ "device state 44, text " + std::to_string(id), w.m_device_state_text, Text(id),
                    w.m_device_state_text->GetRect() });
            }
            // The profile button's title rectangle, which the frame gives it.
            places.push_back(
                { "profile 45", w.m_profile_button, w.m_profile_button->GetTitle(), CRect(0, 0, 130, 26) });
            places.push_back({ "no device 58", w.m_no_device_text, w.m_no_device_text->GetTitle(),
                w.m_no_device_text->GetRect(), true });
            title("device page title 191", w.m_settings_title);
            title("firmware row 240", w.m_fw_version_text);
            // The update states show only after a check: each text they can show.
            for (int id : { 580, 586 }) {
                places.push_back({ "firmware state 243, text " + std::to_string(id), w.m_fw_update_text, Text(id),
                    w.m_fw_update_text->GetRect() });
                places.push_back({ "program state 272, text " + std::to_string(id), w.m_sw_update_text, Text(id),
                    w.m_sw_update_text->GetRect() });
            }
            title("firmware button 245", w.m_fw_update_button);
            title("reset row 242", w.m_reset_label);
            title("reset button 247", w.m_settings_reset_button);
            title("program version 271", w.m_settings_version_text);
            title("program check 273", w.m_sw_check_button);
            title("language label 274", w.m_language_label);
            title("start caption 277", w.m_start_caption);
            title("close caption 282", w.m_exit_mode_caption);
            title("links caption 285", w.m_links_caption);
            title("website 286", w.m_website_link);
            title("feedback 287", w.m_feedback_link);
            title("questions 288", w.m_qa_link);
            DUI::MTabCtrl& tabs = *w.m_tab_strip;
            for (int i = 0; i < tabs.GetItemCount(); ++i) {
                const DUI::TabItemInfo& tab = *tabs.GetItemInfo(i);
                CRect box(tab.itemRect);
                box.left += kTabTextLeft;
                places.push_back({ "tab " + std::to_string(tab.id), &tabs, tab.text, box });
            }
            return places;
        }
    };

    TEST_F(FrameLookTest, EveryTextFitsItsBoxInBothLanguagesAtTheDesignSize)
    {
        for (int language : { 1033, 2052 }) {
            SCOPED_TRACE(language);
            CurrentLcid = language;
            hidsim::Bus::Instance().Reset();
            PlugWired();
            OpenFrame();
            // The first read of the mouse shows its profile's name.
            ASSERT_TRUE(PumpUntil([this] { return !m_frame->m_profile_button->GetTitle().IsEmpty(); }));
            for (const TextPlace& place : TextPlaces()) {
                SCOPED_TRACE(place.name + ": \"" + platform::ToUtf8(place.text.GetString()) + "\"");
                ASSERT_FALSE(place.text.IsEmpty());
                ASSERT_FALSE(place.box.IsRectEmpty());
                const Gdiplus::SizeF extent
                    = Measure(*place.control, place.text, place.wraps ? static_cast<float>(place.box.Width()) : 0);
                EXPECT_LE(extent.Width, place.box.Width());
                EXPECT_LE(extent.Height, place.box.Height());
            }
            m_frame->DestroyWindow();
            m_frame.reset();
            m_hid.ClearCurrentHandle();
            m_hid.CloseAll();
        }
    }

    // The fire-key panel's note of the allowed numbers reads at the size of the panel's labels, wrapped inside its
    // box, at the design size and maximised, in both languages.
    TEST_F(FrameLookTest, TheFireKeyNoteIsAsLargeAsThePanelsLabelsAndFitsItsBox)
    {
        for (int language : { 1033, 2052 }) {
            SCOPED_TRACE(language);
            CurrentLcid = language;
            hidsim::Bus::Instance().Reset();
            PlugWired();
            OpenFrame();
            DeviceMainDlg& w = *m_frame;
            for (const CSize size : { CSize(1400, 788), CSize(1920, 1080) }) {
                SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
                w.UISize(CRect(0, 0, size.cx, size.cy));
                ASSERT_EQ(w.m_fire_note->GetTitle(), Text(187));
                for (DUI::MControlFont* label : { w.m_fire_count_label, w.m_fire_interval_label })
                    EXPECT_GE(w.m_fire_note->GetFontWidth(), label->GetFontWidth());
                const CRect box = w.m_fire_note->GetRect();
                const Gdiplus::SizeF extent
                    = Measure(*w.m_fire_note, w.m_fire_note->GetTitle(), static_cast<float>(box.Width()));
                EXPECT_LE(extent.Width, box.Width());
                EXPECT_LE(extent.Height, box.Height());
                EXPECT_LE(box.bottom, w.m_fire_save_button->GetRect().top) << "clear of the save button";
            }
            m_frame->DestroyWindow();
            m_frame.reset();
            m_hid.ClearCurrentHandle();
            m_hid.CloseAll();
        }
    }

    // A mouse whose node this user may not open is told with the command that allows it, in place of "No mouse
    // found", in a box that holds the whole command; once the mouse opens, its card shows as any other.
    TEST_F(FrameLookTest, AMouseThisUserMayNotOpenIsToldWithTheCommandThatAllowsIt)
    {
        const CString command = DeviceRuleCommand(GetExeFolder() + kDeviceRuleFileName);
        for (int language : { 1033, 2052 }) {
            SCOPED_TRACE(language);
            CurrentLcid = language;
            hidsim::Bus::Instance().Reset();
            auto wired = PlugWired();
            m_hid.SetBackend(hidtest::NotPermittedBackend::Instance());
            OpenFrame();
            DeviceMainDlg& w = *m_frame;
            EXPECT_FALSE(w.m_device_list->IsVisible());
            ASSERT_TRUE(w.m_no_device_text->IsVisible());
            EXPECT_EQ(w.m_no_device_text->GetTitle(), Text(60) + L"\n" + command);
            const CRect box = w.m_no_device_text->GetRect();
            const Gdiplus::SizeF extent
                = Measure(*w.m_no_device_text, w.m_no_device_text->GetTitle(), static_cast<float>(box.Width()));
            EXPECT_LE(extent.Width, box.Width());
            EXPECT_LE(extent.Height, box.Height()) << "the whole command shows";
            const CRect panel = w.m_no_device_panel->GetRect();
            CRect inPanel;
            EXPECT_TRUE(inPanel.IntersectRect(&panel, &box) && inPanel == box) << "the text inside its panel";
            Paint();
            SavePng("home_page_not_permitted_" + std::to_string(language));

            // The rule installed, the mouse plugged in again.
            m_hid.SetBackend(hidsim::SimulatedHidBackend::Instance());
            hidsim::Bus::Instance().Unplug(*wired);
            hidsim::Bus::Instance().Plug(wired);
            ASSERT_TRUE(PumpUntil([this] { return m_frame->m_devices_present.load(); }));
            ASSERT_TRUE(RunTasks());
            EXPECT_TRUE(w.m_device_list->IsVisible());
            EXPECT_EQ(w.m_device_list->GetDeviceState(kWiredModel), 1);
            EXPECT_FALSE(w.m_no_device_text->IsVisible());
            EXPECT_EQ(w.m_no_device_text->GetTitle(), Text(56));
            EXPECT_EQ(w.m_no_device_text->GetRect().Height(), 80) << "the message's own box again";
            m_frame->DestroyWindow();
            m_frame.reset();
            m_hid.ClearCurrentHandle();
            m_hid.CloseAll();
        }
    }

    constexpr DWORD kSelectColour = 0xFF4B00;

    // Picks the wired mouse's card as a click does: the tab strip and the device state come up.
    void PickWiredModel(DeviceMainDlg& window)
    {
        window.m_device_list->SetSelectDevice(kWiredModel);
        window.OnDeviceSelected();
    }

    TEST_F(FrameLookTest, TheWindowsOutlineIsOneColourRoundItsSquareCorners)
    {
        OpenFrame();
        Paint();
        SavePng("frame_corners");
        const int right = 1399;
        const int bottom = 787;
        const DWORD edge = Pixel(700, 0);
        for (int x = 0; x <= right; ++x) {
            ASSERT_EQ(Pixel(x, 0), edge) << x;
            ASSERT_EQ(Pixel(x, bottom), edge) << x;
        }
        for (int y = 0; y <= bottom; ++y) {
            ASSERT_EQ(Pixel(0, y), edge) << y;
            ASSERT_EQ(Pixel(right, y), edge) << y;
        }
        // Inside the outline the title and status bars reach the corners.
        EXPECT_EQ(Pixel(1, 1), Pixel(700, 1));
        EXPECT_EQ(Pixel(right - 1, 1), Pixel(700, 1));
        EXPECT_EQ(Pixel(1, bottom - 1), Pixel(700, bottom - 1));
        EXPECT_EQ(Pixel(right - 1, bottom - 1), Pixel(700, bottom - 1));
    }

    TEST_F(FrameLookTest, TheConnectionPillAndTheLastTabLeaveNoDarkCorners)
    {
        PlugWired();
        OpenFrame();
        PickWiredModel(*m_frame);
        m_frame->m_tab_strip->SetSelectItem(5);
        Paint();
        SavePng("frame_pill_and_last_tab");
        const CRect pill = m_frame->m_device_state_text->GetRect();
        ASSERT_TRUE(m_frame->m_device_state_text->IsVisible());
        const DWORD bar = Pixel(pill.left - 3, pill.top);
        for (CPoint corner : { pill.TopLeft(), CPoint(pill.left, pill.bottom - 1), CPoint(pill.right - 1, pill.top),
                 CPoint(pill.right - 1, pill.bottom - 1) })
            EXPECT_EQ(Pixel(corner.x, corner.y), bar)
                << "the title bar shows at the pill's corner " << corner.x << "," << corner.y;

        // The selected last tab is drawn to its bottom; below it the strip's background goes on.
        const CRect lastTab(m_frame->m_tab_strip->GetItemInfo(5)->itemRect);
        const int x = lastTab.left + 150;
        for (int y = lastTab.top + 5; y < lastTab.bottom; ++y)
            ASSERT_EQ(Pixel(x, y), Pixel(x, lastTab.top + 4)) << y;
        EXPECT_EQ(Pixel(x, lastTab.bottom + 1), Pixel(x, lastTab.bottom + 40));
    }

    // Beside its options the software settings panel is its plain fill, from inside its edge and clear of its
    // rounded corners: no title band, accent tick or shading of the pages' panel drawn stretched.
    TEST_F(FrameLookTest, TheSoftwareSettingsPanelIsPlainBesideItsOptions)
    {
        constexpr int kCornerRoom = 12;
        OpenFrame();
        m_frame->OnMessage(FrameControlId::SettingsButton, DUI::NotifyActionDone, 0, 0);
        ASSERT_TRUE(m_frame->m_software_settings_page->IsVisible());
        Paint();
        SavePng("software_settings_panel");
        const CRect panel = m_frame->m_software_settings_background->GetRect();
        const CRect plain(panel.left + 3, panel.top + kCornerRoom,
            m_frame->m_settings_version_text->GetRect().left - 10, panel.bottom - kCornerRoom);
        const DWORD fill = Pixel(plain.CenterPoint().x, plain.CenterPoint().y);
        for (int y = plain.top; y < plain.bottom; ++y) {
            for (int x = plain.left; x < plain.right; ++x)
                ASSERT_EQ(Pixel(x, y), fill) << x << "," << y;
        }
    }

    // The device page's first row starts below the title band's line, with the panel's fill between them.
    TEST_F(FrameLookTest, TheDevicePagesFirstRowStandsClearOfTheTitleLine)
    {
        constexpr int kClearance = 8;
        PlugWired();
        OpenFrame();
        PickWiredModel(*m_frame);
        m_frame->m_tab_strip->SetSelectItem(5);
        Paint();
        SavePng("device_page_rows");
        const CRect panel = m_frame->m_settings_panel->GetRect();
        const CRect firstRow = m_frame->m_fw_row_panel->GetRect();
        const int x = firstRow.CenterPoint().x;
        const DWORD fill = Pixel(x, panel.bottom - 20);
        EXPECT_NE(Pixel(x, panel.top + 5), fill) << "the title band";
        for (int y = firstRow.top - kClearance; y < firstRow.top; ++y)
            EXPECT_EQ(Pixel(x, y), fill) << y;
    }

    // The pages are built key, DPI, light, macro, device settings: the DPI page's response-time row comes first
    // in the device page's container, and still shows on that page's panel with its title.
    TEST_F(FrameLookTest, TheResponseTimeRowShowsOnTheDevicePagesPanel)
    {
        PlugWired();
        OpenFrame();
        PickWiredModel(*m_frame);
        std::vector<UINT> ids;
        // After the container's own two scroll bars.
        for (DUI::MControl* control : *m_frame->m_device_settings_page->GetControls()) {
            if (control->GetControlID() > 2)
                ids.push_back(control->GetControlID());
        }
        ASSERT_GE(ids.size(), 4u);
        EXPECT_EQ(std::vector<UINT>(ids.begin(), ids.begin() + 4), (std::vector<UINT> { 134, 135, 136, 245 }));

        m_frame->m_tab_strip->SetSelectItem(5);
        Paint();
        SavePng("device_page_response_time");
        const CRect panel = m_frame->m_settings_panel->GetRect();
        const CRect row = m_frame->m_response_panel->GetRect();
        ASSERT_TRUE(panel.PtInRect(row.TopLeft()) && panel.PtInRect(row.BottomRight()));
        const DWORD pageFill = Pixel(row.CenterPoint().x, panel.bottom - 20);
        EXPECT_NE(Pixel(row.CenterPoint()), pageFill) << "the row's own panel";
        const CRect title = m_frame->m_response_title->GetRect();
        const DWORD rowFill = Pixel(title.right + 5, row.CenterPoint().y);
        int textPixels = 0;
        for (int x = title.left; x < title.right; ++x)
            textPixels += Pixel(x, title.CenterPoint().y) != rowFill ? 1 : 0;
        EXPECT_GT(textPixels, 5) << "the title is drawn";
    }

    TEST_F(FrameLookTest, TheCardsOutlineGoesWhenThePointerLeavesOrThePageChanges)
    {
        PlugWired();
        OpenFrame();
        Paint();
        DUI::CDeviceList& list = *m_frame->m_device_list;
        CRect card = list.GetCardRect(0);
        ASSERT_FALSE(card.IsRectEmpty());
        card.OffsetRect(list.GetRect().TopLeft());
        HWND window = m_frame->GetSafeHwnd();
        const LPARAM onCard = MAKELPARAM(card.CenterPoint().x, card.CenterPoint().y);
        auto outlined = [&] {
            Paint();
            return Pixel(card.left, card.CenterPoint().y) == kSelectColour;
        };
        ASSERT_FALSE(outlined());

        SendMessageW(window, WM_MOUSEMOVE, 0, onCard);
        ASSERT_TRUE(outlined()) << "the card under the pointer";
        SendMessageW(window, WM_MOUSELEAVE, 0, 0);
        EXPECT_FALSE(outlined()) << "the pointer left the window";

        SendMessageW(window, WM_MOUSEMOVE, 0, onCard);
        ASSERT_TRUE(outlined());
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, onCard);
        SendMessageW(window, WM_LBUTTONUP, 0, onCard);
        ASSERT_TRUE(m_frame->m_tab_strip->IsVisible()) << "the click opened the pages";
        // Back home through the home tab, with the pointer on the strip.
        const CPoint homeTab = CRect(m_frame->m_tab_strip->GetItemInfo(0)->itemRect).CenterPoint();
        const LPARAM onHomeTab = MAKELPARAM(homeTab.x, homeTab.y);
        SendMessageW(window, WM_MOUSEMOVE, 0, onHomeTab);
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, onHomeTab);
        SendMessageW(window, WM_LBUTTONUP, 0, onHomeTab);
        ASSERT_TRUE(m_frame->m_home_page->IsVisible());
        EXPECT_FALSE(outlined()) << "no card is under the pointer";
        SavePng("frame_home_again");
    }

    // A profile imported from a file of a long name takes as much of the name as a rename allows, and the profile
    // button shows it cut with an ellipsis before its chevron.
    TEST_F(FrameLookTest, ALongImportedNameIsCutToTheRenameLimitAndEndsInAnEllipsisBeforeTheChevron)
    {
        PlugWired();
        ASSERT_TRUE(OpenFrameAndRead());
        DeviceMainDlg& w = *m_frame;
        PickWiredModel(w);
        ASSERT_TRUE(RunTasks());
        const std::wstring fileName(246, L'H');
        const CString path = CString(platform::FromUtf8(m_home.Path()).c_str()) + L"/" + fileName.c_str() + L".xml";
        ASSERT_TRUE(ProfileExchangeFile::Export(m_database, path, w.m_profile, L"Profile 1", true).written);
        ASSERT_TRUE(w.ImportProfileFrom(path));
        CString name;
        EXPECT_TRUE(ProfileNames::Read(m_database, w.m_profile, name).Found());
        EXPECT_EQ(name, CString(fileName.substr(0, ProfileNames::LongestName).c_str()));
        EXPECT_EQ(w.m_profile_button->GetTitle(), name);

        // The title's marks: where the button differs from itself with a blank title.
        const CRect button = w.m_profile_button->GetRect();
        const auto picture = [&] {
            Paint();
            std::vector<DWORD> pixels;
            for (int y = button.top; y < button.bottom; ++y)
                for (int x = button.left; x < button.right; ++x)
                    pixels.push_back(Pixel(x, y));
            return pixels;
        };
        const std::vector<DWORD> titled = picture();
        SavePng("frame_long_profile_name");
        w.m_profile_button->SetTitle(L" ");
        const std::vector<DWORD> blank = picture();
        w.ShowProfileName();
        std::map<int, std::pair<int, int>> ink; // column: first and last row
        for (size_t i = 0; i < titled.size(); ++i) {
            if (titled[i] == blank[i])
                continue;
            const int x = button.left + static_cast<int>(i) % button.Width();
            const int y = button.top + static_cast<int>(i) / button.Width();
            auto [column, added] = ink.try_emplace(x, y, y);
            column->second.second = y;
        }
        ASSERT_FALSE(ink.empty()) << "the title is drawn";
        constexpr int kChevronLeft = 110;
        EXPECT_GT(ink.begin()->first, button.left) << "inside the button";
        EXPECT_LT(ink.rbegin()->first, button.left + kChevronLeft - 2) << "clear of the chevron";
        // The last marks are the ellipsis's dots on the line, where a letter stands the height of the line.
        const int last = ink.rbegin()->first;
        for (auto column = ink.lower_bound(last - 8); column != ink.end(); ++column)
            EXPECT_LE(column->second.second - column->second.first, 3) << "column " << column->first;
        EXPECT_GE(ink.begin()->second.second - ink.begin()->second.first, 8) << "a letter";
    }

}
}
