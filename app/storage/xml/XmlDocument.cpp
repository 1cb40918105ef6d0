/*
 * Keeps an XML text together with an index of its elements, and edits both in step. Parsing walks
 * the text node by node with a stack of open elements and fills records with offsets, tag lengths
 * and links to parent, children and siblings. Record 0 stands for the whole document, so a 0 in a
 * link or position means none. Searching and adding work from a current position, a parent plus a
 * selected child, while attributes are read and written by record index. An edit changes the text
 * first and then shifts the offsets, which later calls rely on.
 */
#include "app/storage/xml/XmlDocument.h"

#include "app/storage/xml/XmlAttributeScanner.h"
#include "app/storage/xml/XmlEntities.h"
#include "app/storage/xml/XmlNodeScanner.h"
#include "app/storage/xml/XmlNodeStack.h"

#include <algorithm>
#include <optional>

namespace {

// NewElement grows by half with integer division, which would leave a count of 1 at 1, so the
// index needs a few records to start from.
constexpr int MinimumIndexSize = 8;
constexpr int CharactersPerRecord = 64;

bool IsPathNameCharacter(wchar_t ch) { return ch != L' ' && ch != L'=' && ch != L'/' && ch != L'[' && ch != L']'; }

// A path is names separated by '/', each with at most one predicate ([digits] or [@name],
// [@name=value], [@name="value"]). Only its first name takes part in the match.
std::optional<std::wstring_view> FirstPathName(std::wstring_view path)
{
    // An empty path is valid and gives an empty name, which FindElement takes as any element; a
    // malformed path gives nullopt.
    if (path.empty())
        return std::wstring_view();
    size_t i = 0;
    auto readName = [&]() {
        size_t start = i;
        while (i < path.size() && IsPathNameCharacter(path[i]))
            ++i;
        return path.substr(start, i - start);
    };
    // Entered with i on '[' and leaves it after ']'. Predicates are checked for form but not
    // applied: a[2]/b gives a, just as a alone does.
    auto readPredicate = [&]() {
        ++i;
        if (i < path.size() && path[i] == L'@') {
            ++i;
            if (readName().empty())
                return false;
            if (i < path.size() && path[i] == L'=') {
                ++i;
                if (i < path.size() && (path[i] == L'"' || path[i] == L'\'')) {
                    // The value ends at the matching quote, so a ']' inside the quotes does not
                    // close the predicate.
                    size_t close = path.find(path[i], i + 1);
                    if (close == std::wstring_view::npos)
                        return false;
                    i = close + 1;
                } else {
                    while (i < path.size() && path[i] != L']')
                        ++i;
                }
            }
        } else {
            size_t start = i;
            while (i < path.size() && path[i] >= L'0' && path[i] <= L'9')
                ++i;
            if (i == start)
                return false;
        }
        if (i >= path.size() || path[i] != L']')
            return false;
        ++i;
        return true;
    };
    std::wstring_view first;
    while (true) {
        std::wstring_view name = readName();
        // Also rejects a path that starts or ends with '/', since no name can be read there.
        if (name.empty())
            return std::nullopt;
        if (first.empty())
            first = name;
        if (i < path.size() && path[i] == L'[' && !readPredicate())
            return std::nullopt;
        if (i == path.size())
            return first;
        if (path[i] != L'/')
            return std::nullopt;
        ++i;
    }
}

// "</" name ">" in the record's end-tag length field.
bool FitsEndTag(int nameLength) { return nameLength + 3 <= static_cast<int>(XmlElementRecord::MaxEndTagLength); }

bool EndsFoundName(wchar_t ch)
{
    // Ends names at more characters than TagName does: in a tag written <a;b>, FindElement
    // compares a while TagName gives a;b.
    return IsXmlWhitespace(ch) || ch == L'<' || ch == L'>' || ch == L'=' || ch == L'\\' || ch == L'/' || ch == L'?'
        || ch == L'!' || ch == L'"' || ch == L'\'' || ch == L';';
}

}

XmlDocument::XmlDocument()
    : m_index(std::make_unique<XmlElementIndex>())
{
    // Parsing at once creates record 0, which the other methods read without checking that it
    // exists.
    SetText();
}

