/*
 * Converts between CharStyle and the mask-driven CHARFORMAT2W. Applied merges the fields a format
 * names into a style, ToCharFormat writes a style out in full, and MaskDifferences compares a
 * format with a further style and drops from its mask what differs. Starting from one character's
 * format and calling it for each other character leaves in the mask what they share.
 */
#include "platform/textserv/CharStyle.h"

#include <algorithm>
#include <cwchar>

namespace platform::textserv {

namespace {

    constexpr DWORD kStyleMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_OFFSET | CFM_COLOR | CFM_FACE;

    // Works because an effect has the same bit in dwMask and dwEffects.
    void SetEffect(bool& effect, DWORD flag, const CHARFORMAT2W& format)
    {
        if (format.dwMask & flag)
            effect = (format.dwEffects & flag) != 0;
    }

}

CharStyle Applied(CharStyle style, const CHARFORMAT2W& format)
{
    SetEffect(style.bold, CFE_BOLD, format);
    SetEffect(style.italic, CFE_ITALIC, format);
    SetEffect(style.underline, CFE_UNDERLINE, format);
    // A height of zero or less is ignored; 40000 becomes 32760.
    if ((format.dwMask & CFM_SIZE) && format.yHeight > 0)
        style.heightTwips = std::min(format.yHeight, kLargestHeightTwips);
    if (format.dwMask & CFM_OFFSET)
        style.offsetTwips = std::clamp(format.yOffset, -kLargestOffsetTwips, kLargestOffsetTwips);
    if (format.dwMask & CFM_COLOR) {
        style.autoColor = (format.dwEffects & CFE_AUTOCOLOR) != 0;
        style.color = format.crTextColor;
    }
    if (format.dwMask & CFM_FACE) {
        // A face name without its terminator is read no further than the field.
        const WCHAR* end = std::find(format.szFaceName, format.szFaceName + kFaceSize, L'\0');
        style.face.assign(format.szFaceName, end);
    }
    return style;
}

CHARFORMAT2W ToCharFormat(const CharStyle& style)
{
    CHARFORMAT2W format {};
    format.cbSize = sizeof(format);
    format.dwMask = kStyleMask;
    format.dwEffects = (style.bold ? CFE_BOLD : 0) | (style.italic ? CFE_ITALIC : 0)
        | (style.underline ? CFE_UNDERLINE : 0) | (style.autoColor ? CFE_AUTOCOLOR : 0);
    format.yHeight = style.heightTwips;
    format.yOffset = style.offsetTwips;
    format.crTextColor = style.color;
    format.wWeight = style.bold ? 700 : 400;
    // Leaves room for the terminator, which the zeroed struct already holds; a longer name is cut.
    std::size_t length = std::min<std::size_t>(style.face.size(), kFaceSize - 1);
    std::wmemcpy(format.szFaceName, style.face.data(), length);
    return format;
}

void MaskDifferences(CHARFORMAT2W& format, const CharStyle& other)
{
    CHARFORMAT2W theirs = ToCharFormat(other);
    DWORD differ = 0;
    for (DWORD flag : { CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE })
        if ((format.dwEffects ^ theirs.dwEffects) & flag)
            differ |= flag;
    if (format.yHeight != theirs.yHeight)
        differ |= CFM_SIZE;
    if (format.yOffset != theirs.yOffset)
        differ |= CFM_OFFSET;
    // An automatic and an explicit colour differ even when crTextColor is equal.
    if (format.crTextColor != theirs.crTextColor || ((format.dwEffects ^ theirs.dwEffects) & CFE_AUTOCOLOR))
        differ |= CFM_COLOR;
    if (std::wcsncmp(format.szFaceName, theirs.szFaceName, kFaceSize) != 0)
        differ |= CFM_FACE;
    // Bits are only removed, so differences found by earlier calls stay recorded.
    format.dwMask &= ~differ;
}

}
