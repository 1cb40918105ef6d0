// Linked into every test program. What a test leaves behind (screenshots above all) goes beside the program, into
// the build folder: a file a test wrote into the folder it was run from fails the run, so that a run from a
// checkout leaves the checkout as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace {

class CurrentFolderLeftAsItWas : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_folder = std::filesystem::current_path(m_error);
        m_start = std::filesystem::file_time_type::clock::now();
    }
    void TearDown() override
    {
        if (m_error)
            return;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
            if (entry.is_regular_file(error) && entry.last_write_time(error) >= m_start)
                ADD_FAILURE() << "a test wrote " << entry.path() << " into the folder the tests were run from";
        }
    }

private:
    std::error_code m_error;
    std::filesystem::path m_folder;
    std::filesystem::file_time_type m_start;
};

[[maybe_unused]] const ::testing::Environment* const kCurrentFolderCheck
    = ::testing::AddGlobalTestEnvironment(new CurrentFolderLeftAsItWas);

}
