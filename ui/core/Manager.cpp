/*
 * Keeps the library-wide settings in static members, starts and stops GDI+, COM and OLE, and runs
 * a plain message loop. InitGdiplus stores the token that UnInitGdiplus later hands back, so it
 * comes first. The statics are read and written without a lock.
 */
#include "ui/core/Manager.h"

#include "platform/com/ComInit.h"
#include "platform/files/ModulePath.h"
#include "platform/window/Messages.h"
#include "platform/module/Module.h"
#include "platform/window/WinUser.h"
#include "ui/core/WindowRegistry.h"

namespace DUI {

namespace {

    // The high bit is the key's state now; the low bits are masked off, so an earlier press does
    // not count.
    bool IsDown(UINT virtualKey) { return GetAsyncKeyState(static_cast<int>(virtualKey)) & 0x8000; }

    bool AltF4Down() { return IsDown(VK_MENU) && IsDown(VK_F4); }

}

HINSTANCE Manager::m_hInstance = nullptr;
CString Manager::m_fontname = L"Segoe UI";
int Manager::m_fontwidth = 14;
CString Manager::m_dev_name = L"Vextor Mouse";
UINT Manager::m_uControlID = 0;
Gdiplus::Color Manager::m_select_color(0xFFFF4B00);
ULONG_PTR Manager::m_gdiplusToken = 0;
Gdiplus::GdiplusStartupInput Manager::m_gdiplusStartupInput;

void Manager::SetInstance(HINSTANCE instance) { m_hInstance = instance; }

HINSTANCE Manager::GetInstance() { return m_hInstance; }

void Manager::SetFont(const CString& face, int size)
{
    m_fontname = face;
    m_fontwidth = size;
}

void Manager::SetFontName(const CString& face) { m_fontname = face; }

CString Manager::GetFontName() { return m_fontname; }

int Manager::GetFontWidth() { return m_fontwidth; }

void Manager::SetDeviceName(const CString& name) { m_dev_name = name; }

CString Manager::GetDeviceName() { return m_dev_name; }

CString Manager::GetTheme() { return L"theme1/"; }

Gdiplus::Color Manager::GetSelectColor() { return m_select_color; }

void Manager::InitGdiplus()
{
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &m_gdiplusStartupInput, nullptr);
    CoInitialize(nullptr);
    OleInitialize(nullptr);
    WindowRegistry().clear();
}

void Manager::UnInitGdiplus()
{
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    CoUninitialize();
    OleUninitialize();
    WindowRegistry().clear();
}

void Manager::AddWnd(MWindow* window) { WindowRegistry()[window] = 0; }

void Manager::DeleteWnd(MWindow* window) { WindowRegistry().erase(window); }

void Manager::MessageLoop()
{
    MSG message {};
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; the comparison ends the loop on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (AltF4Down())
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int Manager::PreTranslateMessage(MSG*) { return AltF4Down() ? 1 : 0; }

CString GetSkinDirectory()
{
    const CString program(platform::ProgramFileName().c_str());
    // For /opt/app/main, ReverseFind gives 8 and Left(9) keeps /opt/app/, so the result is
    // /opt/app/skins/theme1/. Without a slash the -1 becomes Left(0) and the path is relative.
    return program.Left(program.ReverseFind(L'/') + 1) + L"skins/" + Manager::GetTheme();
}

void M_Trace(const wchar_t*, ...) { }

HINSTANCE LibraryInstance()
{
    // The function's own address lies in this library, so the lookup finds the library rather than
    // the program.
    static const HINSTANCE instance = platform::ModuleFromAddress(reinterpret_cast<const void*>(&LibraryInstance));
    return instance;
}

}
