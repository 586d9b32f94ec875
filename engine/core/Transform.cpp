/*
 * Keeps local position, rotation and scale as the source and derives world values from them on
 * demand. A setter stores the local value, stamps the ancestors' subtrees as touched and marks
 * itself and its descendants dirty; a later read of a world value recomputes it, refreshing dirty
 * parents first. World setters convert into the parent's space and then go through the local
 * setters. Edits to the tree take numbers from counters shared by all transforms, so comparing two
 * numbers tells whether anything changed. Relinking goes through DetachFromParent, which needs the
 * old parent link still in place.
 */
#include "engine/core/Transform.h"

#include "engine/core/EulerAngles.h"
#include "engine/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The parent's matrix times the local one whose columns are `axes` and `at`, column by column as
// above[0] * x + above[1] * y + above[2] * z (+ above[3]): four lanes at once where SSE is there
// (always on x86-64), with the same products and sums in the same order, so the same bits.
void WorldFromParent(const glm::mat4& above, const glm::vec3 (&axes)[3], const glm::vec3& at, glm::mat4& out)
{
#if defined(__SSE2__)
    // `out` must be another matrix than `above`: the scalar path below writes out[0] and then
    // reads above[0] again for the next column.
    const __m128 a0 = _mm_loadu_ps(&above[0][0]);
    const __m128 a1 = _mm_loadu_ps(&above[1][0]);
    const __m128 a2 = _mm_loadu_ps(&above[2][0]);
    const auto column = [&](const glm::vec3& v)
    {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, _mm_set1_ps(v.x)), _mm_mul_ps(a1, _mm_set1_ps(v.y))),
                          _mm_mul_ps(a2, _mm_set1_ps(v.z)));
    };
    for (int c = 0; c < 3; ++c)
    {
        _mm_storeu_ps(&out[c][0], column(axes[c]));
    }
    // Only the position column adds above[3]: the axes are directions, which the parent's
    // translation must not shift.
    _mm_storeu_ps(&out[3][0], _mm_add_ps(column(at), _mm_loadu_ps(&above[3][0])));
#else
    for (int c = 0; c < 3; ++c)
    {
        out[c] = above[0] * axes[c].x + above[1] * axes[c].y + above[2] * axes[c].z;
    }
    out[3] = above[0] * at.x + above[1] * at.y + above[2] * at.z + above[3];
#endif
}
} // namespace

Transform::Transform() = default;

Transform::~Transform()
{
    // Detaching comes first, while the children are still linked. They are not deleted here: each
    // is left without a parent and renumbered once more, so a place remembered under this
    // transform no longer matches.
    DetachFromParent();
    for (Transform* child : children)
    {
        child->parentTransform = nullptr;
        child->Replaced();
    }
}

void Transform::Replaced()
{
    // The shared counter is raised for each node, so every node of the subtree gets a number of
    // its own that no transform has held before.
    placeVersion = ++lastPlaceVersion;
    componentsVersion = ++lastComponentsVersion;
    for (Transform* child : children)
    {
        child->Replaced();
    }
}

void Transform::ComponentsChanged()
{
    // The two walks go opposite ways: the tree edit is noted from here up to the root, the
    // component numbers are renewed from here down.
    NoteTreeEdit();
    RenumberComponents();
}

void Transform::RenumberComponents()
{
    componentsVersion = ++lastComponentsVersion;
    for (Transform* child : children)
    {
        child->RenumberComponents();
    }
}

void Transform::NoteTreeEdit()
{
    TouchSubtree();
    // One number is taken per edit and shared by the whole chain up to the root. Siblings and
    // descendants keep theirs, since nothing at or below them changed.
    const uint64_t number = ++lastTreeVersion;
    for (Transform* at = this; at; at = at->parentTransform)
    {
        at->treeVersion = number;
    }
}

void Transform::MarkDirty()
{
    // An enemy's root is moved and turned and its parts animated in one frame: the second and later
    // marks find the subtree marked and unread, and stop at once.
    if (dirtyUnseen)
    {
        return;
    }
    // worldDirty and dirtyUnseen are separate because reading Version() clears only the second.
    // From version 0, a first mark gives 1 and a second unread mark leaves 1; after Version() is
    // read, the next mark gives 2 although the matrix was never recomputed.
    worldDirty = true;
    dirtyUnseen = true;
    ++version;
    for (Transform* child : children)
    {
        child->MarkDirty();
    }
}

