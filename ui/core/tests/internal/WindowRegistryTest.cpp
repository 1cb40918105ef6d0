// The registry of live windows, which stays inside the library: this program links the core's
// objects instead of libvelora.so.
#include "ui/core/WindowRegistry.h"
#include "ui/core/Manager.h"

#include "platform/com/ComInit.h"

#include <gtest/gtest.h>

namespace {

using DUI::Manager;

TEST(ManagerTest, WindowRegistryHoldsEachWindowOnce)
{
    // Invented addresses that serve purely as keys, so adding and removing a window must not
    // dereference it.
    auto* first = reinterpret_cast<DUI::MWindow*>(0x1000);
    auto* second = reinterpret_cast<DUI::MWindow*>(0x2000);
    Manager::AddWnd(first);
    Manager::AddWnd(first);
    Manager::AddWnd(second);
    EXPECT_EQ(DUI::WindowRegistry().size(), 2u);
    // A newly added window starts with the value 0.
    EXPECT_EQ(DUI::WindowRegistry().at(first), 0);
    Manager::DeleteWnd(first);
    // Removing a window that is already gone must change nothing.
    Manager::DeleteWnd(first);
    EXPECT_EQ(DUI::WindowRegistry().count(first), 0u);
    Manager::DeleteWnd(second);
    EXPECT_TRUE(DUI::WindowRegistry().empty());
}

TEST(ManagerTest, GdiplusStartupInitialisesTheThreadAndEmptiesTheRegistry)
{
    // A leftover entry from before startup, which InitGdiplus has to drop.
    Manager::AddWnd(reinterpret_cast<DUI::MWindow*>(0x3000));
    Manager::InitGdiplus();
    EXPECT_NE(Manager::m_gdiplusToken, 0u);
    EXPECT_TRUE(DUI::WindowRegistry().empty());
    EXPECT_EQ(platform::ComInitCount(), 2) << "CoInitialize and the one inside OleInitialize";
    EXPECT_EQ(platform::OleInitCount(), 1);

    // Shutdown must drop entries too, and must balance each COM and OLE initialisation that
    // startup made, bringing both counts back to 0.
    Manager::AddWnd(reinterpret_cast<DUI::MWindow*>(0x3000));
    Manager::UnInitGdiplus();
    EXPECT_TRUE(DUI::WindowRegistry().empty());
    EXPECT_EQ(platform::ComInitCount(), 0);
    EXPECT_EQ(platform::OleInitCount(), 0);
}

}
