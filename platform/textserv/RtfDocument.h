#pragma once

// Rich text as RTF: a writer for what the engine holds, and a tolerant reader that keeps the
// text of any RTF and drops the control words it does not know.
#include "platform/textserv/CharStyle.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::textserv {

struct RtfDocument {
    std::wstring text; // line breaks as "\r\n"
    std::vector<CharStyle> styles; // one per character of text
    std::vector<WORD> alignments; // one per paragraph
};

std::string WriteRtf(const RtfDocument& document);
// Nothing when the bytes are not RTF at all; a damaged or truncated stream gives what it held.
std::optional<RtfDocument> ReadRtf(std::string_view rtf, const CharStyle& defaultStyle);

}
