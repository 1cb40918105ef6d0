// The text services at work on large texts, through a plain host as a rich edit would drive them:
// one typed key at the end of 500, 2,000 and 10,000 lines (the key, then drawing what it had
// redrawn), the same key typed into the library's rich edit control in a window on the headless
// display (the key's messages, the control's change notice and the window's paint), a stream-in of 1 MB of plain text
// and of RTF, and the peak memory of a 50 MB RTF stream-in; beside them Pango laying out the same texts once, as one
// layout. Medians of several runs. Meaningful in a build without sanitizers. With "control" only the typing into the
// control.
#include "platform/base/Geometry.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/gdi/Gdi.h"
#include "platform/textserv/TextEngine.h"
#include "platform/textserv/tests/TestTextHost.h"
#include "platform/window/WinUser.h"
#include "ui/controls/MRichEdit.h"
#include "ui/core/MWindow.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <pango/pangocairo.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace platform::textserv;

namespace {

// The engine bench, the Pango layout and the control window all take this size, so that each wraps
// the same text at a comparable width.
constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kRounds = 9;
constexpr int kKeysPerRound = 20;
constexpr int kFontPixels = 16;
constexpr wchar_t kFace[] = L"Open Sans";
// Producer counts this in bytes, while main compares it with a count of wide characters.
constexpr std::size_t kMegabyte = 1 << 20;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Takes its own copy, so sorting leaves the caller's samples in order. The list must not be empty.
// An odd count gives the true middle, as index 4 of the 9 rounds; an even count would give the
// upper of the two middle values, and a single sample is returned as it is.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// An engine on a host set up as a rich edit of the bench's size and face, with a surface to draw into.
class Bench {
public:
    // The surface DC draws straight into m_pixels, at four bytes a pixel. Members are built in the
    // order of their declaration, so m_pixels has to stay declared before m_dc.
    Bench()
        : m_pixels(static_cast<std::size_t>(kWidth) * kHeight)
        , m_dc(platform::CreateSurfaceDC(reinterpret_cast<BYTE*>(m_pixels.data()), kWidth, kHeight, kWidth * 4))
    {
        m_host.client = { 0, 0, kWidth, kHeight };
        // An inch is 1440 twips, so a pixel is 15 of them at this resolution: 16 pixels become 240
        // twips, which is 12 points.
        m_host.charFormat.yHeight = kFontPixels * 15; // twips at 96 pixels per inch
        std::wcscpy(m_host.charFormat.szFaceName, kFace);
        // Above every text of the bench.
        m_host.maxLength = 0x7FFFFFFE;
        // QueryInterface takes a reference of its own, so releasing the first pointer leaves
        // m_services as the one reference this class holds.
        IUnknown* unknown = nullptr;
        CreateTextServices(nullptr, &m_host, &unknown);
        unknown->QueryInterface(IID_ITextServices, reinterpret_cast<void**>(&m_services));
        unknown->Release();
    }
    ~Bench()
    {
        // The destructor's body runs before the members go, so the engine lets go of the host, and
        // the DC of the pixels, while both still exist.
        m_services->Release();
        DeleteDC(m_dc);
    }
    // A copy would hold the same reference and DC, and both would be released twice.
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        LRESULT result = 0;
        m_services->TxSendMessage(message, wParam, lParam, &result);
        return result;
    }
    // Draws what the engine asked to have drawn again.
    void Paint()
    {
        // The areas are merged into one bounding rectangle, so two changed lines far apart also
        // redraw what lies between them. UnionRect ignores an empty rectangle, which lets the
        // empty start value drop out.
        RECT update {};
        for (const RECT& area : m_host.invalidated)
            UnionRect(&update, &update, &area);
        // Cleared before drawing, so that an area reported during the draw is kept for the next
        // Paint.
        m_host.invalidated.clear();
        if (IsRectEmpty(&update))
            return;
        // The bounds stay the whole client area, since they place the text; only the update
        // rectangle narrows what has to be drawn.
        RECTL bounds { 0, 0, kWidth, kHeight };
        m_services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, m_dc, nullptr, &bounds, nullptr, &update, nullptr, 0,
            TXTVIEW_ACTIVE);
    }
    void SetText(const std::wstring& text)
    {
        // Painting here takes the first drawing of the whole text out of whatever the caller times
        // next.
        m_services->TxSetText(text.c_str());
        Paint();
    }
    LRESULT StreamIn(WPARAM format, const std::function<std::size_t(char*, std::size_t)>& produce)
    {
        // The cookie carries the address of the caller's function, which must stay alive until
        // Send returns. The lambda captures nothing because the callback has to be a plain
        // function pointer.
        EDITSTREAM stream { reinterpret_cast<DWORD_PTR>(&produce), 0,
            [](DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) -> DWORD {
                auto* source = reinterpret_cast<const std::function<std::size_t(char*, std::size_t)>*>(cookie);
                *done = static_cast<LONG>((*source)(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(count)));
                // Zero means no error. The stream ends when the producer reports zero bytes
                // through the count.
                return 0;
            } };
        return Send(EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    }
    // The cast holds only as long as CreateTextServices makes a TextEngine behind the interface.
    EditWork Work() const { return static_cast<const TextEngine*>(m_services)->Work(); }

private:
    textserv_testing::TestTextHost m_host;
    ITextServices* m_services = nullptr;
    std::vector<std::uint32_t> m_pixels;
    HDC m_dc;
};

