/*
 * Keeps the scene tree: who owns whom, in what order, what is active and where it sits. A parent
 * owns its children and a node its components through unique pointers, while parent links are
 * plain pointers walked upwards for activity, paths and world placement. World matrices and
 * effective activity are worked out on each call rather than stored, so a change to an ancestor
 * shows at once. Changes that can flip effective activity compare it before and after, and call
 * syncSubtree to tell the components when it differs.
 */
#include "platform/core/Node.h"

#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace glyph {

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}

Node::Node(World& world, std::string nodeName) : name(std::move(nodeName)), world_(&world) {
    handle_ = world_->registerNode(this);
}

Node::~Node() {
    // Children go first, while this node is still registered; left to the member destructors, they
    // would outlive its registration.
    children_.clear();
    if (tweens_ != 0) {
        world_->tweens().forgetNode(*this);
    }
    world_->unregisterNode(handle_);
}

Node* Node::createChild(std::string childName) {
    auto owned = std::make_unique<Node>(*world_, std::move(childName));
    Node* raw = owned.get();
    raw->parent_ = this;
    children_.push_back(std::move(owned));
    return raw;
}

bool Node::isDescendantOf(const Node* other) const {
    for (const Node* n = parent_; n; n = n->parent_) {
        if (n == other) {
            return true;
        }
    }
    return false;
}

void Node::setParent(Node* newParent, bool keepWorldPlacement) {
    if (!newParent) {
        newParent = &world_->root();
    }
    // Moving a node below itself would make a loop cut off from the root, and the upward walks
    // would never end.
    if (!parent_ || newParent == this || newParent->isDescendantOf(this)) {
        return; // the root stays the root; a node cannot go under itself
    }
    // These three depend on the old chain of parents, so they must be read before the node moves.
    const Affine oldWorld = worldMatrix();
    const float oldWorldZ = worldPosition().z;
    const bool wasActive = activeInHierarchy();

    if (newParent != parent_) {
        // From the back: the pool hands out the copy it took in last, its store's last child.
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.rbegin(), siblings.rend(),
                               [this](const std::unique_ptr<Node>& p) { return p.get() == this; });
        std::unique_ptr<Node> self = std::move(*it);
        // A reverse iterator's base lies one past its element, so stepping on once first gives the
        // element itself. Its pointer was moved out above, so the erase destroys no node.
        siblings.erase(std::next(it).base());
        parent_ = newParent;
        newParent->children_.push_back(std::move(self));
    } else {
        setAsLastSibling();
    }

    // Under a parent scaled to nothing no local placement gives the old one back: keep the
    // local values, or the node would stay collapsed once the parent grows.
    if (keepWorldPlacement && newParent->worldMatrix().determinant() != 0) {
        // Solves parent * local = old world for local, then splits it: the length of (a, b) is the
        // x scale, its angle the rotation, and the determinant over the x scale gives a signed y
        // scale.
        const Affine local = newParent->worldMatrix().inverse() * oldWorld;
        const float sx = std::sqrt(local.a * local.a + local.b * local.b);
        const float sy = sx != 0 ? local.determinant() / sx : 0.0f;
        float rot = std::atan2(local.b, local.a) * kRadToDeg;
        // Keep a mirrored x as a negative x scale rather than a half turn.
        float outSx = sx, outSy = sy;
        // With a = -2, b = 0 and determinant -6, the split gives scale (2, -3) turned by 180
        // degrees; this makes it (-2, 3) with no turn, which is the same matrix.
        if (scale_.x < 0 && sy < 0) {
            outSx = -sx;
            outSy = -sy;
            rot = std::atan2(-local.b, -local.a) * kRadToDeg;
        }
        // Depth is a plain sum along the parents, untouched by their scale, so a subtraction
        // undoes it.
        position_ = {local.tx, local.ty, oldWorldZ - newParent->worldPosition().z};
        rotation_ = std::abs(rot) < 1e-4f ? 0.0f : rot;
        scale_ = {outSx, outSy, scale_.z};
    }
    // A move between two active parents runs no callbacks; one from an active to an inactive
    // parent does.
    if (wasActive != activeInHierarchy()) {
        syncSubtree();
    }
}

std::size_t Node::siblingIndex() const {
    if (!parent_) {
        return 0;
    }
    const auto& s = parent_->children_;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i].get() == this) {
            return i;
        }
    }
    return 0;
}

void Node::setSiblingIndex(std::size_t index) {
    if (!parent_) {
        return;
    }
    auto& s = parent_->children_;
    const std::size_t from = siblingIndex();
    // The list holds at least this node, so size() - 1 cannot wrap; a larger index means last.
    index = std::min(index, s.size() - 1);
    if (from == index) {
        return;
    }
    std::unique_ptr<Node> self = std::move(s[from]);
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(from));
    // The index is the place after removal: in A, B, C, D, moving A to 2 leaves B, C, D and then
    // gives B, C, A, D.
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Node::setAsLastSibling() {
    if (parent_) {
        setSiblingIndex(parent_->children_.size() - 1);
    }
}

// The first active child of that name wins, even over an earlier inactive one; the first inactive
// match is the fallback.
Node* Node::findChild(std::string_view childName) const {
    Node* inactive = nullptr;
    for (const auto& c : children_) {
        if (c->name == childName) {
            if (c->active_) {
                return c.get();
            }
            if (!inactive) {
                inactive = c.get();
            }
        }
    }
    return inactive;
}

