/*
 * Tests what PaintManager does with drops, drags, its balloon and its shadow settings. Drop tests
 * build a global memory block, pass it to OnDrop, and look at the bitmaps that PictureDialog
 * collects from STM_SETIMAGE. OnDrop answers true for refused data as well, so the number of
 * collected bitmaps tells whether a drop was taken. Drag tests send input to the headless display
 * and use a second thread, because a drag runs its own loop and blocks the thread that started it.
 * That thread recognises a running drag by the narrowed clip rectangle of the pointer.
 */
#include "platform/com/ComInit.h"
#include "platform/com/DragDrop.h"
#include "platform/com/DragQuery.h"
#include "platform/com/GlobalMemory.h"
#include "ui/core/MAirBladder.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using coretest::CoreWindowTest;
using coretest::Probe;
using coretest::TestDialog;

// Keeps the bitmaps that drops hand over, as a picture window would.
class PictureDialog : public TestDialog {
public:
    ~PictureDialog() override
    {
        // A bitmap handed over by STM_SETIMAGE belongs to the receiver here, so each one is
        // deleted with the dialog.
        for (HBITMAP bitmap : received)
            DeleteObject(bitmap);
    }
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == STM_SETIMAGE && wParam == IMAGE_BITMAP) {
            received.push_back(reinterpret_cast<HBITMAP>(lParam));
            // Handled here and not passed to the base class. The 0 says that no earlier image was
            // replaced.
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
    // The 40 x 30 area matches the size of the controls the tests create, 20 to 60 across and 20
    // to 50 down.
    HBITMAP GetControlDropBitmap() override { return m_manager->GetDropBitmap(this, CRect(0, 0, 40, 30), 0); }
};

