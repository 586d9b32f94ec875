// Instantiable: what Object::Instantiate copies into the scene; the asset layer's templates are one.
#pragma once

class GameObject;
class Transform;

class Instantiable
{
public:
    virtual ~Instantiable() = default;

    // A fresh copy under `parent` (or at the scene root), fully built and activated; returns its root.
    virtual GameObject* BuildCopy(Transform* parent) const = 0;
};
