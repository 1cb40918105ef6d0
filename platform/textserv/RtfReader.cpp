#include "platform/textserv/Paragraphs.h"
#include "platform/textserv/RtfDocument.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace platform::textserv {

namespace {

    enum class Destination { Text, FontTable, ColorTable, Skipped };

    struct GroupState {
        CharStyle style;
        WORD alignment = PFA_LEFT;
        Destination destination = Destination::Text;
        int unicodeSkip = 1;
    };

    class RtfReader {
    public:
        RtfReader(std::string_view rtf, const CharStyle& defaultStyle)
            : m_rtf(rtf)
            , m_default(defaultStyle)
        {
            m_state.style = defaultStyle;
        }

        RtfDocument Read()
        {
            while (m_at < m_rtf.size()) {
                char c = m_rtf[m_at++];
                if (c == '{') {
                    BeginGroup();
                } else if (c == '}') {
                    EndGroup();
                } else if (c == '\\') {
                    ControlWord();
                } else if (c != '\r' && c != '\n') {
                    Character(static_cast<unsigned char>(c));
                }
            }
            AlignParagraphs();
            return std::move(m_document);
        }

    private:
        // A paragraph takes the alignment in effect at its last character (its break); an empty
        // last paragraph the one last set.
        void AlignParagraphs()
        {
            std::vector<std::size_t> starts = ParagraphStarts(m_document.text);
            starts.push_back(m_document.text.size());
            for (std::size_t i = 0; i + 1 < starts.size(); ++i)
                m_document.alignments.push_back(
                    starts[i + 1] > starts[i] ? m_characterAlignments[starts[i + 1] - 1] : m_lastAlignment);
        }

        void SetAlignment(WORD alignment)
        {
            m_state.alignment = alignment;
            m_lastAlignment = alignment;
        }

        void BeginGroup()
        {
            if (m_stack.size() < kDeepestGroup)
                m_stack.push_back(m_state);
            else
                ++m_flattenedGroups;
        }

        void EndGroup()
        {
            if (m_flattenedGroups > 0) {
                --m_flattenedGroups;
                return;
            }
            if (m_state.destination == Destination::FontTable && !m_fontName.empty())
                FinishFont();
            if (m_stack.empty())
                return; // an unbalanced brace: ignored
            m_state = m_stack.back();
            m_stack.pop_back();
        }

