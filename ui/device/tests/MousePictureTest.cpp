/*
 * Places callouts on a MouseCtrl picture and checks where their labels and lines are drawn, which
 * presses and releases hit them, and how their texts are changed. AddPicture adds the control to
 * the dialog itself, without a page between them. Callout points are given in picture coordinates,
 * which the control scales and shifts by its origin; OnWindow and MapPoint lead to the window
 * coordinates in which pixels are read and the mouse is moved. Most checks follow a Paint().
 */
#include "ui/core/Manager.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/tests/WidgetTestSupport.h"

namespace {

using DUI::MouseCtrl;
using namespace devicetest;

constexpr UINT PictureId = 105;
const CRect PictureRect(10, 10, 610, 410);

// A press and a release both carry the callout's index in the second field, here 1.
const Notes ClickOnCalloutOne { { 1, 1, 0 }, { 2, 1, 0 } };
const Notes ReleaseOnCalloutZero { { 2, 0, 0 } };

class MousePictureTest : public WidgetWindowTest {
protected:
    CRect WindowRect() const override { return CRect(0, 0, 620, 420); }
    // Leaves the scale and the origin at their initial values, with which picture points are
    // simply offset by the control's corner.
    MouseCtrl* AddPicture()
    {
        auto* picture = Add(new MouseCtrl(&dialog, PictureId, PictureRect, 1));
        picture->SetImage(twoFrames.c_str(), 2);
        picture->SetFont(DUI::Manager::GetFontName(), 14, Gdiplus::FontStyleRegular);
        return picture;
    }
    // A label rectangle of the control in window coordinates.
    static CRect OnWindow(CRect label)
    {
        label.OffsetRect(PictureRect.left, PictureRect.top);
        return label;
    }
};

// Follows one callout per case from its picture points to the pixels of its box, the end of its
// line and the area that takes a press.
TEST_F(MousePictureTest, LabelsSitBesideTheirLineByScaleAndOrigin)
{
    // The inputs of a callout and its expected box. Side 0 puts the label left of the first point,
    // side 1 right of the second. Both points share their height, so the line is horizontal.
    struct Case {
        const char* name;
        float scale;
        CPoint origin;
        int side;
        CPoint first;
        CPoint second;
        bool lit;
        // In the control's coordinates, with the right and bottom edges just outside the box.
        CRect label;
    };
    // A plain box is 66 x 26 pixels times the scale. For "right, 1.5" the second point becomes
    // (450, 75), and the box starts one pixel after it at 451 and ends at 451 + 99 = 550. For
    // "left, 1.0" it starts 67 pixels before the point, 200 - 67 = 133. A lit box on the left is
    // 64 wide instead of 66, with its left edge unmoved: 133 to 197, or 199 to 295 at 1.5. The
    // origin is added unscaled.
    const Case cases[] = {
        { "left, 1.0", 1.0f, CPoint(0, 0), 0, CPoint(200, 100), CPoint(260, 100), false, CRect(133, 87, 199, 113) },
        { "left, 1.0, lit", 1.0f, CPoint(0, 0), 0, CPoint(200, 100), CPoint(260, 100), true, CRect(133, 87, 197, 113) },
        { "right, 1.5", 1.5f, CPoint(0, 0), 1, CPoint(200, 50), CPoint(300, 50), false, CRect(451, 55, 550, 94) },
        { "right, 1.5, lit", 1.5f, CPoint(0, 0), 1, CPoint(200, 50), CPoint(300, 50), true, CRect(451, 55, 550, 94) },
        { "left, 1.5, lit", 1.5f, CPoint(0, 0), 0, CPoint(200, 100), CPoint(260, 100), true,
            CRect(199, 130, 295, 169) },
        { "right, 1.0, origin moved", 1.0f, CPoint(20, 30), 1, CPoint(200, 50), CPoint(300, 50), false,
            CRect(321, 67, 387, 93) },
        { "left, 1.5, origin moved", 1.5f, CPoint(-40, 10), 0, CPoint(200, 100), CPoint(260, 100), false,
            CRect(159, 140, 258, 179) },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        MouseCtrl* picture = AddPicture();
        picture->SetScaleValue(entry.scale);
        picture->SetOrigin(entry.origin);
        // The text is empty so that no letter covers the box pixels read below. The result is the
        // new callout's index.
        EXPECT_EQ(picture->AddItem(L"", 3, entry.side, entry.first, entry.second), 0);
        if (entry.lit)
            picture->SetSelectItem(0);
        Paint();
        const CRect label = OnWindow(entry.label);
        EXPECT_EQ(picture->GetItemRect(0), label);
        // An index without a callout gives an empty rectangle.
        EXPECT_TRUE(picture->GetItemRect(1).IsRectEmpty());
        const DWORD box = entry.lit ? LitColor : PlainColor;
        // The outermost pixels of the box are filled and their neighbours outside are not. In the
        // first case columns 143 and 208 are filled, 142 and 209 are not.
        EXPECT_EQ(Pixel(label.left, label.top + 3), box);
        EXPECT_EQ(Pixel(label.right - 1, label.bottom - 3), box);
        EXPECT_NE(Pixel(label.left - 1, label.top + 3), box);
        EXPECT_NE(Pixel(label.right, label.bottom - 3), box);
        EXPECT_NE(Pixel(label.left + 3, label.top - 1), box);
        EXPECT_NE(Pixel(label.left + 3, label.bottom), box);

        // The line ends beside the label, white or in the selection colour.
        const CPoint end = picture->MapPoint(entry.side == 1 ? entry.second : entry.first);
        // Steps 10 pixels from the label towards the line's other end, to read the line itself.
        const int along = entry.side == 1 ? end.x - 10 : end.x + 10;
        const DWORD line = entry.lit ? DUI::Manager::m_select_color.GetValue() : 0xFFFFFFFF;
        EXPECT_EQ(Pixel(along, end.y), line) << along << "," << end.y;

        // The label is hit where it is drawn.
        picture->OnControlMouseMove(0, CPoint(label.left, label.bottom - 1));
        picture->OnControlLButtonDown(0, CPoint(label.left, label.bottom - 1));
        ExpectNotes(PictureId, "a press on the label's corner", { { 1, 0, 0 } });
        // The next case puts its picture in the same place under the same id.
        dialog.manager.RemoveControl(picture);
    }
}

// A text that its 66-pixel box cannot hold widens the box away from the line, so that none of it is cut.
TEST_F(MousePictureTest, ALabelWidensAwayFromItsLineForALongText)
{
    MouseCtrl* picture = AddPicture();
    const wchar_t* longText = L"Light effect switch";
    // Without widening, the box of this label runs from 300 - 67 = 233 to 299.
    picture->AddItem(longText, 1, 0, CPoint(300, 100), CPoint(360, 100));
    picture->AddItem(longText, 2, 1, CPoint(200, 200), CPoint(260, 200));
    picture->AddItem(L"Back", 3, 1, CPoint(200, 300), CPoint(260, 300));
    Paint();
    // The unwidened box. The checks read just inside and just outside it to see which edge moved.
    const CRect left = OnWindow(CRect(233, 87, 299, 113));
    EXPECT_EQ(Pixel(left.right - 1, left.bottom - 3), PlainColor) << "the edge at the line stays";
    const int leftEdge = LeftmostInk(OnWindow(CRect(100, 90, 233, 110)));
    EXPECT_GT(leftEdge, OnWindow(CRect(100, 0, 0, 0)).left) << "the text starts inside the widened box";
    // This column lies outside the box of a short text, so its fill shows the widening.
    EXPECT_EQ(Pixel(left.left - 1, left.top + 3), PlainColor) << "the box goes on to the left";
    const CRect right = OnWindow(CRect(261, 187, 327, 213));
    EXPECT_EQ(Pixel(right.left, right.top + 3), PlainColor);
    EXPECT_EQ(Pixel(right.right, right.top + 3), PlainColor) << "the box goes on to the right";
    EXPECT_TRUE(HasInk(OnWindow(CRect(right.right - 10, 190, right.right + 40, 210)))) << "the text's end shows";
    const CRect fitting = OnWindow(CRect(261, 287, 327, 313));
    EXPECT_NE(Pixel(fitting.right, fitting.top + 3), PlainColor) << "a text that fits keeps the box's width";

    // The widened label is hit where it is drawn.
    const CPoint farLeft(left.left - 20, left.CenterPoint().y);
    picture->OnControlMouseMove(0, farLeft);
    picture->OnControlLButtonDown(0, farLeft);
    ExpectNotes(PictureId, "a press on the widened part", { { 1, 0, 0 } });
}

// The window point is the control's corner plus the origin plus the scaled picture point.
TEST_F(MousePictureTest, MapPointPlacesPicturePointsByScaleAndOrigin)
{
    MouseCtrl* picture = AddPicture();
    EXPECT_EQ(picture->MapPoint(CPoint(200, 100)), CPoint(210, 110));
    picture->SetScaleValue(1.5f);
    picture->SetOrigin(CPoint(20, -30));
    EXPECT_EQ(picture->MapPoint(CPoint(200, 100)), CPoint(10 + 20 + 300, 10 - 30 + 150));
    // 3 * 1.5 = 4.5 is cut to 4.
    EXPECT_EQ(picture->MapPoint(CPoint(3, 3)), CPoint(10 + 20 + 4, 10 - 30 + 4)) << "truncated like the callouts";
    picture->SetRect(CRect(100, 50, 500, 350));
    // After the move the corner is (100, 50), which with the origin (20, -30) gives (120, 20).
    EXPECT_EQ(picture->MapPoint(CPoint(0, 0)), CPoint(120, 20)) << "the control's place counts";
}

// A release selects the callout under it, whether or not it was pressed first. A press beside the
// labels changes nothing but asks for a repaint.
TEST_F(MousePictureTest, APressAndReleaseOnALabelSelectItsCallout)
{
    MouseCtrl* picture = AddPicture();
    picture->AddItem(L"", 1, 0, CPoint(200, 100), CPoint(260, 100));
    picture->AddItem(L"", 2, 1, CPoint(300, 200), CPoint(350, 200));
    Paint();
    // The second callout ends at x = 350, so its box starts at 351.
    const CPoint onOne = OnWindow(CRect(351, 187, 417, 213)).CenterPoint();
    picture->OnControlMouseMove(0, onOne);
    picture->OnControlLButtonDown(0, onOne);
    picture->OnControlLButtonUp(0, onOne);
    ExpectNotes(PictureId, "a click on callout 1", ClickOnCalloutOne);
    EXPECT_EQ(picture->GetSelectItem(), 1);

    const CPoint nowhere(300, 300);
    picture->OnControlMouseMove(0, nowhere);
    // Drops the repaints asked for so far, so that the check below sees those of the press.
    dialog.updates.clear();
    EXPECT_EQ(picture->OnControlLButtonDown(0, nowhere), 1);
    ExpectNotes(PictureId, "a press beside the labels", NothingReported);
    EXPECT_FALSE(dialog.updates.empty()) << "a press always repaints";
    EXPECT_EQ(picture->GetSelectItem(), 1);

    const CPoint onZero = OnWindow(CRect(133, 87, 199, 113)).CenterPoint();
    // There is no press here: the release alone selects callout 0 and reports it.
    picture->OnControlMouseMove(0, onZero);
    picture->OnControlLButtonUp(0, onZero);
    ExpectNotes(PictureId, "a release on a label not pressed", ReleaseOnCalloutZero);
    EXPECT_EQ(picture->GetSelectItem(), 0);

    picture->SetEnabled(0);
    // A disabled picture still answers 1 to a press, but 0 to a release and a move, and reports
    // none of them.
    EXPECT_EQ(picture->OnControlLButtonDown(0, onZero), 1);
    EXPECT_EQ(picture->OnControlLButtonUp(0, onZero), 0);
    EXPECT_EQ(picture->OnControlMouseMove(0, onOne), 0);
    ExpectNotes(PictureId, "disabled", NothingReported);
}

// Texts can be set by key or by index. Two callouts share the key 5 here, to show which of them a
// key reaches.
TEST_F(MousePictureTest, TextsArePushedByKeyOrIndexQuietly)
{
    MouseCtrl* picture = AddPicture();
    EXPECT_EQ(picture->AddItem(L"", 5, 0, CPoint(200, 60), CPoint(260, 60)), 0);
    EXPECT_EQ(picture->AddItem(L"", 5, 0, CPoint(200, 160), CPoint(260, 160)), 1);
    EXPECT_EQ(picture->GetItemCount(), 2);
    EXPECT_EQ(picture->GetItemKeyValue(1), 5);
    // An index past the end reads as key 0.
    EXPECT_EQ(picture->GetItemKeyValue(2), 0);
    picture->SetKeyText(5, L"WWW");
    // No callout has this key, so nothing changes.
    picture->SetKeyText(42, L"Nobody");
    Paint();
    // The searched area lies 3 pixels inside the box, so that its border does not count as ink.
    EXPECT_TRUE(HasInk(OnWindow(CRect(136, 50, 196, 70)))) << "the first callout with the key";
    EXPECT_FALSE(HasInk(OnWindow(CRect(136, 150, 196, 170))));

    dialog.updates.clear();
    // This is the text the key has just set, so nothing changes and no repaint is due.
    picture->SetItemText(0, L"WWW");
    picture->SetItemText(7, L"Nowhere");
    EXPECT_TRUE(dialog.updates.empty()) << "an unchanged text or a bad index asks no repaint";
    picture->SetItemText(1, L"MMM");
    EXPECT_FALSE(dialog.updates.empty());
    picture->SetSelectItem(1);
    ExpectNotes(PictureId, "setters", NothingReported);

    EXPECT_EQ(picture->DeleteAllItems(), 1);
    EXPECT_EQ(picture->GetItemCount(), 0);
    // Callout 1 was selected; deleting the callouts clears the selection with them.
    EXPECT_EQ(picture->GetSelectItem(), -1);
}

}
