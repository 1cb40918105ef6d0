/*
 * Checks how window classes are registered, refused, looked up and unregistered, and how a class
 * built on the built-in Edit class behaves. The tests call the window API directly and unregister
 * the classes they succeed in registering, so a name does not stay taken for a later test. The
 * superclass test hands the Edit procedure and a call counter to its own procedure through
 * file-level variables, since a window procedure has no parameter for them.
 */
#include "WindowTestSupport.h"

using namespace testing_support;

namespace {

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Has to be set before a window of the superclass is created, because SuperProc already runs
// inside CreateWindowExW.
WNDPROC editProc = nullptr;
int superclassCalls = 0;

LRESULT SuperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++superclassCalls;
    return CallWindowProcW(editProc, window, message, wParam, lParam);
}

class WindowClassTest : public WindowTest { };

TEST_F(WindowClassTest, DuplicateRegistrationFailsWithClassAlreadyExists)
{
    WNDCLASSW info {};
    info.lpfnWndProc = PlainProc;
    info.lpszClassName = L"DuplicateClass";
    ASSERT_NE(RegisterClassW(&info), 0);
    SetLastError(0);
    EXPECT_EQ(RegisterClassW(&info), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    info.lpszClassName = L"duplicateCLASS";
    EXPECT_EQ(RegisterClassW(&info), 0) << "class names ignore case";
    EXPECT_TRUE(UnregisterClassW(L"DuplicateClass", nullptr));
    // info still holds the other spelling, so the name is registered in one case and removed in
    // the other.
    EXPECT_NE(RegisterClassW(&info), 0);
    EXPECT_TRUE(UnregisterClassW(L"DuplicateClass", nullptr));
}

TEST_F(WindowClassTest, RefusesIncompleteClasses)
{
    WNDCLASSEXW info {};
    info.cbSize = sizeof info;
    info.lpszClassName = L"NoProcedure";
    EXPECT_EQ(RegisterClassExW(&info), 0);
    info.lpfnWndProc = PlainProc;
    // The procedure is set now, so only the wrong size can cause the refusal.
    info.cbSize = 48;
    EXPECT_EQ(RegisterClassExW(&info), 0) << "size of the structure is checked";
    EXPECT_EQ(RegisterClassExW(nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowClassTest, ClassInfoOfBuiltInAndOwnClasses)
{
    WNDCLASSEXW info {};
    ASSERT_TRUE(GetClassInfoExW(nullptr, L"Edit", &info));
    EXPECT_EQ(info.cbSize, sizeof(WNDCLASSEXW));
    EXPECT_NE(info.lpfnWndProc, nullptr);
    EXPECT_TRUE(GetClassInfoExW(nullptr, TOOLTIPS_CLASSW, &info));
    EXPECT_FALSE(GetClassInfoExW(nullptr, L"NotAClass", &info));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);

    auto instance = reinterpret_cast<HINSTANCE>(0x1234);
    // The 0 and the 16 are the extra bytes of the class and of each window; the 16 is read back
    // below.
    WNDCLASSEXW own { sizeof(WNDCLASSEXW), CS_DBLCLKS, PlainProc, 0, 16, instance, nullptr, nullptr, nullptr, nullptr,
        L"OwnClass", nullptr };
    ASSERT_NE(RegisterClassExW(&own), 0);
    ASSERT_TRUE(GetClassInfoExW(instance, L"OwnClass", &info));
    EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS));
    EXPECT_EQ(info.cbWndExtra, 16);
    EXPECT_EQ(info.lpfnWndProc, &PlainProc);
    EXPECT_FALSE(GetClassInfoExW(nullptr, L"OwnClass", &info)) << "a null instance asks for system classes";
    EXPECT_TRUE(UnregisterClassW(L"OwnClass", instance));
}

TEST_F(WindowClassTest, SuperclassForwardsToTheBuiltInProcedure)
{
    WNDCLASSEXW info {};
    ASSERT_TRUE(GetClassInfoExW(nullptr, L"Edit", &info));
    editProc = info.lpfnWndProc;
    // Only the procedure, name and instance change; cbWndExtra stays as Edit has it, since the
    // forwarded procedure may keep its state there.
    info.lpfnWndProc = SuperProc;
    info.lpszClassName = L"MyEdit";
    info.hInstance = nullptr;
    ASSERT_NE(RegisterClassExW(&info), 0);
    superclassCalls = 0;
    HWND edit = CreateWindowExW(0, L"MyEdit", L"hello", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_GT(superclassCalls, 0);
    wchar_t text[16] {};
    EXPECT_EQ(GetWindowTextW(edit, text, 16), 5);
    EXPECT_STREQ(text, L"hello");
    wchar_t name[32] {};
    EXPECT_EQ(GetClassNameW(edit, name, 32), 6);
    EXPECT_STREQ(name, L"MyEdit");
    SetLastError(0);
    // A class cannot go while a window of it exists, so the window is destroyed before the second
    // attempt.
    EXPECT_FALSE(UnregisterClassW(L"MyEdit", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(edit);
    EXPECT_TRUE(UnregisterClassW(L"MyEdit", nullptr));
}

}
