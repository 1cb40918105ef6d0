#pragma once

// An error result raised as an exception, for calls whose callers expect one on invalid input.
#include "platform/base/WinTypes.h"
#include "ui/core/VeloraApi.h"

#include <stdexcept>

namespace DUI {

class VELORA_API HResultException : public std::runtime_error {
public:
    explicit HResultException(HRESULT result)
        : std::runtime_error("operation failed")
        , m_result(result)
    {
    }
    HRESULT Error() const { return m_result; }

private:
    HRESULT m_result;
};

}
