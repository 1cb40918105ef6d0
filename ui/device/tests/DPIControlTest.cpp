#include "ui/device/DPIControl.h"
#include "platform/base/Thread.h"
#include "platform/window/tests/HelperThread.h"
#include "ui/core/MPanel.h"
#include "ui/device/ValueEditWnd2.h"
#include "ui/device/tests/DeviceTestSupport.h"

#include <cstdlib>
#include <functional>
#include <utility>

namespace {

using DUI::DPIControl;
using namespace devicetest;

// The stage editor's owner: what it hears, on which thread, and what it does on hearing it.
class StageOwner : public DUI::MObject {
public:
    explicit StageOwner(coretest::TestDialog& dialog)
        : m_dialog(dialog)
    {
    }
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override
    {
        threads.push_back(GetCurrentThreadId());
        if (onNotify)
            onNotify(code);
        return m_dialog.OnBaseMessage(id, code, wParam, lParam);
    }
    LRESULT OnControlUpdate(CRect rect, int flag, DUI::MControl* control) override
    {
        return m_dialog.OnControlUpdate(rect, flag, control);
    }

    std::vector<DWORD> threads;
    std::function<void(UINT code)> onNotify;

private:
    coretest::TestDialog& m_dialog;
};

// Six stages at (10, 20), 780 x 80, as the performance page first shows them.
class DPIControlTest : public DeviceWindowTest {
protected:
    CRect WindowRect() const override { return CRect(0, 0, 820, 200); }
    void SetUp() override
    {
        DeviceWindowTest::SetUp();
        dialog.manager.AddTempFont(L"Arial", L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
        stages = Add(new DPIControl(&owner, 113, CRect(10, 20, 790, 100), 1, 0));
        const std::pair<int, int> placeholders[] = { { 800, 0x0009F1 }, { 1600, 0xEF6B00 }, { 2400, 0x4CF500 },
            { 3200, 0x20A3FF }, { 6400, 0xFFFF00 }, { 26000, 0xC9018F } };
        for (auto [value, color] : placeholders)
            stages->AddItem(value, color);
        Paint();
        dialog.notifications.clear();
    }
    CPoint Band(int index) const { return CPoint(10 + 130 * index + 55, 20 + 20); }
    CPoint Body(int index) const { return CPoint(10 + 130 * index + 55, 20 + 75); }
    CPoint Entry(int index) const { return CPoint(10 + 130 * index + 55, 20 + 60); }
    void ClickAt(CPoint point)
    {
        display_->MoveMouse(Screen(window, point.x, point.y));
        Pump(&dialog);
        display_->Click(platform::MouseButton::Left, Screen(window, point.x, point.y));
        Pump(&dialog);
    }
    void Type(const char* keys)
    {
        for (const char* key = keys; *key; ++key) {
            display_->PressKey(*key == '\b' ? VK_BACK : static_cast<UINT>(*key));
            Pump(&dialog);
        }
    }
    HWND Editor() const { return stages->GetEditWindow() ? stages->GetEditWindow()->GetSafeHwnd() : nullptr; }
    bool EditorShown() const { return Editor() && IsWindowVisible(Editor()); }
    // The pixel of the area that differs most from its fill: the solid middle of the text drawn on it.
    DWORD InkIn(CRect area, DWORD fill)
    {
        const auto distance = [fill](DWORD pixel) {
            int sum = 0;
            for (int shift : { 0, 8, 16 })
                sum += std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((fill >> shift) & 0xFF));
            return sum;
        };
        DWORD ink = fill;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (const DWORD pixel = Pixel(x, y); distance(pixel) > distance(ink))
                    ink = pixel;
        return ink;
    }

