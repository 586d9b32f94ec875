// Transform: position, rotation and scale of a GameObject, and its place in the scene tree.
#pragma once

#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

class Transform : public Component
{
public:
    Transform();
    ~Transform() override;

    bool WantsUpdate() const override { return false; }
    // Room for a few children more than it has: a burst or a text parented for a moment.
    void Prepare() override { children.reserve(children.size() + 4); }
    // Room for `extra` children beyond those it has: a parent many short-lived copies are put under.
    void ReserveChildren(size_t extra) { children.reserve(children.size() + extra); }

    // Local space. Every setter (local and world) that is given the value the transform already has
    // does nothing: no new Version(), so canvases and caches watching it do not rebuild.
    const glm::vec3& localPosition() const { return localPos; }
    virtual void SetLocalPosition(const glm::vec3& value);
    const glm::quat& localRotation() const { return localRot; }
    void SetLocalRotation(const glm::quat& value);
    // The same as SetLocalPosition then SetLocalRotation, with the subtree below marked moved once.
    void SetLocalPositionAndRotation(const glm::vec3& newPosition, const glm::quat& newRotation);
    const glm::vec3& localScale() const { return localScl; }
    void SetLocalScale(const glm::vec3& value);
    glm::vec3 localEulerAngles() const; // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World space.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& value);
    glm::quat rotation() const
    {
        RefreshWorld();
        if (rotationDirty)
        {
            RecomputeRotation();
        }
        return worldRot;
    }
    void SetRotation(const glm::quat& value);
    // The same as SetPosition then SetRotation, with the subtree below marked moved once.
    void SetPositionAndRotation(const glm::vec3& worldPosition, const glm::quat& worldRotation);
    glm::vec3 eulerAngles() const; // degrees
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const
    {
        RefreshWorld();
        return worldScl;
    }
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    const glm::mat4& localToWorldMatrix() const
    {
        RefreshWorld();
        return worldMatrix;
    }
    glm::mat4 worldToLocalMatrix() const;
    // Where the world matrix and the versions are kept, for walks that prefetch what they will read;
    // the matrix there may be out of date. The versions and flags lie past the matrix, on a cache
    // line of their own.
    const void* WorldStateAddress() const { return &worldMatrix; }
    const void* VersionsAddress() const { return &version; }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    // Turns so that forward points at the target, keeping world up.
    void LookAt(const glm::vec3& target);
    void Rotate(const glm::vec3& eulerDegrees);
    void Translate(const glm::vec3& delta); // world space