void Transform::MarkSeen() const
{
    // Stopping at the first ancestor without the flag is enough: the flag is set on a node only
    // together with its whole subtree, so nothing above a cleared node can still hold it.
    for (const Transform* at = this; at && at->dirtyUnseen; at = at->parentTransform)
    {
        at->dirtyUnseen = false;
    }
}

// Setting the value a transform already has changes nothing: no new version, so nothing that watches
// it (canvases, draw caches) rebuilds.
void Transform::SetLocalPosition(const glm::vec3& value)
{
    if (value == localPos)
    {
        return;
    }
    // The position is no part of localAxes, so axesDirty is left alone and a part that only moves
    // keeps its scaled axes.
    localPos = value;
    TouchAbove();
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& value)
{
    if (value == localRot)
    {
        return;
    }
    // The second comparison catches a value that differs only in length: (2, 0, 0, 0) on an
    // unturned transform normalizes to (1, 0, 0, 0), which it already has.
    const glm::quat normalized = glm::normalize(value);
    if (normalized == localRot)
    {
        return;
    }
    localRot = normalized;
    axesDirty = true;
    TouchAbove();
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const glm::vec3& newPosition, const glm::quat& newRotation)
{
    bool changed = false;
    if (newPosition != localPos)
    {
        localPos = newPosition;
        changed = true;
    }
    if (newRotation != localRot)
    {
        const glm::quat normalized = glm::normalize(newRotation);
        if (normalized != localRot)
        {
            localRot = normalized;
            axesDirty = true;
            changed = true;
        }
    }
    if (changed)
    {
        TouchAbove();
        MarkDirty();
    }
}

void Transform::SetLocalScale(const glm::vec3& value)
{
    if (value == localScl)
    {
        return;
    }
    localScl = value;
    axesDirty = true;
    TouchAbove();
    MarkDirty();
}

glm::vec3 Transform::localEulerAngles() const
{
    return EulerAngles::FromQuat(localRot);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees)
{
    SetLocalRotation(EulerAngles::ToQuat(degrees));
}

void Transform::RecomputeWorld() const
{
    // Translation * rotation * scale written out: the same numbers as multiplying the three matrices,
    // without the products by the zeros and ones of the affine rows.
    if (axesDirty)
    {
        // Scale goes on the columns, which applies it before the rotation, along the transform's
        // own axes.
        const glm::mat3 turn = glm::mat3_cast(localRot);
        localAxes[0] = turn[0] * localScl.x;
        localAxes[1] = turn[1] * localScl.y;
        localAxes[2] = turn[2] * localScl.z;
        axesDirty = false;
    }
    const glm::vec3(&axes)[3] = localAxes;
    if (parentTransform)
    {
        // Refreshing the parent recurses up through the dirty ancestors, so its worldMatrix and
        // worldScl can then be read directly.
        parentTransform->RefreshWorld();
        WorldFromParent(parentTransform->worldMatrix, axes, localPos, worldMatrix);
        // Scales multiply per component and ignore rotation, so under a turned, unevenly scaled
        // parent this is only an approximation of the matrix's real scale.
        worldScl = parentTransform->worldScl * localScl;
    }
    else
    {
        for (int c = 0; c < 3; ++c)
        {
            worldMatrix[c] = glm::vec4(axes[c], 0.0f);
        }
        worldMatrix[3] = glm::vec4(localPos, 1.0f);
        worldScl = localScl;
    }
    worldDirty = false;
    // A redone matrix may mean that an ancestor turned, so the cached world rotation is dropped
    // too and rebuilt by the next rotation() call.
    rotationDirty = true;
    if (dirtyUnseen)
    {
        Seen();
    }
}

void Transform::RecomputeRotation() const
{
    // Composed from quaternions up the chain rather than taken out of the matrix, whose columns
    // also carry scale.
    worldRot = parentTransform ? parentTransform->rotation() * localRot : localRot;
    rotationDirty = false;
}

