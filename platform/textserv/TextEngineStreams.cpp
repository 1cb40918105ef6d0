#include "platform/textserv/RtfDocument.h"
#include "platform/textserv/TextEngine.h"

namespace platform::textserv {

namespace {

    constexpr LONG kChunk = 4096;
    // A stream that goes on past this is not a document the engine could hold.
    constexpr std::size_t kLargestStream = 64u << 20;

}

LRESULT TextEngine::StreamIn(WPARAM format, EDITSTREAM& stream)
{
    if (format != SF_RTF)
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
    std::optional<RtfDocument> document = ReadRtf(bytes, m_text.DefaultStyle());
    if (!document)
        return 0;
    m_text.SetFormattedText(document->text, document->styles);
    m_alignment = document->alignment;
    m_scrollY = 0;
    Changed();
    return static_cast<LRESULT>(m_text.Text().size());
}

LRESULT TextEngine::StreamOut(WPARAM format, EDITSTREAM& stream)
{
    if (format != SF_RTF)
        return 0;
    std::string rtf = WriteRtf({ m_text.Text(), m_text.Styles(), m_alignment });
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
