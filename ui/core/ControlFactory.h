#pragma once

// The two control factories build controls by class name from class tables registered with the
// core when the library loads; the core itself knows no control class.
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "ui/core/VeloraApi.h"

#include <span>

namespace DUI {

class MControl;
class MObject;

// One class a factory can build, by its exact class name: a and b are the factory's two int arguments.
struct ControlClass {
    const wchar_t* name;
    MControl* (*construct)(MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b);
};

class VELORA_API ControlFactory {
public:
    enum Kind { PaintManagerFactory = 0, PanelFactory = 1 };

    // The table is compared in its order and must live as long as the library.
    static void Register(Kind factory, std::span<const ControlClass> classes);
    static std::span<const ControlClass> Classes(Kind factory);
    // Null for an empty name or one that no class of the factory's table carries (compared case-sensitively).
    static MControl* Construct(Kind factory, const wchar_t* className, MObject* parent, UINT id, CRect rect,
        const wchar_t* title, int a, int b);
};

}
