/*
 * Defines the values that the drawing classes pass around: status codes, option enumerations,
 * integer and float geometry, and a colour packed into one 32-bit number. Start-up and shut-down
 * are declared here too, and a Graphics can be constructed only while GdiplusRunning reports true.
 * StatusKeeper is the shared base for error reporting: a method returns its Status and also
 * records a failure, so a caller can still learn about one from a constructor, which returns
 * nothing.
 */
#pragma once

// GDI+ status codes, enumerations, geometry and colour values, start-up and shut-down.
#include "platform/base/WinTypes.h"
#include "platform/com/ComBase.h"

#include <cstdint>

using LANGID = WORD;

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;
using PROPID = ULONG;
using PixelFormat = INT;
using GraphicsState = UINT;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};

// These are bits to be combined: bold with underline is 1 | 4 = 5, which has no enumerator of its
// own. That is why styles travel as INT and not as FontStyle.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

// Each value is a separate bit, so flags are joined with | and tested with &, as DrawString does
// for StringFormatFlagsNoClip.
enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};

enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};

enum HotkeyPrefix { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };

// Graphics::SetSmoothingMode accepts the range from Default to AntiAlias8x8, so the values must
// stay contiguous and Invalid must stay below zero. The setters for interpolation, text hint,
// pixel offset and compositing quality check their enumerations in the same way.
enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

enum InterpolationMode {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum PixelOffsetMode {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

enum CompositingQuality {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4
};

constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

constexpr PROPID PropertyTagFrameDelay = 0x5100;
constexpr WORD PropertyTagTypeLong = 4;

// The struct has no destructor and does not free value; type must be checked before the untyped
// pointer is read.
struct PropertyItem {
    PROPID id;
    ULONG length;
    WORD type;
    void* value;
};

constexpr GUID FrameDimensionTime = { 0x6AEDBD6D, 0x3FB5, 0x418A, { 0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72 } };
constexpr GUID FrameDimensionPage = { 0x7462DC86, 0x6180, 0x4C7E, { 0x8E, 0xE3, 0xEE, 0x73, 0x33, 0xA7, 0xA4, 0x83 } };

struct Point {
    INT X = 0;
    INT Y = 0;
    Point() = default;
    Point(INT x, INT y)
        : X(x)
        , Y(y)
    {
    }
};

struct PointF {
    REAL X = 0;
    REAL Y = 0;
    PointF() = default;
    PointF(REAL x, REAL y)
        : X(x)
        , Y(y)
    {
    }
};

struct Size {
    INT Width = 0;
    INT Height = 0;
    Size() = default;
    Size(INT width, INT height)
        : Width(width)
        , Height(height)
    {
    }
};

struct SizeF {
    REAL Width = 0;
    REAL Height = 0;
    SizeF() = default;
    SizeF(REAL width, REAL height)
        : Width(width)
        , Height(height)
    {
    }
};

struct Rect {
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
    Rect() = default;
    Rect(INT x, INT y, INT width, INT height)
        : X(x)
        , Y(y)
        , Width(width)
        , Height(height)
    {
    }
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    // The right and bottom edges lie just past the rectangle: X = 10 with Width = 5 gives 15,
    // while the last column covered is 14. The sum must fit in an INT.
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
};

struct RectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
    RectF() = default;
    RectF(REAL x, REAL y, REAL width, REAL height)
        : X(x)
        , Y(y)
        , Width(width)
        , Height(height)
    {
    }
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
};

class Color {
public:
    // An unscoped enumeration over ARGB, so a constant such as Color::Red converts to a Color
    // through the ARGB constructor. Transparent is white with alpha 0.
    enum : ARGB {
        Black = 0xFF000000,
        White = 0xFFFFFFFF,
        Red = 0xFFFF0000,
        Green = 0xFF008000,
        Blue = 0xFF0000FF,
        Transparent = 0x00FFFFFF,
    };

    Color() = default;
    Color(BYTE red, BYTE green, BYTE blue)
        : m_argb(MakeARGB(255, red, green, blue))
    {
    }
    Color(BYTE alpha, BYTE red, BYTE green, BYTE blue)
        : m_argb(MakeARGB(alpha, red, green, blue))
    {
    }
    // The value must carry its alpha in the top byte: 0x00FF0000 is a fully transparent red,
    // 0xFFFF0000 an opaque one.
    Color(ARGB argb)
        : m_argb(argb)
    {
    }

    // The cast keeps the low eight bits after the shift: for 0x80FF0000, a shift by 16 leaves
    // 0x80FF and the red byte is 0xFF.
    BYTE GetA() const { return static_cast<BYTE>(m_argb >> 24); }
    BYTE GetR() const { return static_cast<BYTE>(m_argb >> 16); }
    BYTE GetG() const { return static_cast<BYTE>(m_argb >> 8); }
    BYTE GetB() const { return static_cast<BYTE>(m_argb); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    ARGB GetValue() const { return m_argb; }
    void SetValue(ARGB argb) { m_argb = argb; }
    // COLORREF keeps red in the lowest byte, the reverse of ARGB, so the channels are repacked and
    // not copied: 0xFFFF0000 becomes 0x000000FF. Alpha is dropped.
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
    void SetFromCOLORREF(COLORREF color)
    {
        // A COLORREF has no alpha, so the result is made opaque; a half-transparent colour sent
        // through COLORREF and back comes out with alpha 255.
        m_argb = MakeARGB(255, GetRValue(color), GetGValue(color), GetBValue(color));
    }

    static ARGB MakeARGB(BYTE alpha, BYTE red, BYTE green, BYTE blue)
    {
        // Each byte is widened to ARGB before the shift. Left as a BYTE it would be promoted to a
        // signed int, and an alpha of 128 or more shifted by 24 would reach the sign bit.
        return (ARGB(alpha) << 24) | (ARGB(red) << 16) | (ARGB(green) << 8) | ARGB(blue);
    }

private:
    ARGB m_argb = Black;
};

using DebugEventProc = void (*)(INT level, CHAR* message);

struct GdiplusStartupInput {
    std::uint32_t GdiplusVersion = 1;
    DebugEventProc DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// The wrappers' rule: a call that fails records its status, GetLastStatus hands it out once.
class StatusKeeper {
public:
    Status GetLastStatus() const
    {
        // Reading clears the record: after one failure the first call returns its code and the
        // next returns Ok.
        const Status status = m_lastResult;
        m_lastResult = Ok;
        return status;
    }

protected:
    Status SetStatus(Status status) const
    {
        // A success does not erase an earlier failure, so the record survives later good calls
        // until GetLastStatus reads it. Of several failures the latest is kept. The argument is
        // returned unchanged, which allows return SetStatus(...) in one step.
        if (status != Ok)
            m_lastResult = status;
        return status;
    }

private:
    // Mutable because const methods, such as Graphics::MeasureString and GetLastStatus itself,
    // must be able to change it.
    mutable Status m_lastResult = Ok;
};

}

namespace platform {
// Whether GDI+ has been started and not yet shut down.
bool GdiplusRunning();
}
