#pragma once

#include <span>
#include <string_view>

struct XmlEncodingName {
    std::wstring_view name;
    int codePage;
};

// The program's own id for UTF-32 held as 32-bit little-endian units.
constexpr int XmlCodePageUtf32 = 65005;

// The 365 lower-case encoding names with their Windows code pages.
std::span<const XmlEncodingName> XmlEncodingNameTable();

// 0 (the ANSI code page) for an empty name, XmlCodePageUtf32 for a name that begins with
// "UTF-32", otherwise the code page of the name in any ASCII case, or -1 when it is unknown.
int CodePageFromEncodingName(std::wstring_view name);
