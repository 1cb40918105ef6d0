/*
 * Computes the position and font size of the controls on the key page: the key list, the function
 * column, the mouse callouts with the picture under them, and the two edit panels. LayoutKeyPage
 * drives it all from the client rectangle, which is taken to start at 0,0. The left panels hang
 * from the page origin through KeyPageRect, while the callouts, the reset button and the edit
 * panels are placed from the window's vertical middle. The callouts get their rectangle, origin
 * and scale before PlaceMousePicture runs, because the picture is placed through their mapping.
 * The edit panels come last and depend only on the client height and the scale.
 */
#include "app/window/DeviceMainDlg.h"

#include "ui/core/MControlFont.h"
#include "ui/device/MButton2.h"
#include "ui/device/MButton3.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"

#include <algorithm>
#include <iterator>

namespace {

// Sizes here are in design units and pass through Scaled where they are used, except where a
// constant says otherwise.
constexpr int kPanelWidth = 500;
constexpr int kPanelHeight = 658;
constexpr int kCaptionHeight = 40;
constexpr int kContentTop = 50;
constexpr int kInset = 15;
constexpr int kKeyListPanelWidth = 230;
constexpr int kKeyListIndent = 10;
constexpr int kKeyListWidth = 210;
constexpr int kKeyRowHeight = 30;
// Added to each row in window pixels, not scaled.
constexpr int kKeyRowSpace = 15;
constexpr int kKeyListBottomSpace = 10;
constexpr int kFunctionLabelHeight = 24;
constexpr int kFunctionControlHeight = 30;
constexpr int kFunctionRowPitch = 60;
constexpr int kFunctionRowsTop = 95;
constexpr int kFunctionLabelWidth = 210;
constexpr int kFunctionControlWidth = 200;
constexpr int kRestoreButtonSize = 24;
// The callouts stand at the right of the page, level with the window's middle.
constexpr int kCalloutsRightGap = 580;
constexpr int kCalloutsAboveMiddle = 245;
// Taken off the client's right edge as it stands, at every scale.
constexpr int kPageRightGap = 20;
constexpr int kCalloutsHeight = 330;
constexpr int kResetKeysRightGap = 430;
constexpr int kResetKeysBelowMiddle = 260;
constexpr int kResetKeysWidth = 160;
constexpr int kButtonHeight = 30;
// At the design size the picture stands 230 from the right edge and 135 down, in its own pixels.
constexpr int kPictureRightGap = 230;
constexpr int kPictureTop = 135;
// Half the design height, from which the callouts' top at the design size follows: 394 - 245 =
// 149.
constexpr int kDesignMiddle = 394;
// The edit panels open beside the function column, below the callouts.
constexpr int kEditPanelLeft = 740;
constexpr int kEditPanelBelowMiddle = 95;
constexpr int kEditPanelWidth = 225;
constexpr int kEditPanelInset = 10;
constexpr int kComboPanelHeight = 150;
constexpr int kFirePanelHeight = 230;
constexpr int kEditRowPitch = 36;
constexpr int kEditHeight = 28;
constexpr int kModifierPitch = 53;
constexpr int kModifierWidth = 45;
constexpr int kCloseButtonSize = 20;
constexpr int kEditLabelWidth = 120;
constexpr int kSaveButtonWidth = 90;
constexpr int kTitleFont = 18;
constexpr int kPageFont = 14;

// A control that does not exist is skipped, so one null pointer does not stop the rest of the
// layout.
void Place(DUI::MControl* control, CRect rect)
{
    if (control)
        control->SetRect(rect);
}

void SetFontSize(DUI::MControlFont* control, int size)
{
    if (control)
        control->SetFontWidth(size);
}

}

// The page offset (x, y) and size (w, h) at the window's scale, from the page's origin.
CRect DeviceMainDlg::KeyPageRect(int x, int y, int w, int h) const
{
    // Offset and size are scaled separately, so equal design widths stay equal in pixels wherever
    // they stand.
    const int left = PageLeft() + Scaled(x);
    const int top = kPageTop + Scaled(y);
    return CRect(left, top, left + Scaled(w), top + Scaled(h));
}

