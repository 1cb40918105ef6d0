/*
 * Turns a stream of RTF bytes, cut into chunks at any place, into text with format runs, styles
 * and paragraph alignments. A small state machine splits the bytes into braces, control words,
 * control symbols and characters. Control words change the state of the current group, and
 * characters go by way of its destination into a font name, into the text or nowhere. Braces save
 * and restore that state, so formats and destinations end with their group. Chunks are fed in
 * order and the result is taken once, at the end; whatever spans two chunks, such as half a word
 * or binary data still to skip, is kept in members.
 */
#include "platform/textserv/Paragraphs.h"
#include "platform/textserv/RtfDocument.h"
#include "platform/textserv/StyleTable.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace platform::textserv {

namespace {

    enum class Destination : std::uint8_t { Text, FontTable, ColorTable, Skipped };

    // Where the reader is within a token: tokens may be cut anywhere between two chunks.
    enum class Lexer : std::uint8_t { Text, Escape, Word, Sign, Digits, HexHigh, HexLow, Binary };

    // What an opening brace saves and its closing brace brings back. The lexer's place, a waiting
    // surrogate and the characters still to skip belong to the stream and stay outside it.
    struct GroupState {
        CharStyle style;
        WORD alignment = PFA_LEFT;
        Destination destination = Destination::Text;
        int unicodeSkip = 1;
    };

    // A destination set inside a group beyond the nesting limit, and the one it replaced.
    struct FlattenedDestination {
        // Counts from 1 for the first group past the limit, so it compares directly with
        // m_flattenedGroups.
        std::size_t depth = 0;
        Destination previous = Destination::Text;
    };

    // Groups nested deeper than this share their parent's state, so that a stream of braces
    // cannot take all memory.
    constexpr std::size_t kDeepestGroup = 1000;
    // Control words are at most this long; the letters beyond make the word unknown.
    constexpr std::size_t kLongestWord = 32;
    // Characters past this are dropped, so an entry without its ';' cannot grow a face name
    // without end.
    constexpr std::size_t kLongestFaceName = 256;
    // A long long, so that adding 1 for the smallest negative parameter does not overflow.
    constexpr long long kLargestParameter = 0x7FFFFFFF;
    constexpr int kLargestUnicodeSkip = 16;

    bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    int HexValue(char c)
    {
        if (IsDigit(c))
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
    bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}

// Holds the state of one read. Step moves the lexer by a byte, Apply acts on a finished control
// word, and characters of every spelling pass through Emit to Text. Text is the one place where
// the text, its runs and its breaks grow, which keeps the run lengths adding up to the length of
// the text.
class RtfParser {
public:
    RtfParser(const CharStyle& defaultStyle, std::size_t limit)
        : m_default(defaultStyle)
        , m_limit(limit)
    {
        m_state.style = defaultStyle;
    }

    // Once the limit is reached, the rest of the chunk and later chunks are ignored, as is a
    // stream whose header did not match.
    void Feed(std::string_view bytes)
    {
        std::size_t i = ReadHeader(bytes);
        if (!m_started)
            return;
        while (i < bytes.size() && !m_full) {
            if (m_lexer == Lexer::Binary) {
                // Binary data is skipped whole, whatever bytes it holds.
                std::size_t skipped = static_cast<std::size_t>(
                    std::min<unsigned long long>(m_binaryLeft, static_cast<unsigned long long>(bytes.size() - i)));
                // The data may go on past this chunk: with 10 bytes to skip and 4 in the chunk, 6
                // are left for the next Feed.
                i += skipped;
                m_binaryLeft -= skipped;
                if (m_binaryLeft == 0)
                    m_lexer = Lexer::Text;
                continue;
            }
            Step(bytes[i++]);
        }
    }

    bool Full() const { return m_full; }

