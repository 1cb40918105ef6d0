#pragma once

#include <string_view>

enum class XmlNodeKind {
    EndTag = 0,
    StartTag = 1,
    Text = 2,
    Whitespace = 4,
    CDataSection = 8,
    ProcessingInstruction = 16,
    Comment = 32,
    DocumentType = 64,
    Error = -1,
    EndOfText = -2,
};

// One node of a document text. For an error node, the syntax error's result name and offset
// (and for an unterminated node its kind).
struct XmlNode {
    XmlNodeKind kind = XmlNodeKind::EndOfText;
    int start = 0;
    int length = 0;
    int nameStart = 0;
    int nameLength = 0;
    bool empty = false;
    const wchar_t* error = nullptr;
    const wchar_t* errorType = nullptr;
    int errorOffset = 0;

    int End() const { return start + length; }
    std::wstring_view Name(std::wstring_view text) const
    {
        return text.substr(static_cast<size_t>(nameStart), static_cast<size_t>(nameLength));
    }
};

inline bool IsXmlWhitespace(wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == L'\n' || ch == L'\r'; }

// Reads the one node that starts at offset.
XmlNode ScanXmlNode(std::wstring_view text, int offset);