XmlDocument::~XmlDocument() = default;

// Returns the verdict of Parse: false for ill-formed text and also for empty text, which has no
// root element.
bool XmlDocument::SetText(LPCWSTR text)
{
    if (text) {
        m_text = text;
    } else {
        m_text.Empty();
        m_index->Release();
    }
    // Cleared before Parse, which adds its findings to the same result.
    m_result.Clear();
    return Parse();
}

void XmlDocument::AddResult(const wchar_t* name, const XmlFinding& finding, bool update)
{
    m_result.Add(name, finding, update);
}

const XmlElementRecord* XmlDocument::GetElementRecord(int element) const
{
    // Index 0 passes and gives the document's own record. Indexes follow the order of creation, so
    // an element added later comes after the parsed ones wherever it stands in the text.
    if (element < 0 || element >= m_nextFree)
        return nullptr;
    return &(*m_index)[element];
}

void XmlDocument::ResetPositions()
{
    m_parentPosition = 0;
    m_mainPosition = 0;
    m_childPosition = 0;
    m_nodeType = 0;
}

void XmlDocument::ClearIndex()
{
    ResetPositions();
    m_nextFree = 1;
    // A first estimate: a text of 640 characters reserves 10 + 8 = 18 records, and NewElement
    // grows the index if there are more elements.
    m_index->Reserve(m_text.GetLength() / CharactersPerRecord + MinimumIndexSize);
    (*m_index)[0] = {};
    (*m_index)[0].length = m_text.GetLength();
}

int XmlDocument::NewElement()
{
    // Computed in 64 bits because three times the count can pass the int range before the
    // division; the result is capped at INT32_MAX.
    if (m_nextFree >= m_index->Count())
        m_index->Grow(static_cast<int>(std::min<long long>(m_index->Count() * 3LL / 2, INT32_MAX)));
    int element = m_nextFree++;
    (*m_index)[element] = {};
    return element;
}

// The first child's previousSibling holds the last child, so appending needs no walk along the
// list, while the last child's nextSibling stays 0. With children 2, 5 and 7, record 2 points back
// to 7; adding 9 links 7 to 9 and points 2 back to 9.
void XmlDocument::LinkLastChild(int parent, int element)
{
    XmlElementIndex& index = *m_index;
    int first = index[parent].firstChild;
    if (!first) {
        index[parent].firstChild = element;
        index[element].SetFlag(XmlElementRecord::FirstChild);
        index[element].previousSibling = element;
        return;
    }
    int last = index[first].previousSibling;
    index[last].nextSibling = element;
    index[element].previousSibling = last;
    index[first].previousSibling = element;
}

// The flag on record 0 makes Parse return false; the one on the parent tells whose content is at
// fault.
void XmlDocument::MarkIllFormed(int parent)
{
    (*m_index)[0].SetFlag(XmlElementRecord::IllFormed);
    (*m_index)[parent].SetFlag(XmlElementRecord::IllContent);
}

bool XmlDocument::Parse()
{
    ClearIndex();
    std::wstring_view text = m_text.Str();
    int size = m_text.GetLength();
    XmlNodeStack stack;
    int offset = 0;
    while (offset < size) {
        XmlNode node = ScanXmlNode(text, offset);
        int parent = stack.IsEmpty() ? 0 : stack.Top().element;
        switch (node.kind) {
        case XmlNodeKind::StartTag:
            ParseStartTag(node, stack);
            break;
        case XmlNodeKind::EndTag:
            ParseEndTag(node, stack);
            break;
        case XmlNodeKind::Error:
            MarkIllFormed(parent);
            AddResult(node.error, { .type = node.errorType, .offset = node.errorOffset });
            break;
        default:
            break;
        }
        offset = node.End();
    }
    // Elements still open at the end of the text have no end tag left to find.
    CloseUnended(stack, 0, size);
    AssignLevels();

    XmlElementIndex& index = *m_index;
    index[0].length = size;
    int root = index[0].firstChild;
    if (!root)
        AddResult(L"no_root_element");
    else if (index[root].nextSibling)
        AddResult(L"root_has_sibling");
    ResetPositions();
    // A second root element makes the result false but does not set IllFormed on record 0.
    return !index[0].HasFlag(XmlElementRecord::IllFormed) && root && !index[root].nextSibling;
}

