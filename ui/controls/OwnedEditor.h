#pragma once

// The in-place editor window a control owns while its text is edited.
#include "platform/base/CString.h"
#include "platform/window/WinUser.h"

namespace DUI {

// The editor forgets its owner before its window goes; one whose window never opened is deleted here.
template <class Editor> void DestroyOwnedEditor(Editor* editor)
{
    if (!editor)
        return;
    editor->DetachOwner();
    if (::IsWindow(editor->GetSafeHwnd()))
        editor->DestroyWindow();
    else
        delete editor;
}

// What the editor shows while it is open; the control's own text otherwise.
template <class Editor> CString EditedText(Editor* editor, bool shown, const CString& own)
{
    if (!shown)
        return own;
    CString text;
    editor->GetWindowTextW(text);
    return text;
}

}
