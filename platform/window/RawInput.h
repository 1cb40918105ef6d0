#pragma once

// Raw keyboard input: a window registers for the keyboard and is posted WM_INPUT for every key
// transition, whose record GetRawInputData hands out. The process has one keyboard registration.
// Capture is local: a transition reaches the registered window only while a window of this process
// has the keyboard focus; RIDEV_INPUTSINK is accepted but does not widen that. Only the keyboard
// (usage page 1, usage 6) can be registered.
#include "platform/base/WinTypes.h"

struct HRAWINPUT__;
using HRAWINPUT = HRAWINPUT__*;

constexpr UINT WM_INPUT = 0x00FF;
// wParam of WM_INPUT: whether the registered window was in the foreground.
constexpr WPARAM RIM_INPUT = 0;
constexpr WPARAM RIM_INPUTSINK = 1;

constexpr USHORT HID_USAGE_PAGE_GENERIC = 0x01;
constexpr USHORT HID_USAGE_GENERIC_KEYBOARD = 0x06;

constexpr DWORD RIDEV_REMOVE = 0x00000001;
constexpr DWORD RIDEV_INPUTSINK = 0x00000100;

constexpr UINT RID_INPUT = 0x10000003;
constexpr UINT RID_HEADER = 0x10000005;

constexpr DWORD RIM_TYPEMOUSE = 0;
constexpr DWORD RIM_TYPEKEYBOARD = 1;
constexpr DWORD RIM_TYPEHID = 2;

// RAWKEYBOARD flags
constexpr USHORT RI_KEY_MAKE = 0;
constexpr USHORT RI_KEY_BREAK = 1;
constexpr USHORT RI_KEY_E0 = 2;
constexpr USHORT RI_KEY_E1 = 4;

struct RAWINPUTDEVICE {
    USHORT usUsagePage;
    USHORT usUsage;
    DWORD dwFlags;
    HWND hwndTarget;
};

struct RAWINPUTHEADER {
    DWORD dwType;
    DWORD dwSize;
    HANDLE hDevice;
    WPARAM wParam;
};

struct RAWKEYBOARD {
    USHORT MakeCode;
    USHORT Flags;
    USHORT Reserved;
    USHORT VKey;
    UINT Message;
    ULONG ExtraInformation;
};

struct RAWINPUT {
    RAWINPUTHEADER header;
    union {
        RAWKEYBOARD keyboard;
    } data;
};

BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT size);
// RID_INPUT gives the whole record, RID_HEADER its header; with null data only the size.
// (UINT)-1 on failure. A handle stays valid while the next inputs are fewer than the layer keeps.
UINT GetRawInputData(HRAWINPUT input, UINT command, LPVOID data, UINT* size, UINT headerSize);
