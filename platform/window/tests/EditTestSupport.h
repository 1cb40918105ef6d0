/*
 * Creates edit controls under one shared popup whose recorder logs what they send, and turns
 * strings of text and named keys into simulated key presses. A test calls MakeEdit first, because
 * that call makes the parent and its log, on which Notifications relies. Keys splits its input and
 * hands plain characters to TypeCharacter and named keys to Press, which drives the display and
 * then pumps, so the queued key messages are dispatched before the call returns. TextOf and
 * SelectionOf read the outcome.
 */
#pragma once

// An edit control on a recording parent, keys given as text, and the notifications it sent.
#include "WindowTestSupport.h"

#include "platform/gdi/Gdi.h"

#include <map>
#include <string>

namespace testing_support {

inline constexpr int kEditId = 7;

class EditTest : public WindowTest {
protected:
    HWND MakeEdit(DWORD style, const wchar_t* text = L"", RECT rect = { 10, 10, 210, 34 }, HFONT font = nullptr)
    {
        if (!parent_) {
            parentLog_ = &NewRecorder();
            parent_ = MakeWindow(parentLog_, WS_POPUP | WS_VISIBLE, { 100, 100, 500, 400 });
        }
        // The rectangle gives edges, so the default { 10, 10, 210, 34 } becomes a control 200 wide
        // and 24 high. A child window takes its id through the menu argument.
        HWND edit = CreateWindowExW(0, L"Edit", text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
            rect.right - rect.left, rect.bottom - rect.top, parent_,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), nullptr, nullptr);
        if (font)
            SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        SetFocus(edit);
        Pump();
        // Creation, the font and the focus can send notifications of their own; dropping them here
        // leaves just what the test causes afterwards.
        parentLog_->Clear();
        return edit;
    }

    static std::wstring TextOf(HWND edit)
    {
        // The length leaves out the terminating null, so the buffer has one more: "abc" gets four
        // characters, three are copied and the resize drops the fourth.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
        return text;
    }

    static std::pair<DWORD, DWORD> SelectionOf(HWND edit)
    {
        DWORD start = 0;
        DWORD end = 0;
        // The out parameters carry full 32-bit positions, while the message result packs both into
        // 16 bits each.
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return { start, end };
    }

    // The edit notifications the parent received, in order.
    std::vector<WORD> Notifications()
    {
        std::vector<WORD> codes;
        for (const auto& entry : parentLog_->Of(WM_COMMAND)) {
            if (LOWORD(entry.wParam) == kEditId)
                codes.push_back(HIWORD(entry.wParam));
        }
        return codes;
    }

    // Text typed as on a US keyboard; {Name} is a named key, with C (Ctrl) and S (Shift) and a dash before
    // the name for held modifiers, and {C-x} for Ctrl with a letter.
    void Keys(const std::wstring& keys)
    {
        static const std::map<std::wstring, UINT> named {
            { L"Left", VK_LEFT },
            { L"Right", VK_RIGHT },
            { L"Up", VK_UP },
            { L"Down", VK_DOWN },
            { L"Home", VK_HOME },
            { L"End", VK_END },
            { L"Del", VK_DELETE },
            { L"Ins", VK_INSERT },
            { L"Back", VK_BACK },
            { L"Ret", VK_RETURN },
            { L"Tab", VK_TAB },
        };
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != L'{') {
                TypeCharacter(keys[i]);
                continue;
            }
            std::size_t close = keys.find(L'}', i);
            std::wstring name = keys.substr(i + 1, close - i - 1);
            i = close;
            bool control = false;
            bool shift = false;
            std::size_t dash = name.find(L'-');
            // {CS-Left} splits into the held keys CS and the name Left. A dash at either end is no
            // separator, so {-} stays a name.
            if (dash != std::wstring::npos && dash > 0 && dash + 1 < name.size()) {
                std::wstring held = name.substr(0, dash);
                control = held.find(L'C') != std::wstring::npos;
                shift = held.find(L'S') != std::wstring::npos;
                name = name.substr(dash + 1);
            }
            // A name missing from the table stands for its first character. Letter key codes equal
            // the uppercase letter, so {C-x} presses 'X' with Ctrl held.
            UINT key = named.count(name) ? named.at(name) : static_cast<UINT>(towupper(name[0]));
            Press(key, control, shift);
        }
    }

    void Press(UINT key, bool control = false, bool shift = false)
    {
        if (control)
            display_->KeyDown(VK_CONTROL);
        if (shift)
            display_->KeyDown(VK_SHIFT);
        display_->PressKey(key);
        if (shift)
            display_->KeyUp(VK_SHIFT);
        if (control)
            display_->KeyUp(VK_CONTROL);
        Pump();
    }

    void TypeCharacter(wchar_t c)
    {
        // The flag tells whether Shift is held for the symbol.
        static const std::map<wchar_t, std::pair<UINT, bool>> symbols {
            { L' ', { VK_SPACE, false } },
            { L'-', { VK_OEM_MINUS, false } },
            { L'.', { VK_OEM_PERIOD, false } },
            { L',', { VK_OEM_COMMA, false } },
        };
        if (c >= L'a' && c <= L'z')
            Press(static_cast<UINT>(towupper(c)));
        else if (c >= L'A' && c <= L'Z')
            Press(static_cast<UINT>(c), false, true);
        else if (c >= L'0' && c <= L'9')
            Press(static_cast<UINT>(c));
        else if (symbols.count(c))
            Press(symbols.at(c).first, false, symbols.at(c).second);
        else
            ADD_FAILURE() << "no key for character " << static_cast<int>(c);
    }

    HWND parent_ = nullptr;
    Recorder* parentLog_ = nullptr;
};

}
