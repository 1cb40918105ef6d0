#pragma once

// How a balloon tip hides and where it sits against its anchor point, and how a background image
// is drawn.
namespace DUI {

// 4: the balloon stays until it is hidden; any other value hides it five seconds after a change.
using AIRBLADDER_TYPE = int;
constexpr AIRBLADDER_TYPE BalloonHidesAfterDelay = 5;
// 1 right of and below the anchor, 2 left of it, 3 below it, 4 centred above it, 5 right of it
// and kept up when the balloon loses the focus.
using AIRBLADDER_MODE = int;

}