        void ControlWord()
        {
            if (m_at >= m_rtf.size())
                return;
            char c = m_rtf[m_at];
            if (!std::isalpha(static_cast<unsigned char>(c))) {
                ++m_at;
                ControlSymbol(c);
                return;
            }
            std::size_t start = m_at;
            while (m_at < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf[m_at])))
                ++m_at;
            std::string_view word = m_rtf.substr(start, m_at - start);
            std::optional<int> parameter;
            std::size_t digits = m_at;
            if (digits < m_rtf.size() && m_rtf[digits] == '-')
                ++digits;
            while (digits < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[digits])))
                ++digits;
            if (digits > m_at && std::isdigit(static_cast<unsigned char>(m_rtf[digits - 1]))) {
                int value = 0;
                auto [end, error] = std::from_chars(m_rtf.data() + m_at, m_rtf.data() + digits, value);
                if (error == std::errc())
                    parameter = value;
                m_at = digits;
            }
            if (m_at < m_rtf.size() && m_rtf[m_at] == ' ')
                ++m_at;
            Apply(word, parameter);
        }

        void ControlSymbol(char c)
        {
            switch (c) {
            case '\\':
            case '{':
            case '}':
                Character(static_cast<unsigned char>(c));
                break;
            case '~':
                Character(0xA0);
                break;
            case '*':
                m_state.destination = Destination::Skipped;
                break;
            case '\'': {
                int value = 0;
                if (m_at + 2 <= m_rtf.size()
                    && std::from_chars(m_rtf.data() + m_at, m_rtf.data() + m_at + 2, value, 16).ec == std::errc()) {
                    m_at += 2;
                    if (m_pendingSkip > 0)
                        --m_pendingSkip;
                    else
                        Character(static_cast<unsigned char>(value)); // Latin-1 stands in for the code page
                }
                break;
            }
            case '\r':
            case '\n':
                Text(L"\r\n");
                break;
            default:
                break;
            }
        }

        void Apply(std::string_view word, std::optional<int> parameter)
        {
            CharStyle& style = m_state.style;
            bool on = !parameter || *parameter != 0;
            int value = parameter.value_or(0);
            if (word == "fonttbl")
                m_state.destination = Destination::FontTable;
            else if (word == "colortbl")
                m_state.destination = Destination::ColorTable;
            else if (word == "stylesheet" || word == "info" || word == "pict" || word == "object" || word == "header"
                || word == "footer" || word == "listtable" || word == "listoverridetable")
                m_state.destination = Destination::Skipped;
            else if (word == "par" || word == "line")
                Text(L"\r\n");
            else if (word == "tab")
                Text(L"\t");
            else if (word == "b")
                style.bold = on;
            else if (word == "i")
                style.italic = on;
            else if (word == "ul")
                style.underline = on;
            else if (word == "ulnone")
                style.underline = false;
            else if (word == "fs" && value > 0 && value < 32000)
                style.heightTwips = value * 10;
            else if (word == "up")
                style.offsetTwips = (parameter ? value : 6) * 10;
            else if (word == "dn")
                style.offsetTwips = -(parameter ? value : 6) * 10;
            else if (word == "plain")
                style = m_default;
            else if (word == "f")
                Font(value);
            else if (word == "cf")
                Color(value);
            else if (word == "red" || word == "green" || word == "blue")
                ColorPart(word, value);
            else if (word == "uc")
                m_state.unicodeSkip = std::max(0, std::min(value, 16));
            else if (word == "u")
                Unicode(value);
            else if (word == "qc")
                SetAlignment(PFA_CENTER);
            else if (word == "qr")
                SetAlignment(PFA_RIGHT);
            else if (word == "ql" || word == "qj" || word == "pard")
                SetAlignment(PFA_LEFT); // justified text is laid out from the left
        }

        void Font(int number)
        {
            if (m_state.destination == Destination::FontTable) {
                m_fontNumber = number;
                m_fontName.clear();
                return;
            }
            for (const auto& [each, face] : m_fonts)
                if (each == number)
                    m_state.style.face = face;
        }

        void FinishFont()
        {
            while (!m_fontName.empty() && (m_fontName.back() == L';' || m_fontName.back() == L' '))
                m_fontName.pop_back();
            m_fonts.emplace_back(m_fontNumber, m_fontName);
            m_fontName.clear();
        }

        void Color(int index)
        {
            if (index <= 0 || index > static_cast<int>(m_colors.size())) {
                m_state.style.autoColor = true;
                return;
            }
            m_state.style.autoColor = false;
            m_state.style.color = m_colors[static_cast<std::size_t>(index - 1)];
        }

        void ColorPart(std::string_view word, int value)
        {
            if (m_state.destination != Destination::ColorTable)
                return;
            auto part = static_cast<BYTE>(std::max(0, std::min(value, 255)));
            BYTE red = GetRValue(m_nextColor);
            BYTE green = GetGValue(m_nextColor);
            BYTE blue = GetBValue(m_nextColor);
            (word == "red" ? red : word == "green" ? green : blue) = part;
            m_nextColor = RGB(red, green, blue);
            m_colorStarted = true;
        }

        void Unicode(int value)
        {
            // Negative values are the signed form of the upper half of the 16-bit range.
            auto unit = static_cast<std::uint16_t>(value);
            m_pendingSkip = m_state.unicodeSkip;
            if (unit >= 0xD800 && unit < 0xDC00) {
                m_highSurrogate = unit;
                return;
            }
            wchar_t c = unit;
            if (unit >= 0xDC00 && unit < 0xE000) {
                if (!m_highSurrogate)
                    return;
                c = static_cast<wchar_t>(0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
            }
            m_highSurrogate = 0;
            if (c != 0)
                Text(std::wstring(1, c));
        }

        void Character(unsigned char c)
        {
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                return;
            }
            if (m_state.destination == Destination::FontTable) {
                m_fontName.push_back(static_cast<wchar_t>(c));
                if (c == ';')
                    FinishFont();
            } else if (m_state.destination == Destination::ColorTable) {
                if (c == ';') {
                    // The first, empty entry is the automatic colour, which \cf0 stands for.
                    if (m_colorStarted || m_seenAutoColor)
                        m_colors.push_back(m_nextColor);
                    m_seenAutoColor = true;
                    m_nextColor = 0;
                    m_colorStarted = false;
                }
            } else if (m_state.destination == Destination::Text) {
                Text(std::wstring(1, static_cast<wchar_t>(c)));
            }
        }

        void Text(const std::wstring& text)
        {
            if (m_state.destination != Destination::Text)
                return;
            m_document.text += text;
            m_document.styles.insert(m_document.styles.end(), text.size(), m_state.style);
            m_characterAlignments.insert(m_characterAlignments.end(), text.size(), m_state.alignment);
            m_lastAlignment = m_state.alignment;
        }

        std::string_view m_rtf;
        std::size_t m_at = 0;
        CharStyle m_default;
        GroupState m_state;
        std::vector<GroupState> m_stack;
        // Groups nested deeper than this share their parent's state, so that a stream of braces
        // cannot take all memory.
        static constexpr std::size_t kDeepestGroup = 1000;
        std::size_t m_flattenedGroups = 0;
        RtfDocument m_document;
        std::vector<WORD> m_characterAlignments;
        WORD m_lastAlignment = PFA_LEFT;
        std::vector<std::pair<int, std::wstring>> m_fonts;
        int m_fontNumber = 0;
        std::wstring m_fontName;
        std::vector<COLORREF> m_colors;
        COLORREF m_nextColor = 0;
        bool m_colorStarted = false;
        bool m_seenAutoColor = false;
        int m_pendingSkip = 0;
        std::uint16_t m_highSurrogate = 0;
    };

}

std::optional<RtfDocument> ReadRtf(std::string_view rtf, const CharStyle& defaultStyle)
{
    std::size_t start = rtf.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || rtf.substr(start, 5) != "{\\rtf")
        return std::nullopt;
    return RtfReader(rtf.substr(start), defaultStyle).Read();
}

}