    // Moves the document out, so it is to be called once, after the last Feed. Groups still open
    // need no closing, since their text is already in the document.
    std::optional<RtfDocument> Finish()
    {
        if (!m_started)
            return std::nullopt;
        // A word at the very end has no delimiter to finish it; without this a last \par would be
        // lost.
        if (m_lexer == Lexer::Word || m_lexer == Lexer::Sign || m_lexer == Lexer::Digits)
            EndWord();
        // The flush can still add a character and a style, so alignments and styles are taken
        // after it.
        FlushSurrogate();
        AlignParagraphs();
        m_document.styles = m_table.All();
        return std::move(m_document);
    }

private:
    // Skips white space before the stream's first bytes, which must be "{\rtf".
    std::size_t ReadHeader(std::string_view bytes)
    {
        static constexpr std::string_view kHeader = "{\\rtf";
        std::size_t i = 0;
        while (!m_started && !m_notRtf && i < bytes.size()) {
            char c = bytes[i++];
            if (m_header.empty() && (c == ' ' || c == '\t' || c == '\r' || c == '\n'))
                continue;
            m_header.push_back(c);
            if (m_header.size() < kHeader.size())
                continue;
            if (m_header != kHeader) {
                m_notRtf = true;
                break;
            }
            m_started = true;
            // Replaying the header opens the first group as usual and leaves the lexer inside the
            // word "rtf", ready for the digits that follow.
            for (char each : m_header)
                Step(each);
        }
        return i;
    }

    // Handles one byte. A byte that ends a token without belonging to it is stepped again in the
    // new state, so the brace in "\b{" first ends the word and then opens a group.
    void Step(char c)
    {
        switch (m_lexer) {
        case Lexer::Text:
            if (c == '{')
                BeginGroup();
            else if (c == '}')
                EndGroup();
            else if (c == '\\')
                m_lexer = Lexer::Escape;
            else if (c != '\r' && c != '\n')
                Character(static_cast<unsigned char>(c));
            return;
        case Lexer::Escape:
            if (IsLetter(c)) {
                // Everything gathered for the previous word is cleared. m_digits tells "\b" from
                // "\b0", which leave the same m_value.
                m_word.assign(1, c);
                m_wordTooLong = false;
                m_negative = false;
                m_digits = 0;
                m_value = 0;
                m_lexer = Lexer::Word;
                return;
            }
            m_lexer = Lexer::Text;
            ControlSymbol(c);
            return;
        case Lexer::Word:
            if (IsLetter(c)) {
                if (m_word.size() < kLongestWord)
                    m_word.push_back(c);
                else
                    m_wordTooLong = true;
            } else if (c == '-') {
                m_lexer = Lexer::Sign;
            } else if (IsDigit(c)) {
                AddDigit(c);
            } else {
                EndWord(c);
            }
            return;
        case Lexer::Sign:
            if (IsDigit(c)) {
                m_negative = true;
                AddDigit(c);
                return;
            }
            // A '-' without digits is not part of the word.
            EndWord('-');
            Character('-');
            Step(c);
            return;
        case Lexer::Digits:
            if (IsDigit(c))
                AddDigit(c);
            else
                EndWord(c);
            return;
        case Lexer::HexHigh:
            m_lexer = Lexer::Text;
            if (int value = HexValue(c); value >= 0) {
                m_hexHigh = value;
                m_lexer = Lexer::HexLow;
                return;
            }
            // No hex digit at all: the escape gives nothing and the byte is read as ordinary
            // input.
            Step(c);
            return;
        case Lexer::HexLow:
            m_lexer = Lexer::Text;
            if (int value = HexValue(c); value >= 0) {
                // For "\'e9" this is 14 * 16 + 9 = 233.
                HexCharacter(m_hexHigh * 16 + value);
                return;
            }
            // A single digit is the whole value: "\'4g" gives character 4, then "g".
            HexCharacter(m_hexHigh);
            Step(c);
            return;
        // Feed skips binary data in bulk; this case takes the first byte when no space parts it
        // from the word. In "\bin3abc" the "a" ends the word and arrives here, leaving 2 for Feed.
        case Lexer::Binary:
            if (--m_binaryLeft == 0)
                m_lexer = Lexer::Text;
            return;
        }
    }

