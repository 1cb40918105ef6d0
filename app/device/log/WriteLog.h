#pragma once

// The program's log function: a level and a printf format. It writes nothing.
void WriteLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The level the program writes its messages at.
constexpr int kLogLevel = 2;
