// TweenManager: owns every tween record and advances them in the frame's tween phase.
#pragma once

#include "engine/core/Object.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/TweenHandle.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <vector>

class Component;
class Fadeable;
class Transform;

class TweenManager
{
public:
    enum class Kind
    {
        LocalMove,
        Move,
        Scale,
        Rotate,
        LookAt,
        Fade,
        Path,
        Float,
        Delay,
    };

    // One tween. Records are pooled and keep their storage (paths, callbacks' slots) for reuse.
    struct Record
    {
        enum class State
        {
            Free,
            Running,
            Dead,
        };
        uint32_t serial = 0;
        State state = State::Free;
        Kind kind = Kind::Delay;
        Component* target = nullptr; // compared only; liveness goes through `alive`
        WeakRef<Component> alive;
        Fadeable* fadeable = nullptr;
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 lookTarget{0.0f};
        float duration = 0.0f;
        float elapsed = 0.0f;
        float delay = 0.0f;
        float delayElapsed = 0.0f;
        int loops = 1;
        bool yoyo = false;
        bool unscaled = false;
        bool startedUp = false;
        bool orientToPath = false;
        Ease ease = Ease::OutQuad;
        std::vector<glm::vec3> pathPoints; // as given; the curve is built at start-up
        int pathResolution = 10;
        CatmullRomPath path;
        std::function<void(float)> setter;
        std::function<void()> onComplete;
        std::function<void()> onUpdate;
    };

    static TweenManager& Instance();

    // A fresh running record for `target` (nullptr: no target to watch).
    TweenHandle Create(Kind kind, Component* target, float duration);
    // The live record a handle names, or nullptr.
    Record* Find(const TweenHandle& handle) const;
    void Kill(Record& record, bool complete);
    int KillTarget(const Component* target, bool complete);
    void KillEverything();
    int ActiveCount() const;
    bool IsTweening(const Component* target) const;

    // One pass over the tweens that existed when it began.
    void Advance();

private:
    TweenManager();
    bool TargetAlive(const Record& record) const;
    void StartUp(Record& record);
    // Progress 0..1 of the current loop for the record's elapsed time; sets `finished`.
    float Progress(Record& record, bool& finished) const;
    void Apply(Record& record, float linear);
    void Finish(Record& record);
    void Recycle();

    std::vector<std::unique_ptr<Record>> records; // stable addresses: callbacks may add records
    std::vector<uint32_t> active;                 // running records, in creation order
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> freePathSlots; // free records that last ran a path
    uint32_t nextSerial = 1;
    int passDepth = 0;
};
