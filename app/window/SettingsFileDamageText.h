#pragma once

#include "platform/base/CString.h"
#include "platform/registry/DamagedStore.h"

// That the settings file (the program's options) was damaged, where it was kept or why it could not be, and that
// the options are back to their defaults, in the current language.
CString SettingsFileDamageText(const platform::registry::DamagedStore& store);
