/*
 * Finds a text's encoding in two independent ways: from what it declares about itself, and from
 * the shape of its bytes. The first walks the nodes from the start and stops as soon as a
 * declaration is found or can no longer follow. The second needs no markup and serves LoadFile
 * when nothing was declared.
 */
#include "app/storage/xml/XmlEncodingDetection.h"

#include "app/storage/xml/XmlAttributeScanner.h"
#include "app/storage/xml/XmlNodeScanner.h"

namespace {

bool SeparatesWords(wchar_t ch)
{
    return IsXmlWhitespace(ch) || ch == L'<' || ch == L'>' || ch == L'=' || ch == L'\\' || ch == L'/' || ch == L'?'
        || ch == L'!' || ch == L'"' || ch == L'\'' || ch == L';';
}

// The word after "charset" and "=" in a Content-Type value.
std::wstring_view CharsetOf(std::wstring_view content)
{
    // For "text/html; charset=utf-8" the words are text, html and charset; the equals sign then
    // sets sawEquals, and utf-8 is returned. The flag is cleared after each word, so the sign must
    // stand between charset and its value.
    size_t i = 0;
    bool afterCharset = false;
    bool sawEquals = false;
    while (i < content.size()) {
        if (SeparatesWords(content[i])) {
            sawEquals = sawEquals || content[i] == L'=';
            ++i;
            continue;
        }
        size_t start = i;
        while (i < content.size() && !SeparatesWords(content[i]))
            ++i;
        std::wstring_view word = content.substr(start, i - start);
        if (afterCharset && sawEquals)
            return word;
        afterCharset = EqualsIgnoringAsciiCase(word, L"charset");
        sawEquals = false;
    }
    return {};
}

std::wstring_view AttributeOf(std::wstring_view text, const XmlNode& node, std::wstring_view name)
{
    // A missing attribute and one without a value both come back empty, so callers need a single
    // check.
    auto match = ScanXmlAttribute(text, node.nameStart, node.End(), name, true);
    return match.found && match.hasValue ? match.Value(text) : std::wstring_view();
}

}

CString FindDeclaredEncoding(std::wstring_view text)
{
    bool inHtml = false;
    int offset = 0;
    while (true) {
        XmlNode node = ScanXmlNode(text, offset);
        switch (node.kind) {
        case XmlNodeKind::EndOfText:
        case XmlNodeKind::Error:
            // A probe cut off in mid-document also ends here, as no declaration.
            return CString();
        case XmlNodeKind::ProcessingInstruction:
            if (node.start == 0 && EqualsIgnoringAsciiCase(node.Name(text), L"xml")) {
                std::wstring_view encoding = AttributeOf(text, node, L"encoding");
                if (!encoding.empty())
                    return CString(encoding);
            }
            break;
        case XmlNodeKind::StartTag:
            if (!inHtml) {
                // A first start tag other than html ends the search, so an ordinary XML document
                // is not scanned further.
                if (!EqualsIgnoringAsciiCase(node.Name(text), L"html"))
                    return CString();
                inHtml = true;
            } else if (EqualsIgnoringAsciiCase(node.Name(text), L"meta")
                && EqualsIgnoringAsciiCase(AttributeOf(text, node, L"http-equiv"), L"Content-Type")) {
                std::wstring_view charset = CharsetOf(AttributeOf(text, node, L"content"));
                if (!charset.empty())
                    return CString(charset);
            }
            break;
        case XmlNodeKind::EndTag:
            if (inHtml && EqualsIgnoringAsciiCase(node.Name(text), L"head"))
                return CString();
            break;
        default:
            break;
        }
        offset = node.End();
    }
}

bool PassesUtf8Test(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i++]);
        if (lead < 0x80)
            continue;
        int following;
        // The clear bit gives the length: C3 expects one more byte, E2 two, F0 three, and F8 is
        // refused. Each following byte need only be 0x80 or above, and a sequence cut short by the
        // end fails.
        if (!(lead & 0x20))
            following = 1;
        else if (!(lead & 0x10))
            following = 2;
        else if (!(lead & 0x08))
            following = 3;
        else
            return false;
        for (int k = 0; k < following; ++k) {
            if (i >= bytes.size() || static_cast<unsigned char>(bytes[i]) < 0x80)
                return false;
            ++i;
        }
    }
    return true;
}
