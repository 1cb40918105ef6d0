/*
 * Cuts one node out of an XML text, starting at a given offset, and describes it by offsets into
 * that text. The first characters choose a scanning routine, which looks for the end of the node
 * and fills in the shared result. Malformed input yields an error node that also has a start and a
 * length. A node read before the end of the text is at least one character long, so a caller can
 * go on at its End() until EndOfText comes.
 */
#include "app/storage/xml/XmlNodeScanner.h"

namespace {

// Serves for one scan, since m_node is filled in as the routines run. The node carries offsets and
// pointers to string literals, so it may outlive the scanner.
class NodeScanner {
public:
    // The offset must not be negative, and the text length must fit in an int.
    NodeScanner(std::wstring_view text, int offset)
        : m_text(text)
        , m_size(static_cast<int>(text.size()))
        , m_offset(offset)
    {
        m_node.start = offset;
    }

    XmlNode Scan()
    {
        // At or past the end the node goes back with its defaults, EndOfText and length 0.
        if (m_offset >= m_size)
            return m_node;
        if (At(m_offset) != L'<')
            return ScanText();
        if (m_offset + 1 >= m_size)
            return Unterminated(L"tag");
        wchar_t next = At(m_offset + 1);
        if (next == L'/')
            return ScanEndTag();
        if (next == L'?')
            return ScanProcessingInstruction();
        if (next == L'!')
            return ScanExclamation();
        if (StartsStartTag(next))
            return ScanStartTag();
        return SyntaxError(L"first_tag_syntax", m_offset, m_offset + 1);
    }

private:
    wchar_t At(int index) const { return m_text[static_cast<size_t>(index)]; }

    // ':' and '_' lie inside the excluded ranges, so they are let through first. Digits cannot
    // begin a name, which makes <1> a syntax error.
    static bool StartsStartTag(wchar_t ch)
    {
        if (ch == L':' || ch == L'_')
            return true;
        return !(ch <= 0x40 || (ch >= 0x5B && ch <= 0x60));
    }

    static bool EndsTagName(wchar_t ch) { return IsXmlWhitespace(ch) || ch == L'/' || ch == L'>'; }

    // The end is exclusive, the index just after the node's last character.
    XmlNode Finish(XmlNodeKind kind, int end)
    {
        m_node.kind = kind;
        m_node.length = end - m_node.start;
        return m_node;
    }

    // The name may be empty, as in </>.
    void SetName(int nameStart)
    {
        int end = nameStart;
        while (end < m_size && !EndsTagName(At(end)))
            ++end;
        m_node.nameStart = nameStart;
        m_node.nameLength = end - nameStart;
    }

    // An error node runs from the error on to just before the next '<' or just after the next '>'.
    XmlNode SyntaxError(const wchar_t* name, int errorOffset, int from)
    {
        // Callers pass the index after the offending '<', as the loop would otherwise stop on it
        // at once. In <1 <b> the error node covers the three characters before the second '<'.
        int end = from;
        while (end < m_size && At(end) != L'<') {
            if (At(end++) == L'>')
                break;
        }
        m_node.error = name;
        m_node.errorOffset = errorOffset;
        return Finish(XmlNodeKind::Error, end);
    }

    // Takes the whole rest of the text, so a scan from the node's end gives EndOfText.
    XmlNode Unterminated(const wchar_t* type)
    {
        m_node.error = L"unterminated_tag_syntax";
        m_node.errorType = type;
        m_node.errorOffset = m_offset;
        return Finish(XmlNodeKind::Error, m_size);
    }

    // A '>' outside a tag belongs to the text node and closes it: a>b is read as a> and then b.
    XmlNode ScanText()
    {
        bool whitespace = true;
        int end = m_offset;
        while (end < m_size && At(end) != L'<') {
            wchar_t ch = At(end++);
            if (ch == L'>') {
                whitespace = false;
                break;
            }
            if (!IsXmlWhitespace(ch))
                whitespace = false;
        }
        return Finish(whitespace ? XmlNodeKind::Whitespace : XmlNodeKind::Text, end);
    }

    XmlNode ScanEndTag()
    {
        SetName(m_offset + 2);
        // Whatever stands between the name and the '>' is skipped, so </b x> is an end tag named
        // b.
        for (int i = m_offset + 2; i < m_size; ++i) {
            if (At(i) == L'>')
                return Finish(XmlNodeKind::EndTag, i + 1);
        }
        return Unterminated(L"end_tag");
    }

    // The node ends at the first '>' that follows the given closing characters.
    XmlNode ScanToTerminator(XmlNodeKind kind, int from, std::wstring_view closing, const wchar_t* type)
    {
        int count = static_cast<int>(closing.size());
        for (int i = from; i < m_size; ++i) {
            // In <!--a>b--> the '>' after a is passed over, because the two characters before it
            // are not the closing dashes.
            if (At(i) == L'>' && i - count >= m_offset
                && m_text.substr(static_cast<size_t>(i - count), closing.size()) == closing)
                return Finish(kind, i + 1);
        }
        return Unterminated(type);
    }

    XmlNode ScanProcessingInstruction()
    {
        SetName(m_offset + 2);
        return ScanToTerminator(XmlNodeKind::ProcessingInstruction, m_offset + 2, L"?", L"processing_instruction");
    }

