/*
 * Holds the settings that decide how a string is laid out. It is a plain value: the setters store
 * what they are given without checking it and return Ok, and nothing happens until LayOutText
 * reads the settings, all but the language.
 */
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class StringFormat final : public StatusKeeper {
public:
    explicit StringFormat(INT formatFlags = 0, LANGID language = 0)
        : m_flags(formatFlags)
        , m_language(language)
    {
    }
    /* Null gives a copy of a default format, so an optional format argument can be passed straight
       in. The constructor is not explicit, so a pointer also converts by itself. */
    StringFormat(const StringFormat* format)
        : StringFormat(format ? *format : StringFormat())
    {
    }
    StringFormat(const StringFormat&) = default;
    StringFormat& operator=(const StringFormat&) = default;

    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();
    /* The caller owns the copy, which can be changed even when it comes from one of the shared
       constant formats. */
    StringFormat* Clone() const { return new StringFormat(*this); }

    Status SetFormatFlags(INT flags)
    {
        m_flags = flags;
        return Ok;
    }
    INT GetFormatFlags() const { return m_flags; }
    Status SetAlignment(StringAlignment alignment)
    {
        m_alignment = alignment;
        return Ok;
    }
    StringAlignment GetAlignment() const { return m_alignment; }
    Status SetLineAlignment(StringAlignment alignment)
    {
        m_lineAlignment = alignment;
        return Ok;
    }
    StringAlignment GetLineAlignment() const { return m_lineAlignment; }
    Status SetTrimming(StringTrimming trimming)
    {
        m_trimming = trimming;
        return Ok;
    }
    StringTrimming GetTrimming() const { return m_trimming; }
    Status SetHotkeyPrefix(HotkeyPrefix prefix)
    {
        m_hotkeyPrefix = prefix;
        return Ok;
    }
    HotkeyPrefix GetHotkeyPrefix() const { return m_hotkeyPrefix; }
    LANGID GetLanguage() const { return m_language; }

private:
    INT m_flags;
    LANGID m_language;
    StringAlignment m_alignment = StringAlignmentNear;
    StringAlignment m_lineAlignment = StringAlignmentNear;
    StringTrimming m_trimming = StringTrimmingCharacter;
    HotkeyPrefix m_hotkeyPrefix = HotkeyPrefixNone;
};

}
