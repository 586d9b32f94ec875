// PortWiring: connects the lower floors' ports (model, pop-in, ads, camera, curtain) to the floors above.
#pragma once

class PortWiring
{
public:
    // Every port to its floor; the same calls the lower floors once made themselves.
    static void Wire();
};
