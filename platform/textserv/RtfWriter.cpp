/*
 * Writes a styled text as one RTF string in two passes over its runs. The first pass gathers faces
 * and colours into numbered tables, since the header that lists them comes before the text that
 * refers to them by number. The second walks the paragraphs, cuts the runs at paragraph ends and
 * writes each piece as a group with its own formatting, asking the same tables for the numbers.
 */
#include "platform/textserv/Paragraphs.h"
#include "platform/textserv/RtfDocument.h"
#include "platform/textserv/StyleTable.h"

#include <unordered_map>

namespace platform::textserv {

namespace {

    constexpr wchar_t kReplacementCharacter = 0xFFFD;
    constexpr wchar_t kLargestCodePoint = 0x10FFFF;

    void AppendUnicode(std::string& out, unsigned long unit)
    {
        out += "\\u" + std::to_string(static_cast<short>(unit)) + "?";
    }

    bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c < 0xDC00; }
    bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c < 0xE000; }

    // ';' ends an entry of the font table where it stands as itself, so a face keeps it escaped.
    void AppendEscaped(std::string& out, wchar_t c, wchar_t previous, bool inTable)
    {
        if (c == L'\\' || c == L'{' || c == L'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == L';' && inTable) {
            out += "\\'3b";
        } else if (c == L'\t' && !inTable) {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c > kLargestCodePoint) {
            AppendUnicode(out, kReplacementCharacter);
        } else if (c > 0xFFFF) {
            // Outside the 16-bit range: written as its UTF-16 pair.
            auto code = static_cast<unsigned long>(c) - 0x10000;
            // For U+1F600 code is 0xF600: the upper bits give 0x3D and the lower ten 0x200, so the
            // pair is 0xD83D, 0xDE00.
            AppendUnicode(out, 0xD800 + (code >> 10));
            AppendUnicode(out, 0xDC00 + (code & 0x3FF));
        } else {
            // A lone high half and a lone low half after it are kept apart, not read as one pair.
            if (IsHighSurrogate(previous) && IsLowSurrogate(c))
                out += "{}";
            // Control characters too: the reader keeps whatever \u names.
            AppendUnicode(out, static_cast<unsigned long>(c));
        }
    }

    void AppendEscaped(std::string& out, std::wstring_view text, bool inTable)
    {
        wchar_t previous = 0;
        for (wchar_t c : text) {
            AppendEscaped(out, c, previous, inTable);
            previous = c;
        }
    }

    // The faces and colours the runs use, numbered in the order they first appear.
    struct Tables {
        std::vector<std::wstring> faces;
        std::vector<COLORREF> colors;
        std::unordered_map<std::wstring, std::size_t> faceNumbers;
        std::unordered_map<COLORREF, std::size_t> colorNumbers;

        std::size_t Face(const std::wstring& face)
        {
            // The size before insertion is the next free number, so a face's number is also its
            // index in faces. A known face keeps the number it has.
            auto [found, added] = faceNumbers.try_emplace(face, faces.size());
            if (added)
                faces.push_back(face);
            return found->second;
        }
        std::size_t Color(COLORREF color)
        {
            auto [found, added] = colorNumbers.try_emplace(color, colors.size());
            if (added)
                colors.push_back(color);
            return found->second;
        }
    };

    // An id outside the table falls back to a plain style; that one is static, so the returned
    // reference outlives the call.
    const CharStyle& StyleOf(const RtfSource& source, StyleId id)
    {
        static const CharStyle kPlain;
        return id < source.styles.size() ? source.styles[id] : kPlain;
    }

    void AppendRun(std::string& out, const RtfSource& source, TextRange range, const CharStyle& style, Tables& tables)
    {
        std::string body;
        std::wstring_view text = source.text;
        for (std::size_t i = range.start; i < range.end; ++i) {
            // Looks back into the whole text, not just the range, so a "\r\n" split between two
            // runs is still recognised as one break.
            if (text[i] == L'\n' && i > 0 && text[i - 1] == L'\r')
                continue; // the second half of a line break
            if (IsParagraphBreak(text[i]))
                body += "\\par\n";
            else
                AppendEscaped(body, text[i], i > range.start ? text[i - 1] : 0, false);
        }
        // A run that holds only the second half of a line break has nothing to write.
        if (body.empty())
            return;
        // \fs counts half points, which are 10 twips each: 240 twips become \fs24, or 12 points.
        // The closing brace ends all character formatting, so nothing has to be switched off
        // again.
        out += "{\\f" + std::to_string(tables.Face(style.face)) + "\\fs" + std::to_string(style.heightTwips / 10);
        out += style.bold ? "\\b" : "";
        out += style.italic ? "\\i" : "";
        out += style.underline ? "\\ul" : "";
        // Entry 0 of the colour table is the automatic colour, so the colour numbered 0 here is
        // written as \cf1.
        if (!style.autoColor)
            out += "\\cf" + std::to_string(tables.Color(style.color) + 1);
        // The sign picks the control word and the number stays positive, in half points: -60 twips
        // become \dn6.
        if (style.offsetTwips > 0)
            out += "\\up" + std::to_string(style.offsetTwips / 10);
        else if (style.offsetTwips < 0)
            out += "\\dn" + std::to_string(-style.offsetTwips / 10);
        // Without this space, text that begins with a digit would run into the last control word:
        // \fs24 before "5" would read as \fs245.
        out += ' ';
        out += body;
        out += '}';
    }

}

