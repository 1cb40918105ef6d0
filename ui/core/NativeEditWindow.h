#pragma once

#include "platform/gdi/Gdi.h"
#include "ui/core/MWindow.h"

#include <optional>

namespace DUI {

class MControl;

// The native edit laid over a control while the user types in it. It takes its colours from the
// control, hands every change of its text on, and deletes itself when its window is destroyed,
// after repainting the control and letting it forget the window.
class VELORA_API NativeEditWindow : public MWindow {
public:
    // An edit background of this value keeps the system's colours.
    static constexpr COLORREF SystemColors = 0xFFFFFFFF;

    ~NativeEditWindow() override;

    LPCWSTR GetSuperClassName() const override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyMessage(HWND window) override;

    // Creates the window with the font and text limit; false when it could not be made.
    bool CreateEdit(HWND parent, DWORD style, CRect rect, HFONT font, int limit);
    // A new window's text, unmodified and without margins.
    void FillEdit(const CString& text);
    // Shows a new window focused, its whole text selected.
    void OpenEdit();
    // Creates, fills and opens a centred edit of digits over `rect`; false when it could not be made.
    bool OpenNumberEdit(HWND parent, CRect rect, HFONT font, int limit, const CString& text, bool enabled);
    // Hides the edit. One that had the keyboard gives it to the window it lies on: a hidden edit takes no typing.
    void Conceal();

protected:
    NativeEditWindow() = default;

    // The control under the edit; null once it is gone.
    virtual MControl* EditedControl() const = 0;
    // The edit's text changed.
    virtual void TakeText() = 0;
    // The edit's background and text colours; false keeps the system's.
    virtual bool EditColors(COLORREF& background, COLORREF& text) const = 0;
    // The window is being destroyed: the control lets go of it.
    virtual void ReleaseOwner() = 0;
    // Enter (Tab alike) and Escape in the edit; true when the edit took the key. Enter keeps what was typed, Escape
    // leaves the control as it was; either ends the edit.
    virtual bool Confirm() { return false; }
    virtual bool Cancel() { return false; }
    // The keyboard focus goes back to the window of the control under the edit, before the edit hides.
    void ReturnFocus();

    // The colours a control asks for, unless its background asks for the system's.
    static bool ControlColors(COLORREF controlBackground, COLORREF controlText, COLORREF& background, COLORREF& text);
    // The edit's text when it differs from what the control shows.
    std::optional<CString> ChangedText(const CString& shown);
    void RepaintOwner();
    // Reports `code` for the control to the control's owner.
    void NotifyOwner(UINT code);

private:
    LRESULT ColorQuery(WPARAM dc);
    // An edit given the keyboard by a left press of its control's window was opened by it: the presses that make it
    // a double or triple click, which land on the open edit, are the opening's and leave the caret where the opening
    // put it, however the control opens its edit.
    void TakeOpeningPress();
    // Whether the press being handled goes on with the click that opened the edit; it then holds the next one.
    bool ContinuesOpeningClick();

    HBRUSH m_backgroundBrush = nullptr;
    int m_caretFlag = 0;
    struct OpeningPress {
        DWORD time = 0;
        POINT screen {};
    };
    std::optional<OpeningPress> m_openingPress;
};

}
