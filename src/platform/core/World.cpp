/*
 * Owns the node tree and the services around it, and drives them one frame at a time. Nodes are
 * named from outside by a slot number and a generation, so a handle to a node that is gone
 * resolves to null instead of to its successor. Components sit in flat lists that the frame steps
 * walk by index. Callbacks may create and destroy while a walk is under way, so additions go to
 * the end, removals leave a null, and the gaps are closed at the end of the frame.
 */
#include "platform/core/World.h"

#include "platform/core/MainThreadDispatcher.h"
#include "platform/pool/ObjectPool.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/services/Services.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <initializer_list>

namespace glyph {

World::World()
    : services_(std::make_unique<Services>()),
      dispatcher_(std::make_shared<MainThreadDispatcher>()) {
    slots_.reserve(1024);
    slots_.push_back({}); // slot 0 is never used: a zero id means "no node"
    components_.reserve(1024);
    updaters_.reserve(256);
    startQueue_.reserve(256);
    startBatch_.reserve(256);
    destroyQueue_.reserve(64);
    // The log keeps a pointer into this object, which holds because a World cannot be copied.
    log_.setClock(&time_.realTime);
    tweens_ = std::make_unique<TweenManager>(*this);
    routines_ = std::make_unique<RoutineScheduler>(*this);
    events_ = std::make_unique<EventSystem>(*this);
    pool_ = std::make_unique<ObjectPool>(*this);
    // The Node constructor calls back into registerNode, so the slot table must be set up by now.
    root_ = std::make_unique<Node>(*this, "");
}

World::~World() {
    dispatcher_->close();
    tearingDown_ = true;
    // What teardown callbacks make under the root stays asleep, so it cannot make more.
    root_->pendingDestroy_ = true;
    // All teardown callbacks run while the services still exist. The nodes are freed next, as
    // their destructors still use the tween manager and the slot table, and only then the
    // services.
    tearDown(*root_);
    root_.reset();
    pool_.reset();
    events_.reset();
    routines_.reset();
    tweens_.reset();
}

// Reuses the slot freed last. Its generation moved on at release: after {5, 1} is released the
// next node there gets {5, 2}, and {5, 1} no longer resolves.
Handle World::registerNode(Node* node) {
    std::uint32_t id;
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[id].node = node;
    return {id, slots_[id].generation};
}

void World::unregisterNode(Handle handle) {
    if (handle.id == 0 || handle.id >= slots_.size()) {
        return;
    }
    Slot& s = slots_[handle.id];
    // A stale handle must not release a slot that now belongs to another node.
    if (s.generation != handle.generation) {
        return;
    }
    s.node = nullptr;
    // On overflow the count skips 0, so a live slot's generation is at least 1.
    if (++s.generation == 0) {
        s.generation = 1;
    }
    freeSlots_.push_back(handle.id);
}

Node* World::resolve(Handle handle) const {
    if (handle.id == 0 || handle.id >= slots_.size()) {
        return nullptr;
    }
    const Slot& s = slots_[handle.id];
    return s.generation == handle.generation ? s.node : nullptr;
}

// Works in passes: the whole subtree gets its new generations before any component is told, so a
// component can translate a handle to any node in it. The old generations are meaningful only
// until endRenewal.
void World::renewHandles(Node& top, RenewedFn renewed, void* context) {
    renewSlots(top, renewed, context);
    // Switches carryOver on, which the queue below needs as well. It is still off while the
    // renewed callback runs.
    renewing_ = true;
    // A node marked for destruction must still go at the end of the frame.
    for (Handle& h : destroyQueue_) {
        h = carryOver(h);
    }
    tellRenewed(top);
    renewing_ = false;
    endRenewal(top);
}

void World::renewSlots(Node& node, RenewedFn renewed, void* context) {
    const Handle old = node.handle_;
    Slot& s = slots_[old.id];
    if (++s.generation == 0) {
        s.generation = 1;
    }
    // The last use of s: the callback below may create nodes, and a growing slots_ would leave the
    // reference dangling.
    node.handle_ = {old.id, s.generation};
    node.priorGeneration_ = old.generation;
    if (node.tweens_ != 0) {
        tweens_->forgetNode(node); // they were made for the old handle
    }
    node.renewing_ = true;
    if (renewed) {
        renewed(context, node, old);
    }
    for (const auto& child : node.children_) {
        renewSlots(*child, renewed, context);
    }
}

void World::tellRenewed(Node& node) {
    for (const auto& c : node.components_) {
        c->onHandlesRenewed();
    }
    for (const auto& child : node.children_) {
        tellRenewed(*child);
    }
}

void World::endRenewal(Node& node) {
    node.renewing_ = false;
    for (const auto& child : node.children_) {
        endRenewal(*child);
    }
}

// If a renewal turned {7, 3} into {7, 4}, then {7, 3} gives {7, 4}. A still older {7, 2} comes
// back unchanged and goes on resolving to null.
Handle World::carryOver(Handle h) const {
    if (!renewing_ || h.id == 0 || h.id >= slots_.size()) {
        return h;
    }
    const Node* n = slots_[h.id].node;
    return n && n->renewing_ && n->priorGeneration_ == h.generation ? n->handle_ : h;
}

// Each component remembers its index in the lists, so teardown can clear its entry without a
// search. updates_ must be set before this call, as addComponent does.
void World::registerComponent(Component* component) {
    component->slot_ = components_.size();
    components_.push_back(component);
    if (component->updates_) {
        component->updateSlot_ = updaters_.size();
        updaters_.push_back(component);
    }
}

void World::queueStart(Component* component) {
    startQueue_.push_back(component);
}

Node* World::createNode(std::string name, Node* parent) {
    return (parent ? parent : root_.get())->createChild(std::move(name));
}

void World::destroy(Node* node) {
    if (!node || node == root_.get() || node->pendingDestroy_) {
        return;
    }
    // Read before the mark, which itself makes the node inactive.
    const bool wasActive = node->activeInHierarchy();
    node->pendingDestroy_ = true;
    if (wasActive) {
        node->syncSubtree();
    }
    // Its animation ends now, like its routines; what starts before the end of the frame
    // goes with the nodes then.
    tweens_->killWithin(*node);
    // Queues a handle rather than a pointer: if the node is destroyed at once before the frame
    // ends, the entry just resolves to null.
    destroyQueue_.push_back(node->handle());
}

void World::destroyImmediate(Node* node) {
    if (!node || node == root_.get()) {
        return;
    }
    // False for a node that destroy already marked, so its components are not put to sleep twice.
    const bool wasActive = node->activeInHierarchy();
    node->pendingDestroy_ = true;
    if (wasActive) {
        node->syncSubtree();
    }
    tearDown(*node);
    tweens_->killWithin(*node);
    // Looked up only now, since the teardown callbacks may have changed the parent's children.
    auto& siblings = node->parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [node](const std::unique_ptr<Node>& p) { return p.get() == node; });
    if (it != siblings.end()) {
        // Taken out of the list first and freed at the end of the block, so the node's destructor
        // runs with the parent's list already in order.
        std::unique_ptr<Node> doomed = std::move(*it);
        siblings.erase(it);
    }
}

