// printf with the Windows conventions (used by CString::Format): %s follows the string's own
// character type, %S the other one; h and w select narrow and wide; l is 32 bits; I64 and ll are
// 64 bits. Each conversion is read with va_arg of its real type and rendered on its own.
#include "platform/base/CString.h"

#include "platform/text/CodePage.h"

#include <cstdio>
#include <cwchar>

namespace {

// The size prefix of a conversion. It picks the type va_arg reads for numbers and the character
// type for strings, so Long32 serves both: %ld reads a 32-bit integer, %ls a wide string.
enum class Size { Default, Char, Short, Long32, Long64, Pointer, LongDouble, Wide, Narrow };

// One parsed conversion. A width or precision of -1 means that none was given, which differs from
// 0: "%.0f" asks for no decimals, "%f" for the default six. "%-8.3f" gives flags "-", width 8,
// precision 3 and conversion 'f'.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    Size size = Size::Default;
    char conversion = 0;
};

// Compares character values directly, so it works for both character types and ignores the locale.
template <typename CharT> bool IsDigit(CharT ch) { return ch >= '0' && ch <= '9'; }

// Reads one conversion after '%'; returns the position after it, or null when the spec is broken.
template <typename CharT> const CharT* ParseSpec(const CharT* p, Spec& spec, va_list& args)
{
    while (*p == '-' || *p == '+' || *p == '0' || *p == ' ' || *p == '#')
        spec.flags += static_cast<char>(*p++);
    if (*p == '*') {
        spec.width = va_arg(args, int);
        // C treats a negative width argument as the '-' flag with the positive width, so -8
        // left-aligns in 8 columns.
        if (spec.width < 0) {
            spec.flags += '-';
            spec.width = -spec.width;
        }
        ++p;
    } else if (IsDigit(*p)) {
        spec.width = 0;
        // The limit is tested before each digit, so the value can't pass 999999 and the int never
        // overflows.
        while (IsDigit(*p) && spec.width < 100000)
            spec.width = spec.width * 10 + (*p++ - '0');
    }
    if (*p == '.') {
        ++p;
        spec.precision = 0;
        if (*p == '*') {
            // A negative argument counts as no precision, since later code only uses values of 0
            // or more.
            spec.precision = va_arg(args, int);
            ++p;
        } else {
            while (IsDigit(*p) && spec.precision < 100000)
                spec.precision = spec.precision * 10 + (*p++ - '0');
        }
    }
    // Longer prefixes are tested before their shorter forms; otherwise I64 would be read as I, and
    // hh and ll as h and l. The && chain stops at the first mismatch, so it never reads past the
    // terminator.
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
        spec.size = Size::Long64;
        p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
        spec.size = Size::Long32;
        p += 3;
    } else if (*p == 'I' || *p == 'z' || *p == 't' || *p == 'j') {
        spec.size = Size::Pointer;
        ++p;
    } else if (p[0] == 'h' && p[1] == 'h') {
        spec.size = Size::Char;
        p += 2;
    } else if (*p == 'h') {
        spec.size = Size::Short;
        ++p;
    } else if (p[0] == 'l' && p[1] == 'l') {
        spec.size = Size::Long64;
        p += 2;
    } else if (*p == 'l') {
        spec.size = Size::Long32;
        ++p;
    } else if (*p == 'L') {
        spec.size = Size::LongDouble;
        ++p;
    } else if (*p == 'w') {
        spec.size = Size::Wide;
        ++p;
    }
    // The format ended before a conversion letter.
    if (!*p)
        return nullptr;
    spec.conversion = static_cast<char>(*p);
    return p + 1;
}

// Rebuilds a C format for snprintf. The length comes from the caller, not from the parsed prefix,
// and must match the type of the value passed: flags "0", width 8, conversion 'X' and length "ll"
// give "%08llX".
std::string NumericSpec(const Spec& spec, const char* length)
{
    std::string text = "%" + spec.flags;
    if (spec.width >= 0)
        text += std::to_string(spec.width);
    if (spec.precision >= 0) {
        text += '.';
        text += std::to_string(spec.precision);
    }
    text += length;
    text += spec.conversion;
    return text;
}

