#pragma once

// The windows registered with Manager::AddWnd; used on the UI thread only, and never outside the library.
#include <map>

namespace DUI {

class MWindow;

std::map<MWindow*, int>& WindowRegistry();

}
