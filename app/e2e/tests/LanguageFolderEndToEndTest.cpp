// What lies in the program's language folder besides its language files.
#include "app/e2e/tests/DesktopTest.h"
#include "platform/files/tests/HostileFiles.h"

#include <string>

namespace e2etest::languages {

using e2e::ProgramRun;
using e2e::WaitUntil;
using LanguageFolderEndToEndTest = DesktopTest;

// A FIFO, a link to /dev/zero and a file of 130 MB named like language files: the start that shows a stored macro's
// name, which reads every language file for the words of its name, leaves them out, says which, and answers at once.
TEST_F(LanguageFolderEndToEndTest, FilesThatAreNoLanguageFilesAreNamedAndTheWindowAnswersFromItsStart)
{
    e2e::ProgramOptions options;
    options.ownProgramFolder = true;
    ProgramRun program(*m_desktop, options);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(AddMacro(program));
    ASSERT_EQ(program.Query(kModel, "SELECT COUNT(*) FROM t_macro_data"), (std::vector<e2e::DatabaseRow> { { "1" } }));
    ASSERT_EQ(program.Stop(), 0);

    const testing_support::HostileFiles hostile(program.LanguageFolder(), ".lan");
    ASSERT_TRUE(hostile.Ready());
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(OpenTab(program, kMacroTab));
    EXPECT_TRUE(WaitUntil([&] {
        const auto row = program.Item(kMacroList, 0);
        return row && row->visible;
    })) << "the stored macro is listed";
    const std::string log = program.Log();
    for (const auto& file : hostile.Files())
        EXPECT_NE(log.find(file.path.string() + ": the file "), std::string::npos) << file.what << " is not named:\n"
                                                                                   << log;
    EXPECT_EQ(program.Stop(), 0);
}

}
