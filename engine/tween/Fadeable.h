// Fadeable: anything whose alpha a fade tween can drive (canvas groups and interface graphics).
#pragma once

class Fadeable
{
public:
    virtual ~Fadeable() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};