    void AddDigit(char c)
    {
        m_lexer = Lexer::Digits;
        ++m_digits;
        // Digits stop counting once the value is out of range, so a long row of them cannot
        // overflow; the value stays too large and EndWord rejects it.
        if (m_value <= kLargestParameter + 1)
            m_value = m_value * 10 + (c - '0');
    }

    // Ends a control word at the character after it, which is its delimiter when it is a space
    // and otherwise the next token.
    void EndWord(char after = ' ')
    {
        // A parameter is a 32-bit signed number; one out of that range is none.
        std::optional<int> parameter;
        // -2147483648 passes and 2147483648 does not, so the cast and the negation stay in range.
        if (m_digits > 0 && m_value <= kLargestParameter + (m_negative ? 1 : 0))
            parameter = static_cast<int>(m_negative ? -m_value : m_value);
        // Set before Apply, because \bin moves the lexer on to Binary.
        m_lexer = Lexer::Text;
        if (!m_wordTooLong)
            Apply(m_word, parameter);
        if (after != ' ' && after != '-')
            Step(after);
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
            // Skips the whole group, even when the word after "\*" is a known one.
            SetDestination(Destination::Skipped);
            break;
        case '\'':
            m_lexer = Lexer::HexHigh;
            break;
        case '\r':
        case '\n':
            // When a backslash is followed by "\r\n", the "\r" makes the break and the "\n" is
            // dropped as a bare line end, so one break results.
            Text(L"\r\n");
            break;
        default:
            break;
        }
    }

    // Acts on a known word and ignores the others, whose surrounding text is still kept. Format
    // words also run in skipped groups, where the closing brace undoes them.
    void Apply(std::string_view word, std::optional<int> parameter)
    {
        CharStyle& style = m_state.style;
        // A switch such as \b is on without a parameter and off with 0.
        bool on = !parameter || *parameter != 0;
        int value = parameter.value_or(0);
        auto offset = [&parameter] {
            constexpr int kLargest = kLargestOffsetTwips / 10;
            return std::clamp(parameter.value_or(6), -kLargest, kLargest) * 10;
        };
        if (word == "fonttbl")
            SetDestination(Destination::FontTable);
        else if (word == "colortbl")
            SetDestination(Destination::ColorTable);
        else if (word == "stylesheet" || word == "info" || word == "pict" || word == "object" || word == "header"
            || word == "footer" || word == "listtable" || word == "listoverridetable")
            SetDestination(Destination::Skipped);
        else if (word == "bin")
            StartBinary(value);
        else if (word == "par" || word == "line")
            Text(L"\r\n");
        else if (word == "tab")
            Text(L"\t");
        else if (word == "b")
            Restyle(style.bold, on);
        else if (word == "i")
            Restyle(style.italic, on);
        else if (word == "ul")
            Restyle(style.underline, on);
        else if (word == "ulnone")
            Restyle(style.underline, false);
        else if (word == "fs" && value > 0)
            Restyle(style.heightTwips, std::min(value, kLargestHeightTwips / 10) * 10);
        else if (word == "up")
            Restyle(style.offsetTwips, offset());
        else if (word == "dn")
            Restyle(style.offsetTwips, -offset());
        else if (word == "plain")
            Restyle(style, m_default);
        else if (word == "f")
            Font(value);
        else if (word == "cf")
            Color(value);
        else if (word == "red" || word == "green" || word == "blue")
            ColorPart(word, value);
        else if (word == "uc")
            m_state.unicodeSkip = std::clamp(value, 0, kLargestUnicodeSkip);
        else if (word == "u" && parameter)
            Unicode(value);
        else if (word == "qc")
            SetAlignment(PFA_CENTER);
        else if (word == "qr")
            SetAlignment(PFA_RIGHT);
        else if (word == "ql" || word == "qj" || word == "pard")
            SetAlignment(PFA_LEFT); // justified text is laid out from the left
    }

