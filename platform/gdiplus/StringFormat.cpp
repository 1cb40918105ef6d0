/*
 * Builds the two shared formats once, on first use, as function-local statics; callers get
 * pointers to them and must not delete them.
 */
#include "platform/gdiplus/StringFormat.h"

namespace Gdiplus {

const StringFormat* StringFormat::GenericDefault()
{
    static const StringFormat format;
    return &format;
}

const StringFormat* StringFormat::GenericTypographic()
{
    static const StringFormat format = [] {
        StringFormat typographic(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip);
        typographic.SetTrimming(StringTrimmingNone);
        return typographic;
    }();
    return &format;
}

}