void XmlDocument::ParseStartTag(const XmlNode& node, XmlNodeStack& stack)
{
    int parent = stack.IsEmpty() ? 0 : stack.Top().element;
    const wchar_t* limit = nullptr;
    if (node.length > static_cast<int>(XmlElementRecord::MaxStartTagLength))
        limit = L"start_tag";
    else if (stack.Depth() > static_cast<int>(XmlElementRecord::MaxLevel))
        limit = L"level";
    // The tag gets no record and is not pushed: its content goes to the enclosing element, and its
    // end tag will not find it on the stack.
    if (limit) {
        MarkIllFormed(parent);
        AddResult(L"record_limit", { .type = limit, .offset = node.start });
        return;
    }
    int element = NewElement();
    XmlElementRecord& record = (*m_index)[element];
    record.start = node.start;
    // Covers the start tag for now; ParseEndTag extends it over the content and the end tag. For
    // an empty element this is already final.
    record.length = node.length;
    record.SetTagLengths(node.length, 0);
    record.SetLevel(stack.Depth());
    record.parent = parent;
    LinkLastChild(parent, element);
    if (!node.empty)
        stack.Push({ node.Name(m_text.Str()), element });
}

void XmlDocument::ParseEndTag(const XmlNode& node, XmlNodeStack& stack)
{
    int parent = stack.IsEmpty() ? 0 : stack.Top().element;
    std::wstring_view name = node.Name(m_text.Str());
    // An end tag too long for its field closes nothing, so its element stays open on the stack.
    if (node.length > static_cast<int>(XmlElementRecord::MaxEndTagLength)) {
        MarkIllFormed(parent);
        AddResult(L"record_limit", { .type = L"end_tag", .offset = node.start });
        return;
    }
    int found = stack.Find(name);
    if (found < 0) {
        MarkIllFormed(parent);
        AddResult(L"lone_end_tag", { .tagname = CString(name), .offset = node.start });
        return;
    }
    // Elements opened inside the matched one are closed first, which leaves it on top of the
    // stack. In <a><b></a>, b keeps length 3 and becomes unended, then a gets length 10.
    CloseUnended(stack, found + 1, node.start + 1);
    XmlElementRecord& record = (*m_index)[stack.Top().element];
    record.length = node.End() - record.start;
    record.SetTagLengths(record.StartTagLength(), node.length);
    stack.Truncate(found);
}

// Closes the open elements from the given level up as unended, innermost first: each keeps only
// its start tag and its children follow it as siblings, so everything above the level ends up
// under the parent of the outermost one, in document order.
void XmlDocument::CloseUnended(XmlNodeStack& stack, int from, int offset2)
{
    int depth = stack.Depth();
    if (from >= depth)
        return;
    XmlElementIndex& index = *m_index;
    int target = index[stack[from].element].parent;
    index[0].SetFlag(XmlElementRecord::IllFormed);
    bool illContent = false;
    for (int level = depth - 1; level >= from; --level) {
        const auto& entry = stack[level];
        XmlElementRecord& record = index[entry.element];
        record.length = record.StartTagLength();
        record.SetTagLengths(record.StartTagLength(), 0);
        record.SetFlag(XmlElementRecord::Unended);
        // The content moves to target, so the mark for faulty content moves with it.
        if (record.HasFlag(XmlElementRecord::IllContent)) {
            illContent = true;
            record.ClearFlag(XmlElementRecord::IllContent);
        }
        AddResult(L"unended_start_tag", { .tagname = CString(entry.name), .offset = record.start, .offset2 = offset2 });
    }
    // Outermost first keeps document order. In <r><a><x/><b><y/></r>, r holds a; moving a's
    // children gives a, x, b, and moving b's child gives a, x, b, y.
    for (int level = from; level < depth; ++level) {
        int element = stack[level].element;
        int child = index[element].firstChild;
        if (!child)
            continue;
        index[element].firstChild = 0;
        // Never 0, because the outermost unended element is itself a child of target.
        int first = index[target].firstChild;
        int last = index[first].previousSibling;
        // Read before child's previousSibling is overwritten, since that link leads straight to
        // the end of the moved list.
        int childLast = index[child].previousSibling;
        index[last].nextSibling = child;
        index[child].previousSibling = last;
        index[first].previousSibling = childLast;
        for (int moved = child; moved; moved = index[moved].nextSibling) {
            index[moved].parent = target;
            index[moved].ClearFlag(XmlElementRecord::FirstChild);
        }
    }
    if (illContent)
        index[target].SetFlag(XmlElementRecord::IllContent);
    stack.Truncate(from);
}