template <typename... Args> std::string PrintNumber(const std::string& format, Args... values)
{
    // The first call only measures. Nothing to print is a valid result, as for "%.0d" with 0, and
    // is treated like an error: both give an empty string.
    int needed = std::snprintf(nullptr, 0, format.c_str(), values...);
    if (needed <= 0)
        return {};
    std::string out(static_cast<size_t>(needed), '\0');
    // The extra one is for the terminator, which falls on the string's own closing null.
    std::snprintf(out.data(), out.size() + 1, format.c_str(), values...);
    return out;
}

// Reads exactly one argument, with the type the size calls for, because a wrong type would shift
// or corrupt the arguments after it. Signed and unsigned conversions read separate types.
std::string FormatInteger(const Spec& spec, va_list& args)
{
    bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
    switch (spec.size) {
    case Size::Long64:
    case Size::Pointer:
        return isSigned ? PrintNumber(NumericSpec(spec, "ll"), va_arg(args, long long))
                        : PrintNumber(NumericSpec(spec, "ll"), va_arg(args, unsigned long long));
    case Size::Char:
        // Small types arrive promoted to int, so they are cut back here: %hhd with 200 prints -56,
        // and %hhu with 300 prints 44.
        return isSigned
            ? PrintNumber(NumericSpec(spec, ""), static_cast<int>(static_cast<signed char>(va_arg(args, int))))
            : PrintNumber(
                NumericSpec(spec, ""), static_cast<unsigned>(static_cast<unsigned char>(va_arg(args, unsigned))));
    case Size::Short:
        // In the same way %hd with 40000 prints -25536, and %hx with -1 prints ffff.
        return isSigned ? PrintNumber(NumericSpec(spec, ""), static_cast<int>(static_cast<short>(va_arg(args, int))))
                        : PrintNumber(NumericSpec(spec, ""),
                            static_cast<unsigned>(static_cast<unsigned short>(va_arg(args, unsigned))));
    default:
        // Also takes Long32: the l prefix means 32 bits here, so the argument is read as int and
        // not as the platform's long.
        return isSigned ? PrintNumber(NumericSpec(spec, ""), va_arg(args, int))
                        : PrintNumber(NumericSpec(spec, ""), va_arg(args, unsigned));
    }
}

std::string FormatFloat(const Spec& spec, va_list& args)
{
    if (spec.size == Size::LongDouble)
        return PrintNumber(NumericSpec(spec, "L"), va_arg(args, long double));
    // A float argument arrives promoted to double, so %f and %lf read the same type.
    return PrintNumber(NumericSpec(spec, ""), va_arg(args, double));
}

// Copies each byte to one character without a code page. It serves number text; string arguments
// go through FromNarrow and FromWide.
template <typename CharT> std::basic_string<CharT> Widen(const std::string& ascii)
{
    return std::basic_string<CharT>(ascii.begin(), ascii.end());
}

// The width is a minimum counted in characters of the output type, and longer text is never cut.
// "abc" with width 5 gets two spaces in front, or behind with the '-' flag.
template <typename CharT> std::basic_string<CharT> Pad(std::basic_string<CharT> text, const Spec& spec)
{
    if (spec.width > 0 && static_cast<size_t>(spec.width) > text.size()) {
        size_t fill = static_cast<size_t>(spec.width) - text.size();
        if (spec.flags.find('-') != std::string::npos)
            text.append(fill, CharT(' '));
        else
            text.insert(0, fill, CharT(' '));
    }
    return text;
}

template <typename CharT> std::basic_string<CharT> FromNarrow(const char* text)
{
    // Decided at compile time, because the two branches return different string types.
    if constexpr (std::is_same_v<CharT, wchar_t>)
        return platform::AnsiToWide(text);
    else
        return text;
}

template <typename CharT> std::basic_string<CharT> FromWide(const wchar_t* text)
{
    if constexpr (std::is_same_v<CharT, wchar_t>)
        return text;
    else
        return platform::WideToAnsi(text);
}

