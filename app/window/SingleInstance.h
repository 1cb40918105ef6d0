#pragma once

// One running program per device name, across processes: the first start holds a lock named after the
// device name, a second start brings the first one's window back and ends. A start that cannot take the lock
// safely does not run either: two programs on one home would overwrite each other's settings.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <optional>
#include <string>

class SingleInstance {
public:
    // Takes the lock of the name.
    explicit SingleInstance(const CString& deviceName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool AnotherIsRunning() const { return m_anotherRunning; }
    // The lock could not be made safely: this start must not run.
    bool Refused() const { return m_problem.has_value(); }
    // Why the lock could not be made (a link at its place, a folder that is not the user's alone...), naming
    // the path, in the current language; empty when it is held or another instance holds it.
    CString Problem() const;

    // Kept as found and put in words when asked: the language is settled after the lock.
    struct LockProblem {
        struct Words {
            int textId;
            const wchar_t* english;
        };
        Words words;
        std::string path;
        // Why the system refused it; none when it is no refusal of the system's.
        DWORD error;
    };

    // Brings back the top-level window that carries the window property named after the device name: one of
    // this process first, else one of another process on the screen. False when none was found.
    static bool BringBackWindow(const CString& deviceName);

private:
    int m_file = -1;
    bool m_anotherRunning = false;
    std::optional<LockProblem> m_problem;
};
