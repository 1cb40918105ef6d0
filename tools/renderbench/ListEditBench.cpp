// A list box of 10,000 rows on the headless display: the drawing time of a list scrolled by one
// page (median of several runs), and typing into an edit: the area each key has repainted. Meaningful
// in a build without sanitizers.
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/WinUser.h"
#include "ui/controls/CEditWnd.h"
#include "ui/controls/DListBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MListBox.h"
#include "ui/core/MScroll.h"
#include "ui/core/MWindow.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;
// An odd count has a true middle: Median returns values[10] of the 21 sorted times.
constexpr int kRounds = 21;
constexpr int kKeys = 10;
// 300 × 540 px. The height is also the length of one page, and the rectangle has to fit the 1000 ×
// 700 window and buffer that main creates.
const CRect kListRect(20, 20, 320, 560);

// Window and parent of the controls in one: window messages and the controls' repaint requests
// both pass through here on their way to the paint manager, which is where the requests are
// recorded.
class BenchWindow : public DUI::MWindow, public DUI::MObject {
public:
    DUI::PaintManager manager;
    // Cleared by BenchTyping before each key, so that the sum after it covers that key alone.
    std::vector<CRect> requests;
    int OnInitDialog() override
    {
        manager.Init(m_hWnd, this);
        return 1;
    }
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The manager sees each message first, and a nonzero result ends the handling. A handled
        // WM_PAINT still answers 0, the value Windows expects for it; a zero result passes the
        // message on to MWindow.
        if (LRESULT handled = manager.OnWindowMessage(message, wParam, lParam))
            return message == WM_PAINT ? 0 : handled;
        return MWindow::OnWindowMessage(message, wParam, lParam);
    }
    LRESULT OnControlUpdate(CRect rect, int flag, DUI::MControl* control) override
    {
        requests.push_back(rect);
        return manager.OnControlUpdate(rect, flag, control);
    }
};

