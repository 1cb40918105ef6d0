#pragma once

#include "ui/core/MShadow.h"

namespace shadowtest {

// Opens the shadow's protected steps to the tests.
class TestShadow : public DUI::MShadow {
public:
    using MShadow::CreateFor;
    using MShadow::PreMultiply;
};

}
