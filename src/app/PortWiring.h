// PortWiring: connects the model's ports, the camera's tap marker and the ads' tip to the floors above them.
#pragma once

class PortWiring
{
public:
    // Every port of the model to its floor; the same calls the model once made itself.
    static void Wire();
};
