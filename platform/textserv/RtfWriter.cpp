#include "platform/textserv/Paragraphs.h"
#include "platform/textserv/RtfDocument.h"

#include <algorithm>

namespace platform::textserv {

namespace {

    constexpr wchar_t kParagraphSeparator = 0x2029;

    template <typename T> std::size_t IndexOf(std::vector<T>& table, const T& value)
    {
        auto found = std::find(table.begin(), table.end(), value);
        if (found != table.end())
            return static_cast<std::size_t>(found - table.begin());
        table.push_back(value);
        return table.size() - 1;
    }

    void AppendEscaped(std::string& out, std::wstring_view text)
    {
        for (wchar_t c : text) {
            if (c == L'\\' || c == L'{' || c == L'}') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == L'\t') {
                out += "\\tab ";
            } else if (c >= 0x20 && c < 0x80) {
                out += static_cast<char>(c);
            } else if (c > 0xFFFF) {
                // Outside the 16-bit range: written as its UTF-16 pair.
                auto code = static_cast<unsigned long>(c) - 0x10000;
                for (unsigned long unit : { 0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF) })
                    out += "\\u" + std::to_string(static_cast<short>(unit)) + "?";
            } else if (c >= 0x80) {
                out += "\\u" + std::to_string(static_cast<short>(c)) + "?";
            }
        }
    }

    std::string Narrow(std::wstring_view face)
    {
        std::string out;
        AppendEscaped(out, face);
        return out;
    }

    void AppendRun(std::string& out, const RtfDocument& document, std::size_t start, std::size_t end,
        std::vector<std::wstring>& faces, std::vector<COLORREF>& colors)
    {
        const std::wstring& text = document.text;
        const CharStyle& style = document.styles[start];
        out += "{\\f" + std::to_string(IndexOf(faces, style.face)) + "\\fs" + std::to_string(style.heightTwips / 10);
        out += style.bold ? "\\b" : "";
        out += style.italic ? "\\i" : "";
        out += style.underline ? "\\ul" : "";
        if (!style.autoColor)
            out += "\\cf" + std::to_string(IndexOf(colors, style.color) + 1);
        if (style.offsetTwips > 0)
            out += "\\up" + std::to_string(style.offsetTwips / 10);
        else if (style.offsetTwips < 0)
            out += "\\dn" + std::to_string(-style.offsetTwips / 10);
        out += ' ';
        for (std::size_t i = start; i < end; ++i) {
            if (text[i] == L'\n' && i > 0 && text[i - 1] == L'\r')
                continue; // the second half of a line break
            if (text[i] == L'\r' || text[i] == L'\n' || text[i] == kParagraphSeparator)
                out += "\\par\n";
            else
                AppendEscaped(out, std::wstring_view(text).substr(i, 1));
        }
        out += '}';
    }

}

std::string WriteRtf(const RtfDocument& document)
{
    std::vector<std::wstring> faces;
    std::vector<COLORREF> colors;
    for (const CharStyle& style : document.styles) {
        IndexOf(faces, style.face);
        if (!style.autoColor)
            IndexOf(colors, style.color);
    }
    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < faces.size(); ++i)
        out += "{\\f" + std::to_string(i) + " " + Narrow(faces[i]) + ";}";
    out += "}{\\colortbl ;";
    for (COLORREF color : colors)
        out += "\\red" + std::to_string(GetRValue(color)) + "\\green" + std::to_string(GetGValue(color)) + "\\blue"
            + std::to_string(GetBValue(color)) + ";";
    out += "}\\uc1";
    const std::wstring& text = document.text;
    std::vector<std::size_t> starts = ParagraphStarts(text);
    starts.push_back(text.size());
    for (std::size_t paragraph = 0; paragraph + 1 < starts.size(); ++paragraph) {
        WORD alignment = paragraph < document.alignments.size() ? document.alignments[paragraph] : PFA_LEFT;
        out += alignment == PFA_CENTER ? "\\pard\\qc" : alignment == PFA_RIGHT ? "\\pard\\qr" : "\\pard\\ql";
        // Runs stop at the end of each paragraph so that its format stays with it.
        for (std::size_t start = starts[paragraph]; start < starts[paragraph + 1];) {
            std::size_t end = start + 1;
            while (end < starts[paragraph + 1] && document.styles[end] == document.styles[start])
                ++end;
            AppendRun(out, document, start, end, faces, colors);
            start = end;
        }
    }
    out += "}";
    return out;
}

}
