/*
 * Turns character references in XML values into characters, and escapes characters back into
 * references. Decoding cuts out the piece between '&' and ';' and resolves it either as a number
 * or through a hash table of lower-cased names. That table is built from the constant entity list
 * on the first lookup and is only read afterwards. Escaping needs no table; which characters it
 * replaces depends on whether the result goes into element text or an attribute.
 */
#include "app/storage/xml/XmlEntities.h"

#include "app/storage/xml/XmlAsciiCase.h"

#include <array>
#include <string>

namespace {

// Names keep their HTML spelling because case tells pairs such as Dagger and dagger apart. A new
// entry must fit the packed form built below: a name of at most MaxReferenceLength characters, or
// lookup refuses it, and a code point of at most five decimal digits.
constexpr XmlEntity Entities[] = {
    { L"quot", 34 },
    { L"amp", 38 },
    { L"apos", 39 },
    { L"lt", 60 },
    { L"gt", 62 },
    { L"nbsp", 160 },
    { L"iexcl", 161 },
    { L"cent", 162 },
    { L"pound", 163 },
    { L"curren", 164 },
    { L"yen", 165 },
    { L"brvbar", 166 },
    { L"sect", 167 },
    { L"uml", 168 },
    { L"copy", 169 },
    { L"ordf", 170 },
    { L"laquo", 171 },
    { L"not", 172 },
    { L"shy", 173 },
    { L"reg", 174 },
    { L"macr", 175 },
    { L"deg", 176 },
    { L"plusmn", 177 },
    { L"sup2", 178 },
    { L"sup3", 179 },
    { L"acute", 180 },
    { L"micro", 181 },
    { L"para", 182 },
    { L"middot", 183 },
    { L"cedil", 184 },
    { L"sup1", 185 },
    { L"ordm", 186 },
    { L"raquo", 187 },
    { L"frac14", 188 },
    { L"frac12", 189 },
    { L"frac34", 190 },
    { L"iquest", 191 },
    { L"Agrave", 192 },
    { L"Aacute", 193 },
    { L"Acirc", 194 },
    { L"Atilde", 195 },
    { L"Auml", 196 },
    { L"Aring", 197 },
    { L"AElig", 198 },
    { L"Ccedil", 199 },
    { L"Egrave", 200 },
    { L"Eacute", 201 },
    { L"Ecirc", 202 },
    { L"Euml", 203 },
    { L"Igrave", 204 },
    { L"Iacute", 205 },
    { L"Icirc", 206 },
    { L"Iuml", 207 },
    { L"ETH", 208 },
    { L"Ntilde", 209 },
    { L"Ograve", 210 },
    { L"Oacute", 211 },
    { L"Ocirc", 212 },
    { L"Otilde", 213 },
    { L"Ouml", 214 },
    { L"times", 215 },
    { L"Oslash", 216 },
    { L"Ugrave", 217 },
    { L"Uacute", 218 },
    { L"Ucirc", 219 },
    { L"Uuml", 220 },
    { L"Yacute", 221 },
    { L"THORN", 222 },
    { L"szlig", 223 },
    { L"agrave", 224 },
    { L"aacute", 225 },
    { L"acirc", 226 },
    { L"atilde", 227 },
    { L"auml", 228 },
    { L"aring", 229 },
    { L"aelig", 230 },
    { L"ccedil", 231 },
    { L"egrave", 232 },
    { L"eacute", 233 },
    { L"ecirc", 234 },
    { L"euml", 235 },
    { L"igrave", 236 },
    { L"iacute", 237 },
    { L"icirc", 238 },
    { L"iuml", 239 },
    { L"eth", 240 },
    { L"ntilde", 241 },
    { L"ograve", 242 },
    { L"oacute", 243 },
    { L"ocirc", 244 },
    { L"otilde", 245 },
    { L"ouml", 246 },
    { L"divide", 247 },
    { L"oslash", 248 },
    { L"ugrave", 249 },
    { L"uacute", 250 },
    { L"ucirc", 251 },
    { L"uuml", 252 },
    { L"yacute", 253 },
    { L"thorn", 254 },
    { L"yuml", 255 },
    { L"OElig", 338 },
    { L"oelig", 339 },
    { L"Scaron", 352 },
    { L"scaron", 353 },
    { L"Yuml", 376 },
    { L"fnof", 402 },
    { L"circ", 710 },
    { L"tilde", 732 },
    { L"Alpha", 913 },
    { L"Beta", 914 },
    { L"Gamma", 915 },
    { L"Delta", 916 },
    { L"Epsilon", 917 },
    { L"Zeta", 918 },
    { L"Eta", 919 },
    { L"Theta", 920 },
    { L"Iota", 921 },
    { L"Kappa", 922 },
    { L"Lambda", 923 },
    { L"Mu", 924 },
    { L"Nu", 925 },
    { L"Xi", 926 },
    { L"Omicron", 927 },
    { L"Pi", 928 },
    { L"Rho", 929 },
    { L"Sigma", 931 },
    { L"Tau", 932 },
    { L"Upsilon", 933 },
    { L"Phi", 934 },
    { L"Chi", 935 },
    { L"Psi", 936 },
    { L"Omega", 937 },
    { L"alpha", 945 },
    { L"beta", 946 },
    { L"gamma", 947 },
    { L"delta", 948 },
    { L"epsilon", 949 },
    { L"zeta", 950 },
    { L"eta", 951 },
    { L"theta", 952 },
    { L"iota", 953 },
    { L"kappa", 954 },
    { L"lambda", 955 },
    { L"mu", 956 },
    { L"nu", 957 },
    { L"xi", 958 },
    { L"omicron", 959 },
    { L"pi", 960 },
    { L"rho", 961 },
    { L"sigmaf", 962 },
    { L"sigma", 963 },
    { L"tau", 964 },
    { L"upsilon", 965 },
    { L"phi", 966 },
    { L"chi", 967 },
    { L"psi", 968 },
    { L"omega", 969 },
    { L"thetasym", 977 },
    { L"upsih", 978 },
    { L"piv", 982 },
    { L"ensp", 8194 },
    { L"emsp", 8195 },
    { L"thinsp", 8201 },
    { L"zwnj", 8204 },
    { L"zwj", 8205 },
    { L"lrm", 8206 },
    { L"rlm", 8207 },
    { L"ndash", 8211 },
    { L"mdash", 8212 },
    { L"lsquo", 8216 },
    { L"rsquo", 8217 },
    { L"sbquo", 8218 },
    { L"ldquo", 8220 },
    { L"rdquo", 8221 },
    { L"bdquo", 8222 },
    { L"dagger", 8224 },
    { L"Dagger", 8225 },
    { L"bull", 8226 },
    { L"hellip", 8230 },
    { L"permil", 8240 },
    { L"prime", 8242 },
    { L"Prime", 8243 },
    { L"lsaquo", 8249 },
    { L"rsaquo", 8250 },
    { L"oline", 8254 },
    { L"frasl", 8260 },
    { L"euro", 8364 },
    { L"image", 8465 },
    { L"weierp", 8472 },
    { L"real", 8476 },
    { L"trade", 8482 },
    { L"alefsym", 8501 },
    { L"larr", 8592 },
    { L"uarr", 8593 },
    { L"rarr", 8594 },
    { L"darr", 8595 },
    { L"harr", 8596 },
    { L"crarr", 8629 },
    { L"lArr", 8656 },
    { L"uArr", 8657 },
    { L"rArr", 8658 },
    { L"dArr", 8659 },
    { L"hArr", 8660 },
    { L"forall", 8704 },
    { L"part", 8706 },
    { L"exist", 8707 },
    { L"empty", 8709 },
    { L"nabla", 8711 },
    { L"isin", 8712 },
    { L"notin", 8713 },
    { L"ni", 8715 },
    { L"prod", 8719 },
    { L"sum", 8721 },
    { L"minus", 8722 },
    { L"lowast", 8727 },
    { L"radic", 8730 },
    { L"prop", 8733 },
    { L"infin", 8734 },
    { L"ang", 8736 },
    { L"and", 8743 },
    { L"or", 8744 },
    { L"cap", 8745 },
    { L"cup", 8746 },
    { L"int", 8747 },
    { L"there4", 8756 },
    { L"sim", 8764 },
    { L"cong", 8773 },
    { L"asymp", 8776 },
    { L"ne", 8800 },
    { L"equiv", 8801 },
    { L"le", 8804 },
    { L"ge", 8805 },
    { L"sub", 8834 },
    { L"sup", 8835 },
    { L"nsub", 8836 },
    { L"sube", 8838 },
    { L"supe", 8839 },
    { L"oplus", 8853 },
    { L"otimes", 8855 },
    { L"perp", 8869 },
    { L"sdot", 8901 },
    { L"lceil", 8968 },
    { L"rceil", 8969 },
    { L"lfloor", 8970 },
    { L"rfloor", 8971 },
    { L"lang", 9001 },
    { L"rang", 9002 },
    { L"loz", 9674 },
    { L"spades", 9824 },
    { L"clubs", 9827 },
    { L"hearts", 9829 },
    { L"diams", 9830 },
};

// Building and lookup both go through BucketOf, so another count changes only how the names
// spread.
constexpr int BucketCount = 130;
// Counts the characters between '&' and ';', including '#' and 'x'. The longest name in the list,
// thetasym, takes 8, and so does #x10FFFF. The limit also keeps numeric references within 32 bits:
// seven hexadecimal digits need 28.
constexpr size_t MaxReferenceLength = 9;

// Both spellings of a pair share a bucket only if the caller passes the lower-cased name. The
// letters of oslash add up to 650, and 650 % 130 gives bucket 0. Different names may collide, so
// the lookup still compares the name.
size_t BucketOf(std::wstring_view lowerName)
{
    size_t sum = 0;
    for (wchar_t ch : lowerName)
        sum += static_cast<size_t>(ch);
    return sum % BucketCount;
}

bool IsAllLowerCase(std::wstring_view name) { return name == LowerAscii(name); }

// Each bucket is one packed string of entries: two digits of name length, five of code point,
// then the lower-cased name. Of a pair that differs only in case the small letter comes first.
using Buckets = std::array<std::wstring, BucketCount>;

// Goes through the list twice, first for names all in lower case and then for the rest, which
// gives the order FindXmlEntity relies on. Bucket 0 thus holds 0600248oslash before 0600216oslash.
Buckets BuildBuckets()
{
    Buckets buckets;
    for (bool lowerPass : { true, false }) {
        for (const auto& entity : Entities) {
            if (IsAllLowerCase(entity.name) != lowerPass)
                continue;
            std::wstring lower = LowerAscii(entity.name);
            wchar_t header[8];
            // Seven digits and the terminating null fill the buffer exactly. For lt the header is
            // 0200060.
            swprintf(header, 8, L"%02zu%05u", lower.size(), static_cast<unsigned>(entity.codePoint));
            buckets[BucketOf(lower)].append(header).append(lower);
        }
    }
    return buckets;
}

// The static local is built once and lives until the program ends, so views into its strings stay
// valid.
const Buckets& EntityBuckets()
{
    static const Buckets buckets = BuildBuckets();
    return buckets;
}

// Knows hexadecimal letters only in lower case, so the text must be lower-cased first. An empty
// string or one wrong character gives nothing. For 41 in base 16 the value goes from 0 to 4 to 65.
std::optional<char32_t> ParseNumber(std::wstring_view digits, int base)
{
    if (digits.empty())
        return std::nullopt;
    char32_t value = 0;
    for (wchar_t ch : digits) {
        int digit;
        if (ch >= L'0' && ch <= L'9')
            digit = ch - L'0';
        else if (base == 16 && ch >= L'a' && ch <= L'f')
            digit = ch - L'a' + 10;
        else
            return std::nullopt;
        value = value * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
    }
    return value;
}

// The character of a reference name (lower-cased), or nothing when it is no known reference.
std::optional<char32_t> ResolveReference(std::wstring_view name)
{
    // Only the numeric forms use the lower-cased copy, so #X41 and #x41 both give 65. The entity
    // lookup gets the name as written, since its case chooses between the letters of a pair.
    std::wstring lower = LowerAscii(name);
    std::optional<char32_t> value;
    // The hexadecimal test comes first because that form also begins with '#'. A bare # or #x
    // leaves no digits and resolves to nothing.
    if (lower.size() > 1 && lower[0] == L'#' && lower[1] == L'x')
        value = ParseNumber(std::wstring_view(lower).substr(2), 16);
    else if (!lower.empty() && lower[0] == L'#')
        value = ParseNumber(std::wstring_view(lower).substr(1), 10);
    else
        value = FindXmlEntity(name);
    // Nothing beyond the Unicode range can be held as a character.
    if (!value || *value == 0 || *value > 0x10FFFF)
        return std::nullopt;
    return value;
}

// Reads only the input, so an ampersand it has just written is not escaped again. Text that
// already contains &lt; is taken literally and becomes &amp;lt;.
CString Escape(std::wstring_view text, bool attribute)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t ch : text) {
        switch (ch) {
        case L'<':
            out += L"&lt;";
            break;
        case L'&':
            out += L"&amp;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'\'':
            out += attribute ? L"&apos;" : L"'";
            break;
        case L'"':
            out += attribute ? L"&quot;" : L"\"";
            break;
        default:
            out += ch;
        }
    }
    return CString(std::wstring_view(out));
}

}