std::wstring Line(std::size_t number)
{
    return L"Line " + std::to_wstring(number) + L": the quick brown fox jumps over the lazy dog";
}

// Breaks go between the lines and not after the last one, so a key at the end lands behind the
// text of the last line and not in an empty paragraph.
std::wstring Lines(std::size_t count)
{
    std::wstring text;
    for (std::size_t i = 0; i < count; ++i)
        text += Line(i) + (i + 1 < count ? L"\r\n" : L"");
    return text;
}

// Each wchar_t is taken as a whole code point, as it is where the type has 32 bits; surrogate
// pairs would not be joined. Six bytes is the most g_unichar_to_utf8 writes, and it adds no
// terminator, so the returned length decides what is appended.
std::string Utf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        char bytes[6];
        out.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(static_cast<gunichar>(c), bytes)));
    }
    return out;
}

// Pango laying the text out once, as one layout wrapped to the same width, in the same font.
double PangoOnce(const std::wstring& text, int rounds)
{
    std::string utf8 = Utf8(text);
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoFontDescription* description = pango_font_description_from_string("Open Sans");
    // An absolute size is in device units and not in points, which matches the engine's pixel
    // height without a resolution coming into it.
    pango_font_description_set_absolute_size(description, kFontPixels * PANGO_SCALE);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        // A new layout each round, because a layout keeps its computed lines and a second query
        // would cost next to nothing. The context and the font description are shared by the
        // rounds.
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_width(layout, kWidth * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
        PangoRectangle logical {};
        // Pango lays out lazily: the setters only store their values, and asking for the extents
        // is what makes it do the work being timed.
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        times.push_back(Milliseconds(start));
    }
    pango_font_description_free(description);
    g_object_unref(context);
    return Median(times);
}

// Times a batch of keys in a fresh engine each round, so that no round inherits text or undo
// history from the one before.
void Keystrokes(std::size_t lines)
{
    std::wstring text = Lines(lines);
    std::vector<double> perKey;
    EditWork before {};
    EditWork after {};
    for (int round = 0; round < kRounds; ++round) {
        Bench bench;
        bench.SetText(text);
        CHARRANGE end { -1, -1 };
        bench.Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
        // One key goes in and is painted before the counters and the clock are read, so the cost
        // of the first edit after loading stays out of the figures.
        bench.Send(WM_CHAR, L' ');
        bench.Paint();
        before = bench.Work();
        auto start = Clock::now();
        for (int key = 0; key < kKeysPerRound; ++key) {
            bench.Send(WM_CHAR, L'a' + key % 26);
            bench.Paint();
        }
        perKey.push_back(Milliseconds(start) / kKeysPerRound);
        // Overwritten each round: the work counts printed below come from the last round, while
        // the time is the median of all rounds.
        after = bench.Work();
    }
    std::printf("key at the end of %6zu lines: %7.3f ms (Pango lays the text out once in %8.1f ms); per key: %.1f "
                "paragraphs laid out, %.1f characters copied, undo step %zu bytes\n",
        lines, Median(perKey), PangoOnce(text, 3),
        static_cast<double>(after.paragraphsLaidOut - before.paragraphsLaidOut) / kKeysPerRound,
        static_cast<double>(after.charactersCopied - before.charactersCopied) / kKeysPerRound, after.undoBytes);
}

