#pragma once

// The windows registered with Manager::AddWnd; used on the UI thread only.
#include "ui/core/VeloraApi.h"
#include <map>

namespace DUI {

class MWindow;

VELORA_API std::map<MWindow*, int>& WindowRegistry();

}
