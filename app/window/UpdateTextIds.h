#pragma once

// The language texts that the version checks, the version shown on the settings page and the update
// notices share.
constexpr int kNoUpdateTextId = 580;
constexpr int kNewVersionTextId = 582;
constexpr int kCheckFailedLineId = 586;
// "Downloading", before a download's percentage.
constexpr int kDownloadingTextId = 590;

// A failed check is no good news: its line is drawn in red (ARGB), whatever colour the label's other lines have.
constexpr unsigned kCheckFailedColor = 0xFFE5484D;
