// The engine driven by any bytes: a stream read in, then edits, formats, undo and redo, queries,
// scrolling, drawing and streams out and back in. What it holds stays consistent: its length is
// that of its text, it keeps to its limit, and what it writes as RTF reads back as the same text.
#include "../tests/TestTextHost.h"

#include "platform/gdi/Gdi.h"
#include "platform/textserv/CharStyle.h"
#include "platform/window/WinUser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

using namespace textserv_testing;

namespace {

constexpr int kSurfaceWidth = 120;
constexpr int kSurfaceHeight = 60;
constexpr int kMostCommands = 300;

// Aborts instead of using assert, so the check also holds in builds with NDEBUG, and the fuzzer
// keeps the input that led here.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Hands out the fuzzer's bytes from front to back. Past the end Byte gives 0, so a command begun
// on the last byte still gets all its arguments.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool Empty() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Goes through int16_t to keep the sign: two bytes of 0xFF give -1, not 65535.
    int Short() { return static_cast<std::int16_t>(Byte() | Byte() << 8); }
    // A short repeated in both halves: the whole range of an int, from its extremes to small values.
    int Doubled() { return static_cast<int>(static_cast<std::uint16_t>(Short()) * 0x10001u); }
    std::string Bytes(std::size_t count)
    {
        // Cuts the count to what is left, so asking for 4095 bytes with 10 remaining gives 10.
        count = std::min(count, m_size - std::min(m_at, m_size));
        std::string bytes(reinterpret_cast<const char*>(m_data + m_at), count);
        m_at += count;
        return bytes;
    }
    // At most 15 characters. Control characters and zeros can be among them.
    std::wstring Text()
    {
        std::wstring text;
        for (std::size_t length = Byte() % 16; length > 0; --length) {
            std::uint8_t c = Byte();
            // Bytes below 0xF0 stand for themselves. The others take a second byte and land
            // between 0x5C00 (0xF0, 0) and 0x60BF (0xFF, 0xFF), which brings in characters that do
            // not fit in one byte.
            text.push_back(c < 0xF0 ? c : static_cast<wchar_t>(0x2000 + c * 64 + Byte()));
        }
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The memory behind the stream callbacks, which get its address as their cookie. Reading moves at
// forward; writing only appends to bytes.
struct Stream {
    std::string bytes;
    std::size_t at = 0;
};

// Gives as much as fits the buffer. Once bytes is used up it reports 0 bytes done, which is how an
// EM_STREAMIN callback signals the end.
DWORD ReadStream(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done)
{
    auto* stream = reinterpret_cast<Stream*>(cookie);
    auto n = std::min<std::size_t>(static_cast<std::size_t>(count), stream->bytes.size() - stream->at);
    std::copy_n(stream->bytes.data() + stream->at, n, buffer);
    stream->at += n;
    *done = static_cast<LONG>(n);
    return 0;
}

// Takes the whole buffer each time and reports it as done, so the engine has no partial write to
// deal with.
DWORD WriteStream(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done)
{
    reinterpret_cast<Stream*>(cookie)->bytes.append(
        reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
    *done = count;
    return 0;
}

// The text expected back from RTF. Stepping over the CR of a CR LF pair makes the pair count as
// one break, while a lone CR grows: "a\rb" becomes "a\r\nb".
std::wstring WithBreaksAsWritten(const std::wstring& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            ++i;
        out += IsParagraphBreak(text[i]) ? std::wstring(L"\r\n") : std::wstring(1, text[i]);
    }
    return out;
}

// Owns one engine and its host for a single input. The constructor sets up both and loads a first
// document, Run plays the commands. The destructor's body releases the engine while m_host, which
// it points to, is still alive.
class Driver {
public:
    explicit Driver(Input& input)
        : m_input(input)
    {
        // One byte chooses the setup: 0xC3, for example, is a rich, multi-line control limited to
        // 64 characters whose first document is read as RTF. The host's fields are filled in
        // before the engine is given the host.
        std::uint8_t options = m_input.Byte();
        m_host.bits = (options & 0x1F) & (TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_READONLY | TXTBIT_USEPASSWORD);
        if (options & 0x20)
            m_host.bits |= TXTBIT_WORDWRAP;
        m_host.maxLength = options & 0x40 ? 64 : 0x7FFFFFFE;
        m_host.client = { 0, 0, kSurfaceWidth, kSurfaceHeight };
        IUnknown* unknown = nullptr;
        Check(CreateTextServices(nullptr, &m_host, &unknown) == S_OK);
        // The query takes a reference of its own, so the one from the creation is given back right
        // after.
        unknown->QueryInterface(IID_ITextServices, reinterpret_cast<void**>(&m_services));
        unknown->Release();
        // The mask also turns a negative short into a length, from 0 to 4095.
        StreamIn(options & 0x80 ? SF_RTF : SF_TEXT | SF_UNICODE,
            m_input.Bytes(static_cast<std::size_t>(m_input.Short()) & 0xFFF));
    }
    ~Driver() { m_services->Release(); }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Each command uses up at least its code byte, so the loop ends with the input or after
    // kMostCommands, whichever comes first.
    void Run()
    {
        for (int command = 0; command < kMostCommands && !m_input.Empty(); ++command) {
            Command(m_input.Byte());
            // Compares two answers of the engine: the length it reports and the number of
            // characters it copies out when asked for that range.
            Check(Text().size() == static_cast<std::size_t>(Send(EM_GETTEXTLENGTHEX)));
        }
        RoundTrip();
    }

private:
    // The result starts at 0, so a message that sets none counts as 0. The HRESULT is dropped,
    // since commands may well be refused.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        LRESULT result = 0;
        m_services->TxSendMessage(message, wParam, lParam, &result);
        return result;
    }

    std::wstring Text() { return TextOf(m_services); }

    // The stream lives on the stack, so its address is good as a cookie only while Send runs.
    void StreamIn(WPARAM format, std::string bytes)
    {
        Stream stream { std::move(bytes) };
        EDITSTREAM edit { reinterpret_cast<DWORD_PTR>(&stream), 0, ReadStream };
        LRESULT read = Send(EM_STREAMIN, format, reinterpret_cast<LPARAM>(&edit));
        // The stream replaces the whole document, so the characters read must be all the text
        // there is. A result of 0 is not checked.
        if (read > 0)
            Check(static_cast<std::size_t>(read) == Text().size());
    }

    std::string StreamOut(WPARAM format)
    {
        Stream stream;
        EDITSTREAM edit { reinterpret_cast<DWORD_PTR>(&stream), 0, WriteStream };
        Send(EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&edit));
        return stream.bytes;
    }

