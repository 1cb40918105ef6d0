#include "app/window/SingleInstance.h"

#include "app/device/log/WriteLog.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/SystemReasonText.h"
#include "platform/base/WinError.h"
#include "platform/display/x11/X11Display.h"
#include "platform/text/CodePage.h"
#include "platform/window/Display.h"
#include "platform/window/WinUser.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kFallbackFolderPrefix = "vextor-instance-";

// The problems, %1 the path and %2 the system's reason; in English when the language file has no text for one.
constexpr SingleInstance::LockProblem::Words kFolderNotMade { 450, L"%1 cannot be made (%2)" };
constexpr SingleInstance::LockProblem::Words kFolderNotPrivate { 451, L"%1 is not a folder of this user's alone" };
constexpr SingleInstance::LockProblem::Words kNotOpened { 452, L"%1 cannot be opened (%2)" };
constexpr SingleInstance::LockProblem::Words kNotLocked { 453, L"%1 cannot be locked (%2)" };

CString Wide(const std::string& text) { return CString(platform::FromUtf8(text).c_str()); }

// The folder of the lock files: the user's runtime folder, or, without one, a folder of the user's alone in the
// temporary folder, made when missing. Empty, with the problem, when it cannot be made or what stands there is
// not the user's alone: another user could hold or replace the lock in it.
std::string LockFolder(std::optional<SingleInstance::LockProblem>& problem)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return runtime;
    const char* temporary = std::getenv("TMPDIR");
    const std::string folder = std::string(temporary && temporary[0] == '/' ? temporary : "/tmp") + "/"
        + kFallbackFolderPrefix + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = { kFolderNotMade, folder, ErrorFromErrno(errno) };
        return {};
    }
    struct stat status { };
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()
        || (status.st_mode & 0077) != 0) {
        problem = { kFolderNotPrivate, folder, ERROR_SUCCESS };
        return {};
    }
    return folder;
}

// The lock file of a name. The name comes from the configuration file, so it is hex-encoded rather than
// taken as a path.
std::string LockPath(const std::string& folder, const CString& deviceName)
{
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
    const std::string folder = LockFolder(m_problem);
    if (folder.empty())
        return;
    const std::string path = LockPath(folder, deviceName);
    // Never through a link: it could make the lock another file, one that someone else holds or replaces.
    m_file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_file < 0) {
        m_problem = { kNotOpened, path, ErrorFromErrno(errno) };
        return;
    }
    if (flock(m_file, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            m_anotherRunning = true;
        else
            m_problem = { kNotLocked, path, ErrorFromErrno(errno) };
        close(m_file);
        m_file = -1;
    }
}

CString SingleInstance::Problem() const
{
    if (!m_problem)
        return {};
    CString text = GetLanguageString(L"LAN", m_problem->words.textId);
    if (text.IsEmpty())
        text = m_problem->words.english;
    return FillPlaces(text, Wide(m_problem->path), SystemReasonText(m_problem->error));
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