    // Format changes by control words go through here so that the cached style id is dropped; a
    // direct write to the state could leave the next text in the old style.
    template <typename Field, typename Value> void Restyle(Field& field, const Value& value)
    {
        field = value;
        m_styleKnown = false;
    }

    void StartBinary(int length)
    {
        // A length of zero must not start Binary: Step lowers the count before testing it, and it
        // would wrap around.
        if (length <= 0)
            return;
        m_binaryLeft = static_cast<unsigned long long>(length);
        m_lexer = Lexer::Binary;
    }

    // Inside a skipped destination everything stays skipped; a table starts only from text.
    void SetDestination(Destination destination)
    {
        Destination current = m_state.destination;
        if (current == Destination::Skipped)
            return;
        if (current != Destination::Text && destination != Destination::Skipped)
            destination = Destination::Skipped;
        // A waiting surrogate belongs to the old destination, so it goes out before the change.
        FlushSurrogate();
        // Recorded once per flattened group: a second change in the same group, from font table to
        // skipped, must not replace the destination that was in effect before the group.
        if (m_flattenedGroups > 0
            && (m_flattenedDestinations.empty() || m_flattenedDestinations.back().depth != m_flattenedGroups))
            m_flattenedDestinations.push_back({ m_flattenedGroups, current });
        m_state.destination = destination;
    }

    void SetAlignment(WORD alignment)
    {
        m_state.alignment = alignment;
        // Kept outside the group state, so that the closing brace of the document does not undo
        // the alignment of an empty last paragraph.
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
        // Must come before the state is restored, or the surrogate would take the format and
        // destination of the outer group.
        FlushSurrogate();
        // Keeps the name of a font whose entry lacks its ';'.
        if (m_state.destination == Destination::FontTable && !m_fontName.empty())
            FinishFont();
        if (m_flattenedGroups > 0) {
            // A destination that began in this group ends with it.
            if (!m_flattenedDestinations.empty() && m_flattenedDestinations.back().depth == m_flattenedGroups) {
                // Just the destination comes back. Formats set in a flattened group stay in effect
                // after it, because it shares its parent's state.
                m_state.destination = m_flattenedDestinations.back().previous;
                m_flattenedDestinations.pop_back();
            }
            --m_flattenedGroups;
            return;
        }
        if (m_stack.empty())
            return; // an unbalanced brace: ignored
        m_state = std::move(m_stack.back());
        m_stack.pop_back();
        // The restored format may differ from the one last interned.
        m_styleKnown = false;
    }

    // Inside the font table the number opens an entry; elsewhere it selects a face. A number not
    // in the table leaves the face as it was, so the table has to come before its use.
    void Font(int number)
    {
        if (m_state.destination == Destination::FontTable) {
            m_fontNumber = number;
            m_fontName.clear();
            return;
        }
        if (auto found = m_fonts.find(number); found != m_fonts.end())
            Restyle(m_state.style.face, found->second);
    }

    void FinishFont()
    {
        while (!m_fontName.empty() && m_fontName.back() == L' ')
            m_fontName.pop_back();
        // A number defined twice takes its latest name.
        m_fonts.insert_or_assign(m_fontNumber, m_fontName);
        m_fontName.clear();
    }

    void Color(int index)
    {
        // The empty first entry is not stored, so numbers count from 1: after
        // "{\colortbl;\red255;}", \cf1 finds m_colors[0]. A number outside the table falls back to
        // the automatic colour.
        if (index <= 0 || index > static_cast<int>(m_colors.size())) {
            // The automatic colour names no colour: formats that have it are alike.
            Restyle(m_state.style.autoColor, true);
            Restyle(m_state.style.color, COLORREF { 0 });
            return;
        }
        Restyle(m_state.style.autoColor, false);
        Restyle(m_state.style.color, m_colors[static_cast<std::size_t>(index - 1)]);
    }

