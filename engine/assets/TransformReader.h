// TransformReader: reads a template node's "transform" or "rect" fields into an object's transform.
#pragma once

class FieldReader;
class Transform;

class TransformReader
{
public:
    // "position", "rotation" (degrees) and "scale" (a number or three); rect transforms also take
    // "anchorMin", "anchorMax", "anchor" (both at once), "pivot", "size" and "pos". Fields left out
    // keep their values.
    static void Read(Transform& transform, const FieldReader& in);
};