// The window around the control. Messages go to the paint manager first, and what it answers with
// zero goes on to the base window.
class ControlWindow : public DUI::MWindow, public DUI::MObject {
public:
    DUI::PaintManager manager;
    int OnInitDialog() override
    {
        manager.Init(m_hWnd, this);
        return 1;
    }
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A nonzero answer counts as handled. For WM_PAINT it only says that the manager has
        // painted, and the window procedure must still return 0.
        if (LRESULT handled = manager.OnWindowMessage(message, wParam, lParam))
            return message == WM_PAINT ? 0 : handled;
        return MWindow::OnWindowMessage(message, wParam, lParam);
    }
    LRESULT OnControlUpdate(CRect rect, int flag, DUI::MControl* control) override
    {
        return manager.OnControlUpdate(rect, flag, control);
    }
};

// Empties the queue without waiting. TranslateMessage posts the character message for a key press,
// which the same loop then picks up.
void PumpWindow()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Processor time of the calling thread alone: sleeping and the work of other threads do not count,
// unlike in Milliseconds.
double ThreadMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The key typed into the library's rich edit at the end of the text, from the display's key press to the
// window painted: the time, and the processor time without the window's pause after each paint.
void ControlKeystrokes(platform::HeadlessDisplay& display, std::size_t lines)
{
    std::wstring text = Lines(lines);
    std::vector<double> perKey;
    std::vector<double> processorPerKey;
    for (int round = 0; round < kRounds; ++round) {
        ControlWindow window;
        HWND handle
            = window.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, kWidth + 40, kHeight + 40));
        // A margin of 20 pixels on each side: the control spans 20 to 620 in a window 640 wide.
        auto* edit = new DUI::MRichEdit(&window, 7, CRect(20, 20, 20 + kWidth, 20 + kHeight), L"", 1, 1);
        window.manager.AddControl(1, edit);
        edit->SetLimitText(0x7FFFFFFE);
        edit->SetFont(kFace, kFontPixels, 0, 0, 0);
        edit->SetControlTitle(text.c_str());
        edit->SetControlFocus(1);
        edit->SetSel(-1, -1);
        // The first paint and the messages of the setup are done before the clock starts.
        UpdateWindow(handle);
        PumpWindow();
        auto start = Clock::now();
        const double processorStart = ThreadMilliseconds();
        for (int key = 0; key < kKeysPerRound; ++key) {
            // The virtual key codes of the letters equal their capital ASCII codes. With 20 keys a
            // round this runs from A to T.
            display.PressKey(static_cast<UINT>('A' + key % 26));
            PumpWindow();
            // Paints at once what is still invalid after the pump, so each key pays for its own
            // paint.
            UpdateWindow(handle);
        }
        perKey.push_back(Milliseconds(start) / kKeysPerRound);
        processorPerKey.push_back((ThreadMilliseconds() - processorStart) / kKeysPerRound);
        window.DestroyWindow();
        // Clears what the closing window left in the queue before the next round opens its own.
        PumpWindow();
    }
    std::printf("key typed into the rich edit control at the end of %6zu lines: %7.3f ms of processor time (goal "
                "under 2 ms), %7.3f ms with the window's pause after its paint\n",
        lines, Median(processorPerKey), Median(perKey));
}

// Hands out a text in pieces, as a file would.
class Producer {
public:
    explicit Producer(std::function<std::string(std::size_t)> piece, std::size_t total)
        : m_piece(std::move(piece))
        , m_total(total)
    {
    }
    // Fills the buffer across piece boundaries and returns less than asked only when the text is
    // used up, then zero. With plain text, piece 0 has 53 bytes: a buffer of 100 takes them and 47
    // of piece 1, leaving 6 pending. The piece function must not keep returning empty strings, or
    // the loop would not end.
    std::size_t operator()(char* buffer, std::size_t count)
    {
        std::size_t done = 0;
        while (done < count && (m_at < m_pending.size() || m_given < m_total)) {
            if (m_at == m_pending.size()) {
                m_pending = m_piece(m_pieces++);
                m_at = 0;
                // Counted when a piece is fetched, not when it is handed out. The last piece is
                // given whole, so the stream may run past the total by less than one piece.
                m_given += m_pending.size();
            }
            std::size_t n = std::min(count - done, m_pending.size() - m_at);
            std::memcpy(buffer + done, m_pending.data() + m_at, n);
            m_at += n;
            done += n;
        }
        return done;
    }

private:
    std::function<std::string(std::size_t)> m_piece;
    std::size_t m_total;
    std::size_t m_given = 0;
    std::size_t m_pieces = 0;
    std::string m_pending;
    std::size_t m_at = 0;
};

std::string PlainPiece(std::size_t i) { return Utf8(Line(i)) + "\r\n"; }