std::string WriteRtf(const RtfSource& source)
{
    Tables tables;
    for (const StyleRun& run : source.runs) {
        const CharStyle& style = StyleOf(source, run.style);
        tables.Face(style.face);
        if (!style.autoColor)
            tables.Color(style.color);
    }
    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < tables.faces.size(); ++i) {
        out += "{\\f" + std::to_string(i) + " ";
        AppendEscaped(out, tables.faces[i], true);
        out += ";}";
    }
    // The lone ';' is the empty entry 0, which leaves that colour to the reader.
    out += "}{\\colortbl ;";
    for (COLORREF color : tables.colors)
        out += "\\red" + std::to_string(GetRValue(color)) + "\\green" + std::to_string(GetGValue(color)) + "\\blue"
            + std::to_string(GetBValue(color)) + ";";
    out += "}\\uc1";
    std::vector<std::size_t> starts = ParagraphStarts(source.text);
    // The text length closes the list, so starts[paragraph + 1] is also the end of the last
    // paragraph.
    starts.push_back(source.text.size());
    std::size_t run = 0;
    // runEnd is the text position where the current run stops. With no runs, the whole text counts
    // as one run in the default format.
    std::size_t runEnd = source.runs.empty() ? source.text.size() : source.runs[0].length;
    for (std::size_t paragraph = 0; paragraph + 1 < starts.size(); ++paragraph) {
        WORD alignment = paragraph < source.alignments.size() ? source.alignments[paragraph] : PFA_LEFT;
        // \pard drops the settings of the paragraph before, so an alignment cannot carry over.
        out += alignment == PFA_CENTER ? "\\pard\\qc" : alignment == PFA_RIGHT ? "\\pard\\qr" : "\\pard\\ql";
        // Runs stop at the end of each paragraph so that its format stays with it.
        for (std::size_t start = starts[paragraph]; start < starts[paragraph + 1];) {
            // Steps over finished and zero-length runs but stays on the last one, whose style then
            // also covers text beyond the runs.
            while (runEnd <= start && run + 1 < source.runs.size())
                runEnd += source.runs[++run].length;
            // A run of 10 over paragraphs starting at 0 and 4 gives the pieces 0-4 and 4-10. The
            // start + 1 makes the loop advance even when the runs end before the text does.
            std::size_t end = std::min(std::max(runEnd, start + 1), starts[paragraph + 1]);
            StyleId id = run < source.runs.size() ? source.runs[run].style : StyleTable::kDefault;
            AppendRun(out, source, { start, end }, StyleOf(source, id), tables);
            start = end;
        }
    }
    out += "}";
    return out;
}

}