// Takes a copy, so sorting leaves the caller's times in order. The vector must not be empty; with
// an even count the upper of the two middle values is returned.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Pump()
{
    MSG message;
    // A window with an update region keeps yielding WM_PAINT, so emptying the queue also carries
    // out pending paints.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Scrolls the list down by one page and times the list's own drawing into a window-sized buffer.
double PageDrawTime(DUI::ListBoxBase* list, HDC target, int page)
{
    auto* bar = static_cast<DUI::MScroll*>(list->GetScrollVertical());
    const int range = bar->GetScrollMaxRange();
    // The pixels the list can scroll: all rows less the part in view. With rows of 30 px that is
    // 300,000 - 540 = 299,460.
    const long long content = static_cast<long long>(kRows) * list->GetItemHeight() - kListRect.Height();
    // Turns a page in pixels into scroll bar units, multiplying in 64 bits before dividing. For a
    // range of 10,000 and the 299,460 px above, 540 × 10,000 / 299,460 gives 18 after truncation.
    const int step = static_cast<int>(static_cast<long long>(page) * range / content);
    bar->SetScrollCurrentPos(std::min(bar->GetScrollCurrentPos() + step, range));
    // Comes after the new position and before the clock starts: the timed Draw is to render the
    // new page and not reuse an earlier image, and the move of the scroll bar stays out of the
    // figure.
    list->SetUpdate(0, 0);
    const auto start = std::chrono::steady_clock::now();
    HDC dc = target;
    list->Draw(dc, kListRect);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <typename List> void BenchList(BenchWindow& window, HDC target, const char* name)
{
    // Both list types use the same id and rectangle. That works because each run removes its list
    // from the manager before the next one adds its own.
    auto* list = new List(&window, 10, kListRect, 1);
    window.manager.AddControl(1, list);
    // The program's row skin when the build has drawn the skins.
    list->SetImage(L"img_list_bkg.png", 2);
    for (int row = 0; row < kRows; ++row)
        list->AddString((L"Profile " + std::to_wstring(row)).c_str(), static_cast<long>(row), -1);
    list->SetCurSel(3);
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round)
        times.push_back(PageDrawTime(list, target, kListRect.Height()));
    std::printf("%s, %d rows of %d px in %d px: one page scrolled and drawn: median %.3f ms, best %.3f ms "
                "(goal under 2 ms)\n",
        name, kRows, list->GetItemHeight(), kListRect.Height(), Median(times),
        *std::min_element(times.begin(), times.end()));
    window.manager.RemoveControl(list);
}

void BenchTyping(BenchWindow& window, HWND handle, platform::HeadlessDisplay* display)
{
    auto* edit = new DUI::MEdit(&window, 20, CRect(400, 40, 640, 70), L"Name", 1, 1);
    window.manager.AddControl(1, edit);
    // Paints the new control now, so that the opening paint does not count towards the first key.
    UpdateWindow(handle);
    Pump();
    edit->SetControlFocus(1);
    Pump();
    // The native edit is looked up only after the focus change and its messages have been handled;
    // without it there is nothing to type into.
    HWND native = edit->GetEditWindow() ? edit->GetEditWindow()->GetSafeHwnd() : nullptr;
    if (!native) {
        std::printf("typing: the edit did not open\n");
        return;
    }
    long long windowArea = 0;
    long long requestArea = 0;
    long long editArea = 0;
    for (int key = 0; key < kKeys; ++key) {
        window.requests.clear();
        // Virtual key codes of letters equal their capitals in ASCII, so ten keys type A to J.
        display->PressKey(static_cast<UINT>('A' + key));
        MSG message;
        // The key's own messages first; what they left to repaint is read before the paint.
        while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
            // Posts the WM_CHAR for the key, which lies in the filtered range too and is fetched
            // by this same loop. WM_PAINT lies outside the range and stays pending.
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        RECT dirty {};
        // Reads the bounding box of the update region without validating it, so the paint still
        // takes place in Pump below. With nothing to repaint the box is empty and adds 0.
        GetUpdateRect(handle, &dirty, FALSE);
        windowArea += static_cast<long long>(dirty.right - dirty.left) * (dirty.bottom - dirty.top);
        RECT editDirty {};
        GetUpdateRect(native, &editDirty, FALSE);
        editArea += static_cast<long long>(editDirty.right - editDirty.left) * (editDirty.bottom - editDirty.top);
        // Rectangles are added one by one, so overlapping requests count twice and this sum can
        // exceed the window's figure.
        for (const CRect& rect : window.requests)
            requestArea += static_cast<long long>(rect.Width()) * rect.Height();
        // Paints what this key left, so that the next key starts with empty update regions.
        Pump();
    }
    CRect rect = edit->GetRect();
    std::printf("typing into an edit of %dx%d px in a %dx%d window: per key %.0f px of the window repainted "
                "(%.0f px requested by the control), %.0f px of the native edit\n",
        rect.Width(), rect.Height(), 1000, 700, static_cast<double>(windowArea) / kKeys,
        static_cast<double>(requestArea) / kKeys, static_cast<double>(editArea) / kKeys);
}

}

int main()
{
    auto headless = std::make_unique<platform::HeadlessDisplay>();
    // Taken before the move empties the unique_ptr; BenchTyping presses its keys through it.
    platform::HeadlessDisplay* display = headless.get();
    if (!platform::InstallDisplay(std::move(headless)))
        return 2;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return 2;
    {
        // The block ends the window's life before GdiplusShutdown, which must come after the last
        // GDI+ object is gone.
        BenchWindow window;
        HWND handle = window.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 1000, 700));
        window.manager.AddTempFont(
            DUI::Manager::GetFontName(), L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
        UpdateWindow(handle);
        HDC screen = GetDC(handle);
        HDC target = CreateCompatibleDC(screen);
        // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would
        // pass that format on.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 1000, 700);
        HGDIOBJ previous = SelectObject(target, bitmap);
        BenchList<DUI::DListBox>(window, target, "DListBox");
        BenchList<DUI::MListBox>(window, target, "MListBox");
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(target, previous);
        DeleteObject(bitmap);
        DeleteDC(target);
        ReleaseDC(handle, screen);
        BenchTyping(window, handle, display);
        window.DestroyWindow();
    }
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
