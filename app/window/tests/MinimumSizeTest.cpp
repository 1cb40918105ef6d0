// The window as the window manager sizes it: never smaller than the size its pages fit at, where every page keeps
// apart, and on the window, what stands apart on it at the design size, in both languages; on a work area smaller
// than that size the window still takes the work area whole.
#include "app/window/tests/MainFrameFixture.h"

#include "app/window/MacroPageIds.h"
#include "app/window/tests/TextExtent.h"
#include "platform/text/CodePage.h"
#include "ui/controls/CHelpButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/ListBoxBase.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MText.h"
#include "ui/controls/NumberEdit.h"
#include "ui/device/BatteryCtrl.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/CRecordList.h"
#include "ui/device/DPIControl.h"
#include "ui/device/ReporteCtrl.h"

#include <cmath>

#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const CSize& size, std::ostream* out) { *out << size.cx << " x " << size.cy; }
inline void PrintTo(const CRect& rect, std::ostream* out)
{
    *out << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom << ")";
}

namespace windowtest {
namespace {

    using platform::NativeWindowState;

    const CRect kDesign(0, 0, DeviceMainDlg::kWidth, DeviceMainDlg::kHeight);
    // A size well below the least, at which the pages would tear.
    const CRect kSmall(0, 0, 900, 600);

    std::string Named(const DUI::MControl* control, const CRect& place)
    {
        return "control " + std::to_string(control->GetControlID()) + " at (" + std::to_string(place.left) + ", "
            + std::to_string(place.top) + ")-(" + std::to_string(place.right) + ", " + std::to_string(place.bottom)
            + ")";
    }

    constexpr const char* kPages[] = { "home", "keys", "dpi", "macro", "light", "device", "settings" };

    class MinimumSizeTest : public MainFrameTest {
    protected:
        void Open(int language)
        {
            CurrentLcid = language;
            PlugWired();
            ASSERT_TRUE(OpenFrameAndRead());
            ASSERT_TRUE(RunTasks());
        }

        // The window closed and every device gone, for the next language to start afresh.
        void CloseAndUnplug()
        {
            m_frame->DestroyWindow();
            m_frame.reset();
            m_hid.ClearCurrentHandle();
            m_hid.CloseAll();
            hidsim::Bus::Instance().Reset();
        }

        // As a person sizes the window through the window manager; the size the window took.
        CSize SizeByUser(const CRect& rect)
        {
            Screen().PlaceByUser(m_frame->GetSafeHwnd(), rect, NativeWindowState::Normal);
            Paint();
            CRect window;
            GetWindowRect(m_frame->GetSafeHwnd(), &window);
            return window.Size();
        }

        // Every control that shows: those of the page shown, and the frame's but those the page's panel covers, at
        // their places.
        std::map<DUI::MControl*, CRect> Shown(const DUI::MControl* panel)
        {
            DeviceMainDlg& w = *m_frame;
            const std::vector<DUI::MControl*> frame { w.m_background, w.m_mouse_picture, w.m_title_bar, w.m_status_bar,
                w.m_logo, w.m_caption_text, w.m_version_text, w.m_status_text, w.m_close_button, w.m_maximize_button,
                w.m_minimize_button, w.m_settings_button, w.m_battery, w.m_device_state_text, w.m_profile_button,
                w.m_reset_button, w.m_tab_background, w.m_tab_strip };
            std::vector<DUI::MControl*> controls;
            for (DUI::MControl* page : { w.m_home_page, w.m_key_page, w.m_dpi_page, w.m_macro_page, w.m_light_page,
                     w.m_device_settings_page, w.m_software_settings_page })
                page->CollectSubtree(controls);
            for (DUI::MControl* control : frame) {
                const CRect place = control->GetRect();
                const CRect cover = panel ? panel->GetRect() : CRect();
                CRect under;
                if (!under.IntersectRect(&place, &cover) || under != place)
                    controls.push_back(control);
            }
            std::map<DUI::MControl*, CRect> shown;
            for (DUI::MControl* control : controls) {
                if (control->IsVisible() && control->IsParentVisible() && !control->GetRect().IsRectEmpty())
                    shown[control] = control->GetRect();
            }
            return shown;
        }

