/*
 * Pairs a fixed message with the HRESULT that handlers read through Error().
 */
#include "ui/core/HResultException.h"

namespace DUI {

HResultException::HResultException(HRESULT result)
    : std::runtime_error("operation failed")
    , m_result(result)
{
}

HRESULT HResultException::Error() const { return m_result; }

}