// Whether a 's' or 'c' conversion takes a wide argument, given the string's own character type.
template <typename CharT> bool TakesWide(const Spec& spec)
{
    bool upper = spec.conversion == 'S' || spec.conversion == 'C';
    // An explicit prefix beats the case of the letter, so %hS is narrow and %ls wide in either
    // kind of format.
    if (spec.size == Size::Short)
        return false;
    if (spec.size == Size::Long32 || spec.size == Size::Wide)
        return true;
    // Without a prefix, %s in a wide format gives true != false, so wide, and %S gives true !=
    // true, so narrow. In a narrow format both results flip.
    return std::is_same_v<CharT, wchar_t> != upper;
}

template <typename CharT> std::basic_string<CharT> FormatString(const Spec& spec, va_list& args)
{
    std::basic_string<CharT> text;
    if (TakesWide<CharT>(spec)) {
        const wchar_t* value = va_arg(args, const wchar_t*);
        text = FromWide<CharT>(value ? value : L"(null)");
    } else {
        const char* value = va_arg(args, const char*);
        text = FromNarrow<CharT>(value ? value : "(null)");
    }
    // Cut after conversion, so the precision counts output characters, and before padding: "%5.2s"
    // with "abc" gives three spaces and "ab".
    if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < text.size())
        text.resize(static_cast<size_t>(spec.precision));
    return Pad(std::move(text), spec);
}

template <typename CharT> std::basic_string<CharT> FormatChar(const Spec& spec, va_list& args)
{
    std::basic_string<CharT> text;
    if (TakesWide<CharT>(spec)) {
        // A one-character string lets the string converters do the work. A zero character
        // therefore gives empty text, and only the padding remains.
        const wchar_t value[] = { static_cast<wchar_t>(va_arg(args, int)), 0 };
        text = FromWide<CharT>(value);
    } else {
        const char value[] = { static_cast<char>(va_arg(args, int)), 0 };
        text = FromNarrow<CharT>(value);
    }
    return Pad(std::move(text), spec);
}

// Copies plain text and replaces each conversion in order, with all readers advancing the same
// argument list. A null format gives an empty string.
template <typename CharT> std::basic_string<CharT> FormatAny(const CharT* format, va_list args)
{
    std::basic_string<CharT> out;
    if (!format)
        return out;
    va_list remaining;
    // The helpers take va_list by reference, and on x86-64 a va_list parameter has decayed to a
    // pointer that can't bind to it; this local copy can. It also leaves the caller's list where
    // it was.
    va_copy(remaining, args);
    for (const CharT* p = format; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        // Handled before parsing, because "%%" takes no argument.
        if (p[1] == '%') {
            out += CharT('%');
            p += 2;
            continue;
        }
        Spec spec;
        const CharT* next = ParseSpec(p + 1, spec, remaining);
        // An unfinished conversion ends the output but keeps the text so far: "100%" gives "100".
        // Leaving by break still reaches va_end.
        if (!next)
            break;
        p = next;
        switch (spec.conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            out += Widen<CharT>(FormatInteger(spec, remaining));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            out += Widen<CharT>(FormatFloat(spec, remaining));
            break;
        case 's':
        case 'S':
            out += FormatString<CharT>(spec, remaining);
            break;
        case 'c':
        case 'C':
            out += FormatChar<CharT>(spec, remaining);
            break;
        case 'p': {
            // Pointers print as 16 uppercase hex digits without a prefix, so 0x1A2B becomes
            // 0000000000001A2B. The precision supplies the leading zeros and replaces one in the
            // format; width and flags still apply.
            Spec pointer = spec;
            pointer.conversion = 'X';
            pointer.precision = 16;
            out += Widen<CharT>(PrintNumber(NumericSpec(pointer, "ll"),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(remaining, void*)))));
            break;
        }
        case 'n':
            // Writing through %n is refused; the argument is consumed.
            (void)va_arg(remaining, void*);
            break;
        default:
            // An unknown letter is shown rather than dropped, without its flags or width: "%5y"
            // prints "%y". No argument is read for the letter itself, so later conversions keep
            // their places.
            out += CharT('%');
            out += CharT(spec.conversion);
            break;
        }
    }
    va_end(remaining);
    return out;
}

}

// The caller still owns args and must call va_end on it.
std::wstring FormatWindowsV(const wchar_t* format, va_list args) { return FormatAny(format, args); }

std::string FormatWindowsV(const char* format, va_list args) { return FormatAny(format, args); }
