#pragma once

// How a picture control lays its image out, and the direction a sliding picture comes in from.
namespace DUI {

// 0 natural size by the alignments, 1 tiled, 2 stretched, 3 nine-slice with one corner size,
// 4 nine-slice with four margins, 5 a source rectangle stretched (MPicture only).
using enumShowMode = int;

// 1 in from the left edge, 2 down from the top edge, 3 in from the right edge.
using SLIDER_MODE = int;

}
