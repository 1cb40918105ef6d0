/*
 * Owns one edit window and the index of the row it edits, -1 for none. An owner calls Edit and
 * then Show, and to commit reads TypedText before Close, because Close forgets the row. The row
 * methods keep the index right as the list changes and tell the owner whether to move the editor
 * or treat it as closed.
 */
#include "ui/controls/InPlaceRowEditor.h"

#include "ui/core/CEditWindow.h"
#include "ui/core/MControlFont.h"
#include "ui/core/PaintManager.h"

namespace DUI {

InPlaceRowEditor::~InPlaceRowEditor() { Destroy(); }

bool InPlaceRowEditor::HasWindow() const { return m_window && ::IsWindow(m_window->GetSafeHwnd()); }

void InPlaceRowEditor::Destroy()
{
    CEditWindow* window = m_window;
    if (!window)
        return;
    // Destroying the window deletes the editor and clears m_window.
    if (::IsWindow(window->GetSafeHwnd()))
        window->DestroyWindow();
    // Still set when the window's own teardown did not run, as when the object was made but its
    // window was not. Only then is the object deleted here; otherwise it would be deleted twice.
    if (m_window == window) {
        delete window;
        m_window = nullptr;
    }
}

void InPlaceRowEditor::Show(
    MControlFont* owner, CRect rect, const CString& text, COLORREF background, COLORREF textColor)
{
    if (!m_window) {
        m_window = new CEditWindow;
        m_window->SetColors(background, textColor);
        m_window->SetOwnerPointer(&m_window);
        m_window->ShowEdit(owner, rect);
    } else {
        Place(rect);
    }
    if (!HasWindow())
        return;
    m_window->StartEdit(text);
}

void InPlaceRowEditor::Place(CRect rect)
{
    if (!HasWindow())
        return;
    // A layered window's editor is a pop-up of its own, placed on the screen.
    MControlFont* owner = m_window->GetOwner();
    if (owner && owner->GetManager() && owner->GetManager()->IsLayered()) {
        RECT screen {};
        ::GetWindowRect(owner->GetManager()->GetPaintWnd(), &screen);
        rect.OffsetRect(screen.left, screen.top);
    }
    m_window->MoveWindow(&rect, TRUE);
}

std::optional<CString> InPlaceRowEditor::TypedText() const
{
    if (m_row == -1 || !HasWindow() || m_window->IsCancelled())
        return std::nullopt;
    CString text;
    m_window->GetWindowTextW(text);
    return text;
}

void InPlaceRowEditor::Close()
{
    if (HasWindow())
        m_window->ShowWindow(SW_HIDE);
    m_row = -1;
}

InPlaceRowEditor::RowChange InPlaceRowEditor::RowInserted(int index)
{
    // A row inserted at the edited index pushes the edited row down: with row 3 edited, inserting
    // at 3 makes it 4, while inserting at 4 changes nothing.
    if (m_row == -1 || index > m_row)
        return RowChange::Untouched;
    ++m_row;
    return RowChange::Moved;
}

InPlaceRowEditor::RowChange InPlaceRowEditor::RowRemoved(int index)
{
    // With row 3 edited, removing row 5 changes nothing, removing row 1 makes it 2 and removing
    // row 3 closes the editor.
    if (m_row == -1 || index > m_row)
        return RowChange::Untouched;
    if (index == m_row) {
        Close();
        return RowChange::Closed;
    }
    --m_row;
    return RowChange::Moved;
}

InPlaceRowEditor::RowChange InPlaceRowEditor::RowsSwapped(int first, int second)
{
    if (m_row == -1 || first == second || (m_row != first && m_row != second))
        return RowChange::Untouched;
    // The edited row is one of the two here, so it takes the other's index: with row 2 edited,
    // swapping 2 and 5 makes it 5.
    m_row = m_row == first ? second : first;
    return RowChange::Moved;
}

InPlaceRowEditor::RowChange InPlaceRowEditor::AllRowsRemoved()
{
    if (m_row == -1)
        return RowChange::Untouched;
    Close();
    return RowChange::Closed;
}

int InPlaceRowEditor::Row() const { return m_row; }

CEditWindow* InPlaceRowEditor::Window() const { return m_window; }

void InPlaceRowEditor::Edit(int row) { m_row = row; }

}
