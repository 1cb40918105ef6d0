/*
 * Defines the Windows scalar, handle and structure types on top of fixed-width C++ types, with the
 * helpers that pack and unpack them. DWORD and LONG are not built on long, which has 64 bits on
 * 64-bit Linux.
 */
#pragma once

// The Windows base types, with the sizes Windows gives them (LONG and DWORD are 32 bits).
#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = ULONG_PTR;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = std::int32_t;
using ATOM = WORD;
using COLORREF = DWORD;

using CHAR = char;
using WCHAR = wchar_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPBOOL = BOOL*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Opaque handle types: distinct pointer types, as with STRICT.
#define VEXTOR_DECLARE_HANDLE(name)                                                                                    \
    struct name##__;                                                                                                   \
    using name = name##__*
// The structs are never defined, so passing an HDC for an HWND fails to compile. Each of these
// converts to HANDLE implicitly, but the way back needs a cast.
VEXTOR_DECLARE_HANDLE(HWND);
VEXTOR_DECLARE_HANDLE(HDC);
VEXTOR_DECLARE_HANDLE(HINSTANCE);
VEXTOR_DECLARE_HANDLE(HBITMAP);
VEXTOR_DECLARE_HANDLE(HBRUSH);
VEXTOR_DECLARE_HANDLE(HPEN);
VEXTOR_DECLARE_HANDLE(HFONT);
VEXTOR_DECLARE_HANDLE(HRGN);
VEXTOR_DECLARE_HANDLE(HICON);
VEXTOR_DECLARE_HANDLE(HMENU);
VEXTOR_DECLARE_HANDLE(HKEY);
VEXTOR_DECLARE_HANDLE(HMONITOR);
VEXTOR_DECLARE_HANDLE(HRSRC);
VEXTOR_DECLARE_HANDLE(HPALETTE);
#undef VEXTOR_DECLARE_HANDLE
using HANDLE = void*;
using HGDIOBJ = void*;
using HGLOBAL = void*;
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using FARPROC = void (*)();

// All bits set, and so different from null: a check for one failure value doesn't catch the other.
// A reinterpret_cast can't be constexpr, hence inline const.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT*;

struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

// Two halves of one 64-bit value, joined as high shifted left by 32, or low. The struct is only
// aligned for 32 bits, so join the halves rather than cast the pointer.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

// As GetLocalTime fills it, months run from 1 to 12 and wDayOfWeek from 0 for Sunday.
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// 0x12345678 splits into low word 0x5678 and high word 0x1234; bits above 32 are dropped. The
// results are unsigned, so a packed -1 comes out as 65535 until cast to SHORT.
constexpr WORD LOWORD(DWORD_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR value) { return static_cast<BYTE>(value & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR value) { return static_cast<BYTE>((value >> 8) & 0xFF); }
constexpr LONG MAKELONG(WORD low, WORD high)
{
    // The high word becomes a DWORD before the shift, because a WORD promotes to int and 0x8000
    // shifted by 16 would not fit one.
    return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    // Red sits in the lowest byte: RGB(255, 128, 0) is 0x000080FF, the reverse of the usual web
    // order.
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF color) { return static_cast<BYTE>(color & 0xFF); }
constexpr BYTE GetGValue(COLORREF color) { return static_cast<BYTE>((color >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF color) { return static_cast<BYTE>((color >> 16) & 0xFF); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
// The low 16 bits hold a Windows error code: 0x0E is 14, ERROR_OUTOFMEMORY, and 0x57 below is 87,
// ERROR_INVALID_PARAMETER.
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
// The sign bit marks failure, so S_FALSE counts as success although it isn't S_OK.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// The wait functions compare for exactly this value and then wait without a deadline.
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr UINT MAX_PATH = 260;
