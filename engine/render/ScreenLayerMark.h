// ScreenLayerMark: which of a draw list's screen layers a component draws in, as last worked out.
#pragma once

#include <cstdint>

// Kept while the component's place in the tree (its transform's PlaceVersion) and the list's set of
// screen layers stay as they were: walking up the tree for every renderer and shadow every frame was
// a tenth of the frame.
struct ScreenLayerMark
{
    uint64_t placeVersion = 0;
    uint64_t layerSet = 0;
    int layer = -1; // -1: the board
};