std::span<const XmlEntity> XmlEntityTable() { return Entities; }

// For oslash the first match, 248, is returned at once. For Oslash the walk goes on, and the later
// entry replaces it with 216. AMP matches a single entry and still gives 38.
std::optional<char32_t> FindXmlEntity(std::wstring_view name)
{
    if (name.empty() || name.size() > MaxReferenceLength)
        return std::nullopt;
    std::wstring lower = LowerAscii(name);
    std::wstring_view bucket = EntityBuckets()[BucketOf(lower)];
    bool wantCapital = !IsAllLowerCase(name);
    std::optional<char32_t> found;
    size_t position = 0;
    // The length in the first two digits leads from one entry to the next. Comparing whole names
    // keeps eta from matching inside beta.
    while (position + 7 <= bucket.size()) {
        size_t length = static_cast<size_t>((bucket[position] - L'0') * 10 + (bucket[position + 1] - L'0'));
        std::wstring_view entry = bucket.substr(position + 7, length);
        if (entry == lower) {
            found = ParseNumber(bucket.substr(position + 2, 5), 10);
            if (!wantCapital)
                return found;
        }
        position += 7 + length;
    }
    return found;
}

// A reference that cannot be resolved is no error: its '&' is copied and reading goes on with the
// next character, so &&lt; becomes &<. Decoded characters are not read again, so &amp;lt; becomes
// &lt; and not <.
CString UnescapeXmlValue(std::wstring_view raw)
{
    std::wstring out;
    out.reserve(raw.size());
    size_t i = 0;
    while (i < raw.size()) {
        wchar_t ch = raw[i];
        if (ch != L'&') {
            out += ch;
            ++i;
            continue;
        }
        std::optional<char32_t> value;
        size_t end = i + 1;
        // Gives up at a non-ASCII character or once the name is too long, so a lone '&' costs only
        // a short look ahead. The loop may stop one character past the limit, hence the length
        // test that follows.
        while (end < raw.size() && end - i - 1 <= MaxReferenceLength && raw[end] != L';' && raw[end] < 128)
            ++end;
        if (end < raw.size() && raw[end] == L';' && end - i - 1 <= MaxReferenceLength)
            value = ResolveReference(raw.substr(i + 1, end - i - 1));
        if (!value) {
            out += ch;
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(*value);
        // Steps over the ';' too: for &lt; at index 0, end is 3 and reading goes on at 4.
        i = end + 1;
    }
    return CString(std::wstring_view(out));
}

CString EscapeXmlText(std::wstring_view text) { return Escape(text, false); }

CString EscapeXmlAttribute(std::wstring_view text) { return Escape(text, true); }
