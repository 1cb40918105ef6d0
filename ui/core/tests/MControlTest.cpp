/*
 * Checks how controls route input, find their children, and cache fonts, memory DCs and decoded
 * images. The input tests feed a parent control, which picks the child under the point, the hot
 * child or the focused one, and then compare the event strings recorded by Probe. The image tests
 * go through PaintManager, whose entries share pictures held by ImageStore. Font defaults and skin
 * files outlive a single test, so the fixtures that change them put them back in TearDown.
 */
#include "ui/core/ImageStore.h"
#include "ui/core/ImgResInfo.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <cstdio>

// After the window core's names: the image libraries bring macros of their own.
#include "platform/gdi/tests/TestImages.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using coretest::CoreWindowTest;
using coretest::Probe;
using DUI::MControl;
using DUI::MControlFont;
using DUI::PaintManager;
using DUI::POSITION_ITEM;
using Events = std::vector<std::string>;

// A container whose content is scrolled down by 100 pixels.
class Scrolled : public Probe {
public:
    using Probe::Probe;
    // Shifts the point in place, from the visible area into the coordinates of the scrolled
    // content: y = 50 becomes 150.
    int OnMousePointChange(CPoint& point) override
    {
        point.y += 100;
        return 1;
    }
};

class MControlTest : public CoreWindowTest { };

TEST_F(MControlTest, ScrollBarsTakeTheUnshiftedPointAndContentTheShiftedOne)
{
    Scrolled panel(nullptr, 50, CRect(0, 0, 200, 300), 0);
    auto* scrollBar = new Probe(&panel, 1, CRect(180, 0, 200, 300), 0);
    // This rectangle is in content coordinates, so it starts at y = 100, which is the top of the
    // visible area once the shift is applied.
    auto* content = new Probe(&panel, 5, CRect(0, 100, 180, 400), 0);
    panel.AddControl(scrollBar);
    panel.AddControl(content);
    // The move reaches both children, although x = 190 lies outside the content, which ends at
    // 180. Only the hot child depends on the hit.
    panel.OnMouseMove(0, CPoint(190, 50));
    EXPECT_EQ(scrollBar->events, Events { "move@190,50" });
    EXPECT_EQ(content->events, Events { "move@190,150" });
    EXPECT_EQ(panel.GetHotChild(), scrollBar);
    // Shifted to (50, 150) the press falls inside the content; unshifted, y = 50 would miss it
    // because the content starts at 100.
    panel.OnLButtonDown(0, CPoint(50, 50));
    EXPECT_EQ(panel.GetHotChild(), content);
    EXPECT_EQ(content->events.back(), "ldown@50,150");
}

TEST_F(MControlTest, PressOnNoChildGoesToTheHotChildOfTheLastMove)
{
    Probe parent(nullptr, 60, CRect(0, 0, 200, 200), 0);
    auto* child = new Probe(&parent, 61, CRect(10, 10, 50, 50), 0);
    parent.AddControl(child);
    parent.OnMouseMove(0, CPoint(20, 20));
    ASSERT_EQ(parent.GetHotChild(), child);
    // The point lies outside the child's 10 to 50 square. The press still goes to the child made
    // hot by the move, with its coordinates unchanged, and counts as handled.
    EXPECT_EQ(parent.OnLButtonDown(0, CPoint(150, 150)), 1);
    EXPECT_EQ(child->events.back(), "ldown@150,150");
    EXPECT_TRUE(parent.events.empty() || parent.events.back() != "ldown@150,150");
}

TEST_F(MControlTest, KeysGoToTheDeepestFocusedChildOnly)
{
    Probe parent(nullptr, 60, CRect(0, 0, 200, 200), 0);
    auto* first = new Probe(&parent, 61, CRect(10, 10, 50, 50), 0, 0);
    auto* focused = new Probe(&parent, 62, CRect(60, 10, 100, 50), 0, 0);
    parent.AddControl(first);
    parent.AddControl(focused);
    focused->SetControlFocus(1);
    // Both logs are emptied so that the exact comparisons below see nothing but the key.
    parent.ClearEvents();
    focused->ClearEvents();
    EXPECT_EQ(parent.OnKeyDown(0x41, 1, 0), 0);
    // The log holds the key code in decimal: 0x41 is 65.
    EXPECT_EQ(focused->events, Events { "key65/0" });
    EXPECT_TRUE(parent.events.empty()) << "the parent's own handler is skipped";
    EXPECT_TRUE(first->events.empty());
    focused->SetVisible(0, 0);
    focused->ClearEvents();
    EXPECT_EQ(parent.OnKeyDown(0x41, 1, 0), 0);
    EXPECT_TRUE(focused->events.empty()) << "a hidden focused child ends the key";
}