class PaintManagerDropTest : public CoreWindowTest {
protected:
    void SetUp() override
    {
        CoreWindowTest::SetUp();
        // OLE starts after the base set-up and stops after the base tear-down, so it is still
        // running while that tear-down does its work.
        OleInitialize(nullptr);
    }
    void TearDown() override
    {
        CoreWindowTest::TearDown();
        OleUninitialize();
    }
    // Builds a 32-bit DIB of one colour. The cut shortens the block but not what the header
    // claims: 3 x 2 pixels need 40 + 24 = 64 bytes, and a cut of 4 leaves 60. The caller frees the
    // block.
    static HGLOBAL Dib(int width, int height, DWORD pixel, size_t cut = 0)
    {
        size_t size = sizeof(BITMAPINFOHEADER) + static_cast<size_t>(width * height) * 4 - cut;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
        auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
        // A negative height marks the rows as stored top row first.
        BITMAPINFOHEADER header { sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        std::memcpy(bytes, &header, sizeof(header));
        // Writes only pixels that fit whole, so a cut block is not overrun while it is being
        // filled.
        for (size_t at = sizeof(header); at + 4 <= size; at += 4)
            std::memcpy(bytes + at, &pixel, 4);
        GlobalUnlock(memory);
        return memory;
    }
    // The bitmap's pixels, top row first, without alpha.
    static std::vector<DWORD> PixelsOf(HBITMAP bitmap)
    {
        BITMAP info {};
        GetObjectW(bitmap, sizeof(info), &info);
        std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth * info.bmHeight));
        BITMAPINFO request {};
        // Asking for 32 bits and a negative height makes GDI convert any bitmap to one layout, so
        // pictures of different depth and row order can be compared directly.
        request.bmiHeader = { sizeof(BITMAPINFOHEADER), info.bmWidth, -info.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        HDC screen = GetDC(nullptr);
        GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &request, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        // The alpha byte is cleared because its value depends on the source format, while the
        // tests compare colour only.
        for (DWORD& pixel : pixels)
            pixel &= 0x00FFFFFF;
        return pixels;
    }
    // Copies the bytes into a movable block, the form a TYMED_HGLOBAL medium carries. The caller
    // frees it.
    static HGLOBAL Block(const std::vector<BYTE>& bytes)
    {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        return memory;
    }
    static DWORD FirstPixel(HBITMAP bitmap)
    {
        BITMAP info {};
        GetObjectW(bitmap, sizeof(info), &info);
        // Only a DIB section exposes its bits; for another bitmap bmBits is null and the result is
        // 0. The pixel is the first in memory, which need not be the top left one.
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
    // The block is freed before the pixels are compared, so the bitmap must have its own copy of
    // them.
    GlobalFree(medium.hGlobal);
    ASSERT_EQ(dialog.received.size(), 1u);
    EXPECT_EQ(PixelsOf(dialog.received[0]), std::vector<DWORD>(6, 0x112233u));

    // Four bytes are missing, so the last pixel lies past the end of the block. The call still
    // returns true, and the unchanged count shows the refusal.
    medium.hGlobal = Dib(3, 2, 0xFF112233, 4);
    EXPECT_TRUE(dialog.manager.OnDrop(&format, medium, nullptr)) << "a short DIB is refused, not read past";
    GlobalFree(medium.hGlobal);
    EXPECT_EQ(dialog.received.size(), 1u);

    // A format other than a bitmap or a file list is answered with true too, but produces no
    // image.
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
    // Dragging has to be switched on for the control; the press below then arms it.
    control->SetDragDrop(1);
    source.manager.AddControl(1, control);
    UpdateWindow(from);
    Pump(&source);
    // With the window at (100, 100) this is client (30, 30), inside the control.
    display_->MoveMouse(POINT { 130, 130 });
    Pump(&source);
    display_->PressButton(platform::MouseButton::Left, POINT { 130, 130 });
    Pump(&source);
    // The drag's own loop takes the rest of the gesture, given by another thread as a user would
    // once the drag has begun, which holds the pointer inside the window.
    std::thread hand([this] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        RECT clip {};
        // The source window is 200 wide, so a clip rectangle of at most 1000 means that the drag
        // has confined the pointer. The deadline keeps the thread from waiting forever if no drag
        // begins.
        while (GetClipCursor(&clip) && clip.right - clip.left > 1000 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        display_->MoveMouse(POINT { 200, 150 });
        // This point lies over the other window, which starts at x = 400. Because the pointer is
        // confined, the release still has to count as a drop on the source.
        display_->MoveMouse(POINT { 460, 160 });
        display_->ReleaseButton(platform::MouseButton::Left, POINT { 460, 160 });
    });
    // One pixel of movement after the press is enough to start the drag. The Pump that handles it
    // returns only after the drag's loop has ended.
    display_->MoveMouse(POINT { 131, 131 });
    Pump(&source);
    hand.join();
    Pump(&source);
    ASSERT_EQ(source.received.size(), 1u);
    // RGB(0, 0, 250) has its blue in the high byte as a COLORREF, but in the low byte as a bitmap
    // pixel, which gives 0x0000FA.
    EXPECT_EQ(FirstPixel(source.received[0]) & 0x00FFFFFF, 0x0000FAu);
    // The drag's loop took the button release, so the manager must have cleared its pressed state
    // by another way than the usual release message.
    EXPECT_FALSE(source.manager.IsButtonDown());
    RECT clip {};
    GetClipCursor(&clip);
    EXPECT_GT(clip.right - clip.left, 1000) << "the pointer is free again";
    source.DestroyWindow();
    other.DestroyWindow();
}

// Tells whether a drag began (it holds the pointer inside its window) and cancels it with Escape,
// so that a drag started by mistake fails the test instead of waiting for a drop.
class DragWatch {
public:
    explicit DragWatch(platform::HeadlessDisplay* display)
        : watcher_([this, display] {
            // Polls once a millisecond and stops after the first drag it sees, having cancelled
            // it.
            while (!stop_) {
                RECT clip {};
                if (GetClipCursor(&clip) && clip.right - clip.left < 1000) {
                    // Set before Escape is sent, so the flag is already true when the cancelled
                    // drag returns to the test's thread.
                    started_ = true;
                    display->KeyDown(VK_ESCAPE);
                    display->KeyUp(VK_ESCAPE);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {
    }
    ~DragWatch()
    {
        // The flag has to be set before the join, otherwise a watcher that saw no drag would never
        // end.
        stop_ = true;
        watcher_.join();
    }
    bool Started() const { return started_; }

private:
    std::atomic<bool> stop_ { false };
    std::atomic<bool> started_ { false };
    // Declared last on purpose: members are initialised in order, so both flags exist before the
    // thread starts to read them.
    std::thread watcher_;
};

// What a case needs to end the press: the display, the two windows and a way to dispatch input.
struct PressEnd {
    // A reference is enough, as the struct lives only for the one call to endPress.
    platform::HeadlessDisplay& display;
    HWND window;
    HWND other;
    std::function<void()> dispatch;
    // Cases give client positions while the display takes screen positions. With the window at
    // (100, 100), client (30, 30) becomes (130, 130).
    POINT At(int x, int y) const
    {
        POINT point { x, y };
        ClientToScreen(window, &point);
        return point;
    }
};

struct DragArmCase {
    const char* name;
    // Ends the press on the draggable control at client (30, 30) without a move that stays near it.
    std::function<void(const PressEnd&)> endPress;
};

// GoogleTest finds this by name and prints the case's name instead of its raw bytes.
void PrintTo(const DragArmCase& c, std::ostream* out) { *out << c.name; }

class DragArmTest : public PaintManagerDropTest, public ::testing::WithParamInterface<DragArmCase> { };

// Only the press that armed a drag may start it: once that press has ended, another control's
// press and a one-pixel move are that control's own.
TEST_P(DragArmTest, ThePressThatArmedADragIsTheOnlyOneThatStartsIt)
{
    PictureDialog source;
    TestDialog other;
    HWND window = source.Open(CRect(100, 100, 300, 250));
    HWND otherWindow = other.Open(CRect(400, 100, 600, 250));
    auto* draggable = new Draggable(&source, 3, CRect(20, 20, 60, 50), RGB(0, 0, 250));
    draggable->SetDragDrop(1);
    source.manager.AddControl(1, draggable);
    auto* plain = new Probe(&source, 4, CRect(100, 20, 160, 50), RGB(0, 250, 0));
    source.manager.AddControl(1, plain);
    UpdateWindow(window);
    Pump(&source);
    // Created after the windows, so it is destroyed first and its thread is joined while they
    // still exist.
    DragWatch watch(display_);

    display_->MoveMouse(Screen(window, 30, 30));
    Pump(&source);
    // The press arms the drag, but no move follows it, so nothing starts yet. How the press ends
    // is up to the case.
    display_->PressButton(platform::MouseButton::Left, Screen(window, 30, 30));
    Pump(&source);
    GetParam().endPress(PressEnd { *display_, window, otherWindow, [&] { Pump(&source); } });
    Pump(&source);
    EXPECT_FALSE(watch.Started()) << "no drag while the press ended";

    display_->MoveMouse(Screen(window, 120, 30));
    Pump(&source);
    // Drops the events caused by moving onto the control, so the comparison below sees only the
    // press and the move.
    plain->ClearEvents();
    display_->PressButton(platform::MouseButton::Left, Screen(window, 120, 30));
    // The same one-pixel move that starts a drag on an armed control.
    display_->MoveMouse(Screen(window, 121, 30));
    Pump(&source);
    EXPECT_FALSE(watch.Started()) << "the first control's old image is not dragged";
    EXPECT_EQ(plain->events, (std::vector<std::string> { "ldown@120,30", "move@121,30" }));
    // Checked before the release: a drag started by mistake would have taken the press away from
    // this control.
    EXPECT_TRUE(source.manager.IsButtonDown()) << "the pressed control keeps its press";
    display_->ReleaseButton(platform::MouseButton::Left, Screen(window, 121, 30));
    Pump(&source);
    EXPECT_TRUE(source.received.empty()) << "nothing was dropped";
    source.DestroyWindow();
    other.DestroyWindow();
}

const DragArmCase DragArmCases[] = {
    { "Release", [](const PressEnd& end) { end.display.ReleaseButton(platform::MouseButton::Left, end.At(30, 30)); } },
    // Out of the window far enough to move the drag point, and back within two pixels of it.
    { "Leave",
        [](const PressEnd& end) {
            // The window is 200 wide, so client x = 250 is outside it. Dispatching after each move
            // makes the manager see both positions and not just the last one.
            end.display.MoveMouse(end.At(250, 100));
            end.dispatch();
            end.display.MoveMouse(end.At(150, 101));
            end.dispatch();
            end.display.ReleaseButton(platform::MouseButton::Left, end.At(150, 101));
        } },
    // Another window takes the activation and the mouse, as a pop-up opened by the press would.
    { "Deactivation",
        [](const PressEnd& end) {
            SetActiveWindow(end.other);
            // With the capture gone, the release below goes to the other window, so the source
            // never receives a button-up for its press.
            SetCapture(end.other);
            RECT rect {};
            GetWindowRect(end.other, &rect);
            end.display.ReleaseButton(platform::MouseButton::Left, POINT { rect.left + 20, rect.top + 20 });
            end.dispatch();
            // Gives the mouse back, so the second half of the test can press the plain control
            // normally.
            ReleaseCapture();
        } },
};

// The names become part of the test names, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(PressEnds, DragArmTest, ::testing::ValuesIn(DragArmCases),
    [](const ::testing::TestParamInfo<DragArmCase>& info) { return std::string(info.param.name); });

TEST_F(PaintManagerDropTest, BalloonIsMadeOnFirstUseAndShownByMode)
{
    TestDialog dialog;
    HWND window = dialog.Open(CRect(100, 100, 300, 250));
    // Showing does not create the balloon: without a message set before, the call returns 0 and
    // has no effect.
    EXPECT_EQ(dialog.manager.ShowAirBladder(1, 1), 0) << "no balloon yet";
    dialog.manager.SetAirBladderMsg(L"Saved", POINT { 150, 150 }, 4, 1);
    DUI::MAirBladder* balloon = dialog.manager.GetAirBladder();
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(IsWindow(balloon->GetSafeHwnd()));
    EXPECT_EQ(GetWindow(balloon->GetSafeHwnd(), GW_OWNER), window);
    dialog.manager.SetAirBladderMsg(L"Again", POINT { 150, 150 }, 4, 1);
    EXPECT_EQ(dialog.manager.GetAirBladder(), balloon) << "one balloon per window";
    // Shown under mode 2, the balloon can be hidden only by a call that gives the same mode. Mode
    // 3 is turned away with 0 and leaves it visible.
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
    // The setters return 1 for a value taken and 0 for one refused. Sizes of 36 and offsets of -36
    // are just outside the range, while -35 is still accepted.
    EXPECT_EQ(manager.SetSize(36), 0);
    EXPECT_EQ(manager.SetPosition(0, -36), 0);
    EXPECT_EQ(manager.SetDarkness(255), 1);
    EXPECT_EQ(manager.SetSize(-35), 1);
    EXPECT_EQ(manager.SetShadowColor(RGB(1, 2, 3)), 1);
}

// Written as 0xRRGGBB, the order PixelsOf returns, and not in COLORREF order, where red would be
// the low byte.
constexpr DWORD Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;

// Describes one DIB layout. A header size of 12 selects the short core header, which has no fields
// for compression, row order or colours used. A colour count of 0 stands for the full table of the
// depth.
struct DibCase {
    const char* what;
    DWORD headerSize;
    WORD bits;
    DWORD compression;
    bool topDown;
    DWORD coloursUsed;
};

// Copies the object's raw memory, so it suits only plain structs and arrays without padding. The
// byte order is the machine's own.
template <typename T> void Append(std::vector<BYTE>& bytes, const T& value)
{
    const auto* raw = reinterpret_cast<const BYTE*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(value));
}

// The 2 x 2 picture, top row first: one-bit DIBs have two colours only.
std::vector<DWORD> PictureFor(const DibCase& dib)
{
    // Both pictures change when they are turned upside down or mirrored: the one-bit picture would
    // read White, Red, Red, White. A mix-up of row order or channels therefore shows.
    return dib.bits == 1 ? std::vector<DWORD> { Red, White, White, Red }
                         : std::vector<DWORD> { Red, Green, Blue, White };
}

// A packed DIB of the picture, as another program puts it on the clipboard.
std::vector<BYTE> EncodeDib(const DibCase& dib)
{
    const std::vector<DWORD> picture = PictureFor(dib);
    // For 4 and 8 bits the picture serves as its own colour table, so its pixels have the indexes
    // 0 to 3.
    const std::vector<DWORD> palette = dib.bits == 1 ? std::vector<DWORD> { Red, White } : picture;
    std::vector<BYTE> bytes;
    const bool indexed = dib.bits <= 8;
    if (dib.headerSize == sizeof(BITMAPCOREHEADER)) {
        Append(bytes, BITMAPCOREHEADER { 12, 2, 2, 1, dib.bits });
        // A core header cannot state a shorter table, so the full one is written: 256 entries of 3
        // bytes, 768 in all, for 8 bits.
        for (int entry = 0; entry < (1 << dib.bits); ++entry) {
            DWORD colour = entry < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(entry)] : 0;
            // Table entries are stored blue first, which is why the low byte of the colour leads.
            Append(bytes, RGBTRIPLE { BYTE(colour), BYTE(colour >> 8), BYTE(colour >> 16) });
        }
    } else {
        Append(bytes,
            BITMAPINFOHEADER {
                dib.headerSize, 2, dib.topDown ? -2 : 2, 1, dib.bits, dib.compression, 0, 0, 0, dib.coloursUsed, 0 });
        if (indexed) {
            // With 8 bits, a count of 0 gives 256 entries and a count of 4 gives just the four in
            // use. The rows follow directly, so a reader that assumes 256 would look in the wrong
            // place.
            const int entries = dib.coloursUsed ? static_cast<int>(dib.coloursUsed) : 1 << dib.bits;
            for (int entry = 0; entry < entries; ++entry) {
                // Entries past the four picture colours are filled with black; no pixel refers to
                // them.
                DWORD colour = entry < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(entry)] : 0;
                Append(bytes, RGBQUAD { BYTE(colour), BYTE(colour >> 8), BYTE(colour >> 16), 0 });
            }
        }
        if (dib.compression == BI_BITFIELDS) {
            // The masks stand in the order red, green, blue. The 32-bit set puts red in the low
            // byte, the reverse of the usual layout, so a reader that ignores the masks swaps red
            // and blue.
            const DWORD masks[3] = { dib.bits == 16 ? 0xF800u : 0x000000FFu, dib.bits == 16 ? 0x07E0u : 0x0000FF00u,
                dib.bits == 16 ? 0x001Fu : 0x00FF0000u };
            Append(bytes, masks);
        }
    }
    for (int row = 0; row < 2; ++row) {
        // A bottom-up DIB stores the last row first, so its row 0 holds picture row 1.
        const int y = dib.topDown ? row : 1 - row;
        // Two bytes hold two pixels at 8 bits and more than enough at fewer. Other depths start
        // empty and append their bytes.
        std::vector<BYTE> line(indexed ? 2 : 0);
        for (int x = 0; x < 2; ++x) {
            DWORD colour = picture[static_cast<size_t>(y * 2 + x)];
            BYTE r = BYTE(colour >> 16), g = BYTE(colour >> 8), b = BYTE(colour);
            if (indexed) {
                DWORD index = static_cast<DWORD>(std::find(palette.begin(), palette.end(), colour) - palette.begin());
                const int bit = x * dib.bits;
                // The leftmost pixel takes the highest bits. With 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0, so the indexes 2 and 3 give 0x23. With 1 bit the shifts are 7 and 6,
                // so 0 and 1 give 0x40.
                line[static_cast<size_t>(bit / 8)] |= BYTE(index << (8 - dib.bits - bit % 8));
            } else if (dib.bits == 16) {
                // The low bits are lost, but the channels here are only 0 or FF, so the full value
                // can be restored from 5 or 6 bits.
                WORD value = dib.compression == BI_BITFIELDS ? WORD(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                                                             : WORD(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                Append(line, value);
            } else if (dib.bits == 24) {
                line.insert(line.end(), { b, g, r });
            } else if (dib.compression == BI_BITFIELDS) {
                line.insert(line.end(), { r, g, b, 0 });
            } else {
                line.insert(line.end(), { b, g, r, 0 });
            }
        }
        // DIB rows are padded to a multiple of four bytes: 6 bytes at 24 bits become 8, 2 bytes at
        // 8 bits become 4.
        line.resize((line.size() + 3) / 4 * 4, 0);
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    return bytes;
}

TEST_F(PaintManagerDropTest, DroppedDibsOfEveryLayoutBecomeTheWindowsImage)
{
    const DibCase cases[] = {
        { "core header, 8 bits", 12, 8, BI_RGB, false, 0 },
        { "core header, 4 bits", 12, 4, BI_RGB, false, 0 },
        { "1 bit", 40, 1, BI_RGB, false, 0 },
        { "4 bits", 40, 4, BI_RGB, false, 0 },
        { "8 bits, full table", 40, 8, BI_RGB, false, 0 },
        { "8 bits, four colours used", 40, 8, BI_RGB, false, 4 },
        { "16 bits, 5-5-5", 40, 16, BI_RGB, false, 0 },
        { "16 bits, 5-6-5 masks", 40, 16, BI_BITFIELDS, false, 0 },
        { "24 bits, bottom-up", 40, 24, BI_RGB, false, 0 },
        { "24 bits, top-down", 40, 24, BI_RGB, true, 0 },
        { "32 bits, bottom-up", 40, 32, BI_RGB, false, 0 },
        { "32 bits, top-down", 40, 32, BI_RGB, true, 0 },
        { "32 bits, masks in byte order R G B", 40, 32, BI_BITFIELDS, true, 0 },
    };
    PictureDialog dialog;
    dialog.Open(CRect(100, 100, 300, 200));
    FORMATETC format { CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    for (const DibCase& dib : cases) {
        STGMEDIUM medium {};
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = Block(EncodeDib(dib));
        // The dialog keeps the images of all cases, so each case is judged by the growth of the
        // list.
        const size_t before = dialog.received.size();
        EXPECT_TRUE(dialog.manager.OnDrop(&format, medium, nullptr)) << dib.what;
        GlobalFree(medium.hGlobal);
        ASSERT_EQ(dialog.received.size(), before + 1) << dib.what;
        EXPECT_EQ(PixelsOf(dialog.received.back()), PictureFor(dib)) << dib.what;
    }
    dialog.DestroyWindow();
}

// Each damaged block claims more than it holds; none may be read past its end.
TEST_F(PaintManagerDropTest, DamagedDibsAreRefused)
{
    // Takes the bytes by value, so the good block it starts from stays whole for the next case.
    auto cut = [](std::vector<BYTE> bytes, size_t count) {
        bytes.resize(bytes.size() - count);
        return bytes;
    };
    // The number of bytes overwritten follows from the value's type, so the casts in the table
    // must match the width of the header field.
    auto patched = [](std::vector<BYTE> bytes, size_t at, auto value) {
        std::memcpy(bytes.data() + at, &value, sizeof(value));
        return bytes;
    };
    // The good sizes are 40 + 1024 + 8 = 1072 bytes here, 12 + 768 + 8 = 788 for the core header,
    // and 40 + 12 + 16 = 68 with masks.
    const std::vector<BYTE> eightBits = EncodeDib({ "", 40, 8, BI_RGB, false, 0 });
    const std::vector<BYTE> core = EncodeDib({ "", 12, 8, BI_RGB, false, 0 });
    const std::vector<BYTE> masked = EncodeDib({ "", 40, 32, BI_BITFIELDS, false, 0 });
    // Patch offsets follow BITMAPINFOHEADER: size 0, width 4, height 8, depth 14, compression 16,
    // colours used 32. Several values aim at arithmetic: 0x40000000 colours times 4 bytes wraps to
    // 0 in 32 bits, and the lowest LONG has no positive counterpart. The masked block cut to 64
    // bytes would still pass a check that forgot the 12 mask bytes, since header and rows need
    // only 56.
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        { "last row short", cut(eightBits, 1) },
        { "colour table short", std::vector<BYTE>(eightBits.begin(), eightBits.begin() + 40 + 512) },
        { "core header's rows short", cut(core, 5) },
        { "masks and rows short", cut(masked, 4) },
        { "header only", std::vector<BYTE>(eightBits.begin(), eightBits.begin() + 40) },
        { "header size beyond the block", patched(eightBits, 0, DWORD(4096)) },
        { "header size between core and info", patched(eightBits, 0, DWORD(20)) },
        { "colours used beyond the block", patched(eightBits, 32, DWORD(0x40000000)) },
        { "negative width", patched(eightBits, 4, LONG(-2)) },
        { "huge width", patched(eightBits, 4, LONG(0x7FFFFFFF)) },
        { "most negative height", patched(eightBits, 8, LONG(0x80000000)) },
        { "zero height", patched(eightBits, 8, LONG(0)) },
        { "unknown depth", patched(eightBits, 14, WORD(7)) },
        { "run-length compression", patched(eightBits, 16, DWORD(1)) },
        { "three bytes", std::vector<BYTE>(eightBits.begin(), eightBits.begin() + 3) },
    };
    PictureDialog dialog;
    dialog.Open(CRect(100, 100, 300, 200));
    FORMATETC format { CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    for (const auto& test : cases) {
        STGMEDIUM medium {};
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = Block(test.bytes);
        EXPECT_TRUE(dialog.manager.OnDrop(&format, medium, nullptr)) << test.what;
        GlobalFree(medium.hGlobal);
        // Nothing is ever accepted here, so the list must still be empty after every case.
        EXPECT_TRUE(dialog.received.empty()) << test.what;
    }
    dialog.DestroyWindow();
}

// Builds the block of a file drop: header, then the name as wide characters. The name is placed
// right after the header whatever offset is given, so a different offset makes the header point
// elsewhere. An empty name gives an empty list.
HGLOBAL FileDrop(const std::wstring& name, DWORD offset = sizeof(DROPFILES))
{
    // The two extra characters are the end of the name and the end of the list. GHND zeroes the
    // memory, so they need not be written.
    const size_t size = sizeof(DROPFILES) + (name.size() + 2) * sizeof(WCHAR);
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
    // The last field says that the names are wide characters.
    DROPFILES header { offset, POINT { 0, 0 }, FALSE, TRUE };
    std::memcpy(bytes, &header, sizeof(header));
    std::memcpy(bytes + sizeof(header), name.c_str(), name.size() * sizeof(WCHAR));
    GlobalUnlock(memory);
    return memory;
}

TEST_F(PaintManagerDropTest, DroppedImageFileBecomesTheWindowsImage)
{
    std::vector<BYTE> dib = EncodeDib({ "", 40, 24, BI_RGB, false, 0 });
    // A BMP file is this header followed by a packed DIB. At 24 bits there is no colour table, so
    // the pixels begin right after the two headers, at 14 + 40 = 54.
    BITMAPFILEHEADER file { 0x4D42, DWORD(sizeof(BITMAPFILEHEADER) + dib.size()), 0, 0,
        DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) };
    // The process id keeps test programs that run at the same time from sharing the file.
    const auto bmp
        = std::filesystem::temp_directory_path() / ("paintmanager-drop-" + std::to_string(getpid()) + ".bmp");
    {
        // The stream lives in its own block so that it is closed, and its data written out, before
        // OnDrop opens the file.
        std::ofstream out(bmp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&file), sizeof(file));
        out.write(reinterpret_cast<const char*>(dib.data()), static_cast<std::streamsize>(dib.size()));
    }
    const auto png = std::filesystem::path(VELORA_CORE_TEST_REFERENCES) / "gradients.png";
    PictureDialog dialog;
    dialog.Open(CRect(100, 100, 300, 200));
    FORMATETC format { CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL };
    STGMEDIUM medium {};
    medium.tymed = TYMED_HGLOBAL;

    medium.hGlobal = FileDrop(bmp.wstring());
    EXPECT_TRUE(dialog.manager.OnDrop(&format, medium, nullptr));
    GlobalFree(medium.hGlobal);
    ASSERT_EQ(dialog.received.size(), 1u);
    EXPECT_EQ(PixelsOf(dialog.received[0]), (std::vector<DWORD> { Red, Green, Blue, White }));

    medium.hGlobal = FileDrop(png.wstring());
    EXPECT_TRUE(dialog.manager.OnDrop(&format, medium, nullptr));
    GlobalFree(medium.hGlobal);
    ASSERT_EQ(dialog.received.size(), 2u);
    BITMAP info {};
    // GetObjectW returns the number of bytes it filled in, so a full count proves that the handle
    // is a live bitmap.
    EXPECT_EQ(GetObjectW(dialog.received[1], sizeof(info), &info), static_cast<int>(sizeof(info)));
    EXPECT_GT(info.bmWidth, 0);

    const struct {
        const char* what;
        HGLOBAL block;
    } refused[] = {
        { "no file", FileDrop(L"") },
        { "offset past the block", FileDrop(bmp.wstring(), 1u << 20) },
        { "missing file", FileDrop(bmp.wstring() + L".gone") },
        { "not an image", FileDrop(L"/proc/self/status") },
    };
    // Each of these fails at a different step: no name, a name outside the block, a file that
    // cannot be opened, and one that opens but does not decode. The count must stay at the two
    // images taken above.
    for (const auto& test : refused) {
        medium.hGlobal = test.block;
        EXPECT_TRUE(dialog.manager.OnDrop(&format, medium, nullptr)) << test.what;
        GlobalFree(test.block);
        EXPECT_EQ(dialog.received.size(), 2u) << test.what;
    }
    std::filesystem::remove(bmp);
    dialog.DestroyWindow();
}

}
