#include "ui/factory/PaintManagerControlTable.h"
#include "ui/factory/PanelControlTable.h"

namespace DUI {

namespace {

    // The one place that knows every control class hands its tables to the core as the library loads.
    struct ControlTableRegistration {
        ControlTableRegistration()
        {
            ControlFactory::Register(ControlFactory::PaintManagerFactory, PaintManagerControlTable());
            ControlFactory::Register(ControlFactory::PanelFactory, PanelControlTable());
        }
    } const registration;

}

}