glm::mat4 Transform::worldToLocalMatrix() const
{
    // Inverted anew on each call and not cached: keep the result when converting many points.
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const
{
    return glm::vec3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const glm::vec3& value)
{
    if (value == position())
    {
        return;
    }
    if (parentTransform)
    {
        // Under an unturned parent at (10, 0, 0) with scale 2, world (14, 0, 0) becomes local (2,
        // 0, 0).
        SetLocalPosition(glm::vec3(parentTransform->worldToLocalMatrix() * glm::vec4(value, 1.0f)));
    }
    else
    {
        SetLocalPosition(value);
    }
}

void Transform::SetRotation(const glm::quat& value)
{
    if (value == rotation())
    {
        return;
    }
    // Undoes RecomputeRotation's parent * local: with the parent turned 90 degrees about y and 120
    // about y asked for, the local turn is 30.
    SetLocalRotation(parentTransform ? glm::inverse(parentTransform->rotation()) * value : value);
}

void Transform::SetPositionAndRotation(const glm::vec3& worldPosition, const glm::quat& worldRotation)
{
    // Moving this transform changes neither its parent's matrix nor its world rotation, so both
    // local values are worked out before either is set, as the two calls would find them.
    const bool moves = worldPosition != position();
    const bool turns = worldRotation != rotation();
    // A half that does not change passes on its stored local value, so rounding in a trip through
    // the parent's inverse cannot make it look changed.
    const glm::vec3 local =
        !moves            ? localPos
        : parentTransform ? glm::vec3(parentTransform->worldToLocalMatrix() * glm::vec4(worldPosition, 1.0f))
                          : worldPosition;
    const glm::quat turned =
        !turns
            ? localRot
            : (parentTransform ? glm::inverse(parentTransform->rotation()) * worldRotation : worldRotation);
    SetLocalPositionAndRotation(local, turned);
}

glm::vec3 Transform::eulerAngles() const
{
    return EulerAngles::FromQuat(rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees)
{
    SetRotation(EulerAngles::ToQuat(degrees));
}

glm::vec3 Transform::forward() const
{
    return rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}
glm::vec3 Transform::right() const
{
    return rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
}
glm::vec3 Transform::up() const
{
    return rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const
{
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const
{
    // Rotation only: scale and position are left out, so the length is kept.
    return rotation() * local;
}

void Transform::LookAt(const glm::vec3& target)
{
    const glm::vec3 direction = target - position();
    // This is a squared length, so targets nearer than 1e-6 units are ignored: they give no usable
    // direction.
    if (glm::dot(direction, direction) < 1e-12f)
    {
        return;
    }
    SetRotation(EulerAngles::LookRotation(direction, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void Transform::Rotate(const glm::vec3& eulerDegrees)
{
    // Multiplying on the right turns about the transform's own axes, after the rotation it already
    // has.
    SetLocalRotation(localRot * EulerAngles::ToQuat(eulerDegrees));
}

void Transform::Translate(const glm::vec3& delta)
{
    SetPosition(position() + delta);
}

void Transform::DetachFromParent()
{
    Replaced();
    if (parentTransform)
    {
        // Must run before the link is cleared: the old parent and its ancestors have lost a
        // subtree and need new numbers.
        parentTransform->NoteTreeEdit();
        // A child is listed once: stop at it. A pool's root holds hundreds of parked copies and
        // hands out the oldest, near the front, so a full sweep of the list was most of a hand-out.
        auto& siblings = parentTransform->children;
        if (auto at = std::find(siblings.begin(), siblings.end(), this); at != siblings.end())
        {
            siblings.erase(at);
        }
        parentTransform = nullptr;
    }
    else if (gameObject() && gameObject()->scene())
    {
        gameObject()->scene()->RemoveRoot(this);
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    // Refusing a parent found below this transform keeps the tree free of cycles, on which the
    // walks to the root would never end.
    if (newParent == parentTransform || newParent == this || (newParent && newParent->IsChildOf(this)))
    {
        return;
    }
    // World values are read before detaching, because they depend on the old ancestors.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    DetachFromParent();
    parentTransform = newParent;
    // The subtree may carry this epoch's stamps under a parent that lacks them: a new epoch, then
    // the new chain stamped (by NoteTreeEdit under a parent).
    ++treeEpoch;
    if (newParent)
    {
        newParent->children.push_back(this);
        NoteTreeEdit();
    }
    else
    {
        if (gameObject()->scene())
        {
            gameObject()->scene()->AddRoot(this);
        }
        TouchSubtree();
    }
    // The local values now mean another place in the world, so the subtree is dirtied even when
    // worldPositionStays is false.
    MarkDirty();

    if (worldPositionStays)
    {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scale of 2 gives a local 3. On an axis where the
        // parent's scale is 0 the world value is kept as it is, which avoids dividing by zero.
        SetLocalScale(glm::vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                                parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y,
                                parentScale.z != 0.0f ? worldScale.z / parentScale.z : worldScale.z));
    }
    // Called once the links and local values are settled, so an override sees the final placement;
    // the active state is refreshed after it, with a root counting as under an active parent.
    OnParentChanged();
    gameObject()->RefreshHierarchyActive(newParent ? newParent->gameObject()->activeInHierarchy() : true);
}

Transform* Transform::root()
{
    Transform* node = this;
    while (node->parentTransform)
    {
        node = node->parentTransform;
    }
    return node;
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= childCount())
    {
        return nullptr;
    }
    return children[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* node = this;
    while (!path.empty() && node)
    {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        // "a/b" yields step "a" and leaves "b"; the last step leaves an empty path, which ends the
        // loop. Empty steps are skipped, so "/a//b" finds the same as "a/b", and an empty path
        // returns this transform.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (step.empty())
        {
            continue;
        }
        const Transform* next = nullptr;
        for (const Transform* child : node->children)
        {
            // The first match among children of the same name is taken for good: if the next step
            // is missing below it, its namesakes are not tried.
            if (child->gameObject()->name == step && !child->gameObject()->IsDestroying())
            {
                next = child;
                break;
            }
        }
        node = next;
    }
    return const_cast<Transform*>(node);
}

bool Transform::IsChildOf(const Transform* other) const
{
    // Starts at this transform itself, so it counts as a child of itself.
    for (const Transform* node = this; node; node = node->parentTransform)
    {
        if (node == other)
        {
            return true;
        }
    }
    return false;
}

int Transform::GetSiblingIndex() const
{
    const std::vector<Transform*>* siblings = nullptr;
    if (parentTransform)
    {
        siblings = &parentTransform->children;
    }
    else if (gameObject()->scene())
    {
        siblings = &gameObject()->scene()->Roots();
    }
    if (!siblings)
    {
        return 0;
    }
    auto it = std::find(siblings->begin(), siblings->end(), this);
    // 0 also stands for a transform that is not in the list, so it does not prove a first place.
    return it == siblings->end() ? 0 : static_cast<int>(it - siblings->begin());
}

void Transform::SetSiblingIndex(int index)
{
    std::vector<Transform*>* siblings = nullptr;
    if (parentTransform)
    {
        siblings = &parentTransform->children;
    }
    else if (gameObject()->scene())
    {
        siblings = &gameObject()->scene()->RootsMutable();
    }
    if (!siblings)
    {
        return;
    }
    siblings->erase(std::remove(siblings->begin(), siblings->end(), this), siblings->end());
    // Clamped after the removal, so the index counts the other siblings: among three children, 5
    // becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(siblings->size()));
    siblings->insert(siblings->begin() + index, this);
    NoteTreeEdit();
}

void Transform::SetAsFirstSibling()
{
    SetSiblingIndex(0);
}

void Transform::SetAsLastSibling()
{
    // Any index past the end would do, as SetSiblingIndex clamps it.
    SetSiblingIndex(1 << 30);
}

std::string Transform::Path() const
{
    std::string path = gameObject()->name;
    for (const Transform* node = parentTransform; node; node = node->parentTransform)
    {
        path = node->gameObject()->name + "/" + path;
    }
    return path;
}
