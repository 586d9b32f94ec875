// ISingleton: marker base of every plain singleton manager.
#pragma once

class ISingleton
{
};