// Children moved up from unended elements take their descendants with them, so levels are set
// once the links are final. A parent always has a lower index than its children.
void XmlDocument::AssignLevels()
{
    XmlElementIndex& index = *m_index;
    for (int element = 1; element < m_nextFree; ++element) {
        int parent = index[element].parent;
        // Elements with parent 0 get level 0. In the example of CloseUnended, y was parsed at
        // level 3 and ends at level 1.
        index[element].SetLevel(parent ? index[parent].Level() + 1 : 0);
    }
}

std::wstring_view XmlDocument::TagName(int element) const
{
    std::wstring_view text = m_text.Str();
    int end = TagEnd(element);
    int start = std::min((*m_index)[element].start + 1, end);
    int stop = start;
    while (stop < end && !IsXmlWhitespace(text[static_cast<size_t>(stop)]) && text[static_cast<size_t>(stop)] != L'/'
        && text[static_cast<size_t>(stop)] != L'>')
        ++stop;
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(stop - start));
}

// The offset just past the start tag, not the end of the element; clamped so that it can serve as
// a bound on the text.
int XmlDocument::TagEnd(int element) const
{
    const XmlElementRecord& record = (*m_index)[element];
    return std::clamp(record.start + record.StartTagLength(), 0, m_text.GetLength());
}

bool XmlDocument::FindElement(LPCWSTR name)
{
    auto path = FirstPathName(name ? std::wstring_view(name) : std::wstring_view());
    if (!path)
        return false;
    XmlElementIndex& index = *m_index;
    std::wstring_view text = m_text.Str();
    // Starts after the selected element, or at the parent's first child when none is selected, and
    // does not wrap around. Repeated calls thus step through the matches under one parent, and a
    // failed call leaves the position as it was.
    int candidate = m_mainPosition ? index[m_mainPosition].nextSibling : index[m_parentPosition].firstChild;
    for (; candidate; candidate = index[candidate].nextSibling) {
        if (!path->empty()) {
            int end = TagEnd(candidate);
            int start = std::min(index[candidate].start + 1, end);
            while (start < end && IsXmlWhitespace(text[static_cast<size_t>(start)]))
                ++start;
            int stop = start;
            while (stop < end && !EndsFoundName(text[static_cast<size_t>(stop)]))
                ++stop;
            if (text.substr(static_cast<size_t>(start), static_cast<size_t>(stop - start)) != *path)
                continue;
        }
        m_mainPosition = candidate;
        m_parentPosition = index[candidate].parent;
        m_childPosition = 0;
        m_nodeType = 1;
        return true;
    }
    return false;
}

bool XmlDocument::EnterElement()
{
    if (!m_mainPosition)
        return false;
    m_parentPosition = m_mainPosition;
    // The child remembered by LeaveElement is selected again; without one, the next FindElement
    // starts at the first child.
    m_mainPosition = m_childPosition;
    m_childPosition = 0;
    m_nodeType = m_mainPosition ? 1 : 0;
    return true;
}

bool XmlDocument::LeaveElement()
{
    if (!m_parentPosition)
        return false;
    // Remembered so that an EnterElement right after this returns to the same child.
    m_childPosition = m_mainPosition;
    m_mainPosition = m_parentPosition;
    m_parentPosition = (*m_index)[m_parentPosition].parent;
    m_nodeType = 1;
    return true;
}