void World::tearDown(Node& node) {
    node.tornDown_ = true;
    // onDestroy may add components or children to the doomed subtree (debris under a
    // doomed parent): they go with it, so repeat until nothing new turned up.
    for (bool again = true; again;) {
        for (std::size_t i = node.children_.size(); i-- > 0;) {
            // A callback may have removed children, so the index is checked again before each use.
            if (i < node.children_.size() && !node.children_[i]->tornDown_) {
                tearDown(*node.children_[i]);
            }
        }
        tearDownComponents(node);
        again = std::any_of(node.children_.begin(), node.children_.end(),
                            [](const std::unique_ptr<Node>& c) { return !c->tornDown_; });
    }
    if (tearingDown_) {
        return;
    }
    // Forget queued starts of the doomed components, also in the batch now starting.
    for (auto* queue : {&startQueue_, &startBatch_}) {
        // Entries are nulled, not erased, because runStarts may be walking the batch right now.
        // Each node clears its own components; its children did so in their own calls.
        for (Component*& q : *queue) {
            if (q && q->destroyed_ && &q->node() == &node) {
                q = nullptr;
            }
        }
    }
}

void World::tearDownComponents(Node& node) {
    // The size is read anew each time, so components added by onDestroy are torn down as well. On
    // a repeated pass destroyed_ skips those already done.
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component* c = node.components_[i].get();
        if (c->destroyed_) {
            continue;
        }
        if (c->live_) {
            // Both flags are set before their callbacks, so a nested call finds the step already
            // taken.
            c->live_ = false;
            c->onDisable();
        }
        c->destroyed_ = true;
        if (c->created_) {
            c->onDestroy();
        }
        routines_->stopOwnedBy(c);
        if (c->slot_ < components_.size() && components_[c->slot_] == c) {
            components_[c->slot_] = nullptr;
            componentsDirty_ = true;
        }
        // The comparison with c keeps a component that is not in updaters_ from clearing another's
        // entry.
        if (c->updateSlot_ < updaters_.size() && updaters_[c->updateSlot_] == c) {
            updaters_[c->updateSlot_] = nullptr;
        }
    }
}