        // What stood apart at the design size stands apart now, and what lay on the window still does.
        void ExpectLaidOutAsAtTheDesignSize(const std::map<DUI::MControl*, CRect>& design, const DUI::MControl* panel)
        {
            CRect client;
            GetClientRect(m_frame->GetSafeHwnd(), &client);
            const std::map<DUI::MControl*, CRect> now = Shown(panel);
            for (auto first = design.begin(); first != design.end(); ++first) {
                DUI::MControl* control = first->first;
                ASSERT_TRUE(now.count(control)) << Named(control, first->second) << " no longer shows";
                const CRect place = now.at(control);
                CRect inside;
                if (inside.IntersectRect(&first->second, &kDesign) && inside == first->second) {
                    inside.IntersectRect(&place, &client);
                    EXPECT_EQ(inside, place) << Named(control, place) << " runs off the window";
                }
                for (auto second = std::next(first); second != design.end(); ++second) {
                    CRect overlap;
                    if (overlap.IntersectRect(&first->second, &second->second))
                        continue;
                    EXPECT_FALSE(overlap.IntersectRect(&place, &now.at(second->first)))
                        << Named(control, place) << " covers " << Named(second->first, now.at(second->first));
                }
            }
        }

        // The page's container as the tabs and the settings button show it.
        DUI::MControl* PageOf(int page) const
        {
            DeviceMainDlg& w = *m_frame;
            DUI::MControl* const pages[] = { w.m_home_page, w.m_key_page, w.m_dpi_page, w.m_macro_page, w.m_light_page,
                w.m_device_settings_page, w.m_software_settings_page };
            return pages[page];
        }

        // The font of every control of the page that shows a title, by control.
        std::map<DUI::MControlFont*, int> Fonts(DUI::MControl* page)
        {
            std::vector<DUI::MControl*> controls;
            page->CollectSubtree(controls);
            std::map<DUI::MControlFont*, int> fonts;
            for (DUI::MControl* control : controls) {
                if (auto* text = dynamic_cast<DUI::MControlFont*>(control))
                    fonts[text] = text->GetFontWidth();
            }
            return fonts;
        }

        // Every control the page shows is drawn at the page's one scale: what it draws at fixed sizes, and its font as
        // at the design size times that scale; and its title shows whole in its rectangle.
        void ExpectOneScaleAndWholeTexts(DUI::MControl* page, const std::map<DUI::MControlFont*, int>& designFonts)
        {
            const float scale = page->GetDrawScale();
            std::vector<DUI::MControl*> controls;
            page->CollectSubtree(controls);
            for (DUI::MControl* control : controls) {
                if (!control->IsVisible() || !control->IsParentVisible() || control->GetRect().IsRectEmpty())
                    continue;
                const CRect place = control->GetRect();
                EXPECT_FLOAT_EQ(control->GetDrawScale(), scale) << Named(control, place) << " keeps another scale";
                // A help or image button's title is its tooltip, not drawn on it; the lists draw their rows' texts.
                auto* text = dynamic_cast<DUI::MControlFont*>(control);
                const bool list = dynamic_cast<DUI::CRecordList*>(control) || dynamic_cast<DUI::ListBoxBase*>(control);
                if (!text || !designFonts.count(text) || (text->GetTitle().IsEmpty() && !list)
                    || dynamic_cast<DUI::CHelpButton*>(control) || dynamic_cast<DUI::CImageButton*>(control))
                    continue;
                const float designFont = static_cast<float>(designFonts.at(text));
                EXPECT_LE(std::abs(static_cast<float>(text->GetFontWidth()) - designFont * scale), 1.0f)
                    << Named(control, place) << " has font " << text->GetFontWidth() << " where " << designFont
                    << " at the design size makes " << designFont * scale;
                const CString title = text->GetTitle();
                if (title.IsEmpty())
                    continue;
                auto* multiLine = dynamic_cast<DUI::MText*>(control);
                if (multiLine && multiLine->IsMultiLine()) {
                    const Gdiplus::SizeF wrapped = Measure(*text, title, static_cast<float>(place.Width()));
                    EXPECT_LE(wrapped.Height, static_cast<float>(place.Height()))
                        << Named(control, place) << " cuts the lines of its text";
                    continue;
                }
                EXPECT_LE(text->GetNeededWidth(), place.Width())
                    << Named(control, place) << " cuts its text, " << text->GetNeededWidth() << " wide";
            }
        }

