// The resident memory of the program after a person has seen all of it (a bench, not a test): on a
// private desktop against the simulated mouse, every page of the mouse, the software settings and the
// reset's question in English, then the same in Chinese, then the profile list; the program's VmRSS is
// read after start, after each language and at the end. Each run is a new user's first start.
// Usage: vextor_page_tour_bench [runs]   (default 5; prints each run and the median)
#include "app/e2e/ProgramRun.h"
#include "app/window/FrameControlIds.h"
#include "app/window/tests/TestConfigFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using e2e::ProgramRun;
using e2e::WaitUntil;

const std::string kDeviceList = std::to_string(FrameControlId::DeviceList);
const std::string kTabStrip = std::to_string(FrameControlId::TabStrip);
const std::string kSettingsButton = std::to_string(FrameControlId::SettingsButton);
const std::string kSoftwareSettings = std::to_string(FrameControlId::SoftwareSettings);
const std::string kProfileButton = std::to_string(FrameControlId::ProfileButton);
constexpr const char* kResetButton = "54/247";
constexpr const char* kReturnButton = "55/270";
constexpr const char* kLanguageCombo = "55/275";
constexpr const char* kMessageBox = "MessageBox";
constexpr const char* kDropDown = "ComboWnd";
constexpr const char* kProfileDialog = "ProfileDlg";
// The Cancel button of a two-button message box and the rows of a drop-down, in their client coordinates.
constexpr e2e::Point kCancelButton { 285, 198 };
constexpr int kDropDownFrameTop = 6;
constexpr int kDropDownRowHeight = 30;
constexpr int kChineseRow = 0;
constexpr int kTabs = 5;

// The end figure split as the kernel counts it: private memory, mapped files (libraries, fonts) and
// shared memory (the window's pixels handed to the X server).
struct Split {
    long anonymous = 0;
    long files = 0;
    long shared = 0;
};

struct Memory {
    long started = 0;
    long english = 0;
    long chinese = 0;
    long end = 0;
    Split endSplit;
};

long StatusKilobytes(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    }
    return 0;
}

long ResidentKilobytes(pid_t pid) { return StatusKilobytes(pid, "VmRSS"); }

Split ResidentSplit(pid_t pid)
{
    return { StatusKilobytes(pid, "RssAnon"), StatusKilobytes(pid, "RssFile"), StatusKilobytes(pid, "RssShmem") };
}

class Tour {
public:
    Tour(e2e::Desktop& desktop, ProgramRun& program)
        : m_desktop(desktop)
        , m_program(program)
    {
    }

    bool Window(const std::string& name)
    {
        return WaitUntil([&] {
            const auto state = m_program.Window(name);
            return state && state->shown;
        });
    }

    bool ClickIn(const std::string& window, e2e::Point point)
    {
        if (!Window(window))
            return false;
        const e2e::XWindow xwindow = m_program.Window(window)->xwindow;
        m_program.StillPicture();
        m_desktop.Click(m_desktop.ToScreen(xwindow, point));
        return WaitUntil([&] { return !m_program.Window(window); });
    }

    // Every page of the mouse, the settings and the reset's question, declined.
    bool VisitAll()
    {
        for (int tab = 1; tab <= kTabs; ++tab) {
            if (!m_program.ClickItem(kTabStrip, tab) || !m_program.WaitUntilVisible(std::to_string(49 + tab)))
                return false;
            m_program.StillPicture();
        }
        if (!m_program.Click(kResetButton) || !ClickIn(kMessageBox, kCancelButton))
            return false;
        if (!m_program.Click(kSettingsButton) || !m_program.WaitUntilVisible(kSoftwareSettings))
            return false;
        m_program.StillPicture();
        return true;
    }

    bool SwitchToChinese()
    {
        const auto combo = m_program.Control(kLanguageCombo);
        return combo && m_program.Click(kLanguageCombo)
            && ClickIn(kDropDown,
                { combo->rect.Width() / 2,
                    kDropDownFrameTop + kChineseRow * kDropDownRowHeight + kDropDownRowHeight / 2 })
            && WaitUntil([&] { return m_program.Setting(L"LCID") == L"2052"; });
    }

    bool BackToTheMouse()
    {
        return m_program.Click(kReturnButton) && m_program.WaitUntilVisible(kSoftwareSettings, false)
            && m_program.WaitUntilVisible(kTabStrip);
    }

private:
    e2e::Desktop& m_desktop;
    ProgramRun& m_program;
};

bool Run(Memory& memory)
{
    e2e::Desktop desktop;
    if (!desktop.Ready())
        return false;
    ProgramRun program(desktop);
    if (!program.Start() || !program.WaitForWindow())
        return false;
    Tour tour(desktop, program);
    if (!WaitUntil([&] { return program.Item(kDeviceList, 0).has_value(); }) || !program.ClickItem(kDeviceList, 0)
        || !program.WaitUntilVisible(kTabStrip))
        return false;
    program.StillPicture();
    memory.started = ResidentKilobytes(program.Pid());
    if (!tour.VisitAll())
        return false;
    memory.english = ResidentKilobytes(program.Pid());
    if (!tour.SwitchToChinese() || !tour.BackToTheMouse() || !tour.VisitAll() || !tour.BackToTheMouse())
        return false;
    memory.chinese = ResidentKilobytes(program.Pid());
    if (!program.Click(kProfileButton) || !tour.Window(kProfileDialog))
        return false;
    program.StillPicture();
    memory.end = ResidentKilobytes(program.Pid());
    memory.endSplit = ResidentSplit(program.Pid());
    return program.Stop().has_value();
}

long Median(std::vector<long> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // No update check leaves the machine.
    windowtest::TestConfigFolder config;
    std::vector<long> started, english, chinese, end, anonymous, files, shared;
    for (int run = 1; run <= runs; ++run) {
        Memory memory;
        if (!Run(memory)) {
            std::fprintf(stderr, "run %d: the tour did not get through\n", run);
            return 1;
        }
        std::printf("run %d: RSS after start %ld kB, after every page in English %ld kB, in Chinese %ld kB, "
                    "with the profile list %ld kB\n",
            run, memory.started, memory.english, memory.chinese, memory.end);
        started.push_back(memory.started);
        english.push_back(memory.english);
        chinese.push_back(memory.chinese);
        end.push_back(memory.end);
        anonymous.push_back(memory.endSplit.anonymous);
        files.push_back(memory.endSplit.files);
        shared.push_back(memory.endSplit.shared);
    }
    std::printf("median of %d runs (goal: under 60 MB): after start %ld kB, English %ld kB, Chinese %ld kB, "
                "at the end %ld kB\n",
        runs, Median(started), Median(english), Median(chinese), Median(end));
    std::printf("at the end: private %ld kB, mapped files %ld kB, shared with the X server %ld kB\n", Median(anonymous),
        Median(files), Median(shared));
    return 0;
}
