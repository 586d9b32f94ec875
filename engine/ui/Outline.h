// Outline: four shadow copies of its graphic's mesh, one towards each diagonal, behind the graphic.
#pragma once

#include "engine/ui/Shadow.h"

class Outline : public Shadow
{
public:
    void ModifyMesh(UIMesh& mesh, const Graphic& graphic) override;
};
