// The cost of a window on the screen named by $DISPLAY (Xvfb in practice), against the machine's
// own floors:
//   repaint  - the benchmark frame painted through a 1400 x 788 window and presented, against the
//              same frame drawn into an offscreen bitmap (goal: at most 1.25 times); then the same
//              through a window of the screen's size, as the maximised main window (goal: under 1.3);
//   postwait - the longest PostMessageW of another thread while the window presents 200 frames
//              (goal: under 1 ms);
//   startup  - from exec to the first painted plain window, in a fresh process (goal: under 40 ms);
//   peek     - an empty PeekMessageW while the thread has 1,000 and 5,000 windows.
// With no argument it runs all four. Meaningful in a build without sanitizers.
#include "platform/window/Display.h"
#include "platform/window/WinUser.h"
#include "tools/renderbench/BenchScene.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 30;
constexpr int kPresentedFrames = 200;
constexpr int kStarts = 9;

double Milliseconds(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Waits until the server has handled everything sent so far.
void RoundTrip() { platform::CurrentDisplay().GetPointerPosition(); }

struct Painter {
    const Scene* scene;
    const Gdiplus::Font* font;
    const Gdiplus::StringFormat* format;
    const Gdiplus::SolidBrush* brush;
    CRect frame { 0, 0, kWidth, kHeight };
};

LRESULT SceneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    auto* painter = reinterpret_cast<Painter*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (painter)
        DrawThroughLayer(dc, *painter->scene, *painter->font, *painter->format, *painter->brush, painter->frame);
    EndPaint(window, &paint);
    return 0;
}

void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

HWND SceneWindow(Painter& painter)
{
    WNDCLASSW info {};
    info.lpfnWndProc = SceneProc;
    info.lpszClassName = L"BenchScene";
    RegisterClassW(&info);
    HWND window = CreateWindowExW(0, L"BenchScene", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, painter.frame.Width(),
        painter.frame.Height(), nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&painter));
    Pump();
    return window;
}

void RepaintFrame(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

void Repaint(Painter& painter, const char* size)
{
    const int width = painter.frame.Width();
    const int height = painter.frame.Height();
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    HDC memory = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, dib);
    HWND window = SceneWindow(painter);

    DrawThroughLayer(memory, *painter.scene, *painter.font, *painter.format, *painter.brush, painter.frame);
    RepaintFrame(window);
    RoundTrip();
    // Each round: a batch of offscreen frames, then as many through the window, the last of them
    // waited for until the server has shown it; both runs alternate so that they see the same machine.
    constexpr int kBatch = 5;
    std::vector<double> offscreen, onScreen, clientOnly;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        for (int frame = 0; frame < kBatch; ++frame)
            DrawThroughLayer(memory, *painter.scene, *painter.font, *painter.format, *painter.brush, painter.frame);
        offscreen.push_back(Milliseconds(start, Clock::now()) / kBatch);
        start = Clock::now();
        for (int frame = 0; frame < kBatch; ++frame)
            RepaintFrame(window);
        clientOnly.push_back(Milliseconds(start, Clock::now()) / kBatch);
        RoundTrip();
        onScreen.push_back(Milliseconds(start, Clock::now()) / kBatch);
    }
    double ratio = Median(onScreen) / Median(offscreen);
    std::printf("repaint %s %dx%d: offscreen %.3f ms, through the window %.3f ms a frame, ratio %.3f; "
                "before the server is done %.3f ms, ratio %.3f\n",
        size, width, height, Median(offscreen), Median(onScreen), ratio, Median(clientOnly),
        Median(clientOnly) / Median(offscreen));
    DestroyWindow(window);
    Pump();
    SelectObject(memory, previous);
    DeleteObject(dib);
    DeleteDC(memory);
}

