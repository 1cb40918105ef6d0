/*
 * Checks the one-line rich edit, the logon field and the spin field by their text rectangles,
 * their drawn pixels and the values they hold. The fixture places a control in the test dialog.
 * Clicks and keys then go through the headless display, while some steps call the control's
 * handlers directly. Notifications pile up in the dialog's list, which the tests read and empty
 * through one counter, so each count covers the time since the last clearing. Pixel checks need a
 * paint after the change, because they read what was last drawn.
 */
#include "ui/controls/CImageButton.h"
#include "ui/controls/CLogonEdit.h"
#include "ui/controls/CSpinButton.h"
#include "ui/controls/MEditEx.h"
#include "ui/controls/tests/RichEditTestSupport.h"

#include <functional>

namespace {

using DUI::CLogonEdit;
using DUI::CSpinButton;
using DUI::MEditEx;
using namespace platform::textserv;

class RichEditVariantsTest : public richedittest::RichEditWindowTest {
protected:
    // Asks the text host for the rectangle the text is laid out in. The result is in window
    // coordinates, not relative to the control, so the tests compare it with the control's own
    // rectangle directly.
    CRect ClientOf(DUI::MRichEdit* edit)
    {
        RECT client {};
        edit->GetTextHost()->TxGetClientRect(&client);
        return CRect(client);
    }
    // Counts the spin notifications since the last clearing, then empties the whole list, entries
    // with other codes included. A test that needs those must read them before calling this.
    int Spins()
    {
        int count = 0;
        for (const auto& entry : dialog.notifications)
            count += entry.code == DUI::NotifySpinChanged ? 1 : 0;
        dialog.notifications.clear();
        return count;
    }
    // The field is 100 x 30 and gets its range from the control's defaults. The strips are set
    // before the paint because the buttons take their 10 x 8 size from one frame.
    CSpinButton* Spin()
    {
        auto* spin = WithSpinStrips(Place(new CSpinButton(&dialog, 9, CRect(20, 200, 120, 230), 1, 0)));
        Paint();
        return spin;
    }
};

TEST_F(RichEditVariantsTest, BothFactoriesMakeTheRichEditsButNotTheLogonField)
{
    auto* panel = Add(new DUI::MPanel(&dialog, 2, CRect(300, 0, 400, 100), 1));
    panel->InitControl(&dialog.manager);
    using Factory = std::function<DUI::MControl*(const wchar_t*)>;
    // The same arguments go through the paint manager and through a panel, so both ways must give
    // the same result. The last argument, 0, asks for a disabled control.
    const Factory factories[] = {
        [&](const wchar_t* name) {
            return dialog.manager.CreateControl(&dialog, name, 3, CRect(0, 0, 50, 20), L"tip", 1, 0);
        },
        [&](const wchar_t* name) { return panel->CreateControl(name, 3, CRect(0, 0, 50, 20), L"tip", 1, 0); },
    };
    for (const Factory& construct : factories) {
        for (const wchar_t* name : { L"MRichEdit", L"MEditEx", L"CSpinButton" }) {
            auto* edit = dynamic_cast<DUI::MRichEdit*>(construct(name));
            ASSERT_NE(edit, nullptr) << CString(name).GetString();
            EXPECT_TRUE(edit->IsEnabled()) << "the enabled argument is not used";
            EXPECT_NE(edit->GetTextHost(), nullptr) << "initialised by the factory";
            // The spin field is itself a rich edit, so the first cast succeeds for it too. This
            // second cast tells it apart, because it alone does not keep the tip text.
            bool spin = dynamic_cast<CSpinButton*>(edit) != nullptr;
            EXPECT_EQ(std::wstring(edit->GetTipInfo().GetString()), spin ? L"" : L"tip");
        }
        // The factories return null for this name, which is why the other tests construct the
        // logon field with new.
        EXPECT_EQ(construct(L"CLogonEdit"), nullptr);
    }
}

TEST_F(RichEditVariantsTest, OneLineFieldsLayTheirTextInABand)
{
    auto* field = Place(new MEditEx(&dialog, 5, CRect(20, 20, 220, 60), L"Search", 1, 1));
    // The field is 40 high, so the band starts (40 - 16) / 2 = 12 below its top of 20, at 32, and
    // ends at 48. Each side is inset by 5.
    EXPECT_EQ(ClientOf(field), CRect(25, 32, 215, 48)) << "16 pixels centred in 40";
    field->SetControlRect(CRect(20, 20, 220, 61));
    EXPECT_EQ(ClientOf(field), CRect(25, 32, 215, 49)) << "an odd height gives 17";
    DWORD bits = 0;
    field->GetTextHost()->TxGetPropertyBits(TXTBIT_MULTILINE | TXTBIT_WORDWRAP, &bits);
    EXPECT_EQ(bits, 0u);

    auto* logon = Place(new CLogonEdit(&dialog, 6, CRect(20, 80, 320, 130), L"Account", 1, 1));
    // Here the insets are uneven: 50 at the left, 14 at the top, and 5 at the right and bottom.
    EXPECT_EQ(ClientOf(logon), CRect(70, 94, 315, 125));
    EXPECT_EQ(logon->OnControlMouseMove(0, CPoint(100, 100)), 0) << "no hover";
    EXPECT_EQ(logon->GetState(), DUI::MRichEdit::StateNormal);

    ClickAt(100, 40);
    Type(L"one line only");
    // The return key must add nothing to the title, since the field has no multiline bit.
    display_->PressKey(VK_RETURN);
    Pump(&dialog);
    EXPECT_EQ(std::wstring(field->GetControlTitle().GetString()), L"one line only");
}

TEST_F(RichEditVariantsTest, EmptyOneLineFieldCentresItsPlaceholderTwoPixelsLower)
{
    auto* field = Place(new MEditEx(&dialog, 5, CRect(20, 20, 220, 60), L"Search", 1, 1));
    Paint();
    // Collects the rows in which at least one pixel differs from the normal frame colour. The
    // field must be unfocused and not hovered, or its changed frame would count as ink. The range
    // 21 to 59 leaves out the outermost rows.
    auto inkRows = [&](int from, int to) {
        std::vector<int> rows;
        for (int y = from; y < to; ++y) {
            for (int x = 25; x < 120; ++x) {
                if ((Pixel(x, y) & 0xFFFFFF) != (richedittest::EditFrameColors[0] & 0xFFFFFF)) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    };
    std::vector<int> rows = inkRows(21, 59);
    ASSERT_FALSE(rows.empty());
    // Takes the middle between the first and last inked rows. The tolerance of 3 allows for glyphs
    // that do not fill their line evenly.
    int middle = (rows.front() + rows.back()) / 2;
    EXPECT_NEAR(middle, 42, 3) << "the band's middle (40) plus 2";
    field->SetControlTitle(L"x");
    Paint();
    EXPECT_LT(inkRows(21, 59).size(), rows.size()) << "text replaces the placeholder";
}

TEST_F(RichEditVariantsTest, LogonPlaceholderShrinksIntoALabel)
{
    auto* logon = Place(new CLogonEdit(&dialog, 6, CRect(20, 80, 320, 130), L"Account name", 1, 1));
    Paint();
    // Counts pixels of the exact grey 0x898989 or with a green part strictly between 0x30 and
    // 0xE0. The normal frame has green 0xF0 and stays out of the count.
    auto ink = [&](const CRect& area) {
        int count = 0;
        for (DWORD pixel : Area(area))
            count
                += (pixel & 0xFFFFFF) == 0x898989 || ((pixel >> 8 & 0xFF) > 0x30 && (pixel >> 8 & 0xFF) < 0xE0) ? 1 : 0;
        return count;
    };
    // The label strip ends at 92, above the text band that starts at 94, so typed text cannot be
    // counted as the label.
    CRect label(22, 80, 120, 92);
    CRect placeholder(70, 96, 200, 124);
    // Masking the low four bits of each channel accepts 0x80 to 0x8F, so 0x898989 passes.
    auto lineGrey = [&](int y) { return (Pixel(100, y) & 0xF0F0F0) == 0x808080; };
    EXPECT_TRUE(lineGrey(128) || lineGrey(129)) << "the line along the bottom";
    int emptyLabel = ink(label);
    int emptyPlaceholder = ink(placeholder);
    EXPECT_GT(emptyPlaceholder, 30);

    ClickAt(150, 110);
    Type(L"w");
    // Focus is taken away before painting, and again before the second picture below, so that both
    // are drawn in the same state.
    logon->SetControlFocus(0);
    Paint();
    EXPECT_GT(ink(label), emptyLabel + 10) << "the label above the text";
    std::vector<DWORD> before = Area(CRect(20, 80, 320, 130));
    logon->OnControlMouseMove(0, CPoint(100, 100));
    logon->OnControlLButtonDown(0, CPoint(100, 100));
    logon->SetControlFocus(0);
    Paint();
    EXPECT_EQ(Area(CRect(20, 80, 320, 130)), before) << "hover and press do not change the picture";
    (void)emptyPlaceholder;
}

TEST_F(RichEditVariantsTest, SpinButtonsStepRoundTheRange)
{
    CSpinButton* spin = Spin();
    ASSERT_NE(spin->GetUpButton(), nullptr);
    // Two buttons of 8 with a gap of 2 take 18 of the 30 pixels, which leaves 6 above and below.
    // The right edge stands 4 inside the field, and the text ends 6 before the buttons.
    EXPECT_EQ(spin->GetUpButton()->GetRect(), CRect(106, 206, 116, 214));
    EXPECT_EQ(spin->GetDownButton()->GetRect(), CRect(106, 216, 116, 224));
    EXPECT_EQ(ClientOf(spin), CRect(25, 207, 100, 223));

    struct Case {
        const char* name;
        int start;
        bool up;
        int expected;
    };
    const Case cases[] = {
        { "up", 5, true, 6 },
        { "down", 5, false, 4 },
        { "up at the maximum wraps", 100, true, 0 },
        { "down at the minimum wraps", 0, false, 100 },
    };
    for (const Case& c : cases) {
        spin->SetCurValue(c.start);
        // Empties the list after the value is set, so that the count below belongs to the click
        // alone.
        Spins();
        CPoint button = (c.up ? spin->GetUpButton() : spin->GetDownButton())->GetRect().CenterPoint();
        ClickAt(button.x, button.y);
        EXPECT_EQ(spin->GetCurValue(), c.expected) << c.name;
        EXPECT_EQ(std::wstring(spin->GetControlTitle().GetString()), std::to_wstring(c.expected)) << c.name;
        EXPECT_EQ(Spins(), 1) << c.name;
    }

    spin->SetCurValue(250);
    EXPECT_EQ(spin->GetCurValue(), 250) << "the program may set any value";
    EXPECT_EQ(Spins(), 0);
}

TEST_F(RichEditVariantsTest, TypedTextIsHeldToTheRange)
{
    CSpinButton* spin = Spin();
    spin->SetRange(0, 100);
    ClickAt(50, 215);
    Type(L"250");
    EXPECT_EQ(spin->GetCurValue(), 100);
    EXPECT_EQ(std::wstring(spin->GetControlTitle().GetString()), L"100");

    struct Case {
        const char* name;
        int value;
        const wchar_t* typed;
        int expected;
        const wchar_t* shown;
    };
    // In the cases that start at 0, 7 and 12 the value does not change, yet the shown text must
    // still be rewritten to match it. Only the leading number counts, so "12ab" gives 12.
    const Case cases[] = {
        { "cleared from 5", 5, L"", 0, L"0" },
        { "cleared at 0", 0, L"", 0, L"0" },
        { "leading zeros", 7, L"007", 7, L"7" },
        { "trailing letters", 12, L"12ab", 12, L"12" },
        { "below the minimum", 40, L"-3", 0, L"0" },
    };
    for (const Case& c : cases) {
        spin->SetCurValue(c.value);
        // Selecting everything first makes the replacement stand for the whole text. An empty
        // string therefore clears the field.
        spin->SetSelAll();
        spin->ReplaceSel(c.typed, 1);
        EXPECT_EQ(spin->GetCurValue(), c.expected) << c.name;
        EXPECT_EQ(std::wstring(spin->GetControlTitle().GetString()), c.shown) << c.name;
    }
    // Nothing emptied the list since the field was placed, so this covers the typed keys as well
    // as the table.
    EXPECT_EQ(Spins(), 0) << "typed values are not reported";
}

TEST_F(RichEditVariantsTest, DisabledSpinOnlyDisablesItsButtons)
{
    CSpinButton* spin = Spin();
    spin->SetCurValue(42);
    Paint();
    // The area stops at 105, one pixel before the buttons, so it compares the frame and the text
    // but not the buttons' disabled look.
    std::vector<DWORD> field = Area(CRect(20, 200, 105, 230));
    spin->SetControlEnabled(0);
    EXPECT_FALSE(spin->GetUpButton()->IsEnabled());
    EXPECT_FALSE(spin->GetDownButton()->IsEnabled());
    spin->UpdateControl(DUI::RepaintContent, 0);
    Paint();
    EXPECT_EQ(Area(CRect(20, 200, 105, 230)), field) << "the text keeps its colour";
    // The point lies inside the up button, which now shows the fourth frame of its strip.
    EXPECT_EQ(Pixel(110, 210), richedittest::SpinFrameColors[3]);
    spin->SetControlEnabled(1);
    EXPECT_TRUE(spin->GetUpButton()->IsEnabled());
}

}