    StageOwner owner { dialog };
    DPIControl* stages = nullptr;
};

TEST_F(DPIControlTest, CardsStandEvery130PixelsAndOutOfRangeIndexesAnswerTheirDefaults)
{
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(stages->GetCardRect(i), CRect(130 * i, 0, 130 * i + 110, 80)) << i;
    EXPECT_EQ(stages->GetEntryRect(0), CRect(24, 51, 89, 71));
    EXPECT_EQ(stages->GetItemCount(), 6);
    EXPECT_EQ(stages->GetSelectItem(), 0);
    EXPECT_EQ(stages->GetColorItem(), -1);
    EXPECT_EQ(stages->GetDPIValue(-1), 50);
    EXPECT_EQ(stages->GetDPIValue(6), 26000);
    EXPECT_EQ(stages->GetDPIValue(5), 26000);
    EXPECT_EQ(stages->GetDPIColorValue(-1), 0);
    EXPECT_EQ(stages->GetDPIColorValue(6), 0);
    EXPECT_EQ(stages->GetDPIColorValue(1), 0xEF6B00);
    stages->SetDPIValue(6, 100);
    stages->SetDPIValue(-1, 100);
    stages->SetDPIColorValue(6, 0x123456);
    stages->SetDPIValue(2, 2500);
    stages->SetDPIColorValue(2, 0x123456);
    EXPECT_EQ(stages->GetDPIValue(2), 2500);
    EXPECT_EQ(stages->GetDPIColorValue(2), 0x123456);
    EXPECT_EQ(stages->GetEditBKColor(), 0xFFFFFFu);
    EXPECT_EQ(stages->GetEditTextColor(), 0xFFFFFFu);
    EXPECT_EQ(Codes(), "") << "the program's changes are not reported";

    auto* page = Add(new DUI::MPanel(&dialog, 51, CRect(0, 0, 820, 200), 0));
    EXPECT_NE(dynamic_cast<DPIControl*>(page->CreateControl(L"DPIControl", 114, CRect(), L"", 1, 1)), nullptr);
    EXPECT_EQ(dialog.manager.CreateControl(&dialog, L"DPIControl", 115, CRect(), L"", 1, 1), nullptr);
}

TEST_F(DPIControlTest, TheBandMarksAColourAndTheBodySelects)
{
    ClickAt(Band(3));
    EXPECT_EQ(Codes(), "9");
    EXPECT_EQ(stages->GetColorItem(), 3);
    EXPECT_EQ(stages->GetSelectItem(), 0) << "marking a colour selects nothing";
    ClickAt(Body(2));
    EXPECT_EQ(Codes(), "2");
    EXPECT_EQ(stages->GetSelectItem(), 2);
    EXPECT_EQ(stages->GetColorItem(), 3) << "the colour item stays until the next band";
    ClickAt(CPoint(10 + 120, 60));
    EXPECT_EQ(Codes(), "") << "between two cards";
    stages->SetEnabled(0);
    EXPECT_EQ(stages->OnControlLButtonDown(0, Body(1)), 0);
    EXPECT_EQ(stages->OnControlLButtonUp(0, Body(1)), 0);
    EXPECT_EQ(stages->OnControlMouseMove(0, Body(1)), 0);
    EXPECT_EQ(stages->GetSelectItem(), 2);
}

TEST_F(DPIControlTest, TypedValueIsCommittedWhenAnotherCardIsPressed)
{
    ClickAt(Entry(1));
    EXPECT_EQ(Codes(), "30,2");
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(GetFocus(), Editor());
    RECT placed {};
    GetWindowRect(Editor(), &placed);
    POINT corner { placed.left, placed.top };
    ScreenToClient(window, &corner);
    EXPECT_EQ(CPoint(corner), CPoint(10 + 130 + 24, 20 + 51)) << "over the card's value";
    EXPECT_EQ(stages->GetEditText(), L"1600");
    EXPECT_EQ(stages->GetSelectItem(), 1);

    Type("\b\b\b\b3200");
    EXPECT_EQ(Codes(), "26,26,26,26,26,26,26,26") << "every change of the text";
    EXPECT_EQ(stages->GetEditText(), L"3200");
    EXPECT_EQ(stages->GetTitleEx(), L"3200");
    EXPECT_EQ(stages->GetDPIValue(1), 1600) << "not committed while typing";

    std::wstring typedAtClose;
    int selectedAtClose = -1;
    owner.onNotify = [&](UINT code) {
        if (code == DUI::NotifyEditEnded) {
            typedAtClose = stages->GetEditText().GetString();
            selectedAtClose = stages->GetSelectItem();
        }
    };
    ClickAt(Body(4));
    EXPECT_EQ(Codes(), "29,2");
    EXPECT_EQ(typedAtClose, L"3200") << "the owner reads the typed text while the edit still shows";
    EXPECT_EQ(selectedAtClose, 1);
    EXPECT_EQ(stages->GetDPIValue(1), 3200);
    EXPECT_EQ(stages->GetSelectItem(), 4);
    EXPECT_FALSE(EditorShown());
    EXPECT_NE(Editor(), nullptr) << "hidden, kept for the next edit";
}

// However the value is opened, one click or two, on the chosen stage or another, it opens as one click opens it: the
// caret after the value, nothing selected, so that a digit typed goes after it. The second press of a double click
// finds the edit the first one opened under the pointer, and a third press too.
TEST_F(DPIControlTest, EveryWayOfOpeningTheValuePutsTheCaretAfterIt)
{
    enum class Presses { One, TwoOnTheOpenEdit, TwoBeforeTheEditShows, Three };
    struct Way {
        const char* name;
        bool chosenFirst;
        Presses presses;
    };
    const Way ways[] = {
        { "one click on a stage not chosen", false, Presses::One },
        { "one click on the chosen stage", true, Presses::One },
        { "a double click on a stage not chosen", false, Presses::TwoOnTheOpenEdit },
        { "a double click on the chosen stage", true, Presses::TwoOnTheOpenEdit },
        { "a double click whose second press comes before the edit shows", false, Presses::TwoBeforeTheEditShows },
        { "a triple click", true, Presses::Three },
    };
    const auto click
        = [this](CPoint point) { display_->Click(platform::MouseButton::Left, Screen(window, point.x, point.y)); };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (way.chosenFirst)
            ClickAt(Body(2));
        else
            ClickAt(Body(0));
        display_->MoveMouse(Screen(window, Entry(2).x, Entry(2).y));
        Pump(&dialog);
        click(Entry(2));
        if (way.presses != Presses::TwoBeforeTheEditShows)
            Pump(&dialog);
        if (way.presses != Presses::One)
            click(Entry(2));
        Pump(&dialog);
        if (way.presses == Presses::Three) {
            click(Entry(2));
            Pump(&dialog);
        }
        ASSERT_TRUE(EditorShown());
        EXPECT_EQ(GetFocus(), Editor());
        DWORD start = 0;
        DWORD end = 0;
        ::SendMessageW(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 4u);
        EXPECT_EQ(end, 4u);
        Type("1");
        EXPECT_EQ(std::wstring(stages->GetEditText().GetString()), L"24001");
        Type("\r");
        EXPECT_EQ(stages->GetDPIValue(2), 24001);
        stages->SetDPIValue(2, 2400);
        ASSERT_TRUE(display_->AdvanceClock(GetDoubleClickTime()));
    }
}

