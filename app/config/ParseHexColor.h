#pragma once

#include "platform/base/CString.h"

// A "#RRGGBB" colour text of a model file as red + green × 256 + blue × 65536. The first character is
// dropped whatever it is; shorter texts fill the channels from red on; an unusable length gives 0.
int ParseHexColor(const CString& text);