CString XmlDocument::GetAttribute(int element, LPCWSTR name) const
{
    // A valid index is not enough: a node must be selected too, and m_nodeType is 0 after
    // EnterElement finds no remembered child.
    if (!IsElement(element) || m_nodeType != 1 || !name)
        return CString();
    std::wstring_view text = m_text.Str();
    // The offset start + 1 skips '<', so the scanner begins at the tag name. A missing attribute
    // and one without a value both give an empty string.
    auto match = ScanXmlAttribute(text, (*m_index)[element].start + 1, TagEnd(element), name, false);
    if (!match.found || !match.hasValue)
        return CString();
    return UnescapeXmlValue(match.Value(text));
}

bool XmlDocument::SetAttribute(int element, LPCWSTR name, LPCWSTR value)
{
    if (!IsElement(element) || m_nodeType != 1 || !name || !*name)
        return false;
    XmlElementRecord& record = (*m_index)[element];
    std::wstring_view text = m_text.Str();
    CString quoted = CString(L"\"") + EscapeXmlAttribute(value ? value : L"") + L"\"";
    auto match = ScanXmlAttribute(text, record.start + 1, TagEnd(element), name, false);
    int offset, count;
    CString replacement;
    // Three kinds of edit: x="1" has its quoted token replaced, a bare x gets ="1" right after the
    // name, and an absent x is written with a leading space after the last token.
    if (match.found && match.hasValue) {
        offset = match.tokenStart;
        count = match.tokenEnd - match.tokenStart;
        replacement = quoted;
    } else if (match.found) {
        offset = match.nameEnd;
        count = 0;
        replacement = L"=" + quoted;
    } else {
        offset = match.lastTokenEnd;
        count = 0;
        replacement = CString(L" ") + name + L"=" + quoted;
    }
    // A quote left open runs to the tag's '>': nothing may be written there or after it.
    if (offset + count >= TagEnd(element))
        return false;
    int delta = replacement.GetLength() - count;
    // Checked before the text is touched, so a refused call changes nothing.
    long long startTagLength = static_cast<long long>(record.StartTagLength()) + delta;
    if (startTagLength > XmlElementRecord::MaxStartTagLength)
        return false;
    ReplaceText(offset, count, replacement);
    Shift(offset, delta, element);
    // Shift adjusts starts and whole lengths but not tag lengths. Setting x to 23 in <a x="1">
    // gives delta 1 and takes the start tag from 9 to 10.
    XmlElementRecord& changed = (*m_index)[element];
    changed.SetTagLengths(static_cast<int>(startTagLength), changed.EndTagLength());
    return true;
}

