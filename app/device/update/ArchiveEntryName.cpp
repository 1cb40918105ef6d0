/*
 * Checks an archive entry name segment by segment and turns its separators into '/'; the check
 * itself changes nothing.
 */
#include "app/device/update/ArchiveEntryName.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

}

bool IsSafeArchiveName(const CString& name)
{
    const int length = name.GetLength();
    if (length == 0 || length > kMaxArchiveNameLength || IsSeparator(name[0]) || (length >= 2 && name[1] == L':'))
        return false;
    int segmentStart = 0;
    // Runs one step past the end so that the last segment is checked too.
    for (int i = 0; i <= length; ++i) {
        if (i < length && static_cast<unsigned>(name[i]) < 0x20)
            return false;
        if (i < length && !IsSeparator(name[i]))
            continue;
        const CString segment = name.Mid(segmentStart, i - segmentStart);
        // "a/" ends in an empty segment and passes; "a//" has one before the end and fails.
        const bool folderMark = i == length && segment.IsEmpty() && length > 0 && IsSeparator(name[length - 1]);
        if ((segment.IsEmpty() && !folderMark) || segment == L"." || segment == L"..")
            return false;
        segmentStart = i + 1;
    }
    return true;
}

CString ArchivePathOf(const CString& name)
{
    CString path = name;
    path.Replace(L'\\', L'/');
    return path;
}
