/*
 * Translates encoding names, as found in documents, into Windows code page numbers. The constant
 * table is the only source; on the first lookup it is packed into hash buckets, one string each,
 * which then stay unchanged. A lookup lowers the name, picks its bucket by the sum of its
 * characters and walks the packed entries until a name matches. Writer and reader share the same
 * header widths and the same hash, so a change to either must be made on both sides.
 */
#include "app/storage/xml/XmlEncodingNames.h"

#include "app/storage/xml/XmlAsciiCase.h"

#include <array>
#include <string>

namespace {

// Names must be in lower case, because a lookup lowers the wanted name and compares exactly; an
// entry with a capital letter would never be found. Many names may share a code page. Entries keep
// their table order inside a bucket, so if a name were listed twice the earlier one would win. The
// packed form also limits each entry: at most 99 characters of name, where the longest here has
// 45, and at most five digits of code page, where the largest here is 65001.
constexpr XmlEncodingName EncodingNames[] = { { L"cp154", 154 }, { L"csptcp154", 154 }, { L"cyrillic-asian", 154 },
    { L"pt154", 154 }, { L"ptcp154", 154 }, { L"codepage437", 437 }, { L"cp437", 437 }, { L"cspc8", 437 },
    { L"cspc8codepage437", 437 }, { L"ibm437", 437 }, { L"asmo-708", 708 }, { L"dos-720", 720 }, { L"cp737", 737 },
    { L"ibm737", 737 }, { L"cp500", 775 }, { L"cp775", 775 }, { L"csibm500", 775 }, { L"cspc775baltic", 775 },
    { L"ebcdic-cp-be", 775 }, { L"ebcdic-cp-ch", 775 }, { L"ibm775", 775 }, { L"cp850", 850 },
    { L"cspc850multilingual", 850 }, { L"ibm850", 850 }, { L"cp852", 852 }, { L"cspcp852", 852 }, { L"ibm852", 852 },
    { L"cp853", 853 }, { L"cp855", 855 }, { L"csibm855", 855 }, { L"ibm855", 855 }, { L"cp857", 857 },
    { L"csibm857", 857 }, { L"ibm857", 857 }, { L"ccsid00858", 858 }, { L"cp00858", 858 }, { L"cp858", 858 },
    { L"ibm00858", 858 }, { L"pc-multilingual-850+euro", 858 }, { L"cp860", 860 }, { L"csibm860", 860 },
    { L"ibm860", 860 }, { L"cp-is", 861 }, { L"cp861", 861 }, { L"csibm861", 861 }, { L"ibm861", 861 },
    { L"cp862", 862 }, { L"cspc862latinhebrew", 862 }, { L"dos-862", 862 }, { L"ibm862", 862 }, { L"cp863", 863 },
    { L"csibm863", 863 }, { L"ibm863", 863 }, { L"cp864", 864 }, { L"csibm864", 864 }, { L"ibm864", 864 },
    { L"cp865", 865 }, { L"csibm865", 865 }, { L"ibm865", 865 }, { L"cp866", 866 }, { L"csibm866", 866 },
    { L"ibm866", 866 }, { L"cp-gr", 869 }, { L"cp869", 869 }, { L"csibm869", 869 }, { L"ibm869", 869 },
    { L"cp874", 874 }, { L"dos-874", 874 }, { L"iso-8859-11", 874 }, { L"tis-620", 874 }, { L"windows-874", 874 },
    { L"cp932", 932 }, { L"csshiftjis", 932 }, { L"cswindows31j", 932 }, { L"ms932", 932 }, { L"ms_kanji", 932 },
    { L"shifft_jis", 932 }, { L"shifft_jis-ms", 932 }, { L"shift-jis", 932 }, { L"shift_jis", 932 }, { L"sjis", 932 },
    { L"sjis-ms", 932 }, { L"sjis-open", 932 }, { L"sjis-win", 932 }, { L"windows-31j", 932 }, { L"windows-932", 932 },
    { L"x-ms-cp932", 932 }, { L"x-sjis", 932 }, { L"chinese", 936 }, { L"cn-gb", 936 }, { L"cp936", 936 },
    { L"csgb2312", 936 }, { L"csgb231280", 936 }, { L"csiso58gb231280", 936 }, { L"gb2312", 936 },
    { L"gb2312-80", 936 }, { L"gb231280", 936 }, { L"gb_2312-80", 936 }, { L"gbk", 936 }, { L"iso-ir-58", 936 },
    { L"ms936", 936 }, { L"windows-936", 936 }, { L"cp949", 949 }, { L"csksc56011987", 949 }, { L"iso-ir-149", 949 },
    { L"korean", 949 }, { L"ks-c-5601", 949 }, { L"ks-c5601", 949 }, { L"ks_c_5601", 949 }, { L"ks_c_5601-1987", 949 },
    { L"ks_c_5601-1989", 949 }, { L"ks_c_5601_1987", 949 }, { L"ksc5601", 949 }, { L"ksc_5601", 949 }, { L"uhc", 949 },
    { L"big5", 950 }, { L"big5-hkscs", 950 }, { L"cn-big5", 950 }, { L"cp950", 950 }, { L"csbig5", 950 },
    { L"x-x-big5", 950 }, { L"cp1125", 1125 }, { L"cp1133", 1133 }, { L"ibm-cp1133", 1133 }, { L"cp1200", 1200 },
    { L"ucs-2", 1200 }, { L"ucs-2le", 1200 }, { L"unicode", 1200 }, { L"utf-16", 1200 }, { L"utf-16le", 1200 },
    { L"utf16", 1200 }, { L"utf16le", 1200 }, { L"cp1201", 1201 }, { L"ucs-2be", 1201 }, { L"unicodefffe", 1201 },
    { L"utf-16be", 1201 }, { L"utf16be", 1201 }, { L"cp1250", 1250 }, { L"ms-ee", 1250 }, { L"windows-1250", 1250 },
    { L"x-cp1250", 1250 }, { L"cp1251", 1251 }, { L"ms-cyrl", 1251 }, { L"windows-1251", 1251 }, { L"x-cp1251", 1251 },
    { L"cp1252", 1252 }, { L"ms-ansi", 1252 }, { L"windows-1252", 1252 }, { L"x-ansi", 1252 }, { L"cp1253", 1253 },
    { L"ms-greek", 1253 }, { L"windows-1253", 1253 }, { L"cp1254", 1254 }, { L"ms-turk", 1254 },
    { L"windows-1254", 1254 }, { L"cp1255", 1255 }, { L"ms-hebr", 1255 }, { L"windows-1255", 1255 },
    { L"cp1256", 1256 }, { L"cp1256 ", 1256 }, { L"ms-arab", 1256 }, { L"windows-1256", 1256 }, { L"cp1257", 1257 },
    { L"winbaltrim", 1257 }, { L"windows-1257", 1257 }, { L"cp1258", 1258 }, { L"windows-1258", 1258 },
    { L"cp1361", 1361 }, { L"johab", 1361 }, { L"csmacintosh", 10000 }, { L"mac", 10000 }, { L"macintosh", 10000 },
    { L"x-mac-japanese", 10001 }, { L"x-mac-chinesetrad", 10002 }, { L"x-mac-korean", 10003 },
    { L"x-mac-arabic", 10004 }, { L"x-mac-hebrew", 10005 }, { L"x-mac-greek", 10006 }, { L"x-mac-cyrillic", 10007 },
    { L"x-mac-chinesesimp", 10008 }, { L"x-mac-romanian", 10010 }, { L"x-mac-ukrainian", 10017 },
    { L"x-mac-thai", 10021 }, { L"x-mac-ce", 10029 }, { L"x-mac-icelandic", 10079 }, { L"x-mac-turkish", 10081 },
    { L"x-mac-croatian", 10082 }, { L"cp12000", 12000 }, { L"utf-32", 12000 }, { L"utf-32le", 12000 },
    { L"utf32", 12000 }, { L"utf32le", 12000 }, { L"cp12001", 12001 }, { L"utf-32be", 12001 }, { L"utf32be", 12001 },
    { L"x-chinese-cns", 20000 }, { L"x-chinese_cns", 20000 }, { L"x-cp20001", 20001 }, { L"x-chinese-eten", 20002 },
    { L"x_chinese-eten", 20002 }, { L"x-cp20003", 20003 }, { L"x-cp20004", 20004 }, { L"x-cp20005", 20005 },
    { L"x-ia5", 20105 }, { L"x-ia5-german", 20106 }, { L"x-ia5-swedish", 20107 }, { L"x-ia5-norwegian", 20108 },
    { L"ansi_x3.4-1968", 20127 }, { L"ansi_x3.4-1986", 20127 }, { L"ascii", 20127 }, { L"cp367", 20127 },
    { L"csascii", 20127 }, { L"ibm367", 20127 }, { L"iso-ir-6", 20127 }, { L"iso-ir-6us", 20127 },
    { L"iso646-us", 20127 }, { L"iso_646.irv:1991", 20127 }, { L"us", 20127 }, { L"us-ascii", 20127 },
    { L"x-cp20261", 20261 }, { L"x-cp20269", 20269 }, { L"cskoi8r", 20866 }, { L"koi", 20866 }, { L"koi8", 20866 },
    { L"koi8-r", 20866 }, { L"koi8r", 20866 }, { L"cseucpkdfmtjapanese", 20932 }, { L"euc-jp", 20932 },
    { L"extended_unix_code_packed_format_for_japanese", 20932 }, { L"x-cp20936", 20936 }, { L"x-cp20949", 20949 },
    { L"koi8-ru", 21866 }, { L"koi8-u", 21866 }, { L"cp819", 28591 }, { L"csisolatin1", 28591 }, { L"ibm819", 28591 },
    { L"iso-8859-1", 28591 }, { L"iso-ir-100", 28591 }, { L"iso8859-1", 28591 }, { L"iso_8859-1", 28591 },
    { L"iso_8859-1:1987", 28591 }, { L"l1", 28591 }, { L"latin1", 28591 }, { L"csisolatin2", 28592 },
    { L"iso-8859-2", 28592 }, { L"iso-ir-101", 28592 }, { L"iso8859-2", 28592 }, { L"iso_8859-2", 28592 },
    { L"iso_8859-2:1987", 28592 }, { L"l2", 28592 }, { L"latin2", 28592 }, { L"csisolatin3", 28593 },
    { L"iso-8859-3", 28593 }, { L"iso-ir-109", 28593 }, { L"iso8859-3", 28593 }, { L"iso_8859-3", 28593 },
    { L"iso_8859-3:1988", 28593 }, { L"l3", 28593 }, { L"latin3", 28593 }, { L"csisolatin4", 28594 },
    { L"iso-8859-4", 28594 }, { L"iso-ir-110", 28594 }, { L"iso8859-4", 28594 }, { L"iso_8859-4", 28594 },
    { L"iso_8859-4:1988", 28594 }, { L"l4", 28594 }, { L"latin4", 28594 }, { L"csisolatin5", 28595 },
    { L"csisolatincyrillic", 28595 }, { L"cyrillic", 28595 }, { L"iso-8859-5", 28595 }, { L"iso-ir-144", 28595 },
    { L"iso8859-5", 28595 }, { L"iso_8859-5", 28595 }, { L"iso_8859-5:1988", 28595 }, { L"arabic", 28596 },
    { L"csisolatinarabic", 28596 }, { L"ecma-114", 28596 }, { L"iso-8859-6", 28596 }, { L"iso-ir-127", 28596 },
    { L"iso8859-6", 28596 }, { L"iso_8859-6", 28596 }, { L"iso_8859-6:1987", 28596 }, { L"csisolatingreek", 28597 },
    { L"ecma-118", 28597 }, { L"elot_928", 28597 }, { L"greek", 28597 }, { L"greek8", 28597 }, { L"iso-8859-7", 28597 },
    { L"iso-ir-126", 28597 }, { L"iso8859-7", 28597 }, { L"iso_8859-7", 28597 }, { L"iso_8859-7:1987", 28597 },
    { L"csisolatinhebrew", 28598 }, { L"hebrew", 28598 }, { L"iso-8859-8", 28598 }, { L"iso-ir-138", 28598 },
    { L"iso8859-8", 28598 }, { L"iso_8859-8", 28598 }, { L"iso_8859-8:1988", 28598 }, { L"visual", 28598 },
    { L"iso-8859-9", 28599 }, { L"iso-ir-148", 28599 }, { L"iso8859-9", 28599 }, { L"iso_8859-9", 28599 },
    { L"iso_8859-9:1989", 28599 }, { L"l5", 28599 }, { L"latin5", 28599 }, { L"iso-8859-13", 28603 },
    { L"iso8859-13", 28603 }, { L"iso-8859-15", 28605 }, { L"iso8859-15", 28605 }, { L"iso_8859-15", 28605 },
    { L"l9", 28605 }, { L"latin-9", 28605 }, { L"latin9", 28605 }, { L"x-europa", 29001 }, { L"iso-8859-8-i", 38598 },
    { L"iso8859-8-i", 38598 }, { L"logical", 38598 }, { L"iso-2022-jp", 50220 }, { L"_iso-2022-jp", 50221 },
    { L"cp50221", 50221 }, { L"csiso2022jp", 50221 }, { L"iso-2022-jp-ms", 50221 }, { L"iso2022-jp-ms", 50221 },
    { L"ms50221", 50221 }, { L"windows-50221", 50221 }, { L"_iso-2022-jp$sio", 50222 }, { L"csiso2022kr", 50225 },
    { L"iso-2022-kr", 50225 }, { L"iso2022-kr", 50225 }, { L"x-cp50227", 50227 }, { L"cp51932", 51932 },
    { L"ms51932", 51932 }, { L"windows-51932", 51932 }, { L"x-euc", 51932 }, { L"x-euc-jp", 51932 },
    { L"euc-cn", 51936 }, { L"x-euc-cn", 51936 }, { L"cseuckr", 51949 }, { L"euc-kr", 51949 }, { L"hz-gb-2312", 52936 },
    { L"gb18030", 54936 }, { L"iso-4873:1986", 54936 }, { L"x-iscii-de", 57002 }, { L"x-iscii-be", 57003 },
    { L"x-iscii-ta", 57004 }, { L"x-iscii-te", 57005 }, { L"x-iscii-as", 57006 }, { L"x-iscii-or", 57007 },
    { L"x-iscii-ka", 57008 }, { L"x-iscii-ma", 57009 }, { L"x-iscii-gu", 57010 }, { L"x-iscii-pa", 57011 },
    { L"csunicode11utf7", 65000 }, { L"unicode-1-1-utf-7", 65000 }, { L"utf-7", 65000 },
    { L"x-unicode-2-0-utf-7", 65000 }, { L"cp65001", 65001 }, { L"unicode-1-1-utf-8", 65001 },
    { L"unicode-2-0-utf-8", 65001 }, { L"utf-8", 65001 }, { L"utf8", 65001 }, { L"x-unicode-2-0-utf-8", 65001 } };

// Used as the modulus of the hash and as the size of the bucket array, so a computed bucket index
// is always in range. Changing it only redistributes the entries, as the buckets are rebuilt in
// each run.
constexpr int BucketCount = 155;
// Names of this length or more are turned away before the lookup. The two length digits reach 99,
// so no packed entry could match them, and the work on overlong input from a document stays
// bounded.
constexpr size_t MaxNameLength = 100;
constexpr size_t LengthDigits = 2;
constexpr size_t CodePageDigits = 5;
// Seven characters stand before each name. Names can contain digits themselves, so the fixed
// widths are what tells where the header ends.
constexpr size_t HeaderLength = LengthDigits + CodePageDigits;

// Adds up the character values and takes the remainder. The order of characters plays no part, so
// cp1125 and cp1251 both add up to 412 and share bucket 102; the name comparison in the lookup
// tells them apart. The caller must pass the lowered name, because capitals have other values and
// would lead to another bucket.
size_t BucketOf(std::wstring_view lowerName)
{
    size_t sum = 0;
    for (wchar_t ch : lowerName)
        sum += static_cast<size_t>(ch);
    return sum % BucketCount;
}

// Leading zeros cost nothing: 00437 runs through 0, 0, 4, 43 and 437. There is no check for other
// characters, so it may only be given the headers that BuildBuckets wrote. Five digits fit an int
// easily.
int ParseDigits(std::wstring_view digits)
{
    int value = 0;
    for (wchar_t ch : digits)
        value = value * 10 + (ch - L'0');
    return value;
}

// Each bucket is one packed string of entries: two digits of name length, five of code page, the name.
using Buckets = std::array<std::wstring, BucketCount>;

// Appends each table entry to the string of its bucket. The name utf-8 with code page 65001
// becomes 0565001utf-8 and goes to bucket 126, since its characters add up to 436. No separator is
// needed, because the length in the header says where the next entry begins.
Buckets BuildBuckets()
{
    Buckets buckets;
    for (const auto& entry : EncodingNames) {
        wchar_t header[HeaderLength + 1];
        // Zero padding keeps both numbers at full width, so cp437 gets the header 0500437. The
        // buffer holds exactly these seven characters and the terminator; a wider number would not
        // fit.
        swprintf(header, HeaderLength + 1, L"%02zu%05d", entry.name.size(), entry.codePage);
        buckets[BucketOf(entry.name)].append(header).append(entry.name);
    }
    return buckets;
}

const Buckets& EncodingBuckets()
{
    // Built at the first call and only once, even if several threads arrive together, as the
    // language guarantees for a local static. Later calls only read it, so the returned reference
    // can be shared.
    static const Buckets buckets = BuildBuckets();
    return buckets;
}

}