// Puts the element after the selected one, or last under the current parent when none is selected.
// A null text writes an empty-element tag, any other text a start and an end tag. Each refusal
// comes before the first edit, so false means an unchanged document.
bool XmlDocument::AddElement(LPCWSTR name, LPCWSTR text, int flags)
{
    if (!name || !*name || (m_parentPosition != 0 && !IsElement(m_parentPosition)))
        return false;
    XmlElementIndex& index = *m_index;
    const bool lineBreaks = !(flags & AddNoLineBreaks);
    const CString tagName(name);
    // The new element may get an end tag later, when its first child opens it.
    if (!FitsEndTag(tagName.GetLength()))
        return false;
    if (m_parentPosition && index[m_parentPosition].Level() >= static_cast<int>(XmlElementRecord::MaxLevel))
        return false;
    CString element;
    int startTagLength, endTagLength;
    if (text) {
        element = L"<" + tagName + L">" + EscapeXmlText(text) + L"</" + tagName + L">";
        startTagLength = tagName.GetLength() + 2;
        endTagLength = tagName.GetLength() + 3;
    } else {
        element = L"<" + tagName + L"/>";
        startTagLength = tagName.GetLength() + 3;
        endTagLength = 0;
    }
    // Measured before the line break is added, which lies outside the element but counts in the
    // shift.
    const int elementLength = element.GetLength();
    if (lineBreaks)
        element += L"\r\n";

    const int parent = m_parentPosition;
    const int size = m_text.GetLength();
    int elementStart;
    if (!m_mainPosition && parent && index[parent].EndTagLength() == 0) {
        // An empty parent opens: its "/>" becomes '>', the new element and its own end tag.
        if (index[parent].HasFlag(XmlElementRecord::Unended))
            return false;
        // In <p/> the slash is at 2. Adding an empty c without line breaks puts ><c/></p in its
        // place, and the old '>' ends the result <p><c/></p>. The length of p grows by 7 to 11,
        // its start tag shrinks to 3 and its end tag gets 4.
        int slash = TagEnd(parent) - 2;
        std::wstring_view current = m_text.Str();
        if (slash <= index[parent].start || current[static_cast<size_t>(slash)] != L'/')
            return false;
        CString parentName(TagName(parent));
        if (!FitsEndTag(parentName.GetLength()))
            return false;
        CString insert = CString(L">") + (lineBreaks ? L"\r\n" : L"") + element + L"</" + parentName;
        ReplaceText(slash, 1, insert);
        Shift(slash, insert.GetLength() - 1, parent);
        index[parent].SetTagLengths(index[parent].StartTagLength() - 1, parentName.GetLength() + 3);
        elementStart = slash + 1 + (lineBreaks ? 2 : 0);
    } else {
        int offset;
        if (m_mainPosition)
            offset = index[m_mainPosition].start + index[m_mainPosition].length;
        else if (parent)
            offset = index[parent].start + index[parent].length - index[parent].EndTagLength();
        else
            offset = size;
        offset = std::clamp(offset, 0, size);
        if (lineBreaks) {
            std::wstring_view current = m_text.Str();
            int after = offset;
            while (after < size && IsXmlWhitespace(current[static_cast<size_t>(after)]))
                ++after;
            // Steps over whitespace only if markup or the end of the text follows; before other
            // text the offset stays put. With <a/>, a two-character line break and <b/>, an
            // element added after a starts at 6 and b moves behind it.
            if (after > offset && (after == size || current[static_cast<size_t>(after)] == L'<'))
                offset = after;
        }
        ReplaceText(offset, 0, element);
        Shift(offset, element.GetLength(), parent);
        elementStart = offset;
    }

    // Filled in after Shift, which would otherwise move the new start a second time.
    int added = NewElement();
    XmlElementRecord& record = index[added];
    record.start = elementStart;
    record.length = elementLength;
    record.SetTagLengths(startTagLength, endTagLength);
    record.SetLevel(parent ? index[parent].Level() + 1 : 0);
    record.parent = parent;
    if (m_mainPosition) {
        // With no next sibling the new element is the last one, so the first child's
        // previousSibling must point to it.
        int next = index[m_mainPosition].nextSibling;
        record.nextSibling = next;
        record.previousSibling = m_mainPosition;
        if (next)
            index[next].previousSibling = added;
        else
            index[index[parent].firstChild].previousSibling = added;
        index[m_mainPosition].nextSibling = added;
    } else {
        LinkLastChild(parent, added);
    }
    // Selected so that the next call adds after it and a run of calls keeps its order.
    m_mainPosition = added;
    m_childPosition = 0;
    m_nodeType = 1;
    return true;
}

// Changes the text alone: offsets in the index are stale until the caller runs Shift and corrects
// the tag lengths.
void XmlDocument::ReplaceText(int offset, int count, const CString& replacement)
{
    if (count > 0)
        m_text.Delete(offset, count);
    m_text.Insert(offset, replacement);
}

// After an edit at offset: elements that start there or later move, the innermost element and
// its ancestors (the root record included) grow.
void XmlDocument::Shift(int offset, int delta, int innermost)
{
    XmlElementIndex& index = *m_index;
    for (int element = 1; element < m_nextFree; ++element) {
        // An element that starts exactly at offset moves too, because the new text goes in before
        // it.
        if (index[element].start >= offset)
            index[element].start += delta;
    }
    for (int element = innermost; element; element = index[element].parent)
        index[element].length += delta;
    // The walk up stops at parent 0, so the document's record is grown here, once for each edit.
    index[0].length += delta;
}
