#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class MControl;

// Root of the object model: the two sinks through which a control talks to its owner.
class VELORA_API MObject {
public:
    MObject() = default;
    virtual ~MObject() = default;
    MObject(const MObject&) = delete;
    MObject& operator=(const MObject&) = delete;

    virtual int IsClass(const wchar_t* name);
    virtual const wchar_t* GetClassNameW();
    virtual const wchar_t* GetObjectClass();
    virtual const wchar_t* BaseObjectClassName();
    virtual LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnControlUpdate(CRect rect, int flag, MControl* control);
};

}
