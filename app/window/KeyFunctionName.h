#pragma once

// What a key plays, in the key page's words, made from the numbers the mouse is sent: the text the key page shows
// and stores when a person assigns that function.
#include "app/storage/database/ProfileRows.h"
#include "platform/base/CString.h"

// The function of a key that plays no macro; empty for a macro key, whose text is its macro's name, and for numbers
// the key page has no words for.
CString KeyFunctionName(const KeyRow& row);
