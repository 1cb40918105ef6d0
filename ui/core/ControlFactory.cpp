#include "ui/core/ControlFactory.h"

#include "ui/controls/CArea.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MText.h"

#include <cwchar>

namespace DUI {

std::span<const ControlClass> PaintManagerControlClasses()
{
    // The standard controls join this list as they are built.
    static const ControlClass classes[] = {
        { L"CArea",
            [](MObject* parent, UINT id, CRect rect, const wchar_t*, int a, int) -> MControl* {
                return new CArea(parent, id, rect, a, 1);
            } },
        { L"MText",
            [](MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int) -> MControl* {
                return new MText(parent, id, rect, title, a);
            } },
        { L"MButton",
            [](MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b) -> MControl* {
                return new MButton(parent, id, rect, title, a, b);
            } },
        { L"CImageButton",
            [](MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b) -> MControl* {
                return new CImageButton(parent, id, rect, title, a, b);
            } },
        { L"CCheckButton",
            [](MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b) -> MControl* {
                return new CCheckButton(parent, id, rect, title, a, b);
            } },
    };
    return classes;
}

MControl* ConstructPaintManagerControl(
    const wchar_t* className, MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    if (!className || !*className)
        return nullptr;
    for (const ControlClass& entry : PaintManagerControlClasses()) {
        if (std::wcscmp(entry.name, className) == 0)
            return entry.construct(parent, id, rect, title, a, b);
    }
    return nullptr;
}

}