TEST_F(MControlTest, AcceleratorNeedsTheKeyAndTheModifiers)
{
    // Adds only the drawing function, so the key handling under test is MControl's own and not
    // that of a recording probe.
    struct Plain : MControl {
        using MControl::MControl;
        void DrawControl(HDC&, CRect) override { }
    } plain(nullptr, 1, CRect(0, 0, 10, 10), 1, 1, 1);
    // Key 0 without modifiers must not pass for a match while no accelerator is set.
    EXPECT_EQ(plain.OnControlKeyDown(0, 1, 0), 0) << "no accelerator";
    plain.SetAccelerator(0x53, 0x11);
    EXPECT_EQ(plain.OnControlKeyDown(0x53, 1, 0x11), 1);
    EXPECT_EQ(plain.OnControlKeyDown(0x53, 1, 0), 0);
    EXPECT_EQ(plain.OnKeyDown(0x53, 1, 0x11), 1);
    // With responding switched off, OnKeyDown refuses the same combination it accepted one line
    // earlier.
    plain.SetRresponse(0);
    EXPECT_EQ(plain.OnKeyDown(0x53, 1, 0x11), 0);
}

TEST_F(MControlTest, FindsChildrenDepthFirstAndRemovesOnlyItsOwn)
{
    // Id 7 is used twice, once below the first child and once as a direct child of the root, so
    // that the search order shows in the result.
    Probe root(nullptr, 1, CRect(0, 0, 100, 100), 0);
    auto* a = new Probe(&root, 2, CRect(0, 0, 10, 10), 0);
    auto* deep = new Probe(a, 7, CRect(0, 0, 5, 5), 0);
    auto* b = new Probe(&root, 7, CRect(20, 0, 30, 10), 0);
    auto* area = new Probe(&root, 9, CRect(0, 0, 100, 100), 0);
    a->AddControl(deep);
    root.AddControl(a);
    root.AddControl(b);
    root.AddArea(area);
    // The subtree of the first child is searched before its sibling, so the nested control wins
    // over the direct child with the same id.
    EXPECT_EQ(root.GetControl(7), deep);
    EXPECT_EQ(root.GetControl(9), area);
    EXPECT_EQ(root.GetControl(42), nullptr);
    EXPECT_EQ(root.RemoveControl(deep), 0);
    EXPECT_EQ(root.GetControl(7), deep) << "not a direct child";
    root.RemoveControl(a);
    // Removing the first child takes its whole subtree out of the search, which leaves the sibling
    // as the only control with id 7.
    EXPECT_EQ(root.GetControl(7), b);
}

TEST_F(MControlTest, SetCursorExKnowsItsNamesOnly)
{
    Probe probe(nullptr, 1, CRect(0, 0, 10, 10), 0);
    const std::pair<const wchar_t*, LPCWSTR> names[] = {
        { L"arrow", IDC_ARROW },
        { L"wait", IDC_WAIT },
        { L"cross", IDC_CROSS },
        { L"sizewe", IDC_SIZEWE },
        { L"sizens", IDC_SIZENS },
        { L"hand", IDC_HAND },
        { L"help", IDC_HELP },
    };
    for (const auto& [name, id] : names) {
        probe.SetCursorEx(name);
        // With a null instance LoadCursorW returns the shared system cursor, so the handles can be
        // compared directly.
        EXPECT_EQ(probe.GetCursor(), LoadCursorW(nullptr, id)) << std::wstring(name).size();
    }
    // Names are case-sensitive. An unknown one leaves the cursor alone, so the expected value is
    // that of the last row in the table; reordering the rows would change it.
    probe.SetCursorEx(L"Hand");
    EXPECT_EQ(probe.GetCursor(), LoadCursorW(nullptr, IDC_HELP));
}

TEST_F(MControlTest, MemoryDcIsKeptForTheSameSize)
{
    Probe probe(nullptr, 1, CRect(0, 0, 10, 10), 0);
    HDC screen = GetDC(nullptr);
    probe.UpdateMemDC(screen, 10, 10);
    HDC first = probe.GetMemDC();
    // Clearing the flag first shows that UpdateMemDC sets it again even when it keeps the existing
    // DC.
    probe.SetUpdate(0, 0);
    probe.UpdateMemDC(screen, 10, 10);
    EXPECT_EQ(probe.GetMemDC(), first);
    EXPECT_EQ(probe.GetUpdate(), 1);
    probe.UpdateMemDC(screen, 20, 10);
    // Only a non-null handle is demanded, because a newly created DC may get the same handle value
    // as a deleted one.
    EXPECT_NE(probe.GetMemDC(), nullptr);
    ReleaseDC(nullptr, screen);
}

