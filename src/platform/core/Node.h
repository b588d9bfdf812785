#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Vec.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace glyph {

class World;

namespace detail {
// Whether T replaces Component::onUpdate. One we cannot see (not public) counts as a yes.
template <class T, class = void> struct OverridesUpdate : std::true_type {};
template <class T>
struct OverridesUpdate<T, std::void_t<decltype(&T::onUpdate)>>
    : std::bool_constant<!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>> {};
} // namespace detail

// A scene object: name, tag, active flag, ordered children (order is draw order, later
// siblings on top), a transform and a UI rectangle. Every node belongs to one world.
//
// Coordinates: a node's local position is relative to its parent's origin (the parent's
// pivot point). The UI rectangle is `size` around the pivot; `anchor` names a point of
// the parent's rectangle (0..1 on each axis) and the anchored position is the offset of
// this node's origin from that point. Both views describe the one local position.
class Node {
public:
    Node(World& world, std::string name);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    World& world() const { return *world_; }
    Handle handle() const { return handle_; }

    std::string name;
    std::string tag;

    // --- hierarchy ---
    Node* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t index) const { return children_[index].get(); }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node* createChild(std::string childName);
    // Moves this node under a new parent, appended last. With keepWorldPlacement the
    // world position, rotation and scale stay as they were; under a parent scaled to
    // nothing, where none could, the local values stay instead.
    void setParent(Node* newParent, bool keepWorldPlacement = true);
    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    Node* findChild(std::string_view childName) const;
    // A path of names below this node, "A/B/C".
    Node* find(std::string_view path) const;
    // Names from the world's root down to this node, "Canvas/HomeUI/BtnPlay".
    std::string path() const;
    bool isDescendantOf(const Node* other) const;

    // --- activity ---
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // --- transform ---
    Vec3 localPosition() const { return position_; }
    void setLocalPosition(Vec3 p) { position_ = p; }
    float localRotation() const { return rotation_; } // degrees about the view axis, ccw
    void setLocalRotation(float degrees) { rotation_ = degrees; }
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s) { scale_ = s; }
    Affine localMatrix() const;
    Affine worldMatrix() const;
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 p);
    float worldRotation() const;
    Vec2 worldScale() const; // lossy under skew; exact for the game's uniform scales
    Vec2 localToWorld(Vec2 localPoint) const { return worldMatrix().apply(localPoint); }
    Vec2 worldToLocal(Vec2 worldPoint) const { return worldMatrix().inverse().apply(worldPoint); }

    // --- UI rectangle ---
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchor{0.5f, 0.5f};
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    // Rectangle in local coordinates: lower-left corner and size.
    Vec2 rectMin() const { return {-pivot.x * size.x, -pivot.y * size.y}; }
    bool rectContainsWorldPoint(Vec2 worldPoint) const;
    // Centre of the rectangle in world coordinates.
    Vec2 worldRectCenter() const;
    // The box around the rectangle's corners in world coordinates (screen pixels).
    Rect worldRect() const;

    // --- components ---
    template <class T, class... Args> T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        // Only those with an onUpdate are visited every frame.
        static_cast<Component*>(raw)->updates_ = detail::OverridesUpdate<T>::value;
        attach(std::move(owned));
        return raw;
    }
    template <class T> T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> T* getComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_) {
            if (T* t = n->getComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !active_) {
            return;
        }
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        for (const auto& ch : children_) {
            ch->getComponentsInChildren(out, includeInactive);
        }
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;
    friend class TweenManager;

    void attach(std::unique_ptr<Component> component);
    // Runs component callbacks after this subtree's activity in the hierarchy changed.
    void syncSubtree();

    World* world_;
    Handle handle_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool pendingDestroy_ = false;
    bool tornDown_ = false;             // its components have had their onDestroy
    bool renewing_ = false;             // in the subtree World::renewHandles is renewing
    std::uint32_t priorGeneration_ = 0; // while renewing: the generation it had
    std::uint32_t tweens_ = 0;          // the first tween aimed at it (TweenManager's list)
    Vec3 position_;
    float rotation_ = 0;
    Vec3 scale_{1, 1, 1};
};

} // namespace glyph
