/*
 * Accepts log calls and discards their level, format and arguments.
 */
#include "app/device/log/WriteLog.h"

void WriteLog(int, const char*, ...) { }