void DeviceMainDlg::LayoutKeyPage(CRect client)
{
    // Both are used below without another check. If either is null, nothing on the page is placed,
    // the edit panels included.
    if (!m_key_list || !m_key_callouts)
        return;
    const float s = m_ui_scale;
    Place(m_key_panel, KeyPageRect(0, 0, kPanelWidth, kPanelHeight));
    Place(m_key_caption_band, KeyPageRect(0, 0, kPanelWidth, kCaptionHeight));
    Place(m_key_caption, KeyPageRect(kInset, 0, kPanelWidth - 2 * kInset, kCaptionHeight));
    SetFontSize(m_key_caption, Scaled(kTitleFont));

    // A height, despite the name: 658 - 15 - 50 = 593, so the inner panels start at 50 and end at
    // 643, one inset above the outer panel's bottom.
    const int listPanelBottom = kPanelHeight - kInset - kContentTop;
    Place(m_key_list_panel, KeyPageRect(kInset, kContentTop, kKeyListPanelWidth, listPanelBottom));
    Place(m_key_list_caption, KeyPageRect(kInset + kInset, kContentTop, kKeyListWidth, kCaptionHeight));
    // The count comes from the callouts, which share their row index with the list: selecting in
    // one selects the same index in the other.
    const int keyCount = m_key_callouts->GetItemCount();
    const int listLeft = PageLeft() + Scaled(kInset) + Scaled(kKeyListIndent);
    const int listTop = kPageTop + Scaled(kContentTop) + Scaled(kCaptionHeight);
    // Only the row height and the bottom space scale. Eight keys take 8 * (15 + 30) + 10 = 370 at
    // scale 1 and 8 * (15 + 60) + 20 = 620 at scale 2.
    const int listHeight = keyCount * (kKeyRowSpace + Scaled(kKeyRowHeight)) + Scaled(kKeyListBottomSpace);
    m_key_list->SetRect(CRect(
        listLeft, listTop, PageLeft() + Scaled(kInset) + Scaled(kKeyListWidth + kKeyListIndent), listTop + listHeight));
    m_key_list->SetScaleValue(s);

    // 15 + 230 + 10 = 255, which leaves the function panel a width of 500 - 255 - 15 = 230.
    const int functionLeft = kInset + kKeyListPanelWidth + kKeyListIndent;
    const int functionWidth = kPanelWidth - functionLeft - kInset;
    Place(m_function_panel, KeyPageRect(functionLeft, kContentTop, functionWidth, listPanelBottom));
    Place(m_key_name_text, KeyPageRect(functionLeft + kInset, kContentTop, kFunctionLabelWidth, kCaptionHeight));
    // An empty rectangle used as a scaled point, the button's top right corner at 470, 57. The
    // button is then measured leftwards from it.
    const CRect restore = KeyPageRect(functionLeft + functionWidth - kInset, kContentTop + kInset / 2, 0, 0);
    Place(m_restore_key_button,
        CRect(restore.left - Scaled(kRestoreButtonSize), restore.top, restore.left,
            restore.top + Scaled(kRestoreButtonSize)));
    // The order is that of m_function_labels, since one row index picks both the label and its
    // control. A control added or moved here needs its label at the same index.
    DUI::MControlFont* functionControls[]
        = { m_mouse_function_combo, m_multimedia_combo, m_macro_combo, m_shortcut_combo, m_dpi_function_combo,
              m_special_combo, m_combo_key_button, m_fire_key_button, m_disable_key_button };
    // Each row is a label with its control right under it. The ninth starts at 95 + 8 * 60 = 575
    // and ends at 629, inside the panel that ends at 643; a tenth would not fit.
    for (size_t row = 0; row < std::size(functionControls); ++row) {
        const int top = kFunctionRowsTop + static_cast<int>(row) * kFunctionRowPitch;
        Place(
            m_function_labels[row], KeyPageRect(functionLeft + kInset, top, kFunctionLabelWidth, kFunctionLabelHeight));
        Place(functionControls[row],
            KeyPageRect(
                functionLeft + kInset, top + kFunctionLabelHeight, kFunctionControlWidth, kFunctionControlHeight));
    }
    for (DUI::MControlFont* text : { m_key_list_caption, m_key_name_text, m_reset_keys_button })
        SetFontSize(text, Scaled(kPageFont));
    for (DUI::MControlFont* text : m_function_labels)
        SetFontSize(text, Scaled(kPageFont));
    for (DUI::MControlFont* control : functionControls)
        SetFontSize(control, Scaled(kPageFont));
    SetFontSize(m_key_list, Scaled(kPageFont));

    // The callouts' design area, with room beside it for labels that widen for their texts.
    // In a narrow window they keep right of the panel and take the room the design keeps between them.
    const int roomLeft = PageLeft() + Scaled(kPanelWidth) + Scaled(kInset);
    // The larger value wins, so the callouts never slide under the left panel. At scale 1 with
    // roomLeft 600, a client 1300 wide gives 720, while one 1100 wide gives 520 and falls back to
    // 600.
    const int calloutsLeft = std::max(client.right - Scaled(kCalloutsRightGap), roomLeft);
    const int calloutsTop = client.Height() / 2 - Scaled(kCalloutsAboveMiddle);
    const int roomRight = client.right - kPageRightGap;
    m_key_callouts->SetRect(CRect(roomLeft, calloutsTop, roomRight, calloutsTop + Scaled(kCalloutsHeight)));
    // The control's rectangle begins at roomLeft, so the design area is shifted inside it by the
    // difference: 120 in the wide case, 0 in the narrow one.
    m_key_callouts->SetOrigin(CPoint(calloutsLeft - roomLeft, 0));
    m_key_callouts->SetScaleValue(s);
    SetFontSize(m_key_callouts, Scaled(kPageFont));
    // Measured from the callouts, 150 to the right of their left edge, so the button moves with
    // them. In a wide window this is 430 from the right edge.
    const int resetLeft = calloutsLeft + Scaled(kCalloutsRightGap - kResetKeysRightGap);
    const int resetTop = client.Height() / 2 + Scaled(kResetKeysBelowMiddle);
    Place(m_reset_keys_button,
        CRect(resetLeft, resetTop, resetLeft + Scaled(kResetKeysWidth), resetTop + Scaled(kButtonHeight)));
    // Has to follow the callouts' SetRect, SetOrigin and SetScaleValue, or the picture would be
    // placed by their previous geometry.
    PlaceMousePicture();
    LayoutKeyEditPanels(client);
}