// Opening the value may handle later messages (the store of the chosen stage lets the window answer meanwhile): the
// second press of the double click, already on its way, still continues the press that opened it.
TEST_F(DPIControlTest, TheOpeningPressIsTheOneADoubleClickContinuesWhateverItsOpeningHandled)
{
    const CPoint value = Entry(2);
    ClickAt(Body(0));
    display_->MoveMouse(Screen(window, value.x, value.y));
    Pump(&dialog);
    bool queued = false;
    owner.onNotify = [&](UINT code) {
        if (code != DUI::NotifyEditShown || queued)
            return;
        queued = true;
        display_->Click(platform::MouseButton::Left, Screen(window, value.x, value.y));
        ASSERT_TRUE(display_->AdvanceClock(10));
        ASSERT_TRUE(PostMessageW(window, WM_APP, 0, 0));
        MSG later;
        EXPECT_TRUE(PeekMessageW(&later, window, WM_APP, WM_APP, PM_REMOVE));
    };
    display_->Click(platform::MouseButton::Left, Screen(window, value.x, value.y));
    Pump(&dialog);
    ASSERT_TRUE(EditorShown());
    Type("1");
    EXPECT_EQ(std::wstring(stages->GetEditText().GetString()), L"24001");
}

// Only the presses of the click that opened the value are its own: a press of its own in the open edit, later or
// elsewhere, puts the caret where it is pressed, as in any edit.
TEST_F(DPIControlTest, AClickOfItsOwnInTheOpenValuePutsTheCaretWhereItIsPressed)
{
    const CPoint beforeTheValue(Entry(2).x - 28, Entry(2).y);
    for (bool later : { true, false }) {
        SCOPED_TRACE(later ? "a click later" : "a click elsewhere in the edit");
        ClickAt(Entry(2));
        ASSERT_TRUE(EditorShown());
        if (later) {
            ASSERT_TRUE(display_->AdvanceClock(GetDoubleClickTime()));
        }
        ClickAt(later ? Entry(2) : beforeTheValue);
        Type("1");
        EXPECT_EQ(std::wstring(stages->GetEditText().GetString()), later ? L"24100" : L"12400");
        Type("\x1b");
        ASSERT_TRUE(display_->AdvanceClock(GetDoubleClickTime()));
    }
}