        // What the frame writes shows whole: the caption, the version and the status message.
        void ExpectFrameTextsWhole()
        {
            DeviceMainDlg& w = *m_frame;
            for (DUI::MControlFont* text : { w.m_caption_text, w.m_version_text, w.m_status_text }) {
                if (!text->IsVisible() || text->GetTitle().IsEmpty())
                    continue;
                EXPECT_LE(text->GetNeededWidth(), text->GetRect().Width())
                    << Named(text, text->GetRect()) << " cuts \"" << platform::ToUtf8(text->GetTitle().GetString())
                    << "\"";
            }
        }

        // The items the shown controls lay out inside themselves, each in its control's own coordinates: the tabs, the
        // report rates, the DPI stages' cards, the home page's card, the sliders' thumbs and the response time's step
        // buttons.
        std::map<DUI::MControl*, std::vector<CRect>> Items()
        {
            DeviceMainDlg& w = *m_frame;
            std::map<DUI::MControl*, std::vector<CRect>> items;
            const auto shown
                = [](DUI::MControl* control) { return control->IsVisible() && control->IsParentVisible(); };
            if (shown(w.m_tab_strip)) {
                for (int tab = 0; tab < w.m_tab_strip->GetItemCount(); ++tab) {
                    CRect item(w.m_tab_strip->GetItemInfo(tab)->itemRect);
                    item.OffsetRect(-w.m_tab_strip->GetRect().left, -w.m_tab_strip->GetRect().top);
                    items[w.m_tab_strip].push_back(item);
                }
            }
            if (shown(w.m_report_rate)) {
                for (int rate = 0; rate < w.m_report_rate->GetItemCount(); ++rate)
                    items[w.m_report_rate].push_back(w.m_report_rate->GetItemRect(rate));
            }
            if (shown(w.m_dpi_control)) {
                for (int stage = 0; stage < w.m_dpi_control->GetItemCount(); ++stage)
                    items[w.m_dpi_control].push_back(w.m_dpi_control->GetCardRect(stage));
            }
            if (shown(w.m_device_list))
                items[w.m_device_list].push_back(w.m_device_list->GetCardRect(0));
            if (shown(w.m_response_edit)) {
                for (DUI::MControl* button :
                    { w.m_response_edit->GetStepUpButton(), w.m_response_edit->GetStepDownButton() }) {
                    CRect item = button->GetRect();
                    item.OffsetRect(-w.m_response_edit->GetRect().left, -w.m_response_edit->GetRect().top);
                    items[w.m_response_edit].push_back(item);
                }
            }
            for (DUI::SliderControl* slider : { static_cast<DUI::SliderControl*>(w.m_dpi_slider),
                     static_cast<DUI::SliderControl*>(w.m_brightness_slider),
                     static_cast<DUI::SliderControl*>(w.m_speed_slider) }) {
                if (!shown(slider))
                    continue;
                CRect thumb = slider->GetThumbRect();
                thumb.OffsetRect(-slider->GetRect().left, -slider->GetRect().top);
                items[slider].push_back(thumb);
            }
            return items;
        }

