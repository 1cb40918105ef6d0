// The restores of the DPI and light pages as a person meets them: each asks its question in the box's body
// under the short name of what it restores, in either language.
#include "app/dialogs/CUIMessageBox.h"
#include "app/e2e/tests/DesktopTest.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2etest::restore {

using e2e::ProgramRun;
using e2e::WaitUntil;

const std::string kDpiRestoreButton = PathIn(kDpiPage, 112);
const std::string kLightRestoreButton = PathIn(kLightPage, 198);
const std::string kBoxCaption = kMessageBox + "/" + std::to_string(CUIMessageBox::kCaptionId);
const std::string kBoxText = kMessageBox + "/" + std::to_string(CUIMessageBox::kTextId);

class RestoreEndToEndTest : public DesktopTest {
protected:
    static bool Settled(ProgramRun& program)
    {
        return WaitUntil([&] { return program.Settled(); });
    }
};

TEST_F(RestoreEndToEndTest, EachRestoreAsksInTheBodyUnderItsNameInEitherLanguage)
{
    struct Question {
        int tab;
        const std::string& button;
        const char* caption;
        const char* text;
    };
    struct Language {
        int lcid;
        const char* name;
        std::vector<Question> questions;
    };
    const Language languages[] = {
        { 1033, "english",
            { { kDpiTab, kDpiRestoreButton, "Restore default DPI stages",
                  "The DPI stages of this profile return to their defaults. Continue?" },
                { kLightTab, kLightRestoreButton, "Restore default lighting",
                    "The lighting of this profile returns to its defaults. Continue?" } } },
        { 2052, "chinese",
            { { kDpiTab, kDpiRestoreButton, "恢复默认 DPI 档位", "当前配置的 DPI 档位将恢复默认，是否继续？" },
                { kLightTab, kLightRestoreButton, "恢复默认灯效", "当前配置的灯效将恢复默认，是否继续？" } } },
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        e2e::ProgramOptions options;
        options.language = language.lcid;
        ProgramRun program(*m_desktop, options);
        ASSERT_TRUE(StartAndOpenMouse(program));
        ASSERT_TRUE(Settled(program));
        const std::map<std::string, std::string> mouse = MouseSettings(program);
        for (const Question& question : language.questions) {
            SCOPED_TRACE(question.caption);
            ASSERT_TRUE(OpenTab(program, question.tab));
            ASSERT_TRUE(program.Click(question.button));
            const e2e::Image box = StillWindow(program, kMessageBox);
            ASSERT_FALSE(box.Empty()) << "the restore asks first";
            EXPECT_FALSE(e2e::SavePng(
                box, std::string("e2e_restore_question_") + language.name + "_" + std::to_string(question.tab))
                             .empty());
            EXPECT_EQ(program.Text(kBoxCaption), question.caption);
            EXPECT_EQ(program.Text(kBoxText), question.text);
            ASSERT_TRUE(ClickIn(program, kMessageBox, kCancelButton));
            ASSERT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));
        }
        ASSERT_TRUE(Settled(program));
        EXPECT_EQ(MouseSettings(program), mouse) << "cancelled, nothing is restored";
        EXPECT_EQ(program.Stop(), 0) << program.Log();
    }
}

}