Node* Node::find(std::string_view path) const {
    const Node* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "/A//B" reads as "A/B" and an empty path gives this node.
        if (!part.empty()) {
            // The walk commits to one child per step; if the rest of the path fails below it, a
            // sibling of the same name is not tried.
            at = at->findChild(part);
            if (!at) {
                return nullptr;
            }
        }
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(at);
}

std::string Node::path() const {
    std::vector<const Node*> chain;
    // Stops short of the root, whose name is left out, so the root's own path is empty.
    for (const Node* n = this; n && n->parent_; n = n->parent_) {
        chain.push_back(n);
    }
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) {
            out += '/';
        }
        out += (*it)->name;
    }
    return out;
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_) {
        // A node waiting to be destroyed counts as inactive, and so does all below it.
        if (!n->active_ || n->pendingDestroy_) {
            return false;
        }
    }
    return true;
}

void Node::setActive(bool active) {
    if (active_ == active) {
        return;
    }
    const bool before = activeInHierarchy();
    active_ = active;
    // Under an inactive parent the flag changes but nothing is told; the components hear of it
    // once the parent's own activity changes.
    if (before != activeInHierarchy()) {
        syncSubtree();
    }
}

void Node::syncSubtree() {
    const bool active = activeInHierarchy();
    // Goes by index and reads the size anew, as a callback may add components and move the
    // vector's storage.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        c->syncActivity();
        if (!active) {
            world_->routines().stopOwnedBy(c);
        }
    }
    // A callback may move a child out (back to the pool, say): the next one then slides
    // into its place and must not be skipped.
    for (std::size_t i = 0; i < children_.size();) {
        Node* child = children_[i].get();
        // A child switched off by its own flag was inactive before and still is, so its subtree
        // has nothing to hear.
        if (child->active_) {
            child->syncSubtree();
        }
        if (i < children_.size() && children_[i].get() == child) {
            ++i;
        }
    }
}

void Node::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The back pointer and ownership are in place before syncActivity, which may run callbacks
    // that use the node.
    raw->node_ = this;
    components_.push_back(std::move(component));
    world_->registerComponent(raw);
    raw->syncActivity();
}

Affine Node::localMatrix() const {
    return Affine::trs(position_.xy(), rotation_, scale_.xy());
}

Affine Node::worldMatrix() const {
    return parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix();
}

Vec3 Node::worldPosition() const {
    const Affine m = worldMatrix();
    float z = 0;
    for (const Node* n = this; n; n = n->parent_) {
        z += n->position_.z;
    }
    return {m.tx, m.ty, z};
}

void Node::setWorldPosition(Vec3 p) {
    if (!parent_) {
        position_ = p;
        return;
    }
    const Vec2 local = parent_->worldToLocal(p.xy());
    // The reverse of worldPosition: for a wanted z of 8 under a parent at 5, the local z is 3.
    position_ = {local.x, local.y, p.z - parent_->worldPosition().z};
}

float Node::worldRotation() const {
    const Affine m = worldMatrix();
    return std::atan2(m.b, m.a) * kRadToDeg;
}

Vec2 Node::worldScale() const {
    const Affine m = worldMatrix();
    const float sx = std::sqrt(m.a * m.a + m.b * m.b);
    // A mirror on either axis shows up as a negative y: a local scale of (-2, 3) on an unturned
    // root reads as (2, -3), with a world rotation of 180 degrees.
    return {sx, sx != 0 ? m.determinant() / sx : 0.0f};
}

Vec2 Node::anchoredPosition() const {
    if (!parent_) {
        return position_.xy();
    }
    // The anchor point measured from the parent's pivot. For a 200 by 100 parent with a centred
    // pivot, anchor (1, 0) lies at (100, -50), so local (90, -40) is anchored (-10, 10).
    const Vec2 ref{(anchor.x - parent_->pivot.x) * parent_->size.x,
                   (anchor.y - parent_->pivot.y) * parent_->size.y};
    return position_.xy() - ref;
}

void Node::setAnchoredPosition(Vec2 p) {
    Vec2 ref;
    if (parent_) {
        ref = {(anchor.x - parent_->pivot.x) * parent_->size.x,
               (anchor.y - parent_->pivot.y) * parent_->size.y};
    }
    // Adds back the offset that anchoredPosition takes off; z is left alone, and without a parent
    // the offset is zero.
    position_.x = p.x + ref.x;
    position_.y = p.y + ref.y;
}

bool Node::rectContainsWorldPoint(Vec2 worldPoint) const {
    const Affine m = worldMatrix();
    if (m.determinant() == 0) {
        return false; // scaled to nothing: holds no point
    }
    // Testing in local space keeps the check exact for a turned node. Points on the edges count as
    // inside.
    const Vec2 local = m.inverse().apply(worldPoint);
    const Vec2 min = rectMin();
    return local.x >= min.x && local.x <= min.x + size.x && local.y >= min.y &&
           local.y <= min.y + size.y;
}

Vec2 Node::worldRectCenter() const {
    return localToWorld(rectMin() + size * 0.5f);
}

Rect Node::worldRect() const {
    const Affine m = worldMatrix();
    const Vec2 lo = rectMin();
    const Vec2 corners[] = {lo, {lo.x + size.x, lo.y}, {lo.x, lo.y + size.y}, lo + size};
    // Starts as a point on one corner; starting from zero would stretch the box to the world
    // origin. All four corners are needed, since under rotation any of them can be the outermost.
    Rect r{m.apply(lo), m.apply(lo)};
    for (const Vec2& c : corners) {
        const Vec2 p = m.apply(c);
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
    }
    return r;
}

} // namespace glyph