        // Each item stands and spreads inside its control as at the design size, at the page's scale, and lies whole
        // in it; the home page's card, centred in a list as wide as the window, and the sliders' thumbs, where their
        // values put them, keep their sizes at that scale; the step buttons keep their places at that scale too.
        void ExpectItemsSpreadAsAtTheDesignSize(const std::map<DUI::MControl*, std::vector<CRect>>& design, float scale)
        {
            const std::map<DUI::MControl*, std::vector<CRect>> now = Items();
            for (const auto& [control, designItems] : design) {
                SCOPED_TRACE(control->GetControlID());
                ASSERT_TRUE(now.count(control));
                ASSERT_EQ(now.at(control).size(), designItems.size());
                const CRect whole(CPoint(0, 0), control->GetRect().Size());
                for (size_t index = 0; index < designItems.size(); ++index) {
                    const CRect& was = designItems[index];
                    const CRect& is = now.at(control)[index];
                    SCOPED_TRACE(index);
                    // Each step rounds on its own.
                    const float near = 2.0f + static_cast<float>(index);
                    CRect inside;
                    EXPECT_TRUE(!is.IsRectEmpty() && inside.IntersectRect(&is, &whole) && inside == is)
                        << "item " << index << " at " << testing::PrintToString(is) << " runs off its control";
                    EXPECT_NEAR(is.Width(), was.Width() * scale, near);
                    EXPECT_NEAR(is.Height(), was.Height() * scale, near);
                    if (!dynamic_cast<DUI::MTabCtrl*>(control) && !dynamic_cast<DUI::ReporteCtrl*>(control)
                        && !dynamic_cast<DUI::DPIControl*>(control) && !dynamic_cast<DUI::NumberEditBase*>(control))
                        continue;
                    EXPECT_NEAR(is.left, was.left * scale, near);
                    EXPECT_NEAR(is.top, was.top * scale, near);
                }
            }
        }

        // The tab strip, frame of the pages, grows and shrinks with them.
        void ExpectTabStripAtThePagesScale(float scale)
        {
            DUI::MTabCtrl* tabs = m_frame->m_tab_strip;
            EXPECT_FLOAT_EQ(tabs->GetDrawScale(), scale);
            EXPECT_LE(std::abs(static_cast<float>(tabs->GetFontWidth()) - 14.0f * scale), 1.0f);
        }

        // Shows a page, in the order of the tabs from the home page the program starts with; its panel, which covers
        // the frame's model picture where it lies.
        const DUI::MControl* ShowPage(int page)
        {
            DeviceMainDlg& w = *m_frame;
            if (page == 1) {
                // As a click on the mouse's card on the home page: the tabs, the profile and the model's picture
                // show with the key page.
                w.OnDeviceSelected();
                EXPECT_TRUE(RunTasks());
            } else if (page < 6) {
                w.m_tab_strip->SetSelectItem(page);
            } else {
                const CPoint settings = w.m_settings_button->GetRect().CenterPoint();
                Screen().MoveMouse(settings);
                Screen().Click(platform::MouseButton::Left, settings);
                EXPECT_TRUE(PumpUntil([&w] { return w.m_software_settings_page->IsVisible() != 0; }));
            }
            const DUI::MControl* const panels[]
                = { nullptr, w.m_key_panel, w.m_dpi_panel, w.m_macro_page->GetControl(MacroPageId::Panel),
                      w.m_light_panel, w.m_settings_panel, w.m_software_settings_page->GetControl(269) };
            return panels[page];
        }
    };

    TEST_F(MinimumSizeTest, TheWindowKeepsToTheSizeItsPagesFitAtInBothLanguages)
    {
        const CSize least = DeviceMainDlg::MinimumSize();
        ASSERT_LT(least.cx, kDesign.Width());
        ASSERT_LT(least.cy, kDesign.Height());
        for (int language : { 1033, 2052 }) {
            SCOPED_TRACE(language);
            Open(language);
            for (int page = 0; page < static_cast<int>(std::size(kPages)); ++page) {
                SCOPED_TRACE(kPages[page]);
                const DUI::MControl* panel = ShowPage(page);
                ASSERT_EQ(SizeByUser(kDesign), kDesign.Size());
                const std::map<DUI::MControl*, CRect> design = Shown(panel);
                EXPECT_EQ(SizeByUser(kSmall), least) << "the window went below the size its pages fit at";
                ExpectLaidOutAsAtTheDesignSize(design, panel);
                SavePng("minimum_size_" + std::to_string(language) + "_" + kPages[page]);
            }
            EXPECT_EQ(SizeByUser(CRect(CPoint(0, 0), least + CSize(1, 1))), least + CSize(1, 1));
            CloseAndUnplug();
        }
    }

