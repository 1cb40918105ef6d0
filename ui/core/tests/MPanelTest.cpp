// The container control: content extents and scroll-bar visibility, the content shift, the mouse
// wheel, repaint requests, notification bubbling, enabling and the factory by name.
#include "ui/core/MPanel.h"
#include "platform/base/tests/WaitDeadline.h"
#include "ui/core/CScrollVertical.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/MDialog.h"
#include "ui/core/PaintManager.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <span>

namespace {

using coretest::Probe;
using DUI::MControl;
using DUI::MPanel;
using DUI::MScroll;

// The panel's parent, which records what the panel passes up. The tests declare it before the
// panel, so it is destroyed after the panel that was given its address.
struct Parent : DUI::MObject {
    std::vector<coretest::Notification> notes;
    std::vector<std::pair<CRect, MControl*>> repaints;
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override
    {
        notes.push_back({ id, code, wParam, lParam });
        return 3;
    }
    LRESULT OnControlUpdate(CRect rect, int, MControl* control) override
    {
        repaints.push_back({ rect, control });
        return 0;
    }
};

// The casts here and below are unchecked: they hold only as long as the panel's two bars really
// are MScroll objects.
MScroll* Vertical(MPanel& panel) { return static_cast<MScroll*>(panel.GetScrollVertical()); }
MScroll* Horizontal(MPanel& panel) { return static_cast<MScroll*>(panel.GetScrollHorizontal()); }

TEST(MPanel, ContentBelowThePanelShowsTheVerticalBar)
{
    Parent parent;
    MPanel panel(&parent, 9, CRect(10, 10, 210, 210), 1);
    EXPECT_EQ(panel.GetScrollVertical()->GetControlID(), 1u);
    EXPECT_EQ(panel.GetScrollHorizontal()->GetControlID(), 2u);
    EXPECT_TRUE(panel.GetDblClk());
    EXPECT_FALSE(panel.GetScrollVertical()->IsVisible()) << "empty content fits";

    panel.AddControl(new Probe(&panel, 20, CRect(10, 100, 150, 310), 0));
    // Setting the same rectangle again lays the panel out with the new child before the extents
    // are read. They count from the panel's corner: 310 - 10 = 300 high and 150 - 10 = 140 wide.
    panel.SetControlRect(CRect(10, 10, 210, 210));
    EXPECT_EQ(panel.GetVirtualHeight(), 300);
    EXPECT_EQ(panel.GetVirtualWidth(), 140);
    EXPECT_TRUE(panel.GetScrollVertical()->IsVisible());
    EXPECT_FALSE(panel.GetScrollHorizontal()->IsVisible());
    // Each bar's range is the full content extent, not the overflow, and it is set even for the
    // bar that stays hidden.
    EXPECT_EQ(Vertical(panel)->GetScrollMaxRange(), 300);
    EXPECT_EQ(Horizontal(panel)->GetScrollMaxRange(), 140);
    // The bars lie inside the panel, 5 pixels thick, along its right and bottom edges.
    EXPECT_EQ(panel.GetScrollVertical()->GetRect(), CRect(205, 10, 210, 210));
    EXPECT_EQ(panel.GetScrollHorizontal()->GetRect(), CRect(10, 205, 210, 210));

    // Now 310 high, so the 300 of content fit and the bar hides; its rectangle follows the panel
    // all the same.
    panel.SetControlRect(CRect(10, 10, 210, 320));
    EXPECT_FALSE(panel.GetScrollVertical()->IsVisible());
    EXPECT_EQ(panel.GetScrollVertical()->GetRect(), CRect(205, 10, 210, 320));
}

TEST(MPanel, MousePointsShiftByTheScrollOffset)
{
    Parent parent;
    MPanel panel(&parent, 9, CRect(0, 0, 200, 200), 1);
    panel.AddControl(new Probe(&panel, 20, CRect(0, 0, 100, 300), 0));
    panel.SetControlRect(CRect(0, 0, 200, 200));
    // The position is not the offset. The content overflows by 300 - 200 = 100, and a position of
    // 150 in a range of 300 is half the way, so the content shifts by 50 and y 60 becomes 110.
    Vertical(panel)->SetScrollCurrentPos(150);
    CPoint point(40, 60);
    EXPECT_EQ(panel.OnMousePointChange(point), 1);
    EXPECT_EQ(point, CPoint(40, 110));

    // With scrolling switched off the bar keeps its position, but the point is left alone and the
    // call answers 0 for "not changed".
    panel.SetEnableScroll(0);
    CPoint unchanged(40, 60);
    EXPECT_EQ(panel.OnMousePointChange(unchanged), 0);
    EXPECT_EQ(unchanged, CPoint(40, 60));

    MPanel fits(&parent, 10, CRect(0, 0, 200, 200), 1);
    CPoint same(5, 5);
    EXPECT_EQ(fits.OnMousePointChange(same), 0);
}

TEST(MPanel, ABarThatScrollsRowsOfItsOwnShiftsNoChild)
{
    // The lists draw their own rows and move the bar over them; their children fit the panel.
    Parent parent;
    MPanel list(&parent, 9, CRect(0, 0, 200, 200), 1);
    list.SetControlRect(CRect(0, 0, 200, 200));
    // Range and position are set on the bar directly. The offset depends on how far the panel's
    // own content overflows, which is 0 here, so even the end position shifts nothing.
    Vertical(list)->SetScrollMaxRange(360);
    Vertical(list)->SetScrollCurrentPos(360);
    EXPECT_EQ(list.VerticalOffset(), 0);
    EXPECT_EQ(list.HorizontalOffset(), 0);
}

TEST(MPanel, TheWheelStepsTheVerticalBarWithinItsRange)
{
    // Direction 1 moves the bar 10 forward and 0 moves it 10 back, held between 0 and 300: from
    // 295 it stops at 300 instead of 305. A step that changes the position asks the parent for two
    // repaints; one against an end asks for none.
    const struct {
        int start;
        UINT direction;
        int expected;
        size_t repaints;
    } cases[] = { { 0, 1, 10, 2 }, { 10, 0, 0, 2 }, { 0, 0, 0, 0 }, { 300, 1, 300, 0 }, { 295, 1, 300, 2 } };
    for (const auto& test : cases) {
        Parent parent;
        MPanel panel(&parent, 9, CRect(0, 0, 200, 200), 1);
        panel.AddControl(new Probe(&panel, 20, CRect(0, 0, 100, 300), 0));
        panel.SetControlRect(CRect(0, 0, 200, 200));
        Vertical(panel)->SetScrollCurrentPos(test.start);
        // Drops the requests made while the panel was set up, so that only those of the wheel step
        // are counted.
        parent.repaints.clear();
        // Answers 1 even when the bar is already at its end and does not move.
        EXPECT_EQ(panel.OnControlScroll(0, test.direction, CPoint(10, 10)), 1);
        EXPECT_EQ(Vertical(panel)->GetScrollCurrentPos(), test.expected) << test.start;
        EXPECT_EQ(parent.repaints.size(), test.repaints) << test.start;
    }
    Parent parent;
    // Content of 150 fits into 200: there is nothing to scroll, and the answer 0 leaves the wheel
    // to others.
    MPanel fits(&parent, 9, CRect(0, 0, 200, 200), 1);
    fits.AddControl(new Probe(&fits, 20, CRect(0, 0, 100, 150), 0));
    fits.SetControlRect(CRect(0, 0, 200, 200));
    EXPECT_EQ(fits.OnControlScroll(0, 1, CPoint(10, 10)), 0);
}

TEST(MPanel, NotificationsBubbleToTheDialogWithTheChildsId)
{
    struct Dialog : DUI::MDialog {
        std::vector<coretest::Notification> seen;
        LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override
        {
            seen.push_back({ id, code, wParam, lParam });
            return 4;
        }
    } dialog;
    // This panel is not added to the dialog, so the test owns it through the pointer. The dialog
    // was declared earlier and is destroyed later.
    auto owned = std::make_unique<MPanel>(&dialog, 30, CRect(0, 0, 300, 300), 1);
    MPanel* outer = owned.get();
    auto* inner = new MPanel(outer, 31, CRect(0, 0, 200, 200), 1);
    outer->AddControl(inner);
    auto* button = new Probe(inner, 17, CRect(0, 0, 50, 20), 0);
    inner->AddControl(button);
    // Travels from the button through the inner and the outer panel to the dialog. The ids 30 and
    // 31 of the panels must not replace the sender's 17, and the dialog's answer 4 comes back the
    // whole way.
    EXPECT_EQ(button->SendMessageW(2, 5, 6), 4);
    ASSERT_EQ(dialog.seen.size(), 1u);
    EXPECT_EQ(dialog.seen[0].id, 17u);
    EXPECT_EQ(dialog.seen[0].code, 2u);
    EXPECT_EQ(dialog.seen[0].wParam, 5u);
    EXPECT_EQ(dialog.seen[0].lParam, 6);

    // The search goes down into nested panels: the button is a child of the inner one.
    EXPECT_EQ(outer->GetControl(17), button);
    EXPECT_EQ(outer->GetControl(99), nullptr);
}

TEST(MPanel, EnablingReachesEveryChildThatDiffers)
{
    Parent parent;
    MPanel panel(&parent, 9, CRect(0, 0, 200, 200), 1);
    auto* shown = new Probe(&panel, 20, CRect(0, 0, 50, 50), 0);
    auto* hidden = new Probe(&panel, 21, CRect(0, 60, 50, 100), 0);
    // A hidden child must take on the new state as well, so that it is right when shown later, but
    // it must not ask for a repaint.
    hidden->SetControlVisible(0);
    panel.AddControl(shown);
    panel.AddControl(hidden);
    panel.SetControlEnabled(0);
    EXPECT_FALSE(panel.IsEnabled());
    EXPECT_FALSE(shown->IsEnabled());
    EXPECT_FALSE(hidden->IsEnabled());
    EXPECT_FALSE(panel.GetScrollVertical()->IsEnabled());
    // The number of requests is left open. What counts is that none names the hidden child and at
    // least one names the shown child.
    bool shownRepainted = false;
    for (auto& [rect, control] : parent.repaints) {
        EXPECT_NE(control, hidden);
        shownRepainted |= control == shown;
    }
    EXPECT_TRUE(shownRepainted);

    panel.SetControlVisible(0);
    EXPECT_FALSE(panel.IsVisible());
}

TEST(MPanel, TheFactoryRefusesNamesItDoesNotList)
{
    Parent parent;
    MPanel panel(&parent, 9, CRect(0, 0, 200, 200), 1);
    // A name outside the panel factory's list gives null and adds nothing, and so does a null
    // name. The panel class itself is not in that list.
    for (const wchar_t* name : { L"mbutton", L"", L"NoSuchControl", L"CComboBoxList", L"MPanel" })
        EXPECT_EQ(panel.CreateControl(name, 40, CRect(0, 0, 10, 10), L"", 1, 1), nullptr) << name;
    EXPECT_EQ(panel.CreateControl(nullptr, 40, CRect(0, 0, 10, 10), L"", 1, 1), nullptr);
    EXPECT_EQ(panel.CreateArea(L"x", 40, CRect(0, 0, 10, 10), L"", 1, 1), nullptr);
    EXPECT_EQ(panel.GetControls()->size(), 2u) << "only the two bars";
}

// A class of the panel's factory that counts how often its controls are initialised.
class CountedControl : public MControl {
public:
    CountedControl(DUI::MObject* parent, UINT id, CRect rect)
        : MControl(parent, id, rect, 1, 1, 1)
    {
    }
    void InitControl(DUI::PaintManager* manager) override
    {
        // Counts before handing on to the base, whose own initialisation still has to run.
        ++initialised;
        MControl::InitControl(manager);
    }
    void DrawControl(HDC&, CRect) override { }
    // Shared by all objects of the class, so a test must set it back to 0 before it counts.
    static inline int initialised = 0;
};

// Has static lifetime, so the entries stay valid for as long as the factory may refer to them.
const DUI::ControlClass CountedClasses[]
    = { { L"Counted", [](DUI::MObject* parent, UINT id, CRect rect, const wchar_t*, int, int) -> MControl* {
             return new CountedControl(parent, id, rect);
         } } };

// The panel factory knows the counted class for the test's time.
struct CountedFactory {
    CountedFactory() { DUI::ControlFactory::Register(DUI::ControlFactory::PanelFactory, CountedClasses); }
    ~CountedFactory() { DUI::ControlFactory::Register(DUI::ControlFactory::PanelFactory, shipped); }
    // This initialiser runs before the constructor's body, so it picks up the list in force before
    // the counted one is registered; the destructor puts that list back. Filled after Register, it
    // would hold the counted list, and later tests would lose the usual classes.
    std::span<const DUI::ControlClass> shipped = DUI::ControlFactory::Classes(DUI::ControlFactory::PanelFactory);
};

TEST(MPanel, AControlOfThePanelsFactoryIsInitialisedOnceWithThePanelsManager)
{
    // Declared first and so destroyed last. The usual list also comes back when an ASSERT leaves
    // the test early.
    CountedFactory factory;
    Parent parent;
    DUI::PaintManager manager;
    MPanel panel(&parent, 9, CRect(0, 0, 200, 200), 1);
    // Comes before the controls are created, as they are expected to receive this manager when
    // they are made.
    panel.SetManager(&manager);
    CountedControl::initialised = 0;
    MControl* control = panel.CreateControl(L"Counted", 40, CRect(0, 0, 10, 10), L"", 1, 1);
    MControl* area = panel.CreateArea(L"Counted", 41, CRect(0, 20, 10, 30), L"", 1, 1);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(area, nullptr);
    // One for the control and one for the area. A second initialisation anywhere on the way would
    // make the count higher.
    EXPECT_EQ(CountedControl::initialised, 2) << "once each";
    EXPECT_EQ(control->GetManager(), &manager);
    EXPECT_EQ(area->GetManager(), &manager);
}
}