void PostWait(Painter& painter)
{
    HWND window = SceneWindow(painter);
    std::atomic<bool> done = false;
    double longest = 0;
    double longestFloor = 0;
    long posts = 0;
    long slow = 0;
    // The floor: the same thread pushing to a plain locked queue right after each post, which
    // shows how long the machine itself keeps a thread from running.
    std::mutex floorMutex;
    std::deque<MSG> floorQueue;
    std::thread poster([&] {
        while (!done) {
            auto start = Clock::now();
            PostMessageW(window, WM_APP, 0, 0);
            auto posted = Clock::now();
            {
                std::lock_guard guard(floorMutex);
                floorQueue.push_back({ window, WM_APP, 0, 0, 0, {} });
                floorQueue.pop_front();
            }
            double wait = Milliseconds(start, posted);
            longest = std::max(longest, wait);
            longestFloor = std::max(longestFloor, Milliseconds(posted, Clock::now()));
            slow += wait >= 1.0;
            ++posts;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    for (int frame = 0; frame < kPresentedFrames; ++frame) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        Pump();
    }
    RoundTrip();
    done = true;
    poster.join();
    std::printf("postwait: longest post of %ld while %d frames were presented: %.3f ms (goal < 1 ms), %ld over 1 ms; "
                "longest push to a plain locked queue %.3f ms\n",
        posts, kPresentedFrames, longest, slow, longestFloor);
    DestroyWindow(window);
    Pump();
}

// An empty PeekMessageW while the thread has many windows, none of them waiting to be painted.
void EmptyPeek()
{
    WNDCLASSW info {};
    info.lpfnWndProc = DefWindowProcW;
    info.lpszClassName = L"BenchEmpty";
    RegisterClassW(&info);
    HWND top = CreateWindowExW(
        0, L"BenchEmpty", L"peek", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    Pump();
    for (int count : { 1000, 5000 }) {
        std::vector<HWND> children;
        for (int i = 0; i < count; ++i)
            children.push_back(CreateWindowExW(0, L"BenchEmpty", L"", WS_CHILD | WS_VISIBLE, i % 190, i % 190, 10, 10,
                top, nullptr, nullptr, nullptr));
        Pump();
        std::vector<double> times;
        MSG message;
        for (int round = 0; round < 1000; ++round) {
            auto start = Clock::now();
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
            times.push_back(Milliseconds(start, Clock::now()) * 1000);
        }
        std::printf("peek: an empty PeekMessageW with %d windows: %.2f us\n", count, Median(times));
        for (HWND child : children)
            DestroyWindow(child);
        Pump();
    }
    DestroyWindow(top);
    Pump();
}

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(RGB(40, 90, 160));
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
}

// The child of the startup run: one plain window, painted and on the server, then the time its
// main began (the steady clock is the same in both processes) to the parent.
int StartupChild(Clock::time_point entered)
{
    WNDCLASSW info {};
    info.lpfnWndProc = PlainProc;
    info.lpszClassName = L"BenchPlain";
    RegisterClassW(&info);
    HWND window = CreateWindowExW(
        0, L"BenchPlain", L"plain", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    RoundTrip();
    auto sinceEpoch = entered.time_since_epoch().count();
    return write(STDOUT_FILENO, &sinceEpoch, sizeof sinceEpoch) == sizeof sinceEpoch ? 0 : 1;
}

void Startup(const char* self)
{
    // As on a desktop, another client stays connected: the last one leaving resets the server.
    platform::CurrentDisplay();
    std::vector<double> times, processor, inMain;
    for (int run = 0; run < kStarts; ++run) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        char* arguments[] = { const_cast<char*>(self), const_cast<char*>("child"), nullptr };
        auto start = Clock::now();
        pid_t child;
        int spawned = posix_spawn(&child, self, &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        Clock::rep entered = 0;
        bool painted = spawned == 0 && read(pipeEnds[0], &entered, sizeof entered) == sizeof entered;
        auto end = Clock::now();
        close(pipeEnds[0]);
        rusage usage {};
        if (spawned == 0)
            wait4(child, nullptr, 0, &usage);
        if (painted) {
            times.push_back(Milliseconds(start, end));
            inMain.push_back(Milliseconds(Clock::time_point(Clock::duration(entered)), end));
            // The processor time of the whole child, which a loaded machine does not stretch.
            processor.push_back((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
        }
    }
    if (times.empty()) {
        std::printf("startup: the child never painted\n");
        return;
    }
    std::printf("startup: exec to the first painted plain window, median of %zu: %.3f ms (goal < 40 ms), of "
                "which from main on %.3f ms; processor time of the child %.3f ms\n",
        times.size(), Median(times), Median(inMain), Median(processor));
}

}

int main(int argc, char** argv)
{
    auto entered = Clock::now();
    std::string mode = argc > 1 ? argv[1] : "all";
    if (mode == "child")
        return StartupChild(entered);
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "DISPLAY names no X server\n");
        return 2;
    }
    if (mode == "all" || mode == "startup")
        Startup(argv[0]);
    if (mode == "all" || mode == "peek")
        EmptyPeek();
    if (mode == "startup" || mode == "peek")
        return 0;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return 2;
    {
        const Scene scene = MakeScene();
        Gdiplus::FontFamily family(L"Open Sans");
        Gdiplus::Font font(&family, 14, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
        Gdiplus::SolidBrush brush(Gdiplus::Color(0xFFFFFFFF));
        Painter painter { &scene, &font, &format, &brush };
        if (mode == "all" || mode == "repaint") {
            Repaint(painter, "design size (goal <= 1.25)");
            Painter maximised = painter;
            maximised.frame = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
            Repaint(maximised, "maximised (goal < 1.3)");
        }
        if (mode == "all" || mode == "postwait")
            PostWait(painter);
    }
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
