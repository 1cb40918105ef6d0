#include "ui/controls/MEdit.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <cairo.h>

#include <filesystem>
#include <vector>

namespace {

using coretest::CoreWindowTest;
using coretest::TestDialog;
using DUI::MEdit;

class MEditDrawTest : public CoreWindowTest {
protected:
    void TearDown() override
    {
        dialog_.DestroyWindow();
        CoreWindowTest::TearDown();
    }
    MEdit* Add(UINT id, CRect rect, const wchar_t* tip)
    {
        auto* edit = new MEdit(&dialog_, id, rect, tip, 1, 1);
        dialog_.manager.AddControl(1, edit);
        return edit;
    }
    DWORD Pixel(int x, int y) { return display_->PixelAt(window_, x, y) & 0xFFFFFF; }
    // Pixels of the rectangle whose colour is within a few levels of the given one.
    int CountNear(CRect rect, DWORD color)
    {
        int count = 0;
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                DWORD p = Pixel(x, y);
                int dr = static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((color >> 16) & 0xFF);
                int dg = static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((color >> 8) & 0xFF);
                int db = static_cast<int>(p & 0xFF) - static_cast<int>(color & 0xFF);
                count += dr * dr + dg * dg + db * db < 3 * 12 * 12;
            }
        }
        return count;
    }
    void SavePng(const char* name, int width, int height)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
        int stride = cairo_image_surface_get_stride(surface) / 4;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                data[y * stride + x] = Pixel(x, y);
        }
        cairo_surface_mark_dirty(surface);
        cairo_surface_write_to_png(
            surface, (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).c_str());
        cairo_surface_destroy(surface);
    }

    TestDialog dialog_;
    HWND window_ = nullptr;
};

TEST_F(MEditDrawTest, FaceShowsTipTextAndPasswordBullets)
{
    window_ = dialog_.Open(CRect(50, 50, 350, 250));
    ASSERT_NE(window_, nullptr);
    dialog_.manager.SetBackColor(0x303030, 0x303030);
    MEdit* tip = Add(1, CRect(10, 10, 290, 40), L"Search");
    MEdit* text = Add(2, CRect(10, 50, 290, 80), L"");
    text->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    text->SetControlTitle(L"Hello");
    MEdit* password = Add(3, CRect(10, 90, 290, 120), L"");
    password->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    password->EnablePassWord(1);
    password->SetControlTitle(L"abc");
    MEdit* typing = Add(4, CRect(10, 130, 290, 160), L"Type here");
    UpdateWindow(window_);
    Pump();

    display_->Click(platform::MouseButton::Left, Screen(window_, 100, 145));
    Pump();
    for (UINT key : { UINT('V'), UINT('E'), UINT('L') })
        display_->PressKey(key);
    Pump();
    UpdateWindow(window_);
    Pump();
    SavePng("medit_faces.png", 300, 200);

    EXPECT_GT(CountNear(tip->GetTextRect(), 0xB4B4B4), 10) << "tip drawn in grey";
    EXPECT_GT(CountNear(text->GetTextRect(), 0xFFFFFF), 10) << "title drawn in its colour";
    CRect bullets = password->GetTextRect();
    EXPECT_GT(CountNear(bullets, 0xFFFFFF), 10);
    EXPECT_EQ(typing->GetEditText(), L"vel");
}

}