    // A screen and its work area, the screen less its panel.
    struct ScreenArea {
        CRect monitor;
        CRect work;
    };

    std::string SizeName(const CRect& rect)
    {
        return std::to_string(rect.Width()) + "x" + std::to_string(rect.Height());
    }

    void PrintTo(const ScreenArea& screen, std::ostream* out)
    {
        *out << "a work area of " << SizeName(screen.work) << " on " << SizeName(screen.monitor);
    }

    class SmallWorkAreaTest : public MinimumSizeTest, public ::testing::WithParamInterface<ScreenArea> { };

    // The window on the work area of a small screen with a panel: every page, scaled down, keeps apart what stood
    // apart at the design size, and on the window what lay on it; each page at its one scale, as large as the widest
    // panel allows, with its texts whole, and the items inside its controls spread as at the design size.
    TEST_P(SmallWorkAreaTest, EveryPageKeepsItsControlsApartAtOneScale)
    {
        const CRect work = GetParam().work;
        for (int language : { 1033, 2052 }) {
            SCOPED_TRACE(language);
            Screen().SetMonitors({ { GetParam().monitor, work, true } });
            Open(language);
            for (int page = 0; page < static_cast<int>(std::size(kPages)); ++page) {
                SCOPED_TRACE(kPages[page]);
                const DUI::MControl* panel = ShowPage(page);
                ASSERT_EQ(SizeByUser(kDesign), kDesign.Size());
                const std::map<DUI::MControl*, CRect> design = Shown(panel);
                const std::map<DUI::MControlFont*, int> designFonts = Fonts(PageOf(page));
                const std::map<DUI::MControl*, std::vector<CRect>> designItems = Items();
                ExpectOneScaleAndWholeTexts(PageOf(page), designFonts);
                ASSERT_EQ(SizeByUser(work), work.Size());
                ExpectLaidOutAsAtTheDesignSize(design, panel);
                ExpectOneScaleAndWholeTexts(PageOf(page), designFonts);
                ExpectFrameTextsWhole();
                ExpectItemsSpreadAsAtTheDesignSize(designItems, PageOf(page)->GetDrawScale());
                ExpectTabStripAtThePagesScale(PageOf(page)->GetDrawScale());
                SavePng("small_screen_" + SizeName(work) + "_" + std::to_string(language) + "_" + kPages[page]);
            }
            // The widest panel reaches the page's right edge or the status bar: no larger scale would fit.
            const CRect widest = m_frame->m_macro_page->GetControl(MacroPageId::Panel)->GetRect();
            const CRect room = m_frame->m_macro_page->GetRect();
            EXPECT_TRUE(widest.right >= room.right - 2 || widest.bottom >= room.bottom - 2)
                << "the macro panel ends at (" << widest.right << ", " << widest.bottom << ") in a room to ("
                << room.right << ", " << room.bottom << ")";
            CloseAndUnplug();
        }
    }

    // An 800 x 600, a 1024 x 600 and a 1024 x 768 screen, each with a panel of 30 pixels.
    INSTANTIATE_TEST_SUITE_P(Screens, SmallWorkAreaTest,
        ::testing::Values(ScreenArea { { 0, 0, 800, 600 }, { 0, 0, 800, 570 } },
            ScreenArea { { 0, 0, 1024, 600 }, { 0, 0, 1024, 570 } },
            ScreenArea { { 0, 0, 1024, 768 }, { 0, 0, 1024, 738 } }),
        [](const ::testing::TestParamInfo<ScreenArea>& screen) { return SizeName(screen.param.work); });

