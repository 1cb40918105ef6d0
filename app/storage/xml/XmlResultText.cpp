/*
 * Records findings as a run of empty XML elements in one string. Add collects the attributes that
 * are set, then appends a new element or changes the first one of the same name in place. The
 * string is the only state, so an update searches its text.
 */
#include "app/storage/xml/XmlResultText.h"

#include "app/storage/xml/XmlEntities.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// A number that is set to 0 is kept, unlike an empty string. Values are not yet escaped here.
std::vector<std::pair<const wchar_t*, CString>> AttributesOf(const XmlFinding& finding)
{
    std::vector<std::pair<const wchar_t*, CString>> attributes;
    auto text = [&](const wchar_t* name, const CString& value) {
        if (!value.IsEmpty())
            attributes.emplace_back(name, value);
    };
    auto number = [&](const wchar_t* name, const std::optional<long long>& value) {
        if (value)
            attributes.emplace_back(name, CString(std::to_wstring(*value).c_str()));
    };
    text(L"type", finding.type);
    text(L"encoding", finding.encoding);
    text(L"msg", finding.msg);
    text(L"tagname", finding.tagname);
    number(L"n", finding.n);
    number(L"count", finding.count);
    number(L"length", finding.length);
    number(L"offset", finding.offset);
    number(L"offset2", finding.offset2);
    return attributes;
}

}

void XmlResultText::Add(const wchar_t* name, const XmlFinding& finding, bool update)
{
    // Tested before adding, so the last element may carry the text past the limit. Updates stop
    // then too.
    if (m_text.GetLength() > MaxLength)
        return;
    auto attributes = AttributesOf(finding);
    if (update) {
        CString tag = CString(L"<") + name;
        for (int at = m_text.Find(tag); at >= 0; at = m_text.Find(tag, at + 1)) {
            int after = at + tag.GetLength();
            // The next character must end the name, or an update of a would change <ab/>.
            if (after < m_text.GetLength() && (m_text[after] == L' ' || m_text[after] == L'/')) {
                for (const auto& [attribute, value] : attributes)
                    SetAttribute(at, attribute, value);
                return;
            }
        }
    }
    CString element = CString(L"<") + name;
    for (const auto& [attribute, value] : attributes)
        element += CString(L" ") + attribute + L"=\"" + EscapeXmlAttribute(value.Str()) + L"\"";
    element += L"/>";
    m_text += element;
}

void XmlResultText::SetAttribute(int elementStart, const wchar_t* name, const CString& value)
{
    // Escaping turns '>' into &gt;, so an escaped value cannot hold the closing "/>" searched for
    // here.
    int end = m_text.Find(L"/>", elementStart);
    if (end < 0)
        return;
    CString escaped = EscapeXmlAttribute(value.Str());
    // The leading space and the =" make the whole name match, so offset does not hit offset2.
    CString key = CString(L" ") + name + L"=\"";
    int at = m_text.Find(key, elementStart);
    if (at >= 0 && at < end) {
        int valueStart = at + key.GetLength();
        int valueEnd = m_text.Find(L'"', valueStart);
        m_text.Delete(valueStart, valueEnd - valueStart);
        m_text.Insert(valueStart, escaped);
        return;
    }
    m_text.Insert(end, key + escaped + L"\"");
}
