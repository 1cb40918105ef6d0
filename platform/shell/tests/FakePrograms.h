#pragma once

// Stand-ins for desktop programs: shell scripts in a temporary folder that is put first on PATH
// for the life of the object, so that the layer finds them instead of (or in the absence of) real ones.
#include <string>

namespace testing_support {

class FakePrograms {
public:
    // With onlyThese, PATH holds only the fake folder, so that real desktop programs are not found.
    explicit FakePrograms(bool onlyThese = true);
    ~FakePrograms();
    FakePrograms(const FakePrograms&) = delete;
    FakePrograms& operator=(const FakePrograms&) = delete;

    // Writes an executable script `name` with the given body (after "#!/bin/sh").
    void Add(const std::string& name, const std::string& body);
    const std::string& Folder() const { return m_folder; }
    // A file in the fake folder, e.g. for scripts to record their arguments in.
    std::string PathOf(const std::string& name) const { return m_folder + "/" + name; }
    static std::string ReadFile(const std::string& path);
    static void Touch(const std::string& path);
    // Waits (briefly, in real time) until the file exists: programs started in the background.
    static bool WaitForFile(const std::string& path);

private:
    std::string m_folder;
    std::string m_savedPath;
};

}
