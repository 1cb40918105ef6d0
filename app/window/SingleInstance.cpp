#include "app/window/SingleInstance.h"

#include "app/device/log/WriteLog.h"
#include "platform/display/x11/X11Display.h"
#include "platform/text/CodePage.h"
#include "platform/window/Display.h"
#include "platform/window/WinUser.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The lock file of a name. The name comes from the configuration file, so it is hex-encoded rather than
// taken as a path.
std::string LockPath(const CString& deviceName)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && *runtime ? runtime : "/tmp";
    std::string encoded;
    char digits[3];
    for (unsigned char byte : platform::ToUtf8(deviceName.GetString())) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        encoded += digits;
    }
    return folder + "/vextor-instance-" + std::to_string(getuid()) + "-" + encoded + ".lock";
}

void Restore(HWND window)
{
    WriteLog(2, "SetForegroundWindow");
    SetForegroundWindow(window);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    BringWindowToTop(window);
}

}

SingleInstance::SingleInstance(const CString& deviceName)
{
    m_file = open(LockPath(deviceName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_file < 0)
        return;
    if (flock(m_file, LOCK_EX | LOCK_NB) != 0) {
        m_anotherRunning = true;
        close(m_file);
        m_file = -1;
    }
}

SingleInstance::~SingleInstance()
{
    if (m_file >= 0)
        close(m_file);
}

bool SingleInstance::BringBackWindow(const CString& deviceName)
{
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window && IsWindow(window);
         window = GetWindow(window, GW_HWNDNEXT)) {
        if (GetPropW(window, deviceName)) {
            Restore(window);
            return true;
        }
    }
    if (auto* x11 = dynamic_cast<platform::x11::X11Display*>(&platform::CurrentDisplay()))
        return x11->ActivateWindowWithProperty(deviceName);
    return false;
}
