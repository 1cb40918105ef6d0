#pragma once

// The language texts that the version checks, the version shown on the settings page and the update
// notices share.
constexpr int kNoUpdateTextId = 580;
constexpr int kNewVersionTextId = 582;
