#pragma once

// The library-wide settings every window and control reads, the registry of live windows and a
// plain message loop.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct MSG;

namespace DUI {

class MWindow;

class Manager {
public:
    static HINSTANCE m_hInstance;
    static CString m_fontname;
    static int m_fontwidth;
    static CString m_dev_name;
    static UINT m_uControlID;

    static void SetInstance(HINSTANCE instance);
    static void SetFont(const CString& face, int size);
    static void SetFontName(const CString& face);
    static CString GetFontName();
    static int GetFontWidth();
    static void SetDeviceName(const CString& name);
    static CString GetDeviceName();
    static CString GetTheme();

    static void AddWnd(MWindow* window);
    static void DeleteWnd(MWindow* window);

    // Dispatches the thread's messages until WM_QUIT, dropping those retrieved while Alt and F4 are down.
    static void MessageLoop();
    // 1 while Alt and F4 are both down; the message itself is not looked at.
    static int PreTranslateMessage(MSG* message);
};

// The program's folder + "skins/" + the theme folder; always ends in '/'.
CString GetSkinDirectory();

void M_Trace(const wchar_t* format, ...);

}