// Piece 0 is the header; the others are one paragraph each. The colour table starts with an empty
// entry, so \cf1 is the red one. \pard resets the paragraph first, which keeps the centring of
// every seventh piece from spreading to the next.
std::string RtfPiece(std::size_t i)
{
    if (i == 0)
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Open Sans;}{\\f1 DejaVu Serif;}}{\\colortbl "
               ";\\red200\\green0\\blue0;}";
    std::string n = std::to_string(i);
    return "\\pard" + std::string(i % 7 == 0 ? "\\qc" : "") + "{\\b Line " + n + "}: the {\\i quick} brown {\\cf1 fox} "
        + "jumps over the {\\f1 lazy} dog\\par\n";
}

void StreamIn(const char* name, WPARAM format, std::string (*piece)(std::size_t))
{
    std::vector<double> times;
    LRESULT characters = 0;
    std::wstring text;
    for (int round = 0; round < kRounds; ++round) {
        Bench bench;
        Producer producer(piece, kMegabyte);
        auto start = Clock::now();
        // std::ref makes the function refer to this producer instead of copying it with its state.
        // The time includes producing the text and the paint after it.
        characters = bench.StreamIn(format, std::ref(producer));
        bench.Paint();
        times.push_back(Milliseconds(start));
    }
    std::printf(
        "stream-in of 1 MB of %s: %7.1f ms (%ld characters)\n", name, Median(times), static_cast<long>(characters));
}

// A high-water mark that does not fall when memory is freed, in kilobytes on Linux.
long PeakKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// In a process of its own, so that the peak is that of the stream-in alone.
void PeakMemory()
{
    constexpr std::size_t kTotal = 50 * kMegabyte;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // What the child holds after the fork counts as its starting level, which is subtracted
        // from the peak below.
        long before = PeakKilobytes();
        Bench bench;
        Producer producer(RtfPiece, kTotal);
        auto start = Clock::now();
        LRESULT characters = bench.StreamIn(SF_RTF, std::ref(producer));
        bench.Paint();
        double elapsed = Milliseconds(start);
        long peak = PeakKilobytes();
        char report[256];
        int length = std::snprintf(report, sizeof(report),
            "stream-in of 50 MB of RTF: %.0f ms, %ld characters (%.1f MB in UTF-32), peak memory %.1f MB "
            "over the %.1f MB before (%.2f times the text)\n",
            elapsed, static_cast<long>(characters), static_cast<double>(characters) * 4 / kMegabyte,
            static_cast<double>(peak - before) / 1024, static_cast<double>(before) / 1024,
            static_cast<double>(peak - before) * 1024 / (static_cast<double>(characters) * 4));
        ssize_t written = write(pipeEnds[1], report, static_cast<std::size_t>(length));
        // Leaves without running exit handlers or flushing the stdio buffers inherited from the
        // parent, which are the parent's to deal with.
        _exit(written == length ? 0 : 1);
    }
    // The parent must drop its own write end, or the read below would wait forever if the child
    // died without a report.
    close(pipeEnds[1]);
    char report[256] {};
    // One byte is held back, so the zeroed buffer always ends the string. If the child wrote
    // nothing, read returns 0 and no line is printed.
    ssize_t read = ::read(pipeEnds[0], report, sizeof(report) - 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (read > 0)
        std::fputs(report, stdout);
}

}

int main(int argc, char** argv)
{
    // Each figure shows when it is known: the whole run takes minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool controlOnly = argc > 1 && std::string(argv[1]) == "control";
    auto headless = std::make_unique<platform::HeadlessDisplay>();
    // Taken before the pointer is moved away. The move hands over ownership but leaves the object
    // where it is, so the reference stays good while the installed display lives.
    platform::HeadlessDisplay& display = *headless;
    if (!platform::InstallDisplay(std::move(headless)))
        return 2;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return 2;
    if (controlOnly) {
        ControlKeystrokes(display, 10000);
        Gdiplus::GdiplusShutdown(token);
        return 0;
    }
    for (std::size_t lines : { 500, 2000, 10000 })
        Keystrokes(lines);
    ControlKeystrokes(display, 10000);
    StreamIn("plain text", SF_TEXT, PlainPiece);
    StreamIn("RTF", SF_RTF, RtfPiece);
    std::wstring megabyte;
    for (std::size_t i = 0; megabyte.size() < kMegabyte; ++i)
        megabyte += Line(i) + L"\r\n";
    // It takes long: one run.
    std::printf("Pango lays out 1 MB of plain text once in %.1f ms\n", PangoOnce(megabyte, 1));
    PeakMemory();
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
