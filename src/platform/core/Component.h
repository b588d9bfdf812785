#pragma once

#include <cstddef>

namespace glyph {

class Node;
class World;
class RoutineScheduler;

// Behaviour attached to a node. The world calls the entry points:
//   onCreate   once, the first time the node is active in the hierarchy
//   onEnable   whenever the component becomes active and enabled
//   onStart    once, before the first onUpdate (the frame after it was enabled)
//   onUpdate   every frame while active and enabled
//   onDisable  whenever it stops being active and enabled
//   onDestroy  once, when its node is destroyed (only if onCreate ran)
//   onAppPause(true/false) when the app loses or regains the foreground
//   onAppQuit  when the app is about to quit
//   onHandlesRenewed  when its node's subtree got new handles (World::renewHandles)
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Node& node() const { return *node_; }
    // On a node (a component made on its own, as a test may, is not).
    bool attached() const { return node_ != nullptr; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool created() const { return created_; }

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onAppPause(bool /*paused*/) {}
    virtual void onAppQuit() {}
    // Handles this component keeps to nodes of the renewed subtree (parts of the same
    // object) are carried over here with world().carryOver(). Change nothing else.
    virtual void onHandlesRenewed() {}

private:
    friend class Node;
    friend class World;
    friend class RoutineScheduler;

    // Brings the callbacks in line with the node's activity and the enabled flag.
    void syncActivity();

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false; // onEnable ran and onDisable has not yet
    bool started_ = false;
    bool destroyed_ = false;
    bool updates_ = true;        // has an onUpdate of its own (or may have)
    std::size_t slot_ = 0;       // index in the world's component list
    std::size_t updateSlot_ = 0; // index in the world's list of those with an onUpdate
    // Routines it owns that are running (kept by the scheduler).
    mutable std::size_t routines_ = 0;
};

} // namespace glyph
