#pragma once

// The udev rule that lets the logged-in user open the hidraw nodes of the supported mice, so that the program
// needs no root rights. The build lays it beside the program; scripts/install-device-rule.sh installs it when
// run as root and otherwise prints the same command as the program shows.
#include "platform/base/CString.h"

constexpr const wchar_t* kDeviceRuleFileName = L"70-vextor-mouse.rules";
constexpr const wchar_t* kUdevRulesFolder = L"/lib/udev/rules.d";

// The one command line that installs the rule file into the rules folder and has udev apply it to the mice
// plugged in already.
CString DeviceRuleCommand(const CString& ruleFile, const CString& rulesFolder = kUdevRulesFolder);
