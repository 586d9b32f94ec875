// PortWiring: connects the model's ports to the board, the windows, the ads and the analytics.
#pragma once

class PortWiring
{
public:
    // Every port of the model to its floor; the same calls the model once made itself.
    static void Wire();
};
