#include "platform/text/CodePage.h"
#include "platform/textserv/RtfDocument.h"
#include "platform/textserv/TextEngine.h"

#include <cstdint>

namespace platform::textserv {

namespace {

    constexpr LONG kChunk = 4096;
    // A stream that goes on past this is not a document the engine could hold.
    constexpr std::size_t kLargestStream = 64u << 20;

    // Plain text is UTF-16 (little-endian) with SF_UNICODE, otherwise the ANSI code page.
    std::wstring DecodedText(const std::string& bytes, bool unicode)
    {
        if (!unicode)
            return AnsiToWide(bytes);
        std::wstring text;
        text.reserve(bytes.size() / 2);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            auto unit = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
            bool high = unit >= 0xD800 && unit < 0xDC00;
            if (high && i + 3 < bytes.size()) {
                auto low = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 2]))
                    | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 3])) << 8;
                if (low >= 0xDC00 && low < 0xE000) {
                    text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                    i += 2;
                    continue;
                }
            }
            text.push_back(static_cast<wchar_t>(unit));
        }
        return text;
    }

    std::string EncodedText(const std::wstring& text, bool unicode)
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
    bool text = (format & ~SF_UNICODE) == SF_TEXT;
    if (format != SF_RTF && !text)
        return 0;
    std::string bytes;
    std::string chunk(kChunk, '\0');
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
        bytes.append(chunk.data(), static_cast<std::size_t>(std::min(done, kChunk)));
        if (bytes.size() > kLargestStream) {
            stream.dwError = static_cast<DWORD>(E_OUTOFMEMORY);
            return 0;
        }
    }
    if (text) {
        m_text.SetText(DecodedText(bytes, (format & SF_UNICODE) != 0));
    } else {
        std::optional<RtfDocument> document = ReadRtf(bytes, m_text.DefaultStyle());
        if (!document)
            return 0;
        m_text.SetFormattedText(document->text, document->styles, document->alignments);
    }
    m_scrollY = 0;
    m_scrollX = 0;
    Changed();
    return static_cast<LRESULT>(m_text.Text().size());
}

LRESULT TextEngine::StreamOut(WPARAM format, EDITSTREAM& stream)
{
    bool text = (format & ~SF_UNICODE) == SF_TEXT;
    if (format != SF_RTF && !text)
        return 0;
    std::string rtf = text ? EncodedText(m_text.Text(), (format & SF_UNICODE) != 0)
                           : WriteRtf({ m_text.Text(), m_text.Styles(), m_text.Alignments() });
    std::size_t written = 0;
    while (written < rtf.size()) {
        LONG count = static_cast<LONG>(std::min<std::size_t>(kChunk, rtf.size() - written));
        LONG done = 0;
        DWORD error = stream.pfnCallback(stream.dwCookie, reinterpret_cast<BYTE*>(rtf.data() + written), count, &done);
        if (error != 0) {
            stream.dwError = error;
            break;
        }
        if (done <= 0 || done > count)
            break;
        written += static_cast<std::size_t>(done);
    }
    return static_cast<LRESULT>(written);
}

}
