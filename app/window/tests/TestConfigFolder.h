#pragma once

// A copy of the program's configuration and model files with their update locations replaced, given to
// the process (VEXTOR_CONFIG_DIR) for the life of the object, so that no check leaves the machine.
#include "platform/base/tests/ScopedEnvironmentVariable.h"

#include <memory>
#include <string>

namespace windowtest {

class TestConfigFolder {
public:
    // Empty locations make every check fail at once, before anything is sent.
    explicit TestConfigFolder(const std::string& upgradeUrl = {}, const std::string& firmwareUrl = {});
    ~TestConfigFolder();
    TestConfigFolder(const TestConfigFolder&) = delete;
    TestConfigFolder& operator=(const TestConfigFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::unique_ptr<ScopedEnvironmentVariable> m_given;
};

}
