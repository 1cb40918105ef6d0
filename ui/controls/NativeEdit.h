#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/window/WinUser.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MControl.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// The native edit a skinned field shows over its text while the user types in it. The field's
// title keeps the text while no edit shows. A window that is destroyed deletes itself and clears
// the field's pointer through Set(nullptr).
template <class Window> class VELORA_API NativeEdit {
public:
    explicit NativeEdit(MControl& field)
        : m_field(field)
    {
    }
    NativeEdit(const NativeEdit&) = delete;
    NativeEdit& operator=(const NativeEdit&) = delete;

    Window* Get() const { return m_window; }
    void Set(Window* window) { m_window = window; }
    bool Exists() const { return m_window && ::IsWindow(m_window->GetSafeHwnd()); }
    bool IsShown() const { return Exists() && ::IsWindowVisible(m_window->GetSafeHwnd()); }

    // Takes the window and creates it with the field's font and text limit. A window that could
    // not be created stays held until Destroy.
    bool Create(Window* window, HWND parent, DWORD style, CRect rect, HFONT font, int limit)
    {
        m_window = window;
        return m_window->CreateEdit(parent, style, rect, font, limit);
    }
    // A new window's text, unmodified and without margins.
    void Fill(const CString& text) { m_window->FillEdit(text); }
    // Shows a new window focused, its whole text selected.
    void Open() { m_window->OpenEdit(); }
    // Shows the window again with `text`, the caret after it or the whole text selected.
    void Reveal(const CString& text, bool selectAll = false)
    {
        if (!Exists())
            return;
        m_window->SetWindowTextW(text.GetString());
        m_window->ShowWindow(SW_SHOW);
        m_window->SendMessageW(EM_SETSEL, selectAll ? 0 : static_cast<WPARAM>(text.GetLength()), -1);
        m_window->SetFocus();
    }
    // A shown edit keeps the caret after the new text, as it opens: the next key goes after what it shows.
    void SetText(const wchar_t* text)
    {
        if (!Exists())
            return;
        m_window->SetWindowTextW(text);
        if (IsShown()) {
            const auto length = static_cast<WPARAM>(::GetWindowTextLengthW(m_window->GetSafeHwnd()));
            m_window->SendMessageW(EM_SETSEL, length, -1);
        }
    }
    // What the user sees: the shown edit's text, else the title.
    CString Text(const CString& title) const
    {
        if (!IsShown())
            return title;
        CString text;
        m_window->GetWindowTextW(text);
        return text;
    }
    // Hides a shown edit and keeps its text in the title, repainting the field when it changed;
    // false when no edit showed. The keyboard goes back to the field's window.
    bool Hide(CString& title)
    {
        if (!IsShown())
            return false;
        CString text;
        m_window->GetWindowTextW(text);
        if (text != title) {
            title = text;
            if (m_field.IsVisible() && m_field.GetParantObject())
                m_field.GetParantObject()->OnControlUpdate(m_field.GetRect(), RepaintContent, &m_field);
        }
        m_window->Conceal();
        return true;
    }
    void Destroy()
    {
        Window* window = m_window;
        if (!window)
            return;
        // A destroyed window deletes itself and clears the pointer; one never created is deleted here.
        if (::IsWindow(window->GetSafeHwnd()))
            window->DestroyWindow();
        if (m_window == window) {
            delete window;
            m_window = nullptr;
        }
    }

private:
    MControl& m_field;
    Window* m_window = nullptr;
};

}