    // What the engine writes as RTF it reads back as the same text, each line break one paragraph break.
    void RoundTrip()
    {
        // Text and RTF are both taken before the stream in, which replaces the document they come
        // from.
        std::wstring text = Text();
        std::string rtf = StreamOut(SF_RTF);
        // Lone breaks come back as two characters, so a text that just fits a limit of 64 could
        // outgrow it and be cut. The raised limit stays for the commands that follow.
        Send(EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
        StreamIn(SF_RTF, rtf);
        Check(Text() == WithBreaksAsWritten(text));
    }

    // Codes 0 to 14 have a case each and 15 falls to the default, so the sixteen commands are
    // equally likely for a random byte. Changing the order or the modulus gives saved inputs
    // another meaning.
    void Command(std::uint8_t code)
    {
        switch (code % 16) {
        case 0:
            Send(WM_CHAR, m_input.Byte());
            break;
        case 1: {
            static constexpr WPARAM kKeys[] = { VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_DELETE };
            Send(WM_KEYDOWN, kKeys[m_input.Byte() % std::size(kKeys)]);
            break;
        }
        case 2: {
            // Ends may be negative, reversed or far outside the text. The braces fix the order in
            // which the two shorts are read.
            CHARRANGE range { m_input.Short(), m_input.Short() };
            Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
            break;
        }
        case 3: {
            bool canUndo = m_input.Byte() & 1;
            std::wstring text = m_input.Text();
            // Passed as a zero-terminated string, so a zero among the characters ends it early.
            Send(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text.c_str()));
            break;
        }
        case 4:
            Format();
            break;
        case 5: {
            PARAFORMAT2 format {};
            format.cbSize = sizeof(format);
            format.dwMask = PFM_ALIGNMENT;
            // Gives 0 to 4: the alignments from PFA_LEFT to PFA_JUSTIFY, and 0, which is none of
            // them.
            format.wAlignment = m_input.Byte() % 5;
            Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
            break;
        }
        case 6:
            Send(m_input.Byte() & 1 ? EM_REDO : EM_UNDO);
            break;
        case 7:
            // Both numbers run from 0 to 69, so zeros and ratios above 64 to 1 come up too.
            Send(EM_SETZOOM, m_input.Byte() % 70, m_input.Byte() % 70);
            break;
        case 8:
            // A limit of 0 to 7 steps is small enough for a run of commands to overflow the
            // history.
            Send(EM_SETUNDOLIMIT, m_input.Byte() % 8);
            break;
        case 9:
            RoundTrip();
            break;
        case 10:
            StreamIn(m_input.Byte() & 1 ? SF_TEXT : SF_RTF, m_input.Bytes(m_input.Byte()));
            break;
        case 11:
            Queries();
            break;
        case 12:
            Draw();
            break;
        case 13: {
            // Flips one of the lowest eleven property bits, then reports all of them as changed.
            // The host is altered first, so that it already agrees with what the engine is told.
            // The width stays at least 1.
            m_host.bits ^= DWORD { 1 } << (m_input.Byte() % 11);
            m_host.client.right = std::max<LONG>(1, m_input.Byte());
            m_services->OnTxPropertyBitsChange(~DWORD { 0 }, m_host.bits);
            break;
        }
        case 14: {
            // Messages come in any order, so a move or a release can arrive without a button press
            // before it.
            static constexpr UINT kMouse[] = { WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK };
            UINT message = kMouse[m_input.Byte() % std::size(kMouse)];
            Send(message, MK_LBUTTON, MAKELPARAM(m_input.Byte(), m_input.Byte()));
            break;
        }
        default:
            // Codes 0 to 7 run from SB_LINEUP to SB_BOTTOM, with any short as the thumb position.
            Send(m_input.Byte() & 1 ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(m_input.Byte() % 8, m_input.Short()));
            break;
        }
    }