// The picture scales and moves with the callouts drawn over it: where the design size puts it, in the
// callouts' own coordinates.
void DeviceMainDlg::PlaceMousePicture()
{
    if (!m_mouse_picture || !m_key_callouts)
        return;
    // An image no wider than one pixel is not placed, and the picture keeps the rectangle it had.
    const CSize size = m_mouse_picture->GetImageSize();
    if (size.cx <= 1)
        return;
    // Relative to the callouts' corner and unscaled. A picture 200 wide gets x = 580 - 230 - 200 =
    // 150 and y = 135 - 149 = -14, so it begins a little above the callouts' area.
    const CPoint corner(
        kCalloutsRightGap - kPictureRightGap - size.cx, kPictureTop - (kDesignMiddle - kCalloutsAboveMiddle));
    const CPoint topLeft = m_key_callouts->MapPoint(corner);
    m_mouse_picture->SetRect(CRect(topLeft.x, topLeft.y, topLeft.x + Scaled(size.cx), topLeft.y + Scaled(size.cy)));
}

void DeviceMainDlg::LayoutKeyEditPanels(CRect client)
{
    // Both panels take the same left and top. The button handlers close one before opening the
    // other, so they do not overlap on screen.
    const int left = Scaled(kEditPanelLeft);
    const int top = client.Height() / 2 + Scaled(kEditPanelBelowMiddle);
    const int right = left + Scaled(kEditPanelWidth);
    const int inset = Scaled(kEditPanelInset);
    const int rowHeight = Scaled(kEditRowPitch);
    const int editHeight = Scaled(kEditHeight);
    // Top of an edit box centred in its row, with row 0 being the caption. At scale 1, row 1 gives
    // top + 36 + (36 - 28) / 2 = top + 40.
    auto row = [&](int index) { return top + Scaled(kEditRowPitch * index) + (rowHeight - editHeight) / 2; };
    const int closeSize = Scaled(kCloseButtonSize);
    auto closeButton = [&](DUI::MControl* button) {
        const int closeTop = top + (rowHeight - closeSize) / 2;
        Place(button, CRect(right - inset - closeSize, closeTop, right - inset, closeTop + closeSize));
    };
    // At the panel's bottom right.
    auto saveButton = [&](DUI::MControl* button, int panelHeight) {
        const int bottom = top + Scaled(panelHeight) - inset;
        Place(button, CRect(right - inset - Scaled(kSaveButtonWidth), bottom - editHeight, right - inset, bottom));
    };

    Place(m_combo_panel, CRect(left, top, right, top + Scaled(kComboPanelHeight)));
    Place(m_combo_caption, CRect(left + inset, top, right - inset - closeSize, top + rowHeight));
    closeButton(m_combo_close_button);
    Place(m_capture_edit, CRect(left + inset, row(1), right - inset, row(1) + editHeight));
    // The index is the button's place in the ModifierButton order. Index 3 starts at 10 + 3 * 53 =
    // 169 and ends at 214, just within the right inset at 215.
    for (size_t i = 0; i < std::size(m_modifier_buttons); ++i) {
        const int x = left + inset + Scaled(kModifierPitch * static_cast<int>(i));
        Place(m_modifier_buttons[i], CRect(x, row(2), x + Scaled(kModifierWidth), row(2) + editHeight));
    }
    saveButton(m_combo_save_button, kComboPanelHeight);

    Place(m_fire_panel, CRect(left, top, right, top + Scaled(kFirePanelHeight)));
    Place(m_fire_caption, CRect(left + inset, top, right - inset - closeSize, top + rowHeight));
    closeButton(m_fire_close_button);
    const int labelRight = left + inset + Scaled(kEditLabelWidth);
    // Label and edit box of each number, in the order they stand below the caption.
    const std::pair<DUI::MControl*, DUI::MControl*> numbers[]
        = { { m_fire_count_label, m_fire_count_edit }, { m_fire_interval_label, m_fire_interval_edit } };
    for (int i = 0; i < 2; ++i) {
        const int rowTop = top + Scaled(kEditRowPitch * (i + 1));
        Place(numbers[i].first, CRect(left + inset, rowTop, labelRight, rowTop + rowHeight));
        Place(numbers[i].second, CRect(labelRight, row(i + 1), right - inset, row(i + 1) + editHeight));
    }
    // The note fills rows 3 and 4, from 108 to 180, and the Save button below it starts at 230 -
    // 10 - 28 = 192. A longer note needs a higher kFirePanelHeight.
    const int noteTop = top + Scaled(kEditRowPitch * 3);
    Place(m_fire_note, CRect(left + inset, noteTop, right - inset, noteTop + 2 * rowHeight));
    saveButton(m_fire_save_button, kFirePanelHeight);

    for (DUI::MControlFont* text :
        { m_combo_caption, m_capture_edit, m_combo_save_button, m_fire_caption, m_fire_count_label, m_fire_count_edit,
            m_fire_interval_label, m_fire_interval_edit, m_fire_note, m_fire_save_button })
        SetFontSize(text, Scaled(kPageFont));
    for (DUI::MButton3* button : m_modifier_buttons)
        SetFontSize(button, Scaled(kPageFont));
}
