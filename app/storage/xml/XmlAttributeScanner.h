#pragma once

#include <string_view>

// Where an attribute sits in a tag; when it is absent, where the tag's last token ends.
struct XmlAttributeMatch {
    bool found = false;
    int nameEnd = 0;
    bool hasValue = false;
    // The value as written, with its quotes, and the value itself.
    int tokenStart = 0;
    int tokenEnd = 0;
    int valueStart = 0;
    int valueEnd = 0;
    int lastTokenEnd = 0;

    std::wstring_view Value(std::wstring_view text) const
    {
        return text.substr(static_cast<size_t>(valueStart), static_cast<size_t>(valueEnd - valueStart));
    }
};

// Reads the tag from begin (its name, the first token) to end as tokens separated by whitespace
// and finds the named attribute, its name compared exactly or without regard to ASCII case.
XmlAttributeMatch ScanXmlAttribute(std::wstring_view text, int begin, int end, std::wstring_view name, bool ignoreCase);

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b);
