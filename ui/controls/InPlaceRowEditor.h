#pragma once

// The in-place editor of a list's rows. It keeps the row it edits as rows are inserted, removed
// or swapped, so that a commit always lands on the row that was opened, and closes without a
// commit when that row goes. Every list that edits its rows in place keeps its editor here.
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

#include "ui/core/VeloraApi.h"
#include <optional>

namespace DUI {

class CEditWindow;
class MControlFont;

class VELORA_API InPlaceRowEditor {
public:
    // What a change of the rows did to the edited row.
    enum class RowChange { Untouched, Moved, Closed };

    InPlaceRowEditor() = default;
    ~InPlaceRowEditor();
    // The editor window holds this object's address.
    InPlaceRowEditor(const InPlaceRowEditor&) = delete;
    InPlaceRowEditor& operator=(const InPlaceRowEditor&) = delete;

    int Row() const;
    CEditWindow* Window() const;

    // Marks the row as edited; the owner then places the editor over it with Show.
    void Edit(int row);
    // Shows the editor over rect with the row's text, the caret after its last character, and the
    // keyboard focus. The window is made on first use and reused afterwards.
    void Show(MControlFont* owner, CRect rect, const CString& text, COLORREF background, COLORREF textColor);
    // What the user typed for the edited row; nothing when no row is edited, the window is gone or Escape
    // dropped the edit.
    std::optional<CString> TypedText() const;
    // Hides the window (kept for the next edit) and ends the edit of the row.
    void Close();
    // Moves the shown window over rect, in window client coordinates.
    void Place(CRect rect);
    void Destroy();

    RowChange RowInserted(int index);
    RowChange RowRemoved(int index);
    RowChange RowsSwapped(int first, int second);
    RowChange AllRowsRemoved();

private:
    bool HasWindow() const;

    CEditWindow* m_window = nullptr;
    int m_row = -1;
};

}
