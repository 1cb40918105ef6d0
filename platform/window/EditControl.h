#pragma once

// The built-in "Edit" class: one object per edit window, attached as a window property, that
// keeps the text core and answers the edit messages.
#include "platform/textserv/DocumentLayout.h"
#include "platform/textserv/TextEditCore.h"
#include "platform/window/WinUser.h"

#include <functional>
#include <memory>

namespace platform::window {

class EditControl final : private textserv::ParagraphSource {
public:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    static constexpr wchar_t kDefaultPasswordChar = 0x25CF;

private:
    EditControl(HWND window, HWND parent);

    static EditControl* Of(HWND window);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Text and notifications
    DWORD Style() const;
    void ApplyStyle(DWORD style);
    void SetStyleBit(DWORD bit, bool set);
    bool IsMultiLine() const { return Style() & ES_MULTILINE; }
    bool IsPassword() const;
    bool IsReadOnly() const { return Style() & ES_READONLY; }
    void Notify(WORD code);
    LRESULT SetText(LPCWSTR text);
    LRESULT GetText(WPARAM size, LPWSTR buffer) const;
    LRESULT SetSelection(WPARAM start, LPARAM end);
    LRESULT GetSelection(WPARAM start, LPARAM end) const;
    // Runs an edit of the core and reports it as the system edit does.
    void UserEdit(const std::function<textserv::EditResult(textserv::TextEditCore&)>& edit);
    void Copy();
    void Cut();
    void Paste();
    void Clear();
    void Undo();

    // View: one paragraph for a single line or a password, else the text's own.
    bool OnePiece() const { return !IsMultiLine() || IsPassword(); }
    std::size_t ParagraphCount() const override;
    std::size_t ParagraphStart(std::size_t paragraph) const override;
    std::size_t ContentEnd(std::size_t paragraph) const override;
    std::size_t ParagraphOf(std::size_t position) const override;
    textserv::ParagraphPiece Piece(std::size_t paragraph) override;
    textserv::DocumentLayout& Layout();
    void DropLayout();
    // Lays out again what the last edit touched; returns whether what follows it moved.
    bool Relayout(const textserv::ParagraphChange& change);
    RECT FormatRect() const;
    POINT TextOrigin();
    bool TextFits();
    void ScrollToCaret();
    void PlaceCaret();
    void ShowCaretIfFocused();
    void SelectionChanged();
    // After an edit from index on: its line to the end of the touched paragraphs, or to the end of
    // the text when what follows moved.
    void InvalidateFrom(std::size_t index, SIZE before, std::size_t lastTouched, bool moved);
    std::size_t IndexAt(POINT client);
    void Paint();

    // Input
    void OnKeyDown(UINT key);
    void OnChar(wchar_t character);
    void OnButtonDown(POINT point, bool extend);
    void OnMouseMove(POINT point);
    void OnDoubleClick(POINT point);
    void MoveCaret(std::size_t to, bool extend);
    std::size_t LineMove(int direction);
    std::size_t LineHome(bool end);

    HWND m_window;
    HWND m_parent;
    textserv::TextEditCore m_core;
    HFONT m_font = nullptr;
    wchar_t m_passwordChar = kDefaultPasswordChar;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    int m_scrollX = 0;
    int m_scrollY = 0;
    bool m_focused = false;
    bool m_selecting = false;
    std::unique_ptr<textserv::DocumentLayout> m_layout;
    // Destruction waits until no message of this edit is running any more.
    int m_depth = 0;
    bool m_destroyed = false;
};

}
