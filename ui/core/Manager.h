#pragma once

// The library-wide settings every window and control reads, the registry of live windows and a
// plain message loop.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "ui/core/VeloraApi.h"

struct MSG;

namespace DUI {

class MWindow;

class VELORA_API Manager {
public:
    static HINSTANCE m_hInstance;
    static CString m_fontname;
    static int m_fontwidth;
    static CString m_dev_name;
    static UINT m_uControlID;
    static Gdiplus::Color m_select_color;
    static ULONG_PTR m_gdiplusToken;
    static Gdiplus::GdiplusStartupInput m_gdiplusStartupInput;

    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    static void SetFont(const CString& face, int size);
    static void SetFontName(const CString& face);
    static CString GetFontName();
    static int GetFontWidth();
    static void SetDeviceName(const CString& name);
    static CString GetDeviceName();
    static CString GetTheme();
    static Gdiplus::Color GetSelectColor();

    // GDI+, COM and OLE for the calling thread; both also empty the window registry.
    static void InitGdiplus();
    static void UnInitGdiplus();

    static void AddWnd(MWindow* window);
    static void DeleteWnd(MWindow* window);

    // Dispatches the thread's messages until WM_QUIT, dropping those retrieved while Alt and F4 are down.
    static void MessageLoop();
    // 1 while Alt and F4 are both down; the message itself is not looked at.
    static int PreTranslateMessage(MSG* message);
};

// The program's folder + "skins/" + the theme folder; always ends in '/'.
VELORA_API CString GetSkinDirectory();

VELORA_API void M_Trace(const wchar_t* format, ...);

// The library's own module handle, for its embedded resources.
VELORA_API HINSTANCE LibraryInstance();

}
