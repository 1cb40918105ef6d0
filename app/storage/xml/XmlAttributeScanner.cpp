/*
 * Finds one attribute in a start tag by walking the text from the tag name on, without copying or
 * unescaping. The answer is a set of offsets into the whole text, so a caller can read the value
 * or replace exactly the characters it takes up. When the name is absent, the match still tells
 * where the last token ended, which is where a new attribute can be written.
 */
#include "app/storage/xml/XmlAttributeScanner.h"

#include "app/storage/xml/XmlAsciiCase.h"
#include "app/storage/xml/XmlNodeScanner.h"

#include <algorithm>

namespace {

bool EndsName(wchar_t ch) { return ch == L'=' || IsXmlWhitespace(ch) || ch == L'>' || ch == L'/' || ch == L'?'; }

}

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
        return LowerAscii(x) == LowerAscii(y);
    });
}

// In <a x="1"> with begin 1 and end 9, a search for x gives nameEnd 4, a token from 5 to 8 and a
// value from 6 to 7.
XmlAttributeMatch ScanXmlAttribute(std::wstring_view text, int begin, int end, std::wstring_view name, bool ignoreCase)
{
    XmlAttributeMatch match;
    end = std::min(end, static_cast<int>(text.size()));
    auto at = [&](int index) { return text[static_cast<size_t>(index)]; };
    auto skipWhitespace = [&](int index) {
        while (index < end && IsXmlWhitespace(at(index)))
            ++index;
        return index;
    };
    int i = begin;
    while (i < end && !EndsName(at(i)))
        ++i;
    match.lastTokenEnd = i;
    while (true) {
        i = skipWhitespace(i);
        if (i >= end || at(i) == L'/' || at(i) == L'>' || at(i) == L'?')
            return match;
        int nameStart = i;
        while (i < end && !EndsName(at(i)))
            ++i;
        int nameEnd = i;
        match.lastTokenEnd = nameEnd;
        bool hasValue = false;
        int tokenStart = 0, tokenEnd = 0, valueStart = 0, valueEnd = 0;
        // Looks ahead without moving i: if no '=' follows, the token ends with the name and the
        // next round goes on from there.
        int next = skipWhitespace(i);
        if (next < end && at(next) == L'=') {
            hasValue = true;
            tokenStart = skipWhitespace(next + 1);
            // An '=' at the very end leaves quote at 0 and gives an empty value.
            wchar_t quote = tokenStart < end ? at(tokenStart) : 0;
            if (quote == L'"' || quote == L'\'') {
                valueStart = tokenStart + 1;
                valueEnd = valueStart;
                while (valueEnd < end && at(valueEnd) != quote)
                    ++valueEnd;
                // A quote left open stops before the tag's '>'.
                if (valueEnd >= end)
                    valueEnd = std::max(valueStart, end - 1);
                tokenEnd = std::min(valueEnd + 1, end);
            } else {
                valueStart = tokenStart;
                valueEnd = tokenStart;
                while (valueEnd < end && !IsXmlWhitespace(at(valueEnd)) && at(valueEnd) != L'>')
                    ++valueEnd;
                tokenEnd = valueEnd;
            }
            i = tokenEnd;
            match.lastTokenEnd = tokenEnd;
        }
        if (nameEnd == nameStart) {
            // A '=' where a name belongs: its value is skipped, nothing is named.
            i = std::max(i, nameStart + 1);
            continue;
        }
        std::wstring_view candidate
            = text.substr(static_cast<size_t>(nameStart), static_cast<size_t>(nameEnd - nameStart));
        if (ignoreCase ? EqualsIgnoringAsciiCase(candidate, name) : candidate == name) {
            match.found = true;
            match.nameEnd = nameEnd;
            match.hasValue = hasValue;
            match.tokenStart = tokenStart;
            match.tokenEnd = tokenEnd;
            match.valueStart = valueStart;
            match.valueEnd = valueEnd;
            return match;
        }
    }
}
