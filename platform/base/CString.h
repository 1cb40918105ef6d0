/*
 * Wraps a standard string in an interface of int lengths and plain character pointers. Assigning,
 * appending and comparing take a null pointer as empty text, and the operators build on SetString,
 * Append and Compare to keep that rule. Methods defined outside the class are instantiated once,
 * for wchar_t and char. Code that writes through GetBuffer must call ReleaseBuffer afterwards,
 * since until then the length is that of the buffer and not of the text.
 */
#pragma once

// ATL's CStringT: a value string of TCHARs with the operations the program uses.
// CString holds wchar_t (UTF-32 here), CStringA holds bytes in the ANSI code page.
#include "platform/base/WinTypes.h"

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

// The whole state is m_data, so copying, moving and destroying are left to the standard string,
// and each copy has characters of its own.
template <typename CharT> class CStringT {
public:
    using XCHAR = CharT;
    using PXSTR = CharT*;
    using PCXSTR = const CharT*;
    using OtherChar = std::conditional_t<std::is_same_v<CharT, wchar_t>, char, wchar_t>;

    CStringT() = default;
    CStringT(PCXSTR text) { SetString(text); }
    CStringT(PCXSTR text, int length) { SetString(text, length); }
    // A negative repeat would turn into a huge count, so it is raised to zero. The parentheses
    // select the count-and-character constructor; braces would list two characters instead.
    CStringT(CharT ch, int repeat = 1)
        : m_data(repeat > 0 ? repeat : 0, ch)
    {
    }
    // Takes its length from the view, so the text needs no terminator and may contain nulls. Left,
    // Right and Mid build their results with it.
    explicit CStringT(std::basic_string_view<CharT> text)
        : m_data(text)
    {
    }
    // Converts through the ANSI code page, as ATL does.
    CStringT(const OtherChar* text);
    // Passes through a plain pointer, so the converted text ends at the first null in other.
    CStringT(const CStringT<OtherChar>& other)
        : CStringT(other.GetString())
    {
    }

    int GetLength() const { return static_cast<int>(m_data.size()); }
    bool IsEmpty() const { return m_data.empty(); }
    void Empty() { m_data.clear(); }
    PCXSTR GetString() const { return m_data.c_str(); }
    // The pointer belongs to this string and is good only until the string is changed or
    // destroyed.
    operator PCXSTR() const { return m_data.c_str(); }
    const std::basic_string<CharT>& Str() const { return m_data; }

    // Throws std::out_of_range for an index at or past the length. A negative index becomes a huge
    // size_t and throws as well.
    CharT GetAt(int index) const { return m_data.at(static_cast<size_t>(index)); }
    void SetAt(int index, CharT ch) { m_data.at(static_cast<size_t>(index)) = ch; }
    CharT operator[](int index) const { return GetAt(index); }

    void SetString(PCXSTR text);
    void SetString(PCXSTR text, int length);
    void Append(PCXSTR text);
    void Append(PCXSTR text, int length);
    // Copies by stored length, so embedded nulls survive; the overload taking only a pointer stops
    // at the first one.
    void Append(const CStringT& other) { m_data += other.m_data; }
    void AppendChar(CharT ch) { m_data += ch; }

    CStringT& operator=(PCXSTR text)
    {
        SetString(text);
        return *this;
    }
    CStringT& operator=(CharT ch)
    {
        // Gives a string of length one even when ch is null.
        m_data.assign(1, ch);
        return *this;
    }
    // Converts into a temporary first, then assigns that; a null pointer gives an empty string.
    CStringT& operator=(const OtherChar* text) { return *this = CStringT(text); }
    CStringT& operator+=(const CStringT& other)
    {
        m_data += other.m_data;
        return *this;
    }
    // Goes through Append, which ignores null; the standard string's own += requires a valid
    // pointer.
    CStringT& operator+=(PCXSTR text)
    {
        Append(text);
        return *this;
    }
    CStringT& operator+=(CharT ch)
    {
        m_data += ch;
        return *this;
    }

    // Returns -1, 0 or 1 by character value, without regard to language.
    int Compare(PCXSTR text) const;
    int CompareNoCase(PCXSTR text) const;

    int Find(CharT ch, int start = 0) const;
    int Find(PCXSTR text, int start = 0) const;
    int ReverseFind(CharT ch) const;
    int FindOneOf(PCXSTR chars) const;

    CStringT Left(int count) const;
    CStringT Right(int count) const;
    CStringT Mid(int first) const;
    CStringT Mid(int first, int count) const;
    CStringT SpanIncluding(PCXSTR chars) const;
    CStringT SpanExcluding(PCXSTR chars) const;
    // Begin with start at 0 and pass the same variable to each call; it becomes -1 when no token
    // is left.
    CStringT Tokenize(PCXSTR delimiters, int& start) const;

    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();
    int Replace(CharT oldChar, CharT newChar);
    int Replace(PCXSTR oldText, PCXSTR newText);
    int Remove(CharT ch);
    int Insert(int index, CharT ch);
    int Insert(int index, PCXSTR text);
    int Delete(int index, int count = 1);
    void Truncate(int length);

    CStringT& Trim();
    CStringT& Trim(CharT ch);
    CStringT& Trim(PCXSTR chars);
    CStringT& TrimLeft();
    CStringT& TrimLeft(CharT ch);
    CStringT& TrimLeft(PCXSTR chars);
    CStringT& TrimRight();
    CStringT& TrimRight(CharT ch);
    CStringT& TrimRight(PCXSTR chars);

    // printf with the Windows conventions: in a CString %s takes a wide string and %S a narrow one.
    void Format(PCXSTR format, ...);
    // Uses up args, as the v forms of printf do: a caller that needs the list again must copy it
    // beforehand.
    void FormatV(PCXSTR format, va_list args);
    void AppendFormat(PCXSTR format, ...);
    void AppendFormatV(PCXSTR format, va_list args);

    PXSTR GetBuffer();
    PXSTR GetBuffer(int minLength);
    PXSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    // Reserves storage only; the length and the text stay the same.
    void Preallocate(int length) { m_data.reserve(static_cast<size_t>(length > 0 ? length : 0)); }

    // Compares full stored lengths, embedded nulls included, whereas the pointer form below sees
    // its right side only up to the first null.
    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_data == b.m_data; }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CStringT& a, const CStringT& b) { return a.m_data <=> b.m_data; }
    // Turns the -1, 0 or 1 of Compare into an ordering, from which the compiler derives <, <=, >
    // and >=. A null b orders as empty text.
    friend std::strong_ordering operator<=>(const CStringT& a, PCXSTR b) { return a.Compare(b) <=> 0; }

    friend CStringT operator+(const CStringT& a, const CStringT& b)
    {
        CStringT result(a);
        result += b;
        return result;
    }
    friend CStringT operator+(const CStringT& a, PCXSTR b)
    {
        CStringT result(a);
        result += b;
        return result;
    }
    // The left side is made into a string first, so a null pointer here acts as empty text.
    friend CStringT operator+(PCXSTR a, const CStringT& b)
    {
        CStringT result(a);
        result += b;
        return result;
    }
    friend CStringT operator+(const CStringT& a, CharT b)
    {
        CStringT result(a);
        result += b;
        return result;
    }
    friend CStringT operator+(CharT a, const CStringT& b)
    {
        CStringT result(a);
        result += b;
        return result;
    }

private:
    std::basic_string<CharT> m_data;
};

using CStringW = CStringT<wchar_t>;
using CStringA = CStringT<char>;
using CString = CStringW;

// Stops other files from instantiating these two themselves; they link to the code generated in
// CString.cpp.
extern template class CStringT<wchar_t>;
extern template class CStringT<char>;

// Formats with the Windows printf conventions into a new string.
std::wstring FormatWindowsV(const wchar_t* format, va_list args);
std::string FormatWindowsV(const char* format, va_list args);

// Lets the strings serve as keys of unordered containers. It hashes the same characters that
// operator== compares, so equal strings have equal hashes.
template <typename CharT> struct std::hash<CStringT<CharT>> {
    size_t operator()(const CStringT<CharT>& text) const noexcept
    {
        return std::hash<std::basic_string<CharT>>()(text.Str());
    }
};
