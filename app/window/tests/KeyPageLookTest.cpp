// The key page as a person sees it: laid out at the design size and maximised, its pictures saved.
#include "app/window/tests/MainFrameFixture.h"

#include "ui/controls/MTabCtrl.h"
#include "ui/device/CDeviceList.h"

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
    }

}
}