    void ColorPart(std::string_view word, int value)
    {
        if (m_state.destination != Destination::ColorTable)
            return;
        auto part = static_cast<BYTE>(std::clamp(value, 0, 255));
        BYTE red = GetRValue(m_nextColor);
        BYTE green = GetGValue(m_nextColor);
        BYTE blue = GetBValue(m_nextColor);
        (word == "red" ? red : word == "green" ? green : blue) = part;
        m_nextColor = RGB(red, green, blue);
        m_colorStarted = true;
    }

    // Takes one UTF-16 unit: -10179 becomes 65536 - 10179 = 0xD83D, a high surrogate, which waits
    // for the next unit.
    void Unicode(int value)
    {
        // Negative values are the signed form of the upper half of the 16-bit range.
        auto unit = static_cast<std::uint16_t>(value);
        m_pendingSkip = m_state.unicodeSkip;
        if (m_highSurrogate && IsLowSurrogate(unit)) {
            auto pair = static_cast<wchar_t>(0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
            m_highSurrogate = 0;
            Emit(pair);
            return;
        }
        FlushSurrogate();
        if (IsHighSurrogate(unit)) {
            m_highSurrogate = unit;
            return;
        }
        Emit(static_cast<wchar_t>(unit));
    }

    // A high surrogate not followed by its low half is kept as it stands.
    void FlushSurrogate()
    {
        if (!m_highSurrogate)
            return;
        auto unit = static_cast<wchar_t>(m_highSurrogate);
        // Cleared before Emit, since Text flushes as well and would otherwise call back here
        // without end.
        m_highSurrogate = 0;
        Emit(unit);
    }

    // A byte of the stream; ';' ends a table entry only when it stands as itself.
    void Character(unsigned char c)
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        FlushSurrogate();
        if (c == ';' && m_state.destination == Destination::FontTable) {
            FinishFont();
        } else if (c == ';' && m_state.destination == Destination::ColorTable) {
            // The first, empty entry is the automatic colour, which \cf0 stands for.
            if (m_colorStarted || m_seenAutoColor)
                m_colors.push_back(m_nextColor);
            // From here on an empty entry counts too, as black, so that the numbers of later
            // colours hold.
            m_seenAutoColor = true;
            m_nextColor = 0;
            m_colorStarted = false;
        } else {
            Emit(static_cast<wchar_t>(c)); // Latin-1 stands in for the code page
        }
    }

    // Goes straight to Emit, so a ';' written as "\'3b" stays part of a font name.
    void HexCharacter(int value)
    {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        FlushSurrogate();
        Emit(static_cast<wchar_t>(value));
    }

    // Characters in the colour table or a skipped destination end here.
    void Emit(wchar_t c)
    {
        if (m_state.destination == Destination::FontTable) {
            if (m_fontName.size() < kLongestFaceName)
                m_fontName.push_back(c);
        } else if (m_state.destination == Destination::Text) {
            Text(std::wstring_view(&c, 1));
        }
    }

