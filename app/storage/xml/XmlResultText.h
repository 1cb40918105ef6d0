#pragma once

#include "platform/base/CString.h"

#include <optional>

// The attributes one finding may carry.
struct XmlFinding {
    CString type {};
    CString encoding {};
    CString msg {};
    CString tagname {};
    std::optional<long long> n {};
    std::optional<long long> count {};
    std::optional<long long> length {};
    std::optional<long long> offset {};
    std::optional<long long> offset2 {};
};

// A record of findings: one empty element a finding, named after it, without line breaks.
class XmlResultText {
public:
    static constexpr int MaxLength = 999;

    // Appends the finding, or with update sets its attributes on the first one of that name when
    // there is one. Nothing is added once the text is longer than MaxLength.
    void Add(const wchar_t* name, const XmlFinding& finding = {}, bool update = false);
    const CString& Text() const { return m_text; }
    void Set(const CString& text) { m_text = text; }
    void Clear() { m_text.Empty(); }

private:
    void SetAttribute(int elementStart, const wchar_t* name, const CString& value);

    CString m_text;
};
