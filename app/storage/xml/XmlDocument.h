#pragma once

// The program's XML document: one wide text with a compact index of element positions into it,
// navigated by a parent, a main and a child position, and edited in place.
#include "app/storage/xml/XmlElementIndex.h"
#include "app/storage/xml/XmlResultText.h"
#include "platform/base/CString.h"

#include <memory>
#include <string_view>

class XmlNodeStack;
struct XmlNode;

class XmlDocument {
public:
    // AddElement: no line breaks after the new element.
    static constexpr int AddNoLineBreaks = 2;

    // Byte-order bits of the document flags and of SaveFile's flags.
    static constexpr int BomUtf8 = 0x4;
    static constexpr int BomUtf16LE = 0x1;
    static constexpr int BomUtf16BE = 0x80;

    // Files come from outside: nothing larger is read.
    static constexpr long MaxFileSize = 4 * 1024 * 1024;

    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Replaces the text (none empties it) and parses it; true when it is well-formed.
    bool SetText(LPCWSTR text = nullptr);
    bool LoadFile(LPCWSTR fileName);
    // Writes a regular file, or a new one, whole or not at all: anything else at the name is refused without waiting
    // on it, and a save that fails leaves the file as it was.
    static bool SaveFile(LPCWSTR text, CString& result, LPCWSTR fileName, int& flags);

    bool FindElement(LPCWSTR name = nullptr);
    bool EnterElement();
    bool LeaveElement();

    CString GetAttribute(int element, LPCWSTR name) const;
    CString GetAttribute(LPCWSTR name) const { return GetAttribute(m_mainPosition, name); }
    bool SetAttribute(int element, LPCWSTR name, LPCWSTR value);
    bool AddElement(LPCWSTR name, LPCWSTR text = nullptr, int flags = 0);

    void AddResult(const wchar_t* name, const XmlFinding& finding = {}, bool update = false);

    const CString& GetText() const { return m_text; }
    const CString& GetResult() const { return m_result.Text(); }
    int GetDocFlags() const { return m_docFlags; }
    int GetParentPosition() const { return m_parentPosition; }
    int GetMainPosition() const { return m_mainPosition; }
    int GetChildPosition() const { return m_childPosition; }
    // The record of an element, or null when there is none at that index.
    const XmlElementRecord* GetElementRecord(int element) const;

private:
    bool Parse();
    void ResetPositions();
    void ClearIndex();
    int NewElement();
    void LinkLastChild(int parent, int element);
    void ParseStartTag(const XmlNode& node, XmlNodeStack& stack);
    void ParseEndTag(const XmlNode& node, XmlNodeStack& stack);
    void MarkIllFormed(int parent);
    void CloseUnended(XmlNodeStack& stack, int from, int offset2);
    void AssignLevels();
    void Shift(int offset, int delta, int innermost);
    void ReplaceText(int offset, int count, const CString& replacement);
    bool IsElement(int element) const { return element > 0 && element < m_nextFree; }
    std::wstring_view TagName(int element) const;
    int TagEnd(int element) const;

    CString m_text;
    XmlResultText m_result;
    int m_parentPosition = 0;
    int m_mainPosition = 0;
    int m_childPosition = 0;
    int m_nextFree = 1;
    // 1 while the main position is an element.
    int m_nodeType = 0;
    int m_docFlags = 0;
    std::unique_ptr<XmlElementIndex> m_index;
};