    // Hierarchy.
    Transform* parent() const { return parentTransform; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    const std::vector<Transform*>& Children() const { return children; }
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    // "a/b/c" below this transform (inactive children included); nullptr when any step is missing.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    // The path from the scene root, "Root/a/b" (used by the driver and in log lines).
    std::string Path() const;

    // Bumped whenever this transform or an ancestor moves; cheap change detection for caches. Moves
    // made while nobody has read it since the last bump may share one number: no cache can tell.
    uint64_t Version() const
    {
        if (dirtyUnseen)
        {
            Seen();
        }
        return version;
    }
    // Changes whenever this transform or an ancestor changes parent (or the parent goes away), and
    // never otherwise: caches of where something sits in the tree (which canvas a renderer draws
    // under) stay valid while it holds. Numbers are never reused, not even by a new transform.
    uint64_t PlaceVersion() const { return placeVersion; }
    // Changes whenever PlaceVersion does and whenever a component is added to or removed from this
    // object or an ancestor (one queued for destroying counts as removed), and never otherwise:
    // caches of a component found on the way up (the body a collider belongs to) stay valid while
    // it holds. Numbers are never reused.
    uint64_t ComponentsVersion() const { return componentsVersion; }
    // Changes whenever, at or below this transform, an object is activated or deactivated, a
    // component is enabled, disabled, added or queued for destroying, or a transform joins, leaves or
    // changes its place among the children; never otherwise. What a walk of the subtree finds (which
    // objects and components, in which order) holds while it does; values and fields are not
    // covered. Numbers are never reused.
    uint64_t TreeVersion() const { return treeVersion; }
    // Gives this transform and every ancestor a new TreeVersion.
    void NoteTreeEdit();
    // Changes whenever TreeVersion does and whenever something at or below changes in a way a
    // drawing of the subtree could see: a node below moved, turned or scaled in its parent (a move
    // of this transform or of an ancestor does not count), a rect here or below laid out anew, or
    // TouchSubtree called here or below (a graphic's mesh, an effect, a group's alpha). A canvas at
    // rest keeps its last walk while it holds.
    uint64_t SubtreeVersion() const
    {
        // A later touch below must give a number not handed out yet.
        if (treeStamp == treeEpoch)
        {
            ++treeEpoch;
        }
        return treeStamp;
    }
    // Says that something on this node changed (a graphic's mesh, an effect, a group's alpha): this
    // transform's SubtreeVersion and its ancestors' change.
    void TouchSubtree()
    {
        // Nodes stamped in this epoch have every ancestor stamped in it too, so the walk stops at the
        // first one: a whole enemy's parts animated in a frame climb past their parent once.
        for (Transform* at = this; at && at->treeStamp != treeEpoch; at = at->parentTransform)
        {
            at->treeStamp = treeEpoch;
        }
    }

protected:
    virtual void OnParentChanged() {}
    void MarkDirty();

private:
    friend class Scene;
    friend class GameObject;
    void DetachFromParent();
    void RefreshWorld() const
    {
        if (worldDirty)
        {
            RecomputeWorld();
        }
    }
    void RecomputeWorld() const;
    // A local move changes the subtrees of the ancestors, not this one's own.
    void TouchAbove()
    {
        if (parentTransform)
        {
            parentTransform->TouchSubtree();
        }
    }
    void RecomputeRotation() const;
    // Clears dirtyUnseen here and on every ancestor holding it.
    void MarkSeen() const;
    // The same for one holding it, its first step inline: most often a part whose parent was read
    // first, where the walk up stops at once.
    void Seen() const
    {
        dirtyUnseen = false;
        if (parentTransform && parentTransform->dirtyUnseen)
        {
            parentTransform->MarkSeen();
        }
    }
    void SetParentForFree() { DetachFromParent(); }
    // Gives this transform and everything below it a new PlaceVersion (and ComponentsVersion).
    void Replaced();
    // Gives this transform and everything below it a new ComponentsVersion (and the tree above a new
    // TreeVersion).
    void ComponentsChanged();
    void RenumberComponents();

    glm::vec3 localPos{0.0f};
    glm::quat localRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScl{1.0f};
    // The local rotation's columns times the local scale, as the world matrix is made from them: kept
    // while neither changes, since a moved parent (an enemy walking) redoes the matrices of every
    // part below it, most of which did not turn.
    mutable glm::vec3 localAxes[3] = {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                                      glm::vec3(0.0f, 0.0f, 1.0f)};
    mutable bool axesDirty = true;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    // World matrix and scale, worked out together when something above moved; the rotation on demand.
    mutable glm::mat4 worldMatrix{1.0f};
    mutable glm::quat worldRot{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScl{1.0f};
    mutable bool worldDirty = true;
    // The world rotation is asked for far less often than the matrix (a few transforms a frame
    // against hundreds of moved parts), so it is worked out when read.
    mutable bool rotationDirty = true;
    // This transform and everything below it are dirty and none of their versions or world matrices
    // has been read since: marking any of them dirty again changes nothing anyone could see. Set on an
    // ancestor only when set on every descendant, so a read clears it upwards until it meets one
    // without it.
    mutable bool dirtyUnseen = false;
    uint64_t version = 0;
    static inline uint64_t lastPlaceVersion = 0;
    uint64_t placeVersion = ++lastPlaceVersion;
    static inline uint64_t lastComponentsVersion = 0;
    uint64_t componentsVersion = ++lastComponentsVersion;
    static inline uint64_t lastTreeVersion = 0;
    uint64_t treeVersion = ++lastTreeVersion;
    static inline uint64_t treeEpoch = 1;
    uint64_t treeStamp = 0;
};