    // With the receiver's mouse not linked the home page tells so: on a small screen's work area its lines show
    // whole, at the page's scale, in both languages.
    TEST_F(MinimumSizeTest, OnASmallScreenTheHomeMessageShowsWhole)
    {
        const CRect work(0, 0, 1024, 738);
        for (int language : { 1033, 2052 }) {
            SCOPED_TRACE(language);
            CurrentLcid = language;
            Screen().SetMonitors({ { { 0, 0, 1024, 768 }, work, true } });
            auto receiver = PlugReceiver(false);
            OpenFrame();
            DUI::MControl* const message = m_frame->m_no_device_text;
            ASSERT_TRUE(PumpUntil([message] { return message->IsVisible() && message->IsParentVisible(); }));
            ASSERT_EQ(SizeByUser(kDesign), kDesign.Size());
            const std::map<DUI::MControlFont*, int> designFonts = Fonts(PageOf(0));
            ASSERT_EQ(SizeByUser(work), work.Size());
            ExpectOneScaleAndWholeTexts(PageOf(0), designFonts);
            SavePng("small_screen_" + std::to_string(language) + "_unlinked");
            CloseAndUnplug();
        }
    }

    class LargeScreenTest : public MinimumSizeTest, public ::testing::WithParamInterface<ScreenArea> { };

    // Maximised on a large screen every page grows at its one scale, its texts whole, nothing over another, and the
    // items inside its controls and the tab strip beside it grow with it.
    TEST_P(LargeScreenTest, MaximisedEveryPageKeepsOneScale)
    {
        const CRect work = GetParam().work;
        for (int language : { 1033, 2052 }) {
            SCOPED_TRACE(language);
            Screen().SetMonitors({ { GetParam().monitor, work, true } });
            Open(language);
            for (int page = 0; page < static_cast<int>(std::size(kPages)); ++page) {
                SCOPED_TRACE(kPages[page]);
                const DUI::MControl* panel = ShowPage(page);
                Screen().PlaceByUser(m_frame->GetSafeHwnd(), kDesign, NativeWindowState::Normal);
                Paint();
                const std::map<DUI::MControl*, CRect> design = Shown(panel);
                const std::map<DUI::MControlFont*, int> designFonts = Fonts(PageOf(page));
                const std::map<DUI::MControl*, std::vector<CRect>> designItems = Items();
                Screen().PlaceByUser(m_frame->GetSafeHwnd(), work, NativeWindowState::Maximized);
                Paint();
                ExpectLaidOutAsAtTheDesignSize(design, panel);
                ExpectOneScaleAndWholeTexts(PageOf(page), designFonts);
                ExpectFrameTextsWhole();
                ExpectItemsSpreadAsAtTheDesignSize(designItems, PageOf(page)->GetDrawScale());
                ExpectTabStripAtThePagesScale(PageOf(page)->GetDrawScale());
                SavePng("maximised_" + SizeName(work) + "_" + std::to_string(language) + "_" + kPages[page]);
            }
            CloseAndUnplug();
        }
    }

    // A 1920 x 1080 screen without a panel, and a 2560 x 1440 one with a panel of 30 pixels.
    INSTANTIATE_TEST_SUITE_P(Screens, LargeScreenTest,
        ::testing::Values(ScreenArea { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1080 } },
            ScreenArea { { 0, 0, 2560, 1440 }, { 0, 0, 2560, 1410 } }),
        [](const ::testing::TestParamInfo<ScreenArea>& screen) { return SizeName(screen.param.work); });

    // A laptop's work area lower and narrower than that size: the window may take all of it, as at the start.
    TEST_F(MinimumSizeTest, ASmallerWorkAreaIsTakenWhole)
    {
        const CSize least = DeviceMainDlg::MinimumSize();
        const CRect work(0, 0, least.cx - 46, least.cy - 40);
        Screen().SetMonitors({ { { 0, 0, work.right, work.bottom + 30 }, work, true } });
        Open(1033);
        EXPECT_EQ(SizeByUser(work), work.Size());
        EXPECT_EQ(SizeByUser(kSmall), work.Size());
    }

}
}