namespace {

// A skinned dialog holding a panel of 200 controls, more than it can show.
class PanelDialog : public DUI::MDialog {
public:
    // Null until InitUI has run.
    MPanel* panel = nullptr;
    void InitUI(CRect) override
    {
        panel = new MPanel(this, 50, CRect(20, 20, 220, 220), 1);
        m_paintManager.AddControl(1, panel);
        for (UINT i = 0; i < 200; ++i) {
            int row = static_cast<int>(i) / 10;
            int column = static_cast<int>(i) % 10;
            // Ten columns 18 apart and twenty rows 25 apart. The last cell ends at 40 + 19 * 25 =
            // 515, which makes the content 515 - 20 = 495 high; at 178 wide it needs no horizontal
            // bar.
            CRect cell(20 + column * 18, 20 + row * 25, 36 + column * 18, 40 + row * 25);
            // Red grows with the column and green falls with the row, so each cell has a colour of
            // its own and a single pixel tells which cell is shown.
            COLORREF colour = RGB(40 + column * 20, 200 - row * 8, 120);
            panel->AddControl(new Probe(panel, 100 + i, cell, colour, 0));
        }
        panel->SetControlRect(panel->GetRect());
    }
};

class PanelWindowTest : public coretest::CoreWindowTest {
protected:
    void PumpDialog(DUI::MDialog& dialog)
    {
        // A message that never comes back (a modal loop nobody ends) ends the test program with this place.
        const testing_support::WaitDeadline stuck;
        MSG message;
        // Ends when the queue is empty, or after 2000 messages should new ones keep coming.
        for (int i = 0; i < 2000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            // The dialog sees a message first; one that it takes must not be dispatched a second
            // time.
            if (dialog.PreTranslateMessage(&message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
};

TEST_F(PanelWindowTest, TheWheelOverAPanelOfTwoHundredControlsMovesItsBar)
{
    PanelDialog dialog;
    HWND window = dialog.Create(nullptr, L"panel", WS_POPUP | WS_VISIBLE, 0, CRect(100, 100, 340, 340));
    ASSERT_NE(window, nullptr);
    PumpDialog(dialog);
    MScroll* bar = Vertical(*dialog.panel);
    ASSERT_TRUE(bar->IsVisible());
    EXPECT_EQ(dialog.panel->GetVirtualHeight(), 495);
    EXPECT_EQ(bar->GetScrollMaxRange(), 495);

    POINT over = Screen(window, 100, 100);
    display_->MoveMouse(over);
    // Each turn of -120 moves the bar 10 forward, so two of them give 20.
    display_->Wheel(over, -120);
    display_->Wheel(over, -120);
    PumpDialog(dialog);
    EXPECT_EQ(bar->GetScrollCurrentPos(), 20);
    // A double turn and a single one back. Whether the first counts as one step or two, the bar
    // must end at 0 and not below.
    display_->Wheel(over, 240);
    display_->Wheel(over, 120);
    PumpDialog(dialog);
    EXPECT_EQ(bar->GetScrollCurrentPos(), 0);

    // The bar's thumb is painted in the selection colour at the panel's right edge.
    bar->SetScrollCurrentPos(495);
    bar->SetUpdate(0, 0);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    PumpDialog(dialog);
    // With the bar at its end the thumb lies at the bottom, so y 215 shows the thumb and y 25 the
    // bare track. Column 217 is within the bar, which covers 215 to 219. The mask drops the top
    // byte.
    EXPECT_EQ(display_->PixelAt(window, 217, 215) & 0xFFFFFF, 0xFF4B00u);
    EXPECT_EQ(display_->PixelAt(window, 217, 25) & 0xFFFFFF, 0x141414u);
    auto frame = display_->FramebufferOf(window);
    // The surface uses the frame's pixels in place without copying them, so the frame must live
    // until the surface is destroyed. The picture goes next to the test program for viewing;
    // nothing compares it.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<BYTE*>(&frame.pixels[0]), CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.stride);
    cairo_surface_write_to_png(
        surface, (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "mpanel.png").c_str());
    cairo_surface_destroy(surface);
    dialog.DestroyWindow();
}

// A panel at (20, 20, 220, 220) filled by the test before the window opens.
class FilledPanelDialog : public DUI::MDialog {
public:
    explicit FilledPanelDialog(std::function<void(MPanel&)> fill)
        : fill(std::move(fill))
    {
    }
    void InitUI(CRect) override
    {
        panel = new MPanel(this, 50, CRect(20, 20, 220, 220), 1);
        m_paintManager.AddControl(1, panel);
        // Runs only when the dialog builds its content, so whatever the function captured by
        // reference must still exist then. The rectangle is set afterwards so that the extents
        // include the children added here.
        fill(*panel);
        panel->SetControlRect(panel->GetRect());
    }
    std::function<void(MPanel&)> fill;
    MPanel* panel = nullptr;
};

// A child that follows the hover but leaves the wheel alone passes it to the panel holding it,
// and a child that takes the wheel gets it where the scrolled panel shows it.
TEST_F(PanelWindowTest, TheWheelOverAChildScrollsThePanelUnlessTheChildTakesIt)
{
    Probe* wheelTaker = nullptr;
    FilledPanelDialog dialog([&](MPanel& panel) {
        // The rows pass a final 0 and leave the wheel alone; the last probe omits that argument
        // and takes it. It ends at 450, so the bar's range is 450 - 20 = 430.
        for (UINT row = 0; row < 10; ++row) {
            int top = 20 + static_cast<int>(row) * 40;
            panel.AddControl(new Probe(&panel, 100 + row, CRect(30, top, 200, top + 30), RGB(90, 90, 90), 0));
        }
        wheelTaker = new Probe(&panel, 120, CRect(30, 420, 200, 450), RGB(0, 90, 200));
        panel.AddControl(wheelTaker);
    });
    HWND window = dialog.Create(nullptr, L"panel", WS_POPUP | WS_VISIBLE, 0, CRect(100, 100, 340, 340));
    ASSERT_NE(window, nullptr);
    PumpDialog(dialog);
    MScroll* bar = Vertical(*dialog.panel);
    ASSERT_EQ(bar->GetScrollMaxRange(), 430);
    // Id 101 is the second row, which covers y 60 to 90 and so lies under the pointer at y 75.
    auto* row = static_cast<Probe*>(dialog.panel->GetControl(101));

    POINT overButton = Screen(window, 100, 75);
    display_->MoveMouse(overButton);
    PumpDialog(dialog);
    ASSERT_EQ(row->events, std::vector<std::string> { "move@100,75" }) << "the row follows the hover";
    display_->Wheel(overButton, -120);
    display_->Wheel(overButton, -120);
    PumpDialog(dialog);
    EXPECT_EQ(bar->GetScrollCurrentPos(), 20);

    // At the end the offset is 230: the last child shows at 420 - 230 = 190 and up.
    bar->SetScrollCurrentPos(430);
    POINT overTaker = Screen(window, 100, 200);
    display_->MoveMouse(overTaker);
    PumpDialog(dialog);
    // Forgets the events of the pointer's arrival, so that only the wheel remains.
    wheelTaker->ClearEvents();
    display_->Wheel(overTaker, 120);
    PumpDialog(dialog);
    // The child gets the point in content coordinates: 200 in the window plus the offset 230 is
    // 430, inside its 420 to 450.
    EXPECT_EQ(wheelTaker->events, std::vector<std::string> { "scroll-start@100,430" });
    EXPECT_EQ(bar->GetScrollCurrentPos(), 430);
    dialog.DestroyWindow();
}

// A child's repaint covers the child and what is drawn over it, where the scrolled panel shows them;
// the rest of the panel keeps its pixels and its children their images.
TEST_F(PanelWindowTest, AChildsRepaintCoversTheChildAndWhatLiesOverItOnly)
{
    Probe* under = nullptr;
    Probe* over = nullptr;
    Probe* apart = nullptr;
    Probe* last = nullptr;
    FilledPanelDialog dialog([&](MPanel& panel) {
        under = new Probe(&panel, 101, CRect(30, 30, 90, 90), RGB(200, 0, 0), 0);
        over = new Probe(&panel, 102, CRect(60, 60, 120, 120), RGB(0, 200, 0), 0);
        apart = new Probe(&panel, 103, CRect(150, 150, 200, 200), RGB(0, 0, 200), 0);
        // Lies below the panel's edge to make the content 320 - 20 = 300 high, an overflow of 100
        // for the scrolled part of the test.
        last = new Probe(&panel, 104, CRect(30, 300, 200, 320), RGB(90, 90, 90), 0);
        // The order of adding is the order of drawing, so "over" comes on top of "under" where
        // they overlap.
        for (Probe* probe : { under, over, apart, last })
            panel.AddControl(probe);
    });
    HWND window = dialog.Create(nullptr, L"panel", WS_POPUP | WS_VISIBLE, 0, CRect(100, 100, 340, 340));
    ASSERT_NE(window, nullptr);
    PumpDialog(dialog);
    // Read after the first painting, so that only later renders count.
    const int overRenders = over->Renders();
    const int apartRenders = apart->Renders();
    // Paints what is still pending first, so that the update region holds nothing but the change.
    // The region has to be read before the second UpdateWindow, which paints and thereby empties
    // it.
    auto dirtyAfter = [&](const std::function<void()>& change) {
        UpdateWindow(window);
        PumpDialog(dialog);
        change();
        RECT dirty {};
        GetUpdateRect(window, &dirty, FALSE);
        UpdateWindow(window);
        PumpDialog(dialog);
        return CRect(dirty);
    };

    // The union of (30, 30, 90, 90) and (60, 60, 120, 120): the upper control overlaps the changed
    // one, so it has to be drawn again too.
    EXPECT_EQ(dirtyAfter([&] { under->UpdateControl(1, 0); }), CRect(30, 30, 120, 120));
    EXPECT_EQ(over->Renders(), overRenders + 1) << "drawn over the change: its image is taken again";
    EXPECT_EQ(apart->Renders(), apartRenders);
    EXPECT_EQ(dirtyAfter([&] { apart->UpdateControl(0, 0); }), CRect(150, 150, 200, 200));
    EXPECT_EQ(apart->Renders(), apartRenders) << "a state change draws from the image";

    // Scrolled by 50: the content shows 50 higher; the bar stays where it is.
    MScroll* bar = Vertical(*dialog.panel);
    // Half of the range 300 is position 150, which shifts by half of the overflow of 100.
    bar->SetScrollCurrentPos(bar->GetScrollMaxRange() / 2);
    ASSERT_EQ(dialog.panel->VerticalOffset(), 50);
    EXPECT_EQ(dirtyAfter([&] { apart->UpdateControl(1, 0); }), CRect(150, 100, 200, 150));
    EXPECT_EQ(dirtyAfter([&] { bar->UpdateControl(1, 0); }), bar->GetRect());
    dialog.DestroyWindow();
}

TEST_F(PanelWindowTest, ScrolledContentIsDrawnShiftedAndCutToThePanel)
{
    PanelDialog dialog;
    HWND window = dialog.Create(nullptr, L"panel", WS_POPUP | WS_VISIBLE, 0, CRect(100, 100, 340, 340));
    ASSERT_NE(window, nullptr);
    PumpDialog(dialog);
    // The formula of the dialog's cells again, but packed with red in the high byte, as PixelAt
    // returns it; a COLORREF has red in the low byte.
    auto colourOf = [](int row, int column) -> DWORD {
        return static_cast<DWORD>((40 + column * 20) << 16 | (200 - row * 8) << 8 | 120);
    };
    EXPECT_EQ(display_->PixelAt(window, 25, 25) & 0xFFFFFF, colourOf(0, 0));

    // At the end the offset is 295: the last row shows at the panel's bottom, row 11 would lie
    // above the panel and is not drawn there.
    Vertical(*dialog.panel)->SetScrollCurrentPos(495);
    ASSERT_EQ(dialog.panel->VerticalOffset(), 295);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    PumpDialog(dialog);
    // Row 19 starts at 20 + 19 * 25 - 295 = 200 and row 18 at 175, so y 210 and y 185 fall inside
    // them.
    EXPECT_EQ(display_->PixelAt(window, 25, 210) & 0xFFFFFF, colourOf(19, 0));
    EXPECT_EQ(display_->PixelAt(window, 43, 185) & 0xFFFFFF, colourOf(18, 1));
    // Row 11 would start at 0 and end at 20, just where the panel begins.
    EXPECT_NE(display_->PixelAt(window, 25, 10) & 0xFFFFFF, colourOf(11, 0));
    // Row 8 starts at 220 before the shift, which is the panel's lower edge.
    EXPECT_NE(display_->PixelAt(window, 25, 230) & 0xFFFFFF, colourOf(8, 0)) << "nor below it";
    dialog.DestroyWindow();
}

}
