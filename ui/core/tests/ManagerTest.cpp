#include "ui/core/Manager.h"

#include "platform/files/ModulePath.h"
#include "ui/core/WindowRegistry.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using DUI::Manager;

TEST(ManagerTest, SettingsStartWithTheirDefaultsAndTakeNewValues)
{
    EXPECT_EQ(Manager::m_hInstance, nullptr);
    EXPECT_EQ(Manager::GetFontName(), L"Segoe UI");
    EXPECT_EQ(Manager::GetFontWidth(), 14);
    EXPECT_EQ(Manager::GetDeviceName(), L"Vextor Mouse");
    EXPECT_EQ(Manager::m_uControlID, 0u);

    Manager::SetFont(L"Arial", 16);
    EXPECT_EQ(Manager::GetFontName(), L"Arial");
    EXPECT_EQ(Manager::GetFontWidth(), 16);
    Manager::SetFontName(L"Open Sans Semibold");
    EXPECT_EQ(Manager::m_fontname, L"Open Sans Semibold");
    EXPECT_EQ(Manager::GetFontWidth(), 16);
    Manager::SetFont(L"Segoe UI", 14);

    Manager::SetDeviceName(L"Other Mouse");
    EXPECT_EQ(Manager::GetDeviceName(), L"Other Mouse");
    Manager::SetDeviceName(L"Vextor Mouse");

    HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x400000);
    Manager::SetInstance(instance);
    EXPECT_EQ(Manager::m_hInstance, instance);
    Manager::SetInstance(nullptr);
}

TEST(ManagerTest, ThemeAndSkinFolderComeFromTheProgram)
{
    EXPECT_EQ(Manager::GetTheme(), L"theme1/");
    Manager::SetDeviceName(L"Changed");
    EXPECT_EQ(Manager::GetTheme(), L"theme1/");
    Manager::SetDeviceName(L"Vextor Mouse");

    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    CString expected(program.parent_path().wstring().c_str());
    expected += L"/skins/theme1/";
    EXPECT_EQ(DUI::GetSkinDirectory(), expected);
}

TEST(ManagerTest, WindowRegistryHoldsEachWindowOnce)
{
    auto* first = reinterpret_cast<DUI::MWindow*>(0x1000);
    auto* second = reinterpret_cast<DUI::MWindow*>(0x2000);
    Manager::AddWnd(first);
    Manager::AddWnd(first);
    Manager::AddWnd(second);
    EXPECT_EQ(DUI::WindowRegistry().size(), 2u);
    EXPECT_EQ(DUI::WindowRegistry().at(first), 0);
    Manager::DeleteWnd(first);
    Manager::DeleteWnd(first);
    EXPECT_EQ(DUI::WindowRegistry().count(first), 0u);
    Manager::DeleteWnd(second);
    EXPECT_TRUE(DUI::WindowRegistry().empty());
}

}