    XmlNode ScanExclamation()
    {
        // Each index is checked before it is read. Text that stops too early is unterminated,
        // while a wrong character is a syntax error.
        if (m_offset + 2 >= m_size)
            return Unterminated(L"tag");
        wchar_t kind = At(m_offset + 2);
        if (kind == L'-') {
            if (m_offset + 3 >= m_size)
                return Unterminated(L"comment");
            if (At(m_offset + 3) != L'-')
                return SyntaxError(L"comment_tag_syntax", m_offset, m_offset + 1);
            return ScanToTerminator(XmlNodeKind::Comment, m_offset + 4, L"--", L"comment");
        }
        if (kind == L'[') {
            if (m_offset + 3 >= m_size)
                return Unterminated(L"cdata_section");
            if (At(m_offset + 3) != L'C')
                return SyntaxError(L"cdata_section_syntax", m_offset, m_offset + 1);
            return ScanToTerminator(XmlNodeKind::CDataSection, m_offset + 4, L"]]", L"cdata_section");
        }
        if (kind == L'D')
            return ScanDocumentType();
        return SyntaxError(L"exclamation_tag_syntax", m_offset, m_offset + 1);
    }

    XmlNode ScanStartTag()
    {
        SetName(m_offset + 1);
        // True from an '=' until the first character of its value. Only there does a quote open a
        // quoted value, inside which '>' does not end the tag, so <a b="x>y"> is one tag. In <a
        // b=it's> the apostrophe is plain text.
        bool afterEquals = false;
        wchar_t quote = 0;
        for (int i = m_node.nameStart + m_node.nameLength; i < m_size; ++i) {
            wchar_t ch = At(i);
            if (quote) {
                if (ch == quote)
                    quote = 0;
                continue;
            }
            if (ch == L'>') {
                m_node.empty = IsEmptyTagEnd(i);
                return Finish(XmlNodeKind::StartTag, i + 1);
            }
            if (ch == L'=') {
                afterEquals = true;
                continue;
            }
            if (!afterEquals || IsXmlWhitespace(ch))
                continue;
            if (ch == L'"' || ch == L'\'')
                quote = ch;
            afterEquals = false;
        }
        return Unterminated(L"start_tag");
    }

    // "/>" makes an empty element only after whitespace, a quote or the name itself: after an
    // unquoted value the '/' belongs to the value.
    bool IsEmptyTagEnd(int closing) const
    {
        // The name has at least one character and no '/', so the index before a '/' found here is
        // valid. <a/> and <a b="c"/> are empty, <a b=c/> is not.
        int slash = closing - 1;
        if (At(slash) != L'/')
            return false;
        if (slash == m_node.nameStart + m_node.nameLength)
            return true;
        wchar_t before = At(slash - 1);
        return IsXmlWhitespace(before) || before == L'"' || before == L'\'';
    }

    // Skips a quoted string that starts at index; returns the index after it, or -1.
    int SkipQuoted(int index) const
    {
        wchar_t quote = At(index);
        for (int i = index + 1; i < m_size; ++i) {
            if (At(i) == quote)
                return i + 1;
        }
        return -1;
    }

    // Skips inner declarations as a whole, since their '>' must not end the document type. In
    // <!DOCTYPE a [<!ENTITY b "c>">]> only the last '>' does.
    XmlNode ScanDocumentType()
    {
        int i = m_offset + 3;
        while (i < m_size) {
            wchar_t ch = At(i);
            if (ch == L'>')
                return Finish(XmlNodeKind::DocumentType, i + 1);
            if (ch != L'<' || i + 1 >= m_size || At(i + 1) != L'!') {
                ++i;
                continue;
            }
            if (i + 2 >= m_size)
                break;
            wchar_t declaration = At(i + 2);
            if (declaration == L'-') {
                i = SkipDeclarationComment(i);
            } else if (declaration == L'E' || declaration == L'A' || declaration == L'N') {
                i = SkipDeclaration(i + 3);
            } else {
                // The node still starts at the document type; only errorOffset points to the bad
                // declaration.
                return SyntaxError(L"doctype_tag_syntax", i, i + 1);
            }
            // Both helpers return -1 when the text ends inside a declaration.
            if (i < 0)
                break;
        }
        return Unterminated(L"document_type");
    }

    int SkipDeclarationComment(int start) const
    {
        for (int i = start + 3; i < m_size; ++i) {
            if (At(i) == L'>' && At(i - 1) == L'-' && At(i - 2) == L'-' && i - 2 > start + 1)
                return i + 1;
        }
        return -1;
    }

    // Quoted strings are jumped over because an entity value may contain '>'.
    int SkipDeclaration(int from) const
    {
        int i = from;
        while (i < m_size) {
            wchar_t ch = At(i);
            if (ch == L'>')
                return i + 1;
            if (ch == L'"' || ch == L'\'') {
                i = SkipQuoted(i);
                if (i < 0)
                    return -1;
                continue;
            }
            ++i;
        }
        return -1;
    }

    std::wstring_view m_text;
    int m_size;
    int m_offset;
    XmlNode m_node;
};

}

XmlNode ScanXmlNode(std::wstring_view text, int offset) { return NodeScanner(text, offset).Scan(); }
