// The key page as a person sees it: laid out at the design size and maximised, its pictures saved.
#include "app/window/tests/MainFrameFixture.h"

#include "ui/controls/MTabCtrl.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"

#include <utility>

namespace windowtest {
namespace {

    class KeyPageLookTest : public MainFrameTest {
    protected:
        void OpenKeyPage()
        {
            PlugWired();
            OpenFrame();
            ASSERT_TRUE(PumpUntil([this] { return m_frame->m_first_read_done == 1; }));
            m_frame->m_device_list->SetSelectDevice(kWiredModel);
            m_frame->OnDeviceSelected();
            Paint();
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

}
}
