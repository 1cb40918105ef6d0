#include "platform/com/ComInit.h"
#include "platform/com/DragDrop.h"
#include "platform/com/GlobalMemory.h"
#include "ui/core/MAirBladder.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <cstring>
#include <thread>

namespace {

using coretest::CoreWindowTest;
using coretest::Probe;
using coretest::TestDialog;

// Keeps the bitmaps that drops hand over, as a picture window would.
class PictureDialog : public TestDialog {
public:
    ~PictureDialog() override
    {
        for (HBITMAP bitmap : received)
            DeleteObject(bitmap);
    }
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == STM_SETIMAGE && wParam == IMAGE_BITMAP) {
            received.push_back(reinterpret_cast<HBITMAP>(lParam));
            return 0;
        }
        return TestDialog::OnWindowMessage(message, wParam, lParam);
    }
    std::vector<HBITMAP> received;
};

// A control whose drag image is its own drawing.
class Draggable : public Probe {
public:
    using Probe::Probe;
    HBITMAP GetControlDropBitmap() override { return m_manager->GetDropBitmap(this, CRect(0, 0, 40, 30), 0); }
};

class PaintManagerDropTest : public CoreWindowTest {
protected:
    void SetUp() override
    {
        CoreWindowTest::SetUp();
        OleInitialize(nullptr);
    }
    void TearDown() override
    {
        CoreWindowTest::TearDown();
        OleUninitialize();
    }
    static HGLOBAL Dib(int width, int height, DWORD pixel, size_t cut = 0)
    {
        size_t size = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(width * height) * 4 - cut;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
        auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
        BITMAPINFOHEADER header { sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        std::memcpy(bytes, &header, sizeof(header));
        for (size_t at = sizeof(header); at + 4 <= size; at += 4)
            std::memcpy(bytes + at, &pixel, 4);
        GlobalUnlock(memory);
        return memory;
    }
    static DWORD FirstPixel(HBITMAP bitmap)
    {
        BITMAP info {};
        GetObjectW(bitmap, sizeof(info), &info);
        return info.bmBits ? static_cast<DWORD*>(info.bmBits)[0] : 0;
    }
};

TEST_F(PaintManagerDropTest, DroppedDibBecomesTheWindowsImageOnlyWhenItHoldsWhatItsHeaderSays)
{
    PictureDialog dialog;
    dialog.Open(CRect(100, 100, 300, 200));
    FORMATETC format { CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    STGMEDIUM medium {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = Dib(3, 2, 0xFF112233);
    EXPECT_TRUE(dialog.manager.OnDrop(&format, medium, nullptr));
    GlobalFree(medium.hGlobal);
    ASSERT_EQ(dialog.received.size(), 1u);
    EXPECT_EQ(FirstPixel(dialog.received[0]) & 0x00FFFFFF, 0x112233u);

    medium.hGlobal = Dib(3, 2, 0xFF112233, 4);
    EXPECT_TRUE(dialog.manager.OnDrop(&format, medium, nullptr)) << "a short DIB is refused, not read past";
    GlobalFree(medium.hGlobal);
    EXPECT_EQ(dialog.received.size(), 1u);

    FORMATETC text { 1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    EXPECT_TRUE(dialog.manager.OnDrop(&text, medium, nullptr));
    EXPECT_EQ(dialog.received.size(), 1u);
    dialog.DestroyWindow();
}

// The pointer is kept inside the window while a control is dragged: the drop lands on the window itself.
TEST_F(PaintManagerDropTest, DraggingAControlDropsItsImageWithinItsWindow)
{
    PictureDialog source;
    TestDialog other;
    HWND from = source.Open(CRect(100, 100, 300, 250));
    other.Open(CRect(400, 100, 600, 250));
    auto* control = new Draggable(&source, 3, CRect(20, 20, 60, 50), RGB(0, 0, 250));
    control->SetDragDrop(1);
    source.manager.AddControl(1, control);
    UpdateWindow(from);
    Pump(&source);
    display_->MoveMouse(POINT { 130, 130 });
    Pump(&source);
    display_->PressButton(platform::MouseButton::Left, POINT { 130, 130 });
    Pump(&source);
    // The drag's own loop takes the rest of the gesture, given by another thread as a user would.
    std::thread hand([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        display_->MoveMouse(POINT { 200, 150 });
        display_->MoveMouse(POINT { 460, 160 });
        display_->ReleaseButton(platform::MouseButton::Left, POINT { 460, 160 });
    });
    display_->MoveMouse(POINT { 131, 131 });
    Pump(&source);
    hand.join();
    Pump(&source);
    ASSERT_EQ(source.received.size(), 1u);
    EXPECT_EQ(FirstPixel(source.received[0]) & 0x00FFFFFF, 0x0000FAu);
    EXPECT_FALSE(source.manager.IsButtonDown());
    RECT clip {};
    GetClipCursor(&clip);
    EXPECT_GT(clip.right - clip.left, 1000) << "the pointer is free again";
    source.DestroyWindow();
    other.DestroyWindow();
}

TEST_F(PaintManagerDropTest, BalloonIsMadeOnFirstUseAndShownByMode)
{
    TestDialog dialog;
    HWND window = dialog.Open(CRect(100, 100, 300, 250));
    EXPECT_EQ(dialog.manager.ShowAirBladder(1, 1), 0) << "no balloon yet";
    dialog.manager.SetAirBladderMsg(L"Saved", POINT { 150, 150 }, 4, 1);
    DUI::MAirBladder* balloon = dialog.manager.GetAirBladder();
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(IsWindow(balloon->GetSafeHwnd()));
    EXPECT_EQ(GetWindow(balloon->GetSafeHwnd(), GW_OWNER), window);
    dialog.manager.SetAirBladderMsg(L"Again", POINT { 150, 150 }, 4, 1);
    EXPECT_EQ(dialog.manager.GetAirBladder(), balloon) << "one balloon per window";
    dialog.manager.ShowAirBladder(1, 2);
    EXPECT_TRUE(IsWindowVisible(balloon->GetSafeHwnd()));
    EXPECT_EQ(dialog.manager.ShowAirBladder(0, 3), 0) << "another mode does not hide it";
    EXPECT_TRUE(IsWindowVisible(balloon->GetSafeHwnd()));
    dialog.manager.ShowAirBladder(0, 2);
    EXPECT_FALSE(IsWindowVisible(balloon->GetSafeHwnd()));
    dialog.DestroyWindow();
}

TEST_F(PaintManagerDropTest, ShadowSettingsKeepTheirRanges)
{
    DUI::PaintManager manager;
    EXPECT_EQ(manager.SetSize(36), 0);
    EXPECT_EQ(manager.SetPosition(0, -36), 0);
    EXPECT_EQ(manager.SetDarkness(255), 1);
    EXPECT_EQ(manager.SetSize(-35), 1);
    EXPECT_EQ(manager.SetShadowColor(RGB(1, 2, 3)), 1);
}

}
