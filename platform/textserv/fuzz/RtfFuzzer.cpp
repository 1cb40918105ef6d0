// The RTF reader on any bytes: read whole and read in pieces it must give the same document, which
// covers its text with formats and has an alignment per paragraph; written and read back, it keeps
// its text (each line break written as one paragraph break).
#include "platform/textserv/Paragraphs.h"
#include "platform/textserv/RtfDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace platform::textserv;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::wstring WithBreaksAsWritten(std::wstring_view text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            ++i;
        out += IsParagraphBreak(text[i]) ? std::wstring(L"\r\n") : std::wstring(1, text[i]);
    }
    return out;
}

void CheckShape(const RtfDocument& document, std::size_t limit)
{
    std::size_t covered = 0;
    for (const StyleRun& run : document.runs) {
        Check(run.length > 0 && run.style < document.styles.size());
        covered += run.length;
    }
    Check(covered == document.text.size());
    Check(document.text.size() <= limit);
    Check(document.alignments.size() == ParagraphStarts(document.text).size());
    for (const CharStyle& style : document.styles) {
        Check(style.heightTwips > 0 && style.heightTwips <= kLargestHeightTwips);
        Check(style.offsetTwips >= -kLargestOffsetTwips && style.offsetTwips <= kLargestOffsetTwips);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the size of the pieces, the second a limit (0: none).
    std::size_t piece = 1 + data[0] % 64;
    std::size_t limit = data[1] == 0 ? RtfReader::kNoLimit : data[1];
    std::string_view rtf(reinterpret_cast<const char*>(data + 2), size - 2);

    std::optional<RtfDocument> whole = ReadRtf(rtf, CharStyle {}, limit);
    RtfReader reader(CharStyle {}, limit);
    for (std::size_t at = 0; at < rtf.size() && !reader.Full(); at += piece)
        reader.Feed(rtf.substr(at, piece));
    std::optional<RtfDocument> pieces = reader.Finish();
    Check(whole.has_value() == pieces.has_value());
    if (!whole)
        return 0;
    CheckShape(*whole, limit);
    Check(pieces->text == whole->text && pieces->runs == whole->runs && pieces->alignments == whole->alignments);

    std::string written = WriteRtf({ whole->text, whole->styles, whole->runs, whole->alignments });
    std::optional<RtfDocument> again = ReadRtf(written, CharStyle {});
    Check(again.has_value());
    CheckShape(*again, RtfReader::kNoLimit);
    Check(again->text == WithBreaksAsWritten(whole->text));
    Check(WriteRtf({ again->text, again->styles, again->runs, again->alignments }) == written
        || again->text != whole->text);
    return 0;
}
