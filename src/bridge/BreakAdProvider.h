// BreakAdProvider: the desktop default, a short local sponsor break in place of a network advertisement.
#pragma once

#include "bridge/InstantAdProvider.h"

// Until the break's overlay window exists the break is over the moment it starts, so it pays exactly as
// the instant provider does; the overlay will hold the reward back until the break has run.
class BreakAdProvider : public InstantAdProvider
{
public:
    std::string_view Name() const override { return "break"; }
};
