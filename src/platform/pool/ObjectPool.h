#pragma once

#include "platform/core/Handle.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glyph {

class Node;
class World;

// Named templates and their idle copies.
//
// A template is a factory that builds a node subtree, components and all, under the node
// it is given and returns the subtree's root. spawn() hands out the most recently given
// back copy of a template (last in, first out) or builds a new one; despawn() switches a
// copy off and parks it under a hidden, inactive pool node. Copies are built under that
// hidden node too, so their components first wake when spawn() moves them into the scene.
// Once a template has enough idle copies, spawn and despawn allocate nothing.
//
// Each spawn and each give-back gives the copy's whole subtree new handles: a handle kept
// from an earlier use (to the copy or to any node below it) resolves to nothing, and so do
// tweens and pointer presses keyed by it. The copy's own components carry their handles to
// its parts over (Component::onHandlesRenewed).
class ObjectPool {
public:
    // Builds one copy under `parent` and returns its root.
    using Factory = std::function<Node*(Node& parent)>;

    explicit ObjectPool(World& world);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Registers (or replaces) a template. Copies already made stay with that name.
    void registerTemplate(std::string name, Factory factory);
    bool hasTemplate(std::string_view name) const;

    // An active copy of the template under `parent` (the world's root when null), last
    // among its siblings. With keepWorldPlacement its world position, rotation and scale
    // are the ones it had in the pool (a new copy's as built); otherwise its local ones.
    // Unknown template: one error line and nullptr.
    Node* spawn(std::string_view name, Node* parent, bool keepWorldPlacement = true);
    // Switches the copy off and keeps it for the next spawn of its template. A node the
    // pool did not make is switched off and kept too, but never handed out again.
    // Giving back an idle copy again does nothing.
    void despawn(Node* node);
    // Builds idle copies until the template has at least `count` of them.
    void prewarm(std::string_view name, std::size_t count);

    // The template a node was made from, or "" when the pool did not make it.
    std::string_view templateOf(const Node* node) const;
    bool isIdle(const Node* node) const;
    // Copies of the template in the scene / waiting in the pool.
    std::size_t liveCount(std::string_view name) const;
    std::size_t idleCount(std::string_view name) const;
    std::size_t adoptedCount() const { return adopted_; }
    // Every template name, sorted (the dump lists their counts).
    std::vector<std::string> templateNames() const;

    // The hidden node that holds idle copies (made on first use).
    Node& storage();

private:
    struct Template {
        std::string name;
        Factory factory;
        std::vector<Handle> idle; // most recently given back last
    };
    struct Record {
        Template* from = nullptr; // null for adopted nodes
        bool idle = false;
    };

    Node* build(Template& t);
    Node* takeIdle(Template& t);
    // New handles for the copy's whole subtree; the records follow them.
    void renew(Node& node);
    void rekey(Handle old, Handle now);

    World& world_;
    Handle storage_;
    std::map<std::string, Template, std::less<>> templates_;
    std::unordered_map<Handle, Record> records_;
    std::size_t adopted_ = 0;
};

} // namespace glyph
