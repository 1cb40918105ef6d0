#include "FakePrograms.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace testing_support {

FakePrograms::FakePrograms(bool onlyThese)
{
    char pattern[] = "/tmp/shell-fakes-XXXXXX";
    m_folder = mkdtemp(pattern);
    const char* path = std::getenv("PATH");
    m_savedPath = path ? path : "";
    // Scripts run /bin/sh and setpriv by their full names and otherwise use only built-in commands.
    std::string newPath = onlyThese ? m_folder : m_folder + ":" + m_savedPath;
    setenv("PATH", newPath.c_str(), 1);
}

FakePrograms::~FakePrograms()
{
    setenv("PATH", m_savedPath.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void FakePrograms::Add(const std::string& name, const std::string& body)
{
    std::string path = PathOf(name);
    {
        std::ofstream file(path);
        // The script runs again under setpriv, killed when the thread that started it ends, so that one the test
        // leaves waiting ends with the test program, however that ends.
        file << "#!/bin/sh\n"
             << "[ \"$FAKE_PROGRAM_TIED\" = $$ ] || "
             << "{ export FAKE_PROGRAM_TIED=$$; exec /usr/bin/setpriv --pdeathsig KILL -- \"$0\" \"$@\"; }\n"
             << body << "\n";
    }
    chmod(path.c_str(), 0755);
}

std::string FakePrograms::ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

void FakePrograms::Touch(const std::string& path) { std::ofstream file(path); }

bool FakePrograms::WaitForFile(const std::string& path)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}