    void Text(std::wstring_view text)
    {
        if (m_state.destination != Destination::Text || m_full)
            return;
        // Comes before the room is measured, because the flushed character takes some of it.
        FlushSurrogate();
        std::wstring& kept = m_document.text;
        // A piece is kept whole or not at all. With a limit of 5 and 4 characters kept, "\r\n"
        // does not fit; the reader then counts as full with 4, so that no later, shorter piece
        // slips in after the gap.
        if (text.size() > m_limit - std::min(m_limit, kept.size())) {
            m_full = true;
            return;
        }
        // Interned when text arrives, so formats that no character uses do not reach the table.
        if (!m_styleKnown) {
            m_styleId = m_table.Intern(m_state.style);
            m_styleKnown = true;
        }
        std::vector<StyleRun>& runs = m_document.runs;
        // Text whose format changed and changed back joins the previous run.
        if (!runs.empty() && runs.back().style == m_styleId)
            runs.back().length += text.size();
        else
            runs.push_back({ text.size(), m_styleId });
        for (wchar_t c : text) {
            if (IsParagraphBreak(c))
                m_breaks.push_back({ kept.size(), m_state.alignment });
            kept.push_back(c);
        }
        m_lastAlignment = m_state.alignment;
        m_alignmentOfLastCharacter = m_state.alignment;
        m_full = kept.size() >= m_limit;
    }

    // A paragraph takes the alignment in effect at its last character (its break); an empty last
    // paragraph the one last set.
    void AlignParagraphs()
    {
        // Both characters of a "\r\n" may be listed as breaks; the "\r" is passed over so that the
        // pair ends one paragraph. The entry added last is for the paragraph after the final
        // break, so even empty text gets one.
        const std::wstring& text = m_document.text;
        for (const auto& [at, alignment] : m_breaks)
            if (!(text[at] == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n'))
                m_document.alignments.push_back(alignment);
        bool endsEmpty = text.empty() || IsParagraphBreak(text.back());
        m_document.alignments.push_back(endsEmpty ? m_lastAlignment : m_alignmentOfLastCharacter);
    }

    CharStyle m_default;
    std::size_t m_limit;
    bool m_started = false;
    bool m_notRtf = false;
    bool m_full = false;
    std::string m_header;

    Lexer m_lexer = Lexer::Text;
    std::string m_word;
    bool m_wordTooLong = false;
    bool m_negative = false;
    std::size_t m_digits = 0;
    long long m_value = 0;
    int m_hexHigh = 0;
    unsigned long long m_binaryLeft = 0;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    std::size_t m_flattenedGroups = 0;
    std::vector<FlattenedDestination> m_flattenedDestinations;

    StyleTable m_table;
    StyleId m_styleId = StyleTable::kDefault;
    // Whether m_styleId still matches m_state.style.
    bool m_styleKnown = false;
    RtfDocument m_document;
    // Position in the text and alignment of each break character.
    std::vector<std::pair<std::size_t, WORD>> m_breaks;
    WORD m_lastAlignment = PFA_LEFT;
    WORD m_alignmentOfLastCharacter = PFA_LEFT;

    // Faces by the font table's own numbers, which need not be in order.
    std::unordered_map<int, std::wstring> m_fonts;
    int m_fontNumber = 0;
    std::wstring m_fontName;
    std::vector<COLORREF> m_colors;
    COLORREF m_nextColor = 0;
    bool m_colorStarted = false;
    bool m_seenAutoColor = false;
    int m_pendingSkip = 0;
    // The first half of a pair waiting for its second; 0 when none waits.
    std::uint16_t m_highSurrogate = 0;
};

RtfReader::RtfReader(const CharStyle& defaultStyle, std::size_t limit)
    : m_parser(std::make_unique<RtfParser>(defaultStyle, limit))
{
}

// Defined here, where RtfParser is complete, as the unique_ptr needs to delete it.
RtfReader::~RtfReader() = default;

void RtfReader::Feed(std::string_view bytes) { m_parser->Feed(bytes); }

bool RtfReader::Full() const { return m_parser->Full(); }

std::optional<RtfDocument> RtfReader::Finish() { return m_parser->Finish(); }

// Reads a whole stream as a single chunk; nothing comes back when it does not start as RTF.
std::optional<RtfDocument> ReadRtf(std::string_view rtf, const CharStyle& defaultStyle, std::size_t limit)
{
    RtfReader reader(defaultStyle, limit);
    reader.Feed(rtf);
    return reader.Finish();
}

}