    void Format()
    {
        static constexpr WPARAM kScopes[] = { SCF_SELECTION, SCF_SELECTION | SCF_WORD, SCF_ALL, SCF_DEFAULT };
        WPARAM scope = kScopes[m_input.Byte() % std::size(kScopes)];
        CHARFORMAT2W format {};
        format.cbSize = sizeof(format);
        // The first byte fills the top of the mask, where size, colour, face and offset have their
        // bits; the low three bits are bold, italic and underline.
        format.dwMask = static_cast<DWORD>(m_input.Byte()) << 24 | (m_input.Byte() & 0x7);
        format.dwEffects = m_input.Byte();
        format.yHeight = m_input.Doubled();
        format.yOffset = m_input.Doubled();
        format.crTextColor = static_cast<COLORREF>(m_input.Short());
        // A few faces: each new name costs a font lookup and stays in the font caches.
        static constexpr const wchar_t* kFaces[] = { L"", L"DejaVu Serif", L"Open Sans", L"No;such {face} \x00E9" };
        // The last face holds a semicolon and braces, which have a meaning of their own in RTF,
        // and a letter beyond ASCII, so a round trip has to escape them. Every name fits
        // szFaceName.
        std::wcscpy(format.szFaceName, kFaces[m_input.Byte() % std::size(kFaces)]);
        Send(EM_SETCHARFORMAT, scope, reinterpret_cast<LPARAM>(&format));
        Send(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        // Doubled can ask for heights up to 0x7FFF7FFF; what comes back must have been brought
        // down to the largest allowed.
        Check(format.yHeight <= kLargestHeightTwips);
    }

    void Queries()
    {
        // The same number serves as a line and as a character index. Negative values turn into
        // very large ones where they go through WPARAM.
        int line = m_input.Short();
        Send(EM_GETLINECOUNT);
        Send(EM_LINEINDEX, static_cast<WPARAM>(line));
        Send(EM_LINELENGTH, static_cast<WPARAM>(line));
        Send(EM_EXLINEFROMCHAR, 0, line);
        WCHAR buffer[64] {};
        // EM_GETLINE reads the buffer's size from its first element. Announcing 63 of the 64 keeps
        // one element spare.
        buffer[0] = 63;
        Check(Send(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)) <= 63);
        POINTL point {};
        Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), line);
        point = { m_input.Short(), m_input.Short() };
        // A negative answer turns into a huge size_t here and so fails the check as well.
        auto at = static_cast<std::size_t>(Send(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point)));
        Check(at <= Text().size());
        PARAFORMAT2 paragraph {};
        paragraph.cbSize = sizeof(paragraph);
        Send(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
    }

    void Draw()
    {
        // The DC draws straight into these pixels, four bytes each, so the vector has to outlive
        // it; DeleteDC comes before the vector goes.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight);
        HDC dc = platform::CreateSurfaceDC(
            reinterpret_cast<BYTE*>(pixels.data()), kSurfaceWidth, kSurfaceHeight, kSurfaceWidth * 4);
        RECTL bounds { 0, 0, kSurfaceWidth, kSurfaceHeight };
        m_services->TxDraw(
            DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, nullptr, nullptr, 0, TXTVIEW_ACTIVE);
        DeleteDC(dc);
        // The host only ever appends to this list, so it is emptied here once the drawing is done.
        m_host.invalidated.clear();
    }

    Input& m_input;
    TestTextHost m_host;
    ITextServices* m_services = nullptr;
};

}

// Builds everything anew for each input, so no document carries over to the next. The driver keeps
// a reference to input, which is therefore declared first and destroyed last.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Driver driver(input);
    driver.Run();
    return 0;
}
