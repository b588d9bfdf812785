#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Presentation.h"
#include "platform/core/Time.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class TweenManager;
class RoutineScheduler;
class EventSystem;
class MainThreadDispatcher;
class ObjectPool;
struct Services;

// The scene and its frame loop. One frame runs, in order: the clocks, actions posted to the
// main thread since the last frame, the input latch,
// pointer dispatch, first-frame calls of new components, per-frame calls, routines,
// tweens, then destruction of nodes marked during the frame. Drawing is the backend's,
// after the frame.
class World {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    Node& root() { return *root_; }
    const Node& root() const { return *root_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    Services& services() { return *services_; }
    TweenManager& tweens() { return *tweens_; }
    RoutineScheduler& routines() { return *routines_; }
    EventSystem& events() { return *events_; }
    ObjectPool& pool() { return *pool_; }
    Presentation& presentation() { return presentation_; }
    const Presentation& presentation() const { return presentation_; }
    // Work handed to the main thread from other threads; shared so a worker may keep it
    // past the world's end (it is closed then, and drops what comes).
    MainThreadDispatcher& dispatcher() { return *dispatcher_; }
    const std::shared_ptr<MainThreadDispatcher>& sharedDispatcher() const { return dispatcher_; }

    // A new node, last child of `parent` (the root when null).
    Node* createNode(std::string name, Node* parent = nullptr);
    // Marks a node for destruction at the end of the frame; it goes inactive at once.
    void destroy(Node* node);
    // Destroys at once. Not to be called from inside that subtree's own callbacks.
    void destroyImmediate(Node* node);
    Node* resolve(Handle handle) const;
    // Gives every node of the subtree a new generation: handles made to them before
    // resolve to nothing from now on (the pool does this to a copy on every spawn and give
    // back, so each use is a new object to the outside). `renewed`, when given, hears every
    // node with its old handle; then each component in the subtree gets onHandlesRenewed.
    using RenewedFn = void (*)(void* context, Node& node, Handle old);
    void renewHandles(Node& top, RenewedFn renewed = nullptr, void* context = nullptr);
    // Inside onHandlesRenewed: the new handle of the node of the renewed subtree that `h`
    // named just before; any other handle as it is.
    Handle carryOver(Handle h) const;
    // A path of names from the root, "Canvas/HomeUI/BtnPlay".
    Node* find(std::string_view path) const { return root_->find(path); }

    // One whole frame but drawing. `realDt` is the unscaled frame time in seconds.
    void frame(double realDt);
    void setAppPaused(bool paused);
    bool appPaused() const { return paused_; }
    // Tells every component the app quits, then raises the quit flag for the loop.
    void quit();
    bool quitRequested() const { return quitRequested_; }

private:
    friend class Node;
    friend class Component;

    struct Slot {
        Node* node = nullptr;
        std::uint32_t generation = 1;
    };

    Handle registerNode(Node* node);
    void unregisterNode(Handle handle);
    void registerComponent(Component* component);
    void queueStart(Component* component);
    void runStarts();
    void runUpdates();
    void flushDestroyed();
    void renewSlots(Node& node, RenewedFn renewed, void* context);
    void tellRenewed(Node& node);
    void endRenewal(Node& node);
    // Calls onDestroy below `node`, children first, and forgets the components.
    void tearDown(Node& node);
    void tearDownComponents(Node& node);

    Time time_;
    Input input_;
    Log log_;
    Presentation presentation_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Component*> components_;
    std::vector<Component*> updaters_; // those of components_ with an onUpdate, in order
    bool componentsDirty_ = false;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startBatch_;
    std::vector<Handle> destroyQueue_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<ObjectPool> pool_;
    std::shared_ptr<MainThreadDispatcher> dispatcher_;
    std::unique_ptr<Node> root_;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    bool renewing_ = false;
};

} // namespace glyph