TEST(PositionItemTest, ConvertsEdgeCentreAndPercentage)
{
    struct Case {
        POSITION_ITEM item;
        int expected;
    };
    // The range is 100 to 200. Mode 0 counts from an edge and drops the fraction of the offset
    // first: 100 + 10 = 110, and 200 - 10 = 190, where 189.3 cut afterwards would give 189. Mode 1
    // counts from the centre, 150 + 5 or 150 - 5. Mode 2 takes a percentage of the length, 100 +
    // 25, and stops at the far end: 150 percent gives 200, not 250. An unknown mode gives 0.
    const Case cases[] = {
        { { 0, 10.7f, 0 }, 110 },
        { { 0, 10.7f, 1 }, 190 },
        { { 1, 5, 0 }, 155 },
        { { 1, 5, 1 }, 145 },
        { { 2, 25, 0 }, 125 },
        { { 2, 150, 0 }, 200 },
        { { 3, 5, 0 }, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MControl::PositionItem2Value(c.item, 100, 200), c.expected) << c.item.mode;
}

class MControlFontTest : public CoreWindowTest {
protected:
    // SetFont changes the defaults for controls created later, so they are restored here, which
    // also happens after a failed assertion.
    void TearDown() override
    {
        DUI::Manager::SetFont(L"Segoe UI", 14);
        CoreWindowTest::TearDown();
    }
};

TEST_F(MControlFontTest, StartsFromTheLibraryDefaults)
{
    // Defaults are copied when a control is constructed: this one keeps its font after SetFont,
    // and only the next one takes the new values.
    Probe before(nullptr, 1, CRect(), 0);
    DUI::Manager::SetFont(L"Arial", 16);
    Probe after(nullptr, 2, CRect(), 0);
    EXPECT_EQ(before.GetTextFont(), CString(L"Segoe UI"));
    EXPECT_EQ(before.GetFontWidth(), 14);
    EXPECT_EQ(after.GetTextFont(), CString(L"Arial"));
    EXPECT_EQ(after.GetFontWidth(), 16);
    EXPECT_EQ(before.GetTextColor().GetValue(), 0xFFFFFFFFu);
    // Starting from 9 proves that both outputs are really written, including the horizontal 0.
    UINT horizontal = 9, vertical = 9;
    before.GetAlignment(horizontal, vertical);
    EXPECT_EQ(horizontal, 0u);
    EXPECT_EQ(vertical, 4u);
    EXPECT_EQ(before.GetTextRenderingHint(), Gdiplus::TextRenderingHintClearTypeGridFit);
    EXPECT_EQ(before.GetFrameCount(), 4);
    EXPECT_EQ(before.SetImage(L"anything.png", 4), 0) << "no paint manager yet";
    EXPECT_EQ(before.GetFontFamily(L"Arial"), nullptr);
}

TEST_F(MControlFontTest, GdiFontIsCachedUntilAFontSetterOrTheTitleDropsIt)
{
    Probe probe(nullptr, 1, CRect(), 0);
    probe.SetFontStyle(Gdiplus::FontStyleBold);
    HFONT font = probe.GetGDIFont();
    ASSERT_NE(font, nullptr);
    LOGFONTW made {}, base {};
    GetObjectW(font, sizeof(made), &made);
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(base), &base);
    // Bold adds 700 to the weight of the stock font instead of replacing it: a base of 400 would
    // give 1100.
    EXPECT_EQ(made.lfWeight, base.lfWeight + 700);
    // A negative height asks GDI for the character height rather than the cell height.
    EXPECT_EQ(made.lfHeight, -14);
    probe.SetTextFont(L"Arial");
    EXPECT_EQ(probe.GetGDIFont(), font) << "the face alone keeps the cache";
    // Setting the title drops the cached font, and the next request picks up the face name set
    // earlier. The old handle is not used after this point.
    probe.SetTitle(L"t");
    HFONT rebuilt = probe.GetGDIFont();
    GetObjectW(rebuilt, sizeof(made), &made);
    EXPECT_STREQ(made.lfFaceName, L"Arial");
}

