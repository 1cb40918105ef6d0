/*
 * Carries out the string operations on a single std::basic_string, from one set of templates for
 * wide and narrow characters. Positions and lengths arrive as int and are clamped or refused
 * before the cast to size_t, so a negative value never becomes a huge one. Extracting methods
 * build new strings through Left and Mid, while editing methods change the text in place.
 * Formatting goes through FormatWindowsV, and text of the other character width through the code
 * page helpers.
 */
#include "platform/base/CString.h"

#include "platform/text/CodePage.h"

#include <algorithm>
#include <cwctype>

namespace {

template <typename CharT> size_t TextLength(const CharT* text) { return std::char_traits<CharT>::length(text); }

// Wide characters follow the C locale through towupper. Narrow ones change only from a to z, so
// bytes of the code page above ASCII stay as they are.
template <typename CharT> CharT ToUpper(CharT ch)
{
    if constexpr (std::is_same_v<CharT, wchar_t>)
        return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
    else
        return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// CompareNoCase and MakeLower share this folding: in narrow strings A matches a, but two different
// bytes above ASCII never match.
template <typename CharT> CharT ToLower(CharT ch)
{
    if constexpr (std::is_same_v<CharT, wchar_t>)
        return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    else
        return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// For bytes the range from tab to carriage return takes in line feed, vertical tab and form feed
// too.
template <typename CharT> bool IsSpace(CharT ch)
{
    if constexpr (std::is_same_v<CharT, wchar_t>)
        return std::iswspace(static_cast<wint_t>(ch));
    else
        return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// CharT is the type wanted, so the parameter is the opposite width: wchar_t takes char text and
// the reverse. It cannot be deduced from the argument, so callers name it.
template <typename CharT>
std::basic_string<CharT> ConvertFrom(const std::conditional_t<std::is_same_v<CharT, wchar_t>, char, wchar_t>* text)
{
    if constexpr (std::is_same_v<CharT, wchar_t>)
        return platform::AnsiToWide(text);
    else
        return platform::WideToAnsi(text);
}

}

// A null pointer skips the conversion and leaves the string empty.
template <typename CharT> CStringT<CharT>::CStringT(const OtherChar* text)
{
    if (text)
        m_data = ConvertFrom<CharT>(text);
}

template <typename CharT> void CStringT<CharT>::SetString(PCXSTR text)
{
    if (text)
        m_data.assign(text);
    else
        m_data.clear();
}

// Copies exactly length characters, embedded nulls included: the text needs no terminator but must
// hold that many. A null pointer or a length of zero or less empties the string.
template <typename CharT> void CStringT<CharT>::SetString(PCXSTR text, int length)
{
    if (text && length > 0)
        m_data.assign(text, static_cast<size_t>(length));
    else
        m_data.clear();
}

template <typename CharT> void CStringT<CharT>::Append(PCXSTR text)
{
    if (text)
        m_data.append(text);
}

// Same terms as SetString with a length, except that a null pointer or a length of zero or less
// leaves the text unchanged.
template <typename CharT> void CStringT<CharT>::Append(PCXSTR text, int length)
{
    if (text && length > 0)
        m_data.append(text, static_cast<size_t>(length));
}

template <typename CharT> int CStringT<CharT>::Compare(PCXSTR text) const
{
    // Null compares as empty text. The temporary string lives until the end of this full
    // expression, so its pointer is valid for the whole comparison.
    int result = m_data.compare(text ? text : std::basic_string<CharT>().c_str());
    // Reduces whatever magnitude compare returned to -1, 0 or 1.
    return (result > 0) - (result < 0);
}

template <typename CharT> int CStringT<CharT>::CompareNoCase(PCXSTR text) const
{
    // For null, the view starts at this string's own terminator and so has length zero.
    std::basic_string_view<CharT> other(text ? text : m_data.c_str() + m_data.size());
    size_t common = std::min(m_data.size(), other.size());
    for (size_t i = 0; i < common; ++i) {
        CharT a = ToLower(m_data[i]);
        CharT b = ToLower(other[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // The common part is equal, so the shorter string sorts first: "abc" against "ABCD" matches
    // over three characters and gives -1.
    if (m_data.size() == other.size())
        return 0;
    return m_data.size() < other.size() ? -1 : 1;
}

// A start equal to the length is allowed and simply finds nothing; one beyond it or below zero
// gives -1 without a search.
template <typename CharT> int CStringT<CharT>::Find(CharT ch, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    size_t found = m_data.find(ch, static_cast<size_t>(start));
    return found == std::basic_string<CharT>::npos ? -1 : static_cast<int>(found);
}

template <typename CharT> int CStringT<CharT>::Find(PCXSTR text, int start) const
{
    // With start equal to the length, an empty text is still found, at that position.
    if (!text || start < 0 || start > GetLength())
        return -1;
    size_t found = m_data.find(text, static_cast<size_t>(start));
    return found == std::basic_string<CharT>::npos ? -1 : static_cast<int>(found);
}

template <typename CharT> int CStringT<CharT>::ReverseFind(CharT ch) const
{
    size_t found = m_data.rfind(ch);
    return found == std::basic_string<CharT>::npos ? -1 : static_cast<int>(found);
}

// Returns the lowest position holding any one of the characters, not a match of chars as a whole.
template <typename CharT> int CStringT<CharT>::FindOneOf(PCXSTR chars) const
{
    if (!chars)
        return -1;
    size_t found = m_data.find_first_of(chars);
    return found == std::basic_string<CharT>::npos ? -1 : static_cast<int>(found);
}

template <typename CharT> CStringT<CharT> CStringT<CharT>::Left(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CStringT(std::basic_string_view<CharT>(m_data).substr(0, static_cast<size_t>(count)));
}

template <typename CharT> CStringT<CharT> CStringT<CharT>::Right(int count) const
{
    // The clamp keeps the subtraction below from wrapping: Right(9) of "abc" becomes Right(3) and
    // starts at 0.
    count = std::clamp(count, 0, GetLength());
    return CStringT(std::basic_string_view<CharT>(m_data).substr(m_data.size() - static_cast<size_t>(count)));
}

template <typename CharT> CStringT<CharT> CStringT<CharT>::Mid(int first) const { return Mid(first, GetLength()); }

template <typename CharT> CStringT<CharT> CStringT<CharT>::Mid(int first, int count) const
{
    // The start is clamped first because the room left for count depends on it. Mid(3, 10) of
    // "hello" keeps first at 3, cuts count to 2 and gives "lo"; Mid(-2, 3) starts at 0 and gives
    // "hel".
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CStringT(
        std::basic_string_view<CharT>(m_data).substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

template <typename CharT> CStringT<CharT> CStringT<CharT>::SpanIncluding(PCXSTR chars) const
{
    // Takes the leading run made up only of these characters. No character outside the set means
    // the whole string; a null set means an empty result.
    size_t end = chars ? m_data.find_first_not_of(chars) : 0;
    return Left(end == std::basic_string<CharT>::npos ? GetLength() : static_cast<int>(end));
}

template <typename CharT> CStringT<CharT> CStringT<CharT>::SpanExcluding(PCXSTR chars) const
{
    // The counterpart of SpanIncluding: it stops at the first character in the set, so a null set
    // returns the whole string.
    size_t end = chars ? m_data.find_first_of(chars) : std::basic_string<CharT>::npos;
    return Left(end == std::basic_string<CharT>::npos ? GetLength() : static_cast<int>(end));
}

// Returns the next token and moves start past it; start is the only state between calls. Runs of
// delimiters yield no empty tokens: "a,,b" with "," gives "a" and start 2, then "b" and start 4,
// then an empty string and start -1. Loops should test start for -1 after the call, since the last
// token itself leaves start at the length.
template <typename CharT> CStringT<CharT> CStringT<CharT>::Tokenize(PCXSTR delimiters, int& start) const
{
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CStringT();
    }
    // Without delimiters the rest of the string is one token, and the following call ends the
    // walk.
    if (!delimiters || !*delimiters) {
        CStringT token = Mid(start);
        start = GetLength();
        return token;
    }
    size_t begin = m_data.find_first_not_of(delimiters, static_cast<size_t>(start));
    // Only delimiters were left, so this ends the walk just as running off the end does.
    if (begin == std::basic_string<CharT>::npos) {
        start = -1;
        return CStringT();
    }
    size_t end = m_data.find_first_of(delimiters, begin);
    if (end == std::basic_string<CharT>::npos)
        end = m_data.size();
    // Skips the one delimiter that ended the token; the minimum keeps start at the length when the
    // token ran to the end.
    start = static_cast<int>(std::min(end + 1, m_data.size()));
    return Mid(static_cast<int>(begin), static_cast<int>(end - begin));
}

template <typename CharT> CStringT<CharT>& CStringT<CharT>::MakeUpper()
{
    std::transform(m_data.begin(), m_data.end(), m_data.begin(), ToUpper<CharT>);
    return *this;
}

template <typename CharT> CStringT<CharT>& CStringT<CharT>::MakeLower()
{
    std::transform(m_data.begin(), m_data.end(), m_data.begin(), ToLower<CharT>);
    return *this;
}

template <typename CharT> CStringT<CharT>& CStringT<CharT>::MakeReverse()
{
    std::reverse(m_data.begin(), m_data.end());
    return *this;
}

template <typename CharT> int CStringT<CharT>::Replace(CharT oldChar, CharT newChar)
{
    int count = 0;
    for (CharT& ch : m_data) {
        if (ch == oldChar) {
            ch = newChar;
            ++count;
        }
    }
    return count;
}

// Replaces matches from left to right without overlap and returns their number. Replacing "aa" by
// "b" in "aaa" matches at 0, goes on at 2 and gives "ba" with a count of 1. Inserted text is not
// searched again, so a replacement containing oldText cannot loop.
template <typename CharT> int CStringT<CharT>::Replace(PCXSTR oldText, PCXSTR newText)
{
    // An empty search text would match at every position without advancing, so it is refused.
    if (!oldText || !*oldText)
        return 0;
    std::basic_string_view<CharT> from(oldText);
    // A null newText becomes an empty view, which deletes the matches.
    std::basic_string_view<CharT> to(newText ? newText : m_data.c_str() + m_data.size());
    std::basic_string<CharT> result;
    int count = 0;
    size_t position = 0;
    for (size_t found; (found = m_data.find(from, position)) != std::basic_string<CharT>::npos;
         position = found + from.size()) {
        result.append(m_data, position, found - position);
        result.append(to);
        ++count;
    }
    // m_data stays untouched until here, so both views remain valid during the loop even if they
    // point into this string.
    if (count) {
        result.append(m_data, position);
        m_data = std::move(result);
    }
    return count;
}

template <typename CharT> int CStringT<CharT>::Remove(CharT ch)
{
    size_t before = m_data.size();
    std::erase(m_data, ch);
    return static_cast<int>(before - m_data.size());
}

// An index outside the string inserts at the nearer end. Returns the new length, not the position.
template <typename CharT> int CStringT<CharT>::Insert(int index, CharT ch)
{
    index = std::clamp(index, 0, GetLength());
    m_data.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

template <typename CharT> int CStringT<CharT>::Insert(int index, PCXSTR text)
{
    index = std::clamp(index, 0, GetLength());
    if (text)
        m_data.insert(static_cast<size_t>(index), text);
    return GetLength();
}

// A negative index deletes from the start with count unchanged; a count past the end deletes up to
// the end. Returns the remaining length.
template <typename CharT> int CStringT<CharT>::Delete(int index, int count)
{
    index = std::max(index, 0);
    if (count > 0 && index < GetLength())
        m_data.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// Only shortens: a negative length or one not below the current length does nothing.
template <typename CharT> void CStringT<CharT>::Truncate(int length)
{
    if (length >= 0 && length < GetLength())
        m_data.resize(static_cast<size_t>(length));
}

template <typename CharT> CStringT<CharT>& CStringT<CharT>::TrimLeft()
{
    auto first = std::find_if_not(m_data.begin(), m_data.end(), IsSpace<CharT>);
    m_data.erase(m_data.begin(), first);
    return *this;
}

template <typename CharT> CStringT<CharT>& CStringT<CharT>::TrimRight()
{
    auto last = std::find_if_not(m_data.rbegin(), m_data.rend(), IsSpace<CharT>);
    // The base of a reverse iterator lies just after the character it refers to, so the erase
    // begins behind the last character that is not a space.
    m_data.erase(last.base(), m_data.end());
    return *this;
}

template <typename CharT> CStringT<CharT>& CStringT<CharT>::TrimLeft(PCXSTR chars)
{
    if (!chars)
        return *this;
    size_t first = m_data.find_first_not_of(chars);
    // When every character is in the set, first is npos and the erase empties the string.
    m_data.erase(0, first);
    return *this;
}

template <typename CharT> CStringT<CharT>& CStringT<CharT>::TrimRight(PCXSTR chars)
{
    if (!chars)
        return *this;
    size_t last = m_data.find_last_not_of(chars);
    // Finding nothing means every character is in the set, or the string is empty, so all of it
    // goes.
    m_data.erase(last == std::basic_string<CharT>::npos ? 0 : last + 1);
    return *this;
}

template <typename CharT> CStringT<CharT>& CStringT<CharT>::TrimLeft(CharT ch)
{
    // Builds a terminated set of one character. A null ch makes the set empty, and then nothing is
    // trimmed.
    const CharT chars[] = { ch, 0 };
    return TrimLeft(chars);
}

template <typename CharT> CStringT<CharT>& CStringT<CharT>::TrimRight(CharT ch)
{
    const CharT chars[] = { ch, 0 };
    return TrimRight(chars);
}

// With the right end cut first, erasing at the left has fewer characters to move.
template <typename CharT> CStringT<CharT>& CStringT<CharT>::Trim() { return TrimRight().TrimLeft(); }

template <typename CharT> CStringT<CharT>& CStringT<CharT>::Trim(CharT ch) { return TrimRight(ch).TrimLeft(ch); }

template <typename CharT> CStringT<CharT>& CStringT<CharT>::Trim(PCXSTR chars)
{
    return TrimRight(chars).TrimLeft(chars);
}

template <typename CharT> void CStringT<CharT>::Format(PCXSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

template <typename CharT> void CStringT<CharT>::FormatV(PCXSTR format, va_list args)
{
    // The new text is complete before it replaces the old, so an argument may point into this very
    // string.
    m_data = FormatWindowsV(format, args);
}

template <typename CharT> void CStringT<CharT>::AppendFormat(PCXSTR format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

template <typename CharT> void CStringT<CharT>::AppendFormatV(PCXSTR format, va_list args)
{
    m_data += FormatWindowsV(format, args);
}

template <typename CharT> typename CStringT<CharT>::PXSTR CStringT<CharT>::GetBuffer() { return m_data.data(); }

// Grows the string to at least minLength, filling with nulls, and returns storage to write into.
// GetLength reports the grown size until ReleaseBuffer: "abc" after GetBuffer(260) has length 260.
template <typename CharT> typename CStringT<CharT>::PXSTR CStringT<CharT>::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_data.resize(static_cast<size_t>(minLength));
    return m_data.data();
}

// Unlike GetBuffer with a minimum, this also shortens, so the length is exactly the one asked for;
// a negative one counts as zero.
template <typename CharT> typename CStringT<CharT>::PXSTR CStringT<CharT>::GetBufferSetLength(int length)
{
    m_data.resize(static_cast<size_t>(std::max(length, 0)));
    return m_data.data();
}

// Ends a write through GetBuffer by setting the real length. By default this is the text up to the
// first null, so a buffer of 260 holding "abcd" and nulls shrinks to 4.
template <typename CharT> void CStringT<CharT>::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(TextLength(m_data.c_str()));
    // The limit means a release can only shorten the string, never extend it.
    m_data.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

// The templates above are visible only in this file, so these two instantiations supply them to
// the rest of the program. Another character type needs its own line here and a matching extern
// declaration in the header.
template class CStringT<wchar_t>;
template class CStringT<char>;
