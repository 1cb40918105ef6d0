#pragma once

// An error result raised as an exception, for calls whose callers expect one on invalid input.
#include "platform/base/WinTypes.h"
#include "ui/core/VeloraApi.h"

#include <stdexcept>

namespace DUI {

class VELORA_API HResultException : public std::runtime_error {
public:
    explicit HResultException(HRESULT result);
    HRESULT Error() const;

private:
    HRESULT m_result;
};

}