// Hands out a view of the constant table, not a copy; it stays valid for the whole run and shows
// the entries in table order, not in bucket order.
std::span<const XmlEncodingName> XmlEncodingNameTable() { return EncodingNames; }

// Three kinds of answer: 0 for an empty name, -1 for a name that is too long or not in the table,
// and otherwise a code page. Callers must treat 0 and -1 apart from real code pages.
int CodePageFromEncodingName(std::wstring_view name)
{
    if (name.empty())
        return 0;
    // This prefix test sees the name before it is lowered, so it applies to capitals only and
    // covers any ending, such as UTF-32BE. A lower-case utf-32 goes on to the table and gives
    // 12000.
    if (name.starts_with(L"UTF-32"))
        return XmlCodePageUtf32;
    if (name.size() >= MaxNameLength)
        return -1;
    // Lowering has to come before hashing: U counts 85 and u counts 117, so UTF-8 as written would
    // be sought in the wrong bucket.
    std::wstring lower = LowerAscii(name);
    std::wstring_view bucket = EncodingBuckets()[BucketOf(lower)];
    size_t position = 0;
    // Stops when no full header is left, which also covers an empty bucket. Looking up CP1251 goes
    // to bucket 102, passes the entry 0601125cp1125 and any others in front, and returns 1251 from
    // its own header.
    while (position + HeaderLength <= bucket.size()) {
        auto length = static_cast<size_t>(ParseDigits(bucket.substr(position, LengthDigits)));
        // The stored length cuts out the whole name, so latin does not match the entry for latin1.
        if (bucket.substr(position + HeaderLength, length) == lower)
            return ParseDigits(bucket.substr(position + LengthDigits, CodePageDigits));
        // Moves to the next header; for utf8 that is 7 + 4 = 11 characters on. Even an empty name
        // would advance by seven, so the loop ends.
        position += HeaderLength + length;
    }
    return -1;
}
