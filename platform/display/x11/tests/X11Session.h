#pragma once

// The core's windows on a private X server: the server's display installed for them, and a second
// connection through which a test looks at the screen and gives input as a user would.
#include <gtest/gtest.h>

#include "XvfbServer.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/display/x11/X11Display.h"

#include <X11/Xlib.h>

#include <memory>

namespace testing_support {

// Use with ASSERT_NO_FATAL_FAILURE; a null probe asks for no second connection.
inline void AttachX11(const XvfbServer& server, platform::x11::X11Display*& display, ::Display** probe)
{
    ASSERT_TRUE(server.Running()) << "Xvfb did not start";
    auto opened = platform::x11::X11Display::Open(server.Name().c_str());
    ASSERT_TRUE(opened);
    display = opened.get();
    ASSERT_TRUE(platform::InstallDisplay(std::move(opened))) << "a window of an earlier test is still alive";
    if (!probe)
        return;
    *probe = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(*probe, nullptr);
}

// Once the test's windows are gone: the headless display back and the probe closed, each only
// where it was opened.
inline void DetachX11(platform::x11::X11Display*& display, ::Display** probe)
{
    if (display) {
        EXPECT_TRUE(platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>()));
    }
    display = nullptr;
    if (probe && *probe)
        XCloseDisplay(*probe);
    if (probe)
        *probe = nullptr;
}

}
