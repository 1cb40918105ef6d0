#pragma once

// The program's own frame over the simulated wired mouse, its model chosen so that every page is built and filled,
// with the save notices off.
#include "app/window/tests/MainFrameFixture.h"

#include "ui/device/CDeviceList.h"

#include <memory>

namespace windowtest {

class WiredPagesTest : public MainFrameTest {
protected:
    // The tabs of the strip, in its order after the home tab.
    static constexpr int kKeyTab = 1;
    static constexpr int kDpiTab = 2;
    static constexpr int kMacroTab = 3;
    static constexpr int kLightTab = 4;
    static constexpr int kDeviceTab = 5;

    void SetUp() override
    {
        MainFrameTest::SetUp();
        m_mouse = PlugWired();
        ASSERT_TRUE(OpenFrameAndRead());
        m_frame->m_show_dpi_tips = 0;
        m_frame->m_show_save_wait = 0;
        OpenPages();
    }

    void OpenPages()
    {
        m_frame->m_device_list->SetSelectDevice(kWiredModel);
        m_frame->OnDeviceSelected();
        ASSERT_TRUE(RunTasks());
    }

    template <class Control> Control& MacroControl(UINT id)
    {
        return *dynamic_cast<Control*>(m_frame->m_macro_page->GetControl(id));
    }

    std::shared_ptr<hidsim::WiredMouse> m_mouse;
};

}