// One digit past the widest DPI: a number typed past a sensor's range shows as one.
TEST_F(DPIControlTest, TheEditTakesSixDigitsAtMost)
{
    ClickAt(Entry(0));
    Type("\b\b\b");
    Type("1A2-3.4567");
    EXPECT_EQ(stages->GetEditText(), L"123456");
    ClickAt(Entry(5));
    EXPECT_EQ(stages->GetDPIValue(0), 123456);
    EXPECT_TRUE(EditorShown()) << "the edit moved to the pressed card";
    EXPECT_EQ(stages->GetEditText(), L"26000");
    Type("\b\b\b\b\b");
    ClickAt(Body(3));
    EXPECT_EQ(stages->GetDPIValue(5), 0) << "an emptied value commits 0 for the owner to correct";
}

// The value typed into a card is written at the size the card draws its value, at every scale of the page: the editor
// that opened at one scale takes the next one's size when it opens again.
TEST_F(DPIControlTest, TheEditWritesAtTheCardsScale)
{
    const auto editorFontHeight = [this] {
        LOGFONTW font {};
        const auto handle = reinterpret_cast<HFONT>(::SendMessageW(Editor(), WM_GETFONT, 0, 0));
        return handle && ::GetObjectW(handle, sizeof(font), &font) == sizeof(font) ? -font.lfHeight : 0;
    };
    const int designSize = stages->GetFontWidth();
    for (float scale : { 1.0f, 0.6f, 1.79f }) {
        SCOPED_TRACE(scale);
        stages->SetScaleValue(scale);
        stages->SetRect(CRect(CPoint(10, 20), CSize(static_cast<int>(780 * scale), static_cast<int>(80 * scale))));
        Paint();
        const CRect entry = stages->GetEntryRect(0);
        ClickAt(CPoint(10 + entry.CenterPoint().x, 20 + entry.CenterPoint().y));
        ASSERT_TRUE(EditorShown());
        EXPECT_EQ(editorFontHeight(), static_cast<int>(static_cast<float>(designSize) * scale));
        Type("\r");
        ASSERT_FALSE(EditorShown());
    }
}

TEST_F(DPIControlTest, TheOwnersCorrectionAtCloseIsWhatStays)
{
    owner.onNotify = [&](UINT code) {
        if (code != DUI::NotifyEditEnded)
            return;
        stages->SetControlTitle(L"12300");
        stages->SetDPIValue(stages->GetSelectItem(), 12300);
    };
    ClickAt(Entry(2));
    Type("\b\b\b\b12345");
    ClickAt(Body(0));
    EXPECT_EQ(stages->GetDPIValue(2), 12300);
    EXPECT_EQ(stages->GetTitleEx(), L"12300");
}

// The owner's handler may wait while the window answers; a leave it serves meanwhile (a loss of the focus, another
// page) is the leave being told: the owner hears of one end, and what it shows at its end is what stays.
TEST_F(DPIControlTest, ALeaveWhileTheEndIsToldIsTheSameLeave)
{
    bool leftAgain = false;
    owner.onNotify = [&](UINT code) {
        if (code != DUI::NotifyEditEnded || std::exchange(leftAgain, true))
            return;
        stages->HideEdit();
        stages->SetControlTitle(L"1600");
        stages->SetDPIValue(stages->GetSelectItem(), 1600);
    };
    ClickAt(Entry(1));
    Type("\b\b\b\b2500");
    dialog.notifications.clear();
    Type("\r");
    EXPECT_EQ(Codes(), "29") << "one end told";
    EXPECT_EQ(stages->GetDPIValue(1), 1600);
    EXPECT_EQ(stages->GetTitleEx(), L"1600");
    EXPECT_FALSE(EditorShown());
}

