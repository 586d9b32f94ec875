/*
 * Keeps the layer matrix as a row of 32 bits per layer, bit b of row a set when the two meet, and
 * raises the revision only when a row really changes.
 */
#include "engine/physics/Physics.h"

namespace
{
bool InRange(int layer)
{
    return layer >= 0 && layer < Physics::layerCount;
}
} // namespace

void Physics::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (!InRange(a) || !InRange(b) || GetIgnoreLayerCollision(a, b) == ignore)
    {
        return;
    }
    if (ignore)
    {
        meets[a] &= ~(1u << b);
        meets[b] &= ~(1u << a);
    }
    else
    {
        meets[a] |= 1u << b;
        meets[b] |= 1u << a;
    }
    ++revision;
}

bool Physics::GetIgnoreLayerCollision(int a, int b)
{
    if (!InRange(a) || !InRange(b))
    {
        return true;
    }
    // With bit 5 of row 3 clear, (3, 5) gives true.
    return ((meets[a] >> b) & 1u) == 0;
}

void Physics::ResetLayerCollisions()
{
    for (uint32_t& row : meets)
    {
        if (row != ~0u)
        {
            row = ~0u;
            ++revision;
        }
    }
}
