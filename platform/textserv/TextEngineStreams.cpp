/*
 * Reads a document from, or writes it to, a caller's callback in chunks, as RTF or plain text.
 * StreamIn gathers or parses the whole input before it replaces the text, so a failure on the way
 * leaves the old text in place. StreamOut builds the whole output first and then hands it over
 * piece by piece.
 */
#include "platform/text/CodePage.h"
#include "platform/textserv/RtfDocument.h"
#include "platform/textserv/TextEngine.h"

#include <algorithm>
#include <cstdint>

namespace platform::textserv {

namespace {

    constexpr LONG kChunk = 4096;
    // A stream that goes on past this is not a document the engine could hold.
    constexpr std::size_t kLargestStream = 64u << 20;
    // Plain text takes at most this many bytes for a character (UTF-16 pairs, the widest code pages).
    constexpr std::size_t kLargestBytesPerCharacter = 4;

    // Never half a line break.
    std::wstring_view CutToLimit(std::wstring_view text, std::size_t limit)
    {
        if (text.size() <= limit)
            return text;
        std::wstring_view kept = text.substr(0, limit);
        // With a limit of 3, "ab\r\n" is first cut to "ab\r" and then to "ab".
        if (!kept.empty() && kept.back() == L'\r' && text[limit] == L'\n')
            kept.remove_suffix(1);
        return kept;
    }

    // Plain text is UTF-16 (little-endian) with SF_UNICODE, otherwise the ANSI code page.
    std::wstring DecodedText(const std::string& bytes, bool unicode)
    {
        if (!unicode)
            return AnsiToWide(bytes);
        std::wstring text;
        text.reserve(bytes.size() / 2);
        // Two bytes make a unit, so an odd byte at the end is dropped.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            auto unit = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
            bool high = unit >= 0xD800 && unit < 0xDC00;
            if (high && i + 3 < bytes.size()) {
                auto low = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 2]))
                    | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 3])) << 8;
                if (low >= 0xDC00 && low < 0xE000) {
                    // Joins a surrogate pair into one character: D83D and DE00 give 0x10000 +
                    // 0xF400 + 0x200 = 0x1F600. The extra step of 2 passes the second unit; a
                    // surrogate without its partner is kept as it is.
                    text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                    i += 2;
                    continue;
                }
            }
            text.push_back(static_cast<wchar_t>(unit));
        }
        return text;
    }

    std::string EncodedText(std::wstring_view text, bool unicode)
    {
        if (!unicode)
            return WideToAnsi(text);
        std::string bytes;
        bytes.reserve(text.size() * 2);
        auto put = [&bytes](std::uint32_t unit) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
        };
        for (wchar_t character : text) {
            auto value = static_cast<std::uint32_t>(character);
            // The reverse of the joining above: 0x1F600 less 0x10000 is 0xF600, whose upper bits
            // give D83D and lower ten bits DE00.
            if (value > 0xFFFF) {
                put(0xD800 + ((value - 0x10000) >> 10));
                put(0xDC00 + ((value - 0x10000) & 0x3FF));
            } else {
                put(value);
            }
        }
        return bytes;
    }

}