class ImageCacheTest : public CoreWindowTest {
protected:
    void SetUp() override
    {
        CoreWindowTest::SetUp();
        skins = std::filesystem::path(DUI::GetSkinDirectory().GetString());
        std::filesystem::create_directories(skins);
        // A strip of 40 by 10 pixels, which four frames split into squares of 10 by 10.
        auto bytes = testimages::Png(testimages::Checker(40, 10, 0xFFFF0000, 0xFF0000FF));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test loads it.
        std::ofstream(skins / "cache_strip.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override
    {
        std::filesystem::remove(skins / "cache_strip.png");
        CoreWindowTest::TearDown();
    }
    std::filesystem::path skins;
};

TEST_F(ImageCacheTest, SharesOneEntryPerFileAndCachesNoFailure)
{
    PaintManager manager;
    DUI::ImgResInfo* first = manager.AddImgResInfo(L"cache_strip.png", 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frameWidth, 10);
    EXPECT_EQ(first->height, 10);
    // A count of 2 would make frames 20 pixels wide, but the entry exists already, and its first
    // user still relies on a width of 10.
    EXPECT_EQ(manager.AddImgResInfo(L"cache_strip.png", 2), first) << "the first frame count stays";
    EXPECT_EQ(first->frameWidth, 10);
    EXPECT_EQ(manager.AddImgResInfo(L"missing.png", 1), nullptr);
    // A frame count of 0 is refused even though the file already has an entry.
    EXPECT_EQ(manager.AddImgResInfo(L"cache_strip.png", 0), nullptr);

    Probe probe(nullptr, 1, CRect(0, 0, 10, 10), 0);
    probe.SetManager(&manager);
    EXPECT_EQ(probe.SetImage(L"cache_strip.png", 4), 1);
    EXPECT_EQ(probe.GetImage(), first->image);
    EXPECT_EQ(probe.GetImageSize(), CSize(10, 10));
    EXPECT_EQ(probe.SetImage(L"missing.png", 4), 0);
    EXPECT_EQ(probe.GetImage(), first->image) << "a failure leaves the control as it was";

    DUI::ImgResInfo* application = manager.AddImgResInfo(101, L"PNG", 1, 1);
    // The last argument selects the library (0) or the application (1). The same resource number
    // must give separate results, and the application's may be null.
    DUI::ImgResInfo* library = manager.AddImgResInfo(101, L"PNG", 1, 0);
    ASSERT_NE(library, nullptr) << "the library's own scroll-bar image";
    EXPECT_NE(application, library);
    EXPECT_EQ(library->frameWidth, 22);
    EXPECT_EQ(library->height, 20);
    EXPECT_EQ(manager.LoadBKImage(L"cache_strip.png"), 1);
    EXPECT_EQ(manager.LoadBKImage(L"missing.png"), 0);
}

// Skin names may spell their folders with '\\': such a name is the file of the '/' spelling, decoded once for the
// process and shared with every window that shows it.
TEST_F(ImageCacheTest, AFolderSpelledWithEitherSeparatorNamesOneImage)
{
    // The process id keeps parallel runs apart, and a fresh path means that no earlier test has
    // added to its decode count.
    const std::string folder = "cache_folder_" + std::to_string(getpid());
    std::filesystem::create_directories(skins / folder);
    std::filesystem::copy_file(skins / "cache_strip.png", skins / folder / "strip.png");
    const CString slash = CString(folder.c_str()) + L"/strip.png";
    const CString backslash = CString(folder.c_str()) + L"\\strip.png";
    const CString skinFolder = DUI::GetSkinDirectory();

    // Each manager keeps its own entries, so only the image pointer can show that the picture is
    // shared.
    PaintManager first;
    PaintManager second;
    DUI::ImgResInfo* shown = first.AddImgResInfo(slash, 4);
    ASSERT_NE(shown, nullptr);
    DUI::ImgResInfo* alsoShown = second.AddImgResInfo(backslash, 4);
    ASSERT_NE(alsoShown, nullptr);
    EXPECT_EQ(alsoShown->image, shown->image) << "one image for both windows";
    EXPECT_EQ(DUI::ImageStore::Load(skinFolder + backslash).get(), shown->image);
    // Three loads under two spellings came before this, yet the file was decoded once.
    EXPECT_EQ(DUI::ImageStore::DecodeCount(skinFolder + slash), 1);
    EXPECT_EQ(DUI::ImageStore::DecodeCount(skinFolder + backslash), 1) << "counted for the one file";
    std::filesystem::remove_all(skins / folder);
}

TEST_F(ImageCacheTest, FontsComeFromPrivateFilesOrTheInstalledOnes)
{
    PaintManager manager;
    EXPECT_EQ(manager.AddTempFont(L"Mine", L"/nonexistent/font.ttf"), nullptr);
    Gdiplus::FontFamily* installed = manager.FindTempFont(L"Open Sans");
    if (!installed)
        GTEST_SKIP() << "Open Sans is not installed";
    // Repeated lookups return the same object, so the manager searches for a family only until it
    // is found.
    EXPECT_EQ(manager.FindTempFont(L"Open Sans"), installed) << "kept once found";
    Probe probe(nullptr, 1, CRect(), 0);
    probe.SetManager(&manager);
    Gdiplus::FontFamily* clone = probe.GetFontFamily(L"Open Sans");
    ASSERT_NE(clone, nullptr);
    // The control hands out its own copy, not the object kept by the manager.
    EXPECT_NE(clone, installed);
}

}