TEST_F(DPIControlTest, SelectingFromTheWorkerClosesTheEditOnTheWindowThread)
{
    const DWORD windowThread = GetCurrentThreadId();
    ClickAt(Entry(2));
    Type("\b\b\b\b\b4000");
    dialog.notifications.clear();
    owner.threads.clear();
    testing_support::HelperThread("selects a stage", [&] { stages->SetSelectItem(5); }).Join();
    Pump(&dialog);
    EXPECT_EQ(Codes(), "29");
    EXPECT_EQ(owner.threads, (std::vector<DWORD> { windowThread }));
    EXPECT_EQ(stages->GetDPIValue(2), 4000);
    EXPECT_EQ(stages->GetSelectItem(), 5);
    EXPECT_FALSE(EditorShown());
}

TEST_F(DPIControlTest, RefillingTheStagesCommitsTheEditToTheStageItWasTypedFor)
{
    ClickAt(Entry(4));
    Type("\b\b\b\b\b7000");
    dialog.notifications.clear();
    int selectedAtClose = -1;
    owner.onNotify = [&](UINT code) {
        if (code == DUI::NotifyEditEnded)
            selectedAtClose = stages->GetSelectItem();
    };
    testing_support::HelperThread("refills the stages", [&] {
        stages->ClearList();
        for (int value : { 400, 800, 1600 })
            stages->AddItem(value, 0xFFFFFF);
        stages->SetSelectItem(2);
    }).Join();
    EXPECT_EQ(Codes(), "29") << "closed once, before the stages went";
    EXPECT_EQ(selectedAtClose, 4);
    EXPECT_EQ(stages->GetDPIValue(0), 400) << "the new first stage keeps its value";
    EXPECT_EQ(stages->GetItemCount(), 3);
    EXPECT_EQ(stages->GetSelectItem(), 2);
}

TEST_F(DPIControlTest, LosingTheFocusClosesTheEdit)
{
    auto* other = Add(new coretest::Probe(&dialog, 9, CRect(10, 150, 100, 190), RGB(20, 20, 20)));
    ClickAt(Entry(3));
    Type("\b1");
    dialog.notifications.clear();
    ClickAt(other->GetRect().CenterPoint());
    EXPECT_EQ(Codes(), "29");
    EXPECT_EQ(stages->GetDPIValue(3), 3201);
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(stages->IsFocused(), 0);
}

TEST_F(DPIControlTest, EnterKeepsTheTypedValueAndEscapeTakesItBack)
{
    ClickAt(Entry(1));
    Type("\b\b\b\b3200");
    dialog.notifications.clear();
    Type("\r");
    EXPECT_EQ(Codes(), "29") << "Enter ends the edit as a click elsewhere does";
    EXPECT_EQ(stages->GetDPIValue(1), 3200);
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(GetFocus(), window) << "the keys go back to the window";

    ClickAt(Entry(2));
    Type("\b\b\b\b9900");
    dialog.notifications.clear();
    Type("\x1b");
    EXPECT_EQ(Codes(), "") << "nothing typed is told";
    EXPECT_EQ(stages->GetDPIValue(2), 2400);
    EXPECT_EQ(stages->GetTitleEx(), L"2400");
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(stages->IsFocused(), 0);
    EXPECT_EQ(GetFocus(), window);
    ClickAt(Body(0));
    EXPECT_EQ(stages->GetDPIValue(2), 2400) << "a later click commits nothing";
}

// Tab leaves the value as Enter does; nothing typed after it, nor a key on its way to the edit as it closed, types
// into the hidden edit.
TEST_F(DPIControlTest, TabEndsTheEditAsEnterDoesAndNothingTypedAfterItReachesTheEdit)
{
    ClickAt(Entry(1));
    HWND editor = Editor();
    ASSERT_NE(editor, nullptr);
    Type("\b\b\b\b12");
    dialog.notifications.clear();
    Type("\t");
    EXPECT_EQ(Codes(), "29");
    EXPECT_EQ(stages->GetDPIValue(1), 12);
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(GetFocus(), window) << "the keys go back to the window";
    Type("34");
    PostMessageW(editor, WM_CHAR, '5', 0);
    Pump(&dialog);
    EXPECT_EQ(Codes(), "");
    EXPECT_EQ(stages->GetDPIValue(1), 12);
}

