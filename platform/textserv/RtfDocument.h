#pragma once

// Rich text as RTF: a writer for what the engine holds, and a tolerant reader that keeps the
// text of any RTF and drops the control words it does not know. The reader takes the stream as
// it arrives and keeps no more than the text it is allowed.
#include "platform/textserv/CharStyle.h"
#include "platform/textserv/StyleRuns.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::textserv {

struct RtfDocument {
    std::wstring text; // line breaks as "\r\n"
    std::vector<CharStyle> styles; // each format once
    std::vector<StyleRun> runs; // the formats of text, in order, by their place in styles
    std::vector<WORD> alignments; // one per paragraph
};

// What the writer writes: the same, with the text where it lies.
struct RtfSource {
    std::wstring_view text;
    const std::vector<CharStyle>& styles;
    const std::vector<StyleRun>& runs;
    const std::vector<WORD>& alignments;
};

std::string WriteRtf(const RtfSource& source);

class RtfParser;

class RtfReader {
public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    // Text past limit characters is dropped (a line break is never split).
    explicit RtfReader(const CharStyle& defaultStyle, std::size_t limit = kNoLimit);
    ~RtfReader();
    RtfReader(const RtfReader&) = delete;
    RtfReader& operator=(const RtfReader&) = delete;

    void Feed(std::string_view bytes);
    // The text has reached the limit: nothing more would be kept.
    bool Full() const;
    // Nothing when the bytes are not RTF at all; a damaged or truncated stream gives what it held.
    std::optional<RtfDocument> Finish();

private:
    std::unique_ptr<RtfParser> m_parser;
};

std::optional<RtfDocument> ReadRtf(
    std::string_view rtf, const CharStyle& defaultStyle, std::size_t limit = RtfReader::kNoLimit);

}
