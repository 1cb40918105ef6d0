// The key page as a person sees it: laid out at the design size and maximised, its pictures saved.
#include "app/window/tests/MainFrameFixture.h"

#include "ui/controls/MTabCtrl.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace windowtest {
namespace {

    class KeyPageLookTest : public MainFrameTest {
    protected:
        void OpenKeyPage()
        {
            PlugWired();
            ASSERT_TRUE(OpenFrameAndRead());
            m_frame->m_device_list->SetSelectDevice(kWiredModel);
            m_frame->OnDeviceSelected();
            Paint();
        }

        // The rows of a box where its text is drawn: the first and one past the last whose pixels stand out from
        // the box's background, the colour of most of its pixels.
        std::pair<int, int> InkedRows(CRect box)
        {
            std::map<DWORD, int> counts;
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x)
                    ++counts[Pixel(x, y)];
            DWORD background = 0;
            int most = 0;
            for (const auto& [colour, count] : counts) {
                if (count > most) {
                    background = colour;
                    most = count;
                }
            }
            auto standsOut = [background](DWORD pixel) {
                for (int shift : { 0, 8, 16 }) {
                    if (std::abs(int((pixel >> shift) & 0xFF) - int((background >> shift) & 0xFF)) > 64)
                        return true;
                }
                return false;
            };
            int first = box.bottom, last = box.top;
            for (int y = box.top; y < box.bottom; ++y) {
                for (int x = box.left; x < box.right; ++x) {
                    if (standsOut(Pixel(x, y))) {
                        first = std::min(first, y);
                        last = std::max(last, y + 1);
                        break;
                    }
                }
            }
            return { first, last };
        }
    };

    TEST_F(KeyPageLookTest, ThePageAtTheDesignSize)
    {
        OpenKeyPage();
        SavePng("key_page");
        const platform::Framebuffer screen = Screen().FramebufferOf(m_frame->GetSafeHwnd());
        EXPECT_EQ(CSize(screen.width, screen.height), CSize(1400, 788)) << "the design size";
        EXPECT_EQ(m_frame->m_tab_strip->GetSelectItem(), 1) << "the key tab";
        const CRect window(0, 0, screen.width, screen.height);
        const std::pair<const char*, DUI::MControl*> parts[]
            = { { "page", m_frame->m_key_page }, { "key list", m_frame->m_key_list },
                  { "callouts", m_frame->m_key_callouts }, { "function combo", m_frame->m_mouse_function_combo } };
        for (const auto& [name, part] : parts) {
            SCOPED_TRACE(name);
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(part->IsVisible());
            const CRect place = part->GetRect();
            EXPECT_FALSE(place.IsRectEmpty());
            EXPECT_EQ(place & window, place) << "inside the window";
        }
        // The key list shows its rows: more than one colour where they are drawn.
        const CRect rows = m_frame->m_key_list->GetRect();
        const DWORD first = Pixel(rows.left + 1, rows.top + 1);
        bool drawn = false;
        for (int y = rows.top; y < rows.bottom && !drawn; y += 2)
            for (int x = rows.left; x < rows.right && !drawn; x += 2)
                drawn = Pixel(x, y) != first;
        EXPECT_TRUE(drawn);
    }

    // The fire-key panel's note of the allowed numbers is drawn as large as the labels above it, over two lines.
    TEST_F(KeyPageLookTest, TheFireKeyNoteReadsAsLargeAsThePanelsLabels)
    {
        OpenKeyPage();
        m_frame->m_key_list->SetSelectItem(1);
        m_frame->OnMessage(65, 2, 0, 0);
        ASSERT_EQ(m_frame->OnMessage(84, 2, 0, 0), 1);
        ASSERT_TRUE(m_frame->m_fire_panel->IsVisible());
        Paint();
        SavePng("key_page_fire_key");
        const auto [labelTop, labelBottom] = InkedRows(m_frame->m_fire_count_label->GetRect());
        const auto [noteTop, noteBottom] = InkedRows(m_frame->m_fire_note->GetRect());
        ASSERT_LT(labelTop, labelBottom) << "the label is drawn";
        ASSERT_LT(noteTop, noteBottom) << "the note is drawn";
        EXPECT_GT(noteBottom - noteTop, 3 * (labelBottom - labelTop) / 2) << "two lines of the labels' height";
    }

}
}
