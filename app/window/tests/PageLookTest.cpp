// Every page of the window as a person reaches it (the first read of a wired mouse, each tab, the settings
// button), in both languages at the design size, against the fingerprints of the same pages as the window drew
// them before its paints were narrowed to what changed and its skins shared: pixel for pixel the same. A page
// that differs is saved beside the test for a person to look at. VEXTOR_RECORD_PAGE_LOOKS=1 writes the
// fingerprints anew instead.
#include "app/window/tests/MainFrameFixture.h"

#include "ui/controls/MTabCtrl.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace windowtest {
namespace {

    const std::filesystem::path kFingerprints = std::filesystem::path(__FILE__).parent_path() / "PageLooks.txt";

    class PageLookTest : public MainFrameTest {
    protected:
        // FNV-1a over the colours of every pixel, row by row.
        std::uint64_t Fingerprint()
        {
            const platform::Framebuffer frame = Screen().FramebufferOf(m_frame->GetSafeHwnd());
            std::uint64_t hash = 14695981039346656037ull;
            for (int y = 0; y < frame.height; ++y) {
                const auto* row
                    = reinterpret_cast<const std::uint32_t*>(frame.pixels + static_cast<size_t>(y) * frame.stride);
                for (int x = 0; x < frame.width; ++x) {
                    hash = (hash ^ (row[x] & 0xFFFFFF)) * 1099511628211ull;
                }
            }
            return hash;
        }

        void Look(const std::string& name)
        {
            Paint();
            const std::uint64_t print = Fingerprint();
            std::ostringstream hex;
            hex << std::hex << print;
            seen[name] = hex.str();
            if (!recording && expected.count(name) && expected[name] != hex.str()) {
                SavePng("page_look_" + name);
                ADD_FAILURE() << name << " differs from its earlier look; saved as page_look_" << name << ".png";
            }
        }

        void Tour(int language)
        {
            CurrentLcid = language;
            const std::string prefix = std::to_string(language) + "_";
            hidsim::Bus::Instance().Reset();
            PlugWired();
            ASSERT_TRUE(OpenFrameAndRead());
            ASSERT_TRUE(RunTasks());
            Look(prefix + "home");
            // The macro and device pages show what the worker finds when (the update checks' answers, the stored
            // macros): they are passed through, their looks not compared.
            const char* tabs[] = { "home_tab", "keys", "dpi", nullptr, "light", nullptr };
            for (int tab = 0; tab < 6; ++tab) {
                m_frame->m_tab_strip->SetSelectItem(tab);
                if (tabs[tab])
                    Look(prefix + tabs[tab]);
                else
                    Paint();
            }
            const CPoint settings = m_frame->m_settings_button->GetRect().CenterPoint();
            Screen().MoveMouse(settings);
            Screen().Click(platform::MouseButton::Left, settings);
            ASSERT_TRUE(PumpUntil([this] { return m_frame->m_software_settings_page->IsVisible() != 0; }));
            Look(prefix + "settings");
            m_frame->DestroyWindow();
            m_frame.reset();
            m_hid.ClearCurrentHandle();
            m_hid.CloseAll();
        }

        bool recording = std::getenv("VEXTOR_RECORD_PAGE_LOOKS") != nullptr;
        std::map<std::string, std::string> expected;
        std::map<std::string, std::string> seen;
    };

    TEST_F(PageLookTest, EveryPageLooksAsItDidPixelForPixel)
    {
        std::ifstream file(kFingerprints);
        std::string name;
        std::string print;
        while (file >> name >> print)
            expected[name] = print;
        ASSERT_TRUE(recording || !expected.empty()) << kFingerprints;
        for (int language : { 1033, 2052 }) {
            SCOPED_TRACE(language);
            Tour(language);
        }
        if (recording) {
            std::ofstream out(kFingerprints);
            for (const auto& [page, hash] : seen)
                out << page << ' ' << hash << '\n';
        } else {
            EXPECT_EQ(seen.size(), expected.size());
        }
    }

}
}