void World::runStarts() {
    startBatch_.clear();
    // The swap leaves an empty queue, so what onStart itself queues waits for the next frame and
    // cannot grow the list being walked.
    startBatch_.swap(startQueue_);
    for (Component* c : startBatch_) {
        if (c && !c->destroyed_ && c->live_ && !c->started_) {
            // Set first, so a second entry for the same component does nothing.
            c->started_ = true;
            c->onStart();
        }
    }
    startBatch_.clear();
}

void World::runUpdates() {
    // The count is fixed up front: components added during the walk lie beyond n and first update
    // next frame. Indexing survives a reallocation.
    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c && c->live_ && c->started_) {
            c->onUpdate();
        }
    }
}

void World::flushDestroyed() {
    // Outermost first; a node inside an already destroyed subtree no longer resolves.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        Node* node = resolve(destroyQueue_[i]);
        while (node && node->parent_ && node->parent_->pendingDestroy_) {
            node = node->parent_;
        }
        if (node) {
            destroyImmediate(node);
        }
    }
    destroyQueue_.clear();

    if (componentsDirty_) {
        // Closes the gaps in place and keeps the order: A, null, B becomes A, B, and B's slot_
        // goes from 2 to 1. The stored indexes must follow, or teardown would miss the entry.
        std::size_t w = 0;
        for (std::size_t r = 0; r < components_.size(); ++r) {
            if (components_[r]) {
                components_[r]->slot_ = w;
                components_[w++] = components_[r];
            }
        }
        components_.resize(w);
        w = 0;
        for (std::size_t r = 0; r < updaters_.size(); ++r) {
            if (updaters_[r]) {
                updaters_[r]->updateSlot_ = w;
                updaters_[w++] = updaters_[r];
            }
        }
        updaters_.resize(w);
        startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), nullptr),
                          startQueue_.end());
        componentsDirty_ = false;
    }
}

// The clocks move first so that every later step sees the same time. Starts come before updates,
// so a component can have its onStart and first onUpdate in one frame. Destruction stays last
// because it compacts the lists that the earlier steps index.
void World::frame(double realDt) {
    time_.advance(realDt);
    dispatcher_->runPending();
    input_.beginFrame();
    events_->process();
    runStarts();
    runUpdates();
    routines_->advance();
    tweens_->advance(time_.deltaTime, time_.realDeltaTime);
    flushDestroyed();
}

void World::setAppPaused(bool paused) {
    if (paused_ == paused) {
        return;
    }
    // Set before the callbacks, so appPaused() already gives the new state inside them.
    paused_ = paused;
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // Only components that were created and sit on an active node hear of it; those added by
        // the callbacks lie beyond n and do not.
        if (c && c->created_ && !c->destroyed_ && c->node().activeInHierarchy()) {
            c->onAppPause(paused);
        }
    }
}

void World::quit() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->created_ && !c->destroyed_ && c->node().activeInHierarchy()) {
            c->onAppQuit();
        }
    }
    quitRequested_ = true;
}

} // namespace glyph
