#pragma once

#include <string>
#include <vector>

// The tests link LogCapture.cpp, whose WriteLog keeps the formatted lines instead of dropping them.
std::vector<std::string> CapturedLog();
void ClearCapturedLog();
bool LogContains(const std::string& text);