TEST_F(DPIControlTest, DeletingTheEditorWhileEditingLeavesNoEditBehind)
{
    ClickAt(Entry(0));
    HWND editor = Editor();
    ASSERT_NE(editor, nullptr);
    dialog.manager.RemoveControl(stages);
    stages = nullptr;
    Pump(&dialog);
    EXPECT_FALSE(IsWindow(editor));
    Type("1");
    Paint();
}

TEST_F(DPIControlTest, TheSelectedCardIsOutlinedAndTheHoveredPartToo)
{
    const DWORD accent = DUI::Manager::m_select_color.GetValue();
    const DWORD plain = 0xFF231C14;
    stages->SetSelectItem(1);
    Paint();
    // The outline's column 1 pixel inside each card's left edge, half way down.
    EXPECT_EQ(Pixel(10 + 130 + 1, 20 + 60), accent);
    EXPECT_EQ(Pixel(10 + 1, 20 + 60), plain);
    EXPECT_EQ(Pixel(10 + 260 + 60, 20 + 14), 0xFF00F54Cu) << "the band in the stage's colour, COLORREF 0x4CF500";

    display_->MoveMouse(Screen(window, Body(2).x, Body(2).y));
    Pump(&dialog);
    display_->MoveMouse(Screen(window, Body(2).x + 1, Body(2).y));
    Pump(&dialog);
    EXPECT_EQ(stages->GetHoverItem(), 2);
    EXPECT_EQ(stages->GetHoverPart(), 1);
    Paint();
    // A hovered card has no card outline: its parts are outlined, 1 pixel inside its edge.
    EXPECT_EQ(Pixel(10 + 260 + 1, 20 + 60), accent) << "the value part of the hovered card";
    display_->MoveMouse(Screen(window, Band(2).x, Band(2).y));
    Pump(&dialog);
    EXPECT_EQ(stages->GetHoverPart(), 0);
    Paint();
    EXPECT_NE(Pixel(10 + 260 + 1, 20 + 60), accent);
    EXPECT_EQ(Pixel(10 + 260 + 1, 20 + 25), accent) << "the colour band of the hovered card";

    // The selected card hovered on its band: its own outline stays round the value part too.
    display_->MoveMouse(Screen(window, Band(1).x, Band(1).y));
    Pump(&dialog);
    display_->MoveMouse(Screen(window, Band(1).x + 1, Band(1).y));
    Pump(&dialog);
    EXPECT_EQ(stages->GetHoverItem(), 1);
    EXPECT_EQ(stages->GetHoverPart(), 0);
    Paint();
    EXPECT_EQ(Pixel(10 + 130 + 1, 20 + 60), accent) << "the selected card keeps its frame while hovered";
}

// Captions are read on the band in the stage's own colour, values on the dark card; the selected value is
// marked in the one accent.
TEST_F(DPIControlTest, TextTakesTheInkItsFillNeeds)
{
    constexpr DWORD white = 0xFFFFFFFF;
    constexpr DWORD dark = 0xFF050505;
    const DWORD accent = DUI::Manager::m_select_color.GetValue();
    struct Card {
        COLORREF band;
        DWORD caption;
    };
    const Card cards[] = {
        { 0x0000FF, dark }, // red
        { 0xFF0000, white }, // blue
        { 0x00FF00, dark }, // green
        { 0x00FFFF, dark }, // yellow
        { 0x800080, white }, // purple
        { 0x202020, white }, // near black
    };
    for (int i = 0; i < 6; ++i)
        stages->SetDPIColorValue(i, static_cast<int>(cards[i].band));
    stages->SetSelectItem(1);
    Paint();
    for (int i = 0; i < 6; ++i) {
        const int left = 10 + 130 * i;
        const DWORD band = 0xFF000000 | (GetRValue(cards[i].band) << 16) | (GetGValue(cards[i].band) << 8)
            | GetBValue(cards[i].band);
        EXPECT_EQ(InkIn(CRect(left + 20, 20 + 10, left + 90, 20 + 30), band), cards[i].caption) << "caption " << i;
        EXPECT_EQ(InkIn(CRect(left + 15, 20 + 48, left + 95, 20 + 72), 0xFF231C14), i == 1 ? accent : white)
            << "value " << i;
    }
    SaveWindowPng("dpi-control-inks.png");
}

}
