/*
 * Keeps switched-off node subtrees for reuse, by template name. A copy's state lives in two
 * places: records_, keyed by its current handle, says where it came from and whether it is idle,
 * and the template's idle list holds the handles to hand out again. spawn() and despawn() both
 * renew the handles, and rekey() moves the records along, so code here must look a record up again
 * after any renewal. Nodes can be destroyed from outside, so stored handles are resolved before
 * use.
 */
#include "platform/pool/ObjectPool.h"
#include "platform/tween/TweenManager.h"

#include "platform/core/World.h"

namespace glyph {

ObjectPool::ObjectPool(World& world) : world_(world) {}

Node& ObjectPool::storage() {
    // Resolved on each call, so a storage node that was destroyed is replaced by a new one.
    if (Node* n = world_.resolve(storage_)) {
        return *n;
    }
    Node* n = world_.createNode("ObjectPool");
    n->setActive(false);
    storage_ = n->handle();
    return *n;
}

void ObjectPool::registerTemplate(std::string name, Factory factory) {
    // Registering a known name swaps only the factory. The Template stays at its address in the
    // map, which records point to, and its idle copies remain usable.
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        it = templates_.emplace(name, Template{name, {}, {}}).first;
        it->second.idle.reserve(16);
    }
    it->second.factory = std::move(factory);
}

bool ObjectPool::hasTemplate(std::string_view name) const {
    return templates_.find(name) != templates_.end();
}

Node* ObjectPool::build(Template& t) {
    if (!t.factory) {
        return nullptr;
    }
    Node* made = t.factory(storage());
    if (!made) {
        world_.log().error("ObjectPool: template \"" + t.name + "\" built nothing");
        return nullptr;
    }
    // Recorded as idle but not yet on the idle list: spawn() marks it live, prewarm() adds it to
    // the list.
    records_[made->handle()] = Record{&t, true};
    return made;
}

Node* ObjectPool::takeIdle(Template& t) {
    while (!t.idle.empty()) {
        const Handle h = t.idle.back();
        t.idle.pop_back();
        Node* n = world_.resolve(h);
        if (!n) {
            records_.erase(h); // destroyed while it waited
            continue;
        }
        // An entry whose record is no longer idle or belongs to another template is dropped, and
        // the search goes on.
        auto rec = records_.find(h);
        if (rec != records_.end() && rec->second.idle && rec->second.from == &t) {
            return n;
        }
    }
    return nullptr;
}

Node* ObjectPool::spawn(std::string_view name, Node* parent, bool keepWorldPlacement) {
    const auto it = templates_.find(name);
    if (it == templates_.end()) {
        world_.log().error("ObjectPool: no template named \"" + std::string(name) + "\"");
        return nullptr;
    }
    Template& t = it->second;
    Node* n = takeIdle(t);
    if (!n) {
        n = build(t);
        if (!n) {
            return nullptr;
        }
    }
    // Must come before the lookup below, which uses the new handle.
    renew(*n); // a new use
    // Marked live before activation, so a component that gives the copy back while waking is not
    // taken for a repeat.
    records_[n->handle()].idle = false;
    // Move it while it is switched off, so its components wake once, in the new place.
    n->setParent(parent ? parent : &world_.root(), keepWorldPlacement);
    n->setActive(true);
    return n;
}

void ObjectPool::despawn(Node* node) {
    if (!node || node == &world_.root()) {
        return;
    }
    Node& store = storage();
    if (node == &store) {
        return;
    }
    auto rec = records_.find(node->handle());
    if (rec != records_.end() && rec->second.idle) {
        return; // already given back
    }
    node->setActive(false);
    // Its callbacks may have spawned (moving the records) or given this very node back.
    rec = records_.find(node->handle());
    if (rec != records_.end() && rec->second.idle) {
        return;
    }
    // Back in the pool it is no longer animated: its tweens die without completing, so a
    // later spawn starts from a still object.
    world_.tweens().killWithin(*node);
    // Keeps the world placement, which a later spawn() with keepWorldPlacement starts from.
    node->setParent(&store, true);
    renew(*node); // the use has ended
    // The renewal took the entry out and put it back under a new key, so the earlier iterator is
    // no longer valid.
    rec = records_.find(node->handle());
    // A node the pool did not make gets a record without a template. It joins no idle list and so
    // is never handed out.
    if (rec == records_.end()) {
        records_.emplace(node->handle(), Record{nullptr, true});
        ++adopted_;
        return;
    }
    rec->second.idle = true;
    if (rec->second.from) {
        rec->second.from->idle.push_back(node->handle());
    }
}

void ObjectPool::renew(Node& node) {
    world_.renewHandles(
        node,
        [](void* pool, Node& n, Handle old) {
            static_cast<ObjectPool*>(pool)->rekey(old, n.handle());
        },
        this);
}

void ObjectPool::rekey(Handle old, Handle now) {
    const auto it = records_.find(old);
    // Usual for the inner nodes of a copy, which have no record of their own.
    if (it == records_.end()) {
        return;
    }
    auto entry = records_.extract(it); // moves the entry without allocating
    entry.key() = now;
    records_.insert(std::move(entry));
}

void ObjectPool::prewarm(std::string_view name, std::size_t count) {
    const auto it = templates_.find(name);
    if (it == templates_.end()) {
        world_.log().error("ObjectPool: no template named \"" + std::string(name) + "\"");
        return;
    }
    Template& t = it->second;
    // Counts only handles that still resolve: with 2 usable copies and a count of 5 it builds 3.
    // More than enough copies are left alone.
    while (idleCount(name) < count) {
        Node* n = build(t);
        if (!n) {
            // Without this a factory that builds nothing would keep the loop going forever.
            return;
        }
        n->setActive(false);
        t.idle.push_back(n->handle());
    }
}

std::string_view ObjectPool::templateOf(const Node* node) const {
    if (!node) {
        return {};
    }
    // The view points at the name inside the pool's own Template, so it must not outlive the pool.
    const auto rec = records_.find(node->handle());
    return rec != records_.end() && rec->second.from ? std::string_view(rec->second.from->name)
                                                     : std::string_view();
}

bool ObjectPool::isIdle(const Node* node) const {
    if (!node) {
        return false;
    }
    const auto rec = records_.find(node->handle());
    return rec != records_.end() && rec->second.idle;
}

std::size_t ObjectPool::liveCount(std::string_view name) const {
    std::size_t n = 0;
    for (const auto& [h, rec] : records_) {
        // A copy destroyed in the scene leaves its record behind, so only handles that still
        // resolve count.
        if (rec.from && !rec.idle && rec.from->name == name && world_.resolve(h)) {
            ++n;
        }
    }
    return n;
}

std::size_t ObjectPool::idleCount(std::string_view name) const {
    const auto it = templates_.find(name);
    if (it == templates_.end()) {
        return 0;
    }
    std::size_t n = 0;
    for (const Handle h : it->second.idle) {
        n += world_.resolve(h) != nullptr;
    }
    return n;
}

std::vector<std::string> ObjectPool::templateNames() const {
    std::vector<std::string> out;
    out.reserve(templates_.size());
    for (const auto& [name, t] : templates_) {
        out.push_back(name);
    }
    return out;
}

} // namespace glyph