LRESULT TextEngine::StreamIn(WPARAM format, EDITSTREAM& stream)
{
    // SF_UNICODE may accompany SF_TEXT only; RTF has to match exactly. Other formats return 0
    // without calling the callback.
    bool text = (format & ~SF_UNICODE) == SF_TEXT;
    if (format != SF_RTF && !text)
        return 0;
    // The text is cut to the limit as typed text is; what lies beyond it is not read at all.
    std::size_t limit = m_text.Core().Limit();
    std::optional<RtfReader> reader;
    if (!text)
        reader.emplace(m_text.DefaultStyle(), limit);
    // Dividing the maximum instead of multiplying the limit avoids overflow with a huge limit. A
    // limit of 1000 characters gives 1000 * 4 + 4096 = 8096 bytes, after which reading stops.
    std::size_t enough = limit > (kLargestStream - kChunk) / kLargestBytesPerCharacter
        ? kLargestStream
        : limit * kLargestBytesPerCharacter + kChunk;
    std::string bytes;
    std::string chunk(kChunk, '\0');
    std::size_t total = 0;
    for (;;) {
        LONG done = 0;
        DWORD error = stream.pfnCallback(stream.dwCookie, reinterpret_cast<BYTE*>(chunk.data()), kChunk, &done);
        if (error != 0) {
            // A failed read leaves the text held as it was.
            stream.dwError = error;
            return 0;
        }
        if (done <= 0)
            break;
        // Capped at the chunk's size, so a callback that reports more cannot make the code read
        // past the buffer.
        auto count = static_cast<std::size_t>(std::min(done, kChunk));
        total += count;
        if (total > kLargestStream) {
            stream.dwError = static_cast<DWORD>(E_OUTOFMEMORY);
            return 0;
        }
        if (reader) {
            // RTF is parsed as it arrives, so reading can stop as soon as the reader is full.
            reader->Feed({ chunk.data(), count });
            if (reader->Full())
                break;
        } else {
            bytes.append(chunk.data(), count);
            if (bytes.size() >= enough)
                break;
        }
    }
    if (text) {
        std::wstring decoded = DecodedText(bytes, (format & SF_UNICODE) != 0);
        // Lets go of the raw bytes before the text is stored, as both can be large.
        bytes = std::string();
        m_text.SetText(CutToLimit(decoded, limit));
    } else {
        std::optional<RtfDocument> document = reader->Finish();
        reader.reset();
        // Input that yields no document returns 0 with the old text untouched.
        if (!document)
            return 0;
        m_text.SetFormattedText(document->text, document->styles, document->runs, document->alignments);
    }
    // The old scroll position means nothing in the new text, so the view starts at the top. The
    // layout is dropped before Changed, which needs one for the new text.
    m_scrollY = 0;
    m_scrollX = 0;
    DropLayout();
    Changed();
    return static_cast<LRESULT>(m_text.Length());
}

LRESULT TextEngine::StreamOut(WPARAM format, EDITSTREAM& stream)
{
    bool text = (format & ~SF_UNICODE) == SF_TEXT;
    if (format != SF_RTF && !text)
        return 0;
    std::size_t length = m_text.Length();
    std::string out;
    if (text) {
        out = EncodedText(m_text.View({ 0, length }), (format & SF_UNICODE) != 0);
    } else {
        // One alignment for each paragraph, in order, as the writer takes them alongside the text.
        std::vector<WORD> alignments(m_text.Buffer().ParagraphCount());
        for (std::size_t paragraph = 0; paragraph < alignments.size(); ++paragraph)
            alignments[paragraph] = m_text.Alignment(paragraph);
        std::vector<StyleRun> runs = m_text.Runs().Runs({ 0, length });
        out = WriteRtf({ m_text.View({ 0, length }), m_text.Styles().All(), runs, alignments });
    }
    std::size_t written = 0;
    while (written < out.size()) {
        // The callback may take less than it is offered, and the next call goes on from there. If
        // it takes all, 10000 bytes go out as 4096, 4096 and 1808.
        LONG count = static_cast<LONG>(std::min<std::size_t>(kChunk, out.size() - written));
        LONG done = 0;
        DWORD error = stream.pfnCallback(stream.dwCookie, reinterpret_cast<BYTE*>(out.data() + written), count, &done);
        if (error != 0) {
            stream.dwError = error;
            break;
        }
        // Taking nothing ends the loop, which would otherwise run forever; a count above what was
        // offered ends it too, keeping written within the output.
        if (done <= 0 || done > count)
            break;
        written += static_cast<std::size_t>(done);
    }
    // The result counts bytes taken, even after an error, whereas StreamIn returns the text's
    // length in characters.
    return static_cast<LRESULT>(written);
}

}
