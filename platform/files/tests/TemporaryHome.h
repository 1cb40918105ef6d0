/*
 * The constructor records the three variables before changing them, and the destructor puts each
 * back from that record and then deletes the folder, so the object must outlive all code that
 * relies on the temporary HOME.
 */
#pragma once

// A fresh HOME with XDG folders unset, removed afterwards, so no test sees the real user's files.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TemporaryHome {
public:
    TemporaryHome()
    {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/vextor-home-XXXXXX";
        m_path = mkdtemp(pattern);
        Save("HOME");
        Save("XDG_DATA_HOME");
        Save("XDG_CONFIG_HOME");
        setenv("HOME", m_path.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    ~TemporaryHome()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::filesystem::remove_all(m_path);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::string& Path() const { return m_path; }

private:
    void Save(const std::string& name)
    {
        const char* value = std::getenv(name.c_str());
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::string m_path;
    // An empty optional marks a variable that was not set at all, which the destructor unsets
    // again instead of setting to an empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
