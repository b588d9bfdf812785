/*
 * Moves values towards their ends frame by frame. Tweens, shakes, sequences and sequence callbacks
 * are all records in a pool, named outside by index plus one and a generation. advance() adds the
 * frame's time to the top-level records and calls drive(), which steps a value or a shake directly
 * and a sequence by driving its children recursively. Ending or killing a record only retires it;
 * its callables and its slot are given up in release(), once the outermost Busy guard ends, so a
 * callback may kill the very tween it runs in. Records aimed at a node also form a list that
 * starts in that node, which killWithin() follows instead of scanning every tween.
 */
#include "platform/tween/TweenManager.h"

#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <variant>

namespace glyph {

namespace {

// Records are allocated in arrays of this size that never move, so a Record& stays valid while a
// callback makes new tweens and the pool grows.
constexpr std::uint32_t kChunk = 256;
// Frame times add up in float; a step this close to an end counts as reaching it.
constexpr double kEps = 1e-5;
// The time kill() passes in to complete a tween: it lies past any delay and any end, and
// subtracting a delay or a start from it leaves it infinite.
constexpr double kForever = std::numeric_limits<double>::infinity();

// One step of SplitMix64: the state moves on by a fixed odd constant and the result is mixed from
// it, so any seed will do, 0 included.
std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Uniform in [-1, 1).
float signedUnit(std::uint64_t& state) {
    // Takes the top 24 bits, which a float holds exactly. 0 gives -1, 8388608 gives 0, and the
    // largest, 16777215, stays just below 1.
    return static_cast<float>(splitmix(state) >> 40) * (2.0f / 16777216.0f) - 1.0f;
}

} // namespace

// Node properties are read and written directly in stepValue(); Custom goes through the record's
// getter and setter instead.
enum class TweenManager::Prop : std::uint8_t {
    Custom,
    LocalPosition,
    WorldPosition,
    AnchoredPosition,
    LocalScale,
    LocalRotation,
};

namespace {
// A Call exists only as an item of a sequence and is never listed in running_.
enum class Kind : std::uint8_t { Value, Shake, Sequence, Call };
// Dying means retired but not yet released: handles to it are already stale, while its callables
// and links can still be used.
enum class State : std::uint8_t { Free, Live, Dying };

using Getter = std::variant<std::monostate, InplaceFunction<float()>, InplaceFunction<int()>,
                            InplaceFunction<Vec2()>, InplaceFunction<Vec3()>>;
using Setter =
    std::variant<std::monostate, InplaceFunction<void(float)>, InplaceFunction<void(int)>,
                 InplaceFunction<void(Vec2)>, InplaceFunction<void(Vec3)>>;

// Every value is driven as a Vec3: a number in x, a Vec2 in x and y.
Vec3 asVec3(float v) {
    return {v, 0, 0};
}
Vec3 asVec3(int v) {
    return {static_cast<float>(v), 0, 0};
}
Vec3 asVec3(Vec2 v) {
    return Vec3(v);
}
Vec3 asVec3(Vec3 v) {
    return v;
}

template <class T> T fromVec3(Vec3 v);
template <> float fromVec3<float>(Vec3 v) {
    return v.x;
}
// Integers round to the nearest at each step.
template <> int fromVec3<int>(Vec3 v) {
    return static_cast<int>(std::lround(v.x));
}
template <> Vec2 fromVec3<Vec2>(Vec3 v) {
    return v.xy();
}
template <> Vec3 fromVec3<Vec3>(Vec3 v) {
    return v;
}

// The variant's empty alternative needs an overload too, since std::visit must compile for every
// alternative.
Vec3 callGetter(std::monostate) {
    return {};
}
template <class T> Vec3 callGetter(const InplaceFunction<T()>& getter) {
    return asVec3(getter());
}

void callSetter(std::monostate, Vec3) {}
template <class T> void callSetter(const InplaceFunction<void(T)>& setter, Vec3 v) {
    setter(fromVec3<T>(v));
}
} // namespace

// One pool slot, used for every kind; fields that belong to another kind stay at their defaults.
// The generation outlives the tween, which is how old handles to a reused slot are recognised.
struct TweenManager::Record {
    std::uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Value;
    Prop prop = Prop::Custom;
    Ease ease = kDefaultEase;
    bool realTime = false;
    bool forShow = false;
    bool started = false;
    bool done = false;
    Handle target;
    // The node `target` resolved to when it was set, and the neighbours in that node's list
    // (ids, 0 for none); null once the node has forgotten its tweens.
    Node* on = nullptr;
    std::uint32_t prevOn = 0;
    std::uint32_t nextOn = 0;
    // Tree of a sequence: ids (index + 1), 0 for none. Children are kept in start order.
    std::uint32_t parent = 0;
    std::uint32_t firstChild = 0;
    std::uint32_t nextSibling = 0;
    double elapsed = 0; // own clock, top level only
    double at = 0;      // start within the parent sequence
    double length = 0;  // sequence: end of its last item
    double lastAt = 0;  // sequence: start of the item added last
    double cursor = 0;  // sequence: how far it has been driven
    float delay = 0;
    float duration = 0;
    Vec3 from;
    Vec3 to;
    // Shake: the swing we come from and the one we go to, in segment `segment`.
    float strength = 0;
    float randomness = 0;
    int vibrato = 0;
    bool fadeOut = false;
    int segments = 0;
    int segment = 0;
    float swingFrom = 0;
    float swingTo = 0;
    float angle = 0;
    // Each shake has its own random state, so its swings depend on its seed alone and not on what
    // other shakes draw.
    std::uint64_t rng = 0;
    Getter getter;
    Setter setter;
    // For a Call record this is the callback itself.
    TweenCallback onComplete;
    TweenCallback onUpdate;

    // Everything but the generation and the callables (emptied on release) to defaults.
    void clear() {
        // The node links are not reset here: release() has already taken the record out of its
        // node's list through unaim().
        kind = Kind::Value;
        prop = Prop::Custom;
        ease = kDefaultEase;
        realTime = forShow = started = done = false;
        target = {};
        parent = firstChild = nextSibling = 0;
        elapsed = at = length = lastAt = cursor = 0;
        delay = duration = 0;
        from = to = {};
        strength = randomness = 0;
        vibrato = segments = segment = 0;
        fadeOut = false;
        swingFrom = swingTo = angle = 0;
        rng = 0;
    }

    // Time from the record's start to its end, its own delay included: delay 0.2 and duration 0.5
    // give 0.7. A Call takes no time.
    double span() const {
        switch (kind) {
        case Kind::Value:
        case Kind::Shake:
            return delay + duration;
        case Kind::Sequence:
            return delay + length;
        case Kind::Call:
            break;
        }
        return 0;
    }
};

// Defers the reuse of killed records while any callback may still be running inside one.
struct TweenManager::Busy {
    // Guards nest, as when killTarget() calls kill(); only the end of the outermost one releases
    // the retired records.
    explicit Busy(TweenManager& m) : manager(m) { ++manager.busy_; }
    ~Busy() {
        if (--manager.busy_ == 0) {
            manager.release();
        }
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    TweenManager& manager;
};

TweenManager::TweenManager(World& world) : world_(world) {}

// Defined here because destroying the chunks needs the complete Record type, which the header only
// declares.
TweenManager::~TweenManager() = default;

TweenManager::Record& TweenManager::rec(std::uint32_t index) const {
    // Index 300 is slot 44 of chunk 1.
    return chunks_[index / kChunk][index % kChunk];
}

TweenManager::Record* TweenManager::live(TweenHandle handle) const {
    if (handle.id == 0 || handle.id > capacity_) {
        return nullptr;
    }
    Record& r = rec(handle.id - 1);
    // A reused slot is Live again, so the state alone would let an old handle reach the new tween;
    // the generation tells them apart.
    return r.state == State::Live && r.generation == handle.generation ? &r : nullptr;
}

TweenHandle TweenManager::handleOf(std::uint32_t index) const {
    return {index + 1, rec(index).generation};
}

// Climbs the parent links to the top-level record, which is the only one with a running clock. A
// record without a parent is its own root.
std::uint32_t TweenManager::rootOf(std::uint32_t index) const {
    while (rec(index).parent != 0) {
        index = rec(index).parent - 1;
    }
    return index;
}

std::uint32_t TweenManager::acquire() {
    if (free_.empty()) {
        chunks_.push_back(std::make_unique<Record[]>(kChunk));
        const std::uint32_t base = capacity_;
        capacity_ += kChunk;
        // Room for every index is reserved here, so pushing to free_ and dying_ later does not
        // allocate. running_ gets twice as much because it also holds dead and adopted entries
        // until compact() runs.
        free_.reserve(capacity_);
        dying_.reserve(capacity_);
        running_.reserve(2 * capacity_);
        // Pushed from high to low, so that back() hands out the lowest index of the chunk first.
        for (std::uint32_t i = kChunk; i-- > 0;) {
            free_.push_back(base + i);
        }
    }
    const std::uint32_t index = free_.back();
    free_.pop_back();
    Record& r = rec(index);
    r.clear();
    r.state = State::Live;
    return index;
}

// Drops stale handles and tweens that a sequence has adopted, which their sequence now drives. It
// shifts the entries, so it must not run while a loop holds an index into running_.
void TweenManager::compact() {
    std::erase_if(running_, [this](TweenHandle h) {
        const Record* r = live(h);
        return !r || r->parent != 0;
    });
}

Tween TweenManager::makeValue(Handle target, Prop prop, Vec3 to, float duration) {
    // Clearing dead entries out first may spare the vector from growing. While busy it is left to
    // grow, because a loop further up the call stack may be walking it.
    if (running_.size() == running_.capacity() && busy_ == 0) {
        compact();
    }
    const std::uint32_t index = acquire();
    Record& r = rec(index);
    r.kind = Kind::Value;
    r.prop = prop;
    r.target = target;
    // The target has to be set first, since aim() resolves it to find the node's list.
    aim(index);
    r.to = to;
    // A negative duration becomes 0, and such a tween ends on its first step after the delay.
    r.duration = std::max(duration, 0.0f);
    running_.push_back(handleOf(index));
    return {*this, handleOf(index)};
}

Tween TweenManager::localPosition(Node& node, Vec3 to, float duration) {
    return makeValue(node.handle(), Prop::LocalPosition, to, duration);
}

Tween TweenManager::worldPosition(Node& node, Vec3 to, float duration) {
    return makeValue(node.handle(), Prop::WorldPosition, to, duration);
}

Tween TweenManager::anchoredPosition(Node& node, Vec2 to, float duration) {
    return makeValue(node.handle(), Prop::AnchoredPosition, asVec3(to), duration);
}

Tween TweenManager::localScale(Node& node, Vec3 to, float duration) {
    return makeValue(node.handle(), Prop::LocalScale, to, duration);
}

Tween TweenManager::localRotation(Node& node, float degrees, float duration) {
    return makeValue(node.handle(), Prop::LocalRotation, asVec3(degrees), duration);
}

template <class T>
Tween TweenManager::valueTo(Handle target, InplaceFunction<T()> getter,
                            InplaceFunction<void(T)> setter, T to, float duration) {
    // The empty handle has id 0, which live() turns down, so options chained onto this tween do
    // nothing.
    if (!getter || !setter) {
        return {*this, {}};
    }
    Tween t = makeValue(target, Prop::Custom, asVec3(to), duration);
    Record& r = rec(t.handle_.id - 1);
    // The alternative chosen here fixes the value's type: std::visit later converts between it and
    // the Vec3 that the stepping works with.
    r.getter.template emplace<InplaceFunction<T()>>(std::move(getter));
    r.setter.template emplace<InplaceFunction<void(T)>>(std::move(setter));
    return t;
}

Tween TweenManager::floatTo(Handle target, InplaceFunction<float()> getter,
                            InplaceFunction<void(float)> setter, float to, float duration) {
    return valueTo(target, std::move(getter), std::move(setter), to, duration);
}

Tween TweenManager::intTo(Handle target, InplaceFunction<int()> getter,
                          InplaceFunction<void(int)> setter, int to, float duration) {
    return valueTo(target, std::move(getter), std::move(setter), to, duration);
}

Tween TweenManager::vec2To(Handle target, InplaceFunction<Vec2()> getter,
                           InplaceFunction<void(Vec2)> setter, Vec2 to, float duration) {
    return valueTo(target, std::move(getter), std::move(setter), to, duration);
}

Tween TweenManager::vec3To(Handle target, InplaceFunction<Vec3()> getter,
                           InplaceFunction<void(Vec3)> setter, Vec3 to, float duration) {
    return valueTo(target, std::move(getter), std::move(setter), to, duration);
}

Tween TweenManager::shakeRotation(Node& node, float duration, float strength, int vibrato,
                                  float randomness, bool fadeOut) {
    // Begins as an ordinary rotation tween to get its target, duration and place in running_, then
    // changes kind. The end value is unused, because stepShake() returns to the rotation read at
    // the start.
    Tween t = makeValue(node.handle(), Prop::LocalRotation, {}, duration);
    Record& r = rec(t.handle_.id - 1);
    r.kind = Kind::Shake;
    r.strength = strength;
    r.vibrato = std::max(vibrato, 1);
    r.randomness = std::clamp(randomness, 0.0f, 180.0f);
    r.fadeOut = fadeOut;
    // Two 32-bit draws fill the 64-bit state. They are taken even if seed() replaces the result
    // afterwards, so seeding one shake does not alter what later ones draw.
    r.rng = (static_cast<std::uint64_t>(random_()) << 32) | random_();
    return t;
}

Sequence TweenManager::sequence() {
    if (running_.size() == running_.capacity() && busy_ == 0) {
        compact();
    }
    const std::uint32_t index = acquire();
    Record& r = rec(index);
    r.kind = Kind::Sequence;
    r.ease = Ease::Linear;
    running_.push_back(handleOf(index));
    return {*this, handleOf(index)};
}

bool TweenManager::isActive(TweenHandle handle) const {
    const Record* r = live(handle);
    // A child that has ended stays Live until its whole sequence is retired, so `done` has to be
    // checked as well.
    return r && !r->done;
}

std::size_t TweenManager::activeCount() const {
    std::size_t n = 0;
    for (TweenHandle h : running_) {
        const Record* r = live(h);
        n += r && r->parent == 0 ? 1 : 0;
    }
    return n;
}

// Makes the handles to a record and to everything nested in it stale at once, but leaves callables
// and links in place for code still running inside them. Call it under a Busy guard, whose end
// does the releasing.
void TweenManager::retire(std::uint32_t index) {
    Record& r = rec(index);
    // Retiring twice does nothing, which keeps an index from entering dying_, and later free_, two
    // times.
    if (r.state != State::Live) {
        return;
    }
    r.state = State::Dying;
    // Generation 0 is skipped on wrap-around, as it belongs to the empty handle.
    if (++r.generation == 0) {
        r.generation = 1;
    }
    dying_.push_back(index);
    for (std::uint32_t c = r.firstChild; c != 0; c = rec(c - 1).nextSibling) {
        retire(c - 1);
    }
}

void TweenManager::release() {
    ++busy_; // a capture's destructor may call back in
    // Destroying a capture may retire further records. Those join dying_ and are picked up by this
    // same loop, because the raised busy_ keeps a nested guard from entering release() again.
    while (!dying_.empty()) {
        const std::uint32_t index = dying_.back();
        dying_.pop_back();
        Record& r = rec(index);
        unaim(index);
        r.getter = std::monostate{};
        r.setter = std::monostate{};
        r.onComplete.reset();
        r.onUpdate.reset();
        r.state = State::Free;
        // The slot is offered for reuse last, so a destructor above that makes a tween cannot be
        // given this slot.
        free_.push_back(index);
    }
    --busy_;
}

void TweenManager::finish(std::uint32_t index) {
    Record& r = rec(index);
    // Retired before its callback runs, so inside the callback the tween already counts as ended
    // and killing it has no effect.
    retire(index);
    if (r.onComplete) {
        r.onComplete(); // still stored: records are reused only once no callback runs
    }
}

// Searches the whole tree under the record, items that have already ended included.
bool TweenManager::targets(std::uint32_t index, Handle target) const {
    const Record& r = rec(index);
    if (r.target == target) {
        return true;
    }
    for (std::uint32_t c = r.firstChild; c != 0; c = rec(c - 1).nextSibling) {
        if (targets(c - 1, target)) {
            return true;
        }
    }
    return false;
}

// Puts the record at the head of its node's list. With head 5, aiming index 8 makes the head 9 and
// sets prevOn of record 5 to 9. A target that is empty or does not resolve leaves the record
// unlisted.
void TweenManager::aim(std::uint32_t index) {
    Record& r = rec(index);
    Node* node = r.target ? world_.resolve(r.target) : nullptr;
    if (!node) {
        return;
    }
    r.on = node;
    r.prevOn = 0;
    r.nextOn = node->tweens_;
    if (node->tweens_ != 0) {
        rec(node->tweens_ - 1).prevOn = index + 1;
    }
    node->tweens_ = index + 1;
}

void TweenManager::unaim(std::uint32_t index) {
    Record& r = rec(index);
    if (!r.on) {
        return;
    }
    if (r.prevOn != 0) {
        rec(r.prevOn - 1).nextOn = r.nextOn;
    } else {
        // No predecessor means the record is the head, which the node itself stores. `on` is a
        // plain pointer, so forgetNode() must have run before the node is destroyed.
        r.on->tweens_ = r.nextOn;
    }
    if (r.nextOn != 0) {
        rec(r.nextOn - 1).prevOn = r.prevOn;
    }
    r.on = nullptr;
    r.prevOn = r.nextOn = 0;
}

void TweenManager::forgetNode(Node& node) {
    for (std::uint32_t id = node.tweens_; id != 0;) {
        Record& r = rec(id - 1);
        // The next id has to be read before the links are cleared.
        id = r.nextOn;
        r.on = nullptr;
        r.prevOn = r.nextOn = 0;
    }
    node.tweens_ = 0;
}

// Adds to `killed` across the whole subtree. The caller must hold a Busy guard, or the list could
// change during the walk.
void TweenManager::killAimedWithin(const Node& node, int& killed) {
    // Retiring only marks records (they are released when the last Busy ends), so the list
    // holds still while we walk it.
    for (std::uint32_t id = node.tweens_; id != 0; id = rec(id - 1).nextOn) {
        const Record& r = rec(id - 1);
        // Retired records stay in the list until they are released, so they have to be passed over
        // here.
        if (r.state != State::Live || r.target != node.handle()) {
            continue;
        }
        // A sequence with two tweens in the subtree counts once: retiring its root retires the
        // second tween too, which then fails the Live check.
        const std::uint32_t root = rootOf(id - 1);
        if (rec(root).state == State::Live) {
            ++killed;
            retire(root);
        }
    }
    for (const auto& child : node.children()) {
        killAimedWithin(*child, killed);
    }
}

// True when a target anywhere in the tree was set but no longer resolves. An empty target does not
// count.
bool TweenManager::orphaned(std::uint32_t index) const {
    const Record& r = rec(index);
    if (r.target && !world_.resolve(r.target)) {
        return true;
    }
    for (std::uint32_t c = r.firstChild; c != 0; c = rec(c - 1).nextSibling) {
        if (orphaned(c - 1)) {
            return true;
        }
    }
    return false;
}

void TweenManager::kill(TweenHandle handle, bool complete) {
    if (!live(handle)) {
        return;
    }
    Busy busy(*this);
    const std::uint32_t root = rootOf(handle.id - 1);
    if (!complete) {
        retire(root);
        return;
    }
    // Jumps to the end with infinite time. If a callback kills the tween on the way or its node is
    // gone, drive() answers Killed and the completion callback does not run.
    if (drive(root, kForever, handleOf(root)) == Step::Finished) {
        finish(root);
    }
}

int TweenManager::killTarget(Handle target, bool complete) {
    // Tweens without a target hold an empty handle as well, and would otherwise all match.
    if (!target) {
        return 0;
    }
    Busy busy(*this);
    int killed = 0;
    // The count is fixed up front, so tweens made by completion callbacks during the loop are
    // spared.
    const std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied rather than referenced, because a callback may add a tween and make the vector
        // reallocate.
        const TweenHandle h = running_[i];
        const Record* r = live(h);
        if (r && r->parent == 0 && targets(h.id - 1, target)) {
            ++killed;
            kill(h, complete);
        }
    }
    return killed;
}

int TweenManager::killWithin(const Node& top) {
    Busy busy(*this);
    int killed = 0;
    killAimedWithin(top, killed);
    return killed;
}

void TweenManager::killAll(bool complete) {
    Busy busy(*this);
    const std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TweenHandle h = running_[i];
        const Record* r = live(h);
        if (r && r->parent == 0) {
            kill(h, complete);
        }
    }
}

void TweenManager::advance(float gameDt, float realDt) {
    Busy busy(*this);
    // Tweens made during the pass (by callbacks) wait for the next frame.
    const std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TweenHandle h = running_[i];
        Record* r = live(h);
        if (!r || r->parent != 0) {
            continue;
        }
        // Only top-level records keep a clock, so the realTime setting of a tween inside a
        // sequence has no effect. The delay is part of this time.
        r->elapsed += r->realTime ? realDt : gameDt;
        if (drive(h.id - 1, r->elapsed, h) == Step::Finished) {
            finish(h.id - 1);
        }
    }
    // Runs after the loop, when the entries can be shifted: what ended in this pass goes, what
    // callbacks added stays.
    compact();
}

// --- stepping ---

namespace {

Vec3 lerp(Vec3 a, Vec3 b, float e) {
    return a + (b - a) * e;
}

} // namespace

// Brings one record to time `t`, counted from its own start with the delay still included: at t =
// 0.5 a delay of 0.2 leaves p = 0.3. `root` is the top-level handle, taken before any user code
// runs, so testing it afterwards shows whether that code killed the tree. After Killed the caller
// must stop at once.
TweenManager::Step TweenManager::drive(std::uint32_t index, double t, TweenHandle root) {
    Record& r = rec(index);
    // A callback is finished as soon as its start is reached; stepSequenceTo() then runs it as the
    // item's onComplete.
    if (r.kind == Kind::Call) {
        return Step::Finished;
    }
    // What is left of a sequence may be callbacks that touch a node whose tween has ended:
    // the node going ends them too.
    if (r.kind == Kind::Sequence && index == root.id - 1 && orphaned(index)) {
        retire(index);
        return Step::Killed;
    }
    double p = t - r.delay;
    if (p + kEps < 0) {
        return Step::Running;
    }
    // The tolerance above lets p be slightly negative, which must not reach the easing as a
    // fraction below 0.
    p = std::max(p, 0.0);
    Node* node = nullptr;
    if (r.target) {
        node = world_.resolve(r.target);
        if (!node) {
            // A missing node ends the whole tree, not just this item, before any setter or
            // callback is called.
            retire(root.id - 1);
            return Step::Killed;
        }
    }
    bool end = false;
    switch (r.kind) {
    case Kind::Value:
        end = stepValue(r, node, p);
        break;
    case Kind::Shake:
        // Shakes are made only by shakeRotation(), with a node's handle as target, and the check
        // above has resolved it.
        end = stepShake(r, *node, p);
        break;
    case Kind::Sequence: {
        const Step s = stepSequence(r, p, root);
        if (s == Step::Killed) {
            return s;
        }
        end = s == Step::Finished;
        break;
    }
    case Kind::Call:
        break;
    }
    if (!live(root)) {
        return Step::Killed; // a setter killed it
    }
    if (r.onUpdate) {
        r.onUpdate();
        if (!live(root)) {
            return Step::Killed;
        }
    }
    return end ? Step::Finished : Step::Running;
}

bool TweenManager::still(const Record& r) const {
    return r.forShow && world_.presentation().reducedMotion;
}

bool TweenManager::stepValue(Record& r, Node* node, double p) {
    auto read = [&]() -> Vec3 {
        switch (r.prop) {
        case Prop::LocalPosition:
            return node->localPosition();
        case Prop::WorldPosition:
            return node->worldPosition();
        case Prop::AnchoredPosition:
            return Vec3(node->anchoredPosition());
        case Prop::LocalScale:
            return node->localScale();
        case Prop::LocalRotation:
            return {node->localRotation(), 0, 0};
        case Prop::Custom:
            break;
        }
        return std::visit([](const auto& getter) { return callGetter(getter); }, r.getter);
    };
    auto write = [&](Vec3 v) {
        switch (r.prop) {
        case Prop::LocalPosition:
            node->setLocalPosition(v);
            return;
        case Prop::WorldPosition:
            node->setWorldPosition(v);
            return;
        case Prop::AnchoredPosition:
            node->setAnchoredPosition(v.xy());
            return;
        case Prop::LocalScale:
            node->setLocalScale(v);
            return;
        case Prop::LocalRotation:
            node->setLocalRotation(v.x);
            return;
        case Prop::Custom:
            break;
        }
        std::visit([v](const auto& setter) { callSetter(setter, v); }, r.setter);
    };

    if (!r.started) {
        r.started = true;
        // Read on the first step after the delay, so changes made to the value while the tween was
        // waiting are taken into account.
        r.from = read();
    }
    const bool end = p + kEps >= r.duration;
    // The last step writes the end value itself, free of rounding. A duration of 0 always takes
    // this branch, so the division below never sees it. From 10 to 20, Linear, 0.1 s into 0.4 s
    // gives 12.5.
    write(end || still(r)
              ? r.to
              : lerp(r.from, r.to, evaluate(r.ease, static_cast<float>(p / r.duration))));
    return end;
}

bool TweenManager::stepShake(Record& r, Node& node, double p) {
    // Swing i of the shake, 0 < i < segments; the first and the last point are the rest.
    auto swing = [&r](int i) {
        const float spread = signedUnit(r.rng) * r.randomness;
        // Each swing points away from the one before, turned by a random spread. With randomness 0
        // the angles are 0, 180, 360, so the cosine alternates between 1 and -1.
        r.angle = i == 1 ? spread : r.angle + 180.0f + spread;
        const float size =
            r.fadeOut ? r.strength * (1.0f - static_cast<float>(i) / r.segments) : r.strength;
        return size * std::cos(r.angle * 3.14159265358979323846f / 180.0f);
    };

    if (!r.started) {
        r.started = true;
        r.from.x = node.localRotation();
        // Vibrato 10 over 0.4 s gives 4 segments. With strength 90, fade-out and randomness 0, the
        // points are 0, 67.5, -45, 22.5, 0. At least 2 segments are needed to have one swing
        // between the two rests.
        r.segments = std::max(2, static_cast<int>(std::lround(r.vibrato * r.duration)));
        r.segment = 0;
        r.swingFrom = 0;
        r.swingTo = swing(1);
    }
    // Tested before the division below, which a duration of 0 would break. With reduced motion the
    // rest is held, but the end is still reported only when the time is up.
    if (p + kEps >= r.duration || still(r)) {
        node.setLocalRotation(r.from.x);
        return p + kEps >= r.duration;
    }
    const double pos = p / r.duration * r.segments;
    // For the shake of 4 segments over 0.4 s, p = 0.25 gives pos = 2.5: segment 2, half way from
    // -45 to 22.5, so -11.25. The limit keeps rounding from pointing past the last segment.
    const int k = std::min(static_cast<int>(pos), r.segments - 1);
    // Passes through every segment a long frame skipped, since each swing draws a random number
    // and builds on the previous angle. The swings are therefore the same at any frame rate.
    while (r.segment < k) {
        ++r.segment;
        r.swingFrom = r.swingTo;
        r.swingTo = r.segment + 1 < r.segments ? swing(r.segment + 1) : 0.0f;
    }
    const float f = static_cast<float>(pos - k);
    node.setLocalRotation(r.from.x + r.swingFrom + (r.swingTo - r.swingFrom) * f);
    return false;
}

TweenManager::Step TweenManager::stepSequence(Record& r, double p, TweenHandle root) {
    // From here on adopt() and addCallback() refuse new items.
    r.started = true;
    // A long step stops at every start and end of an item on the way, so that what happens
    // runs in time order: a callback at 0.1 s comes before the end of a tween at 0.5 s.
    for (;;) {
        double stop = p;
        for (std::uint32_t c = r.firstChild; c != 0; c = rec(c - 1).nextSibling) {
            const Record& child = rec(c - 1);
            if (child.done) {
                continue;
            }
            // The end of a child's delay is a stop too, so the child reads its start value at that
            // moment and not later in the frame. A nested sequence finds its own inner stops in
            // its own call.
            for (double b : {child.at, child.at + child.delay, child.at + child.span()}) {
                // Boundaries already reached are excluded by the tolerance, so each round moves
                // forward. With items ending at 0.1 and 0.5 and p = 0.6, the stops are 0.1, 0.5
                // and 0.6.
                if (b > r.cursor + kEps && b < stop - kEps) {
                    stop = b;
                }
            }
        }
        const Step s = stepSequenceTo(r, stop, root);
        if (s != Step::Killed) {
            r.cursor = stop;
        }
        if (s != Step::Running || stop >= p) {
            return s;
        }
    }
}

// Drives the unfinished children that have started by `p`, once each and in start order. Children
// that end are only marked done; they are retired together with the root.
TweenManager::Step TweenManager::stepSequenceTo(Record& r, double p, TweenHandle root) {
    bool allDone = true;
    for (std::uint32_t c = r.firstChild; c != 0;) {
        Record& child = rec(c - 1);
        const std::uint32_t next = child.nextSibling;
        if (child.done) {
            c = next;
            continue;
        }
        if (child.at > p + kEps) {
            allDone = false;
            break; // children are in start order
        }
        const Step s = drive(c - 1, p - child.at, root);
        if (s == Step::Killed) {
            return s;
        }
        if (s == Step::Finished) {
            // Set before the callback, so that inside it the item is no longer active.
            child.done = true;
            if (child.onComplete) {
                child.onComplete();
                if (!live(root)) {
                    return Step::Killed;
                }
            }
        } else {
            allDone = false;
        }
        c = next;
    }
    // The length can reach past the last item when an interval was appended, and the sequence
    // waits for it. An empty sequence of length 0 finishes on its first step after the delay.
    return allDone && p + kEps >= r.length ? Step::Finished : Step::Running;
}

// --- building sequences ---

void TweenManager::link(std::uint32_t seq, std::uint32_t child, Place place, double at) {
    Record& s = rec(seq);
    Record& c = rec(child);
    switch (place) {
    case Place::Append:
        at = s.length;
        break;
    case Place::Join:
        // An interval does not move lastAt, so joining after one still starts with the item before
        // the interval.
        at = s.lastAt;
        break;
    case Place::Insert:
        at = std::max(at, 0.0);
        break;
    }
    c.parent = seq + 1;
    c.at = at;
    s.lastAt = at;
    // The child's span is taken now; a delay set on it later would not lengthen the sequence.
    s.length = std::max(s.length, at + c.span());
    // After every item that starts no later, so equal starts keep the order of adding.
    std::uint32_t* slot = &s.firstChild;
    while (*slot != 0 && rec(*slot - 1).at <= at) {
        slot = &rec(*slot - 1).nextSibling;
    }
    c.nextSibling = *slot;
    *slot = child + 1;
}

bool TweenManager::adopt(TweenHandle sequence, TweenHandle child, Place place, double at) {
    Record* s = live(sequence);
    Record* c = live(child);
    // A tween refused here stays on its own in running_ and plays independently of the sequence.
    if (!s || !c || s->kind != Kind::Sequence || s->started || c->started || c->parent != 0) {
        return false;
    }
    // Climbs from the sequence through its parents; meeting the child there, or as the sequence
    // itself, would close a loop that the recursive walks could not leave.
    for (std::uint32_t a = sequence.id; a != 0; a = rec(a - 1).parent) {
        if (a == child.id) {
            return false; // would nest a sequence in itself
        }
    }
    link(sequence.id - 1, child.id - 1, place, at);
    return true;
}

void TweenManager::addCallback(TweenHandle sequence, TweenCallback callback, Place place,
                               double at) {
    Record* s = live(sequence);
    if (!s || s->kind != Kind::Sequence || s->started || !callback) {
        return;
    }
    const std::uint32_t index = acquire();
    Record& c = rec(index);
    c.kind = Kind::Call;
    // Stored as onComplete, so an item that is a callback is run by the same code that completes a
    // tween. It has no entry in running_ and no handle is given out.
    c.onComplete = std::move(callback);
    link(sequence.id - 1, index, place, at);
}

// --- options ---

template <class Self> Self& TweenOptions<Self>::delay(float seconds) {
    auto* r = manager_->live(handle_);
    // Once started, the start value has been read and progress is measured from this delay, so
    // changing it would make the tween jump.
    if (r && !r->started) {
        r->delay = std::max(seconds, 0.0f);
    }
    return static_cast<Self&>(*this);
}

template <class Self> Self& TweenOptions<Self>::onComplete(TweenCallback callback) {
    if (auto* r = manager_->live(handle_)) {
        // A record holds one completion callback; setting another replaces it.
        r->onComplete = std::move(callback);
    }
    return static_cast<Self&>(*this);
}

template <class Self> Self& TweenOptions<Self>::onUpdate(TweenCallback callback) {
    if (auto* r = manager_->live(handle_)) {
        r->onUpdate = std::move(callback);
    }
    return static_cast<Self&>(*this);
}

template <class Self> Self& TweenOptions<Self>::realTime(bool on) {
    if (auto* r = manager_->live(handle_)) {
        r->realTime = on;
    }
    return static_cast<Self&>(*this);
}

// The member templates are defined here because they need Record, so both versions are
// instantiated here to match the extern declarations in the header.
template class TweenOptions<Tween>;
template class TweenOptions<Sequence>;

Tween& Tween::ease(Ease curve) {
    if (auto* r = manager_->live(handle_)) {
        // Changing the curve half way keeps the time fraction, so the value moves at once to where
        // the new curve puts it.
        r->ease = curve;
    }
    return *this;
}

Tween& Tween::forShow() {
    if (auto* r = manager_->live(handle_)) {
        r->forShow = true;
    }
    return *this;
}

Tween& Tween::seed(std::uint64_t seed) {
    auto* r = manager_->live(handle_);
    // The first swing is drawn on the first step, so a later seed would not cover the whole shake.
    if (r && r->kind == Kind::Shake && !r->started) {
        r->rng = seed;
    }
    return *this;
}

Sequence& Sequence::append(TweenHandle tween) {
    manager_->adopt(handle_, tween, TweenManager::Place::Append, 0);
    return *this;
}

Sequence& Sequence::join(TweenHandle tween) {
    manager_->adopt(handle_, tween, TweenManager::Place::Join, 0);
    return *this;
}

Sequence& Sequence::insert(float at, TweenHandle tween) {
    manager_->adopt(handle_, tween, TweenManager::Place::Insert, at);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    auto* r = manager_->live(handle_);
    if (r && !r->started) {
        // Lengthens the timeline without adding an item, so the next append starts after the
        // pause.
        r->length += std::max(seconds, 0.0f);
    }
    return *this;
}

Sequence& Sequence::appendCallback(TweenCallback callback) {
    manager_->addCallback(handle_, std::move(callback), TweenManager::Place::Append, 0);
    return *this;
}

Sequence& Sequence::insertCallback(float at, TweenCallback callback) {
    manager_->addCallback(handle_, std::move(callback), TweenManager::Place::Insert, at);
    return *this;
}

Sequence& Sequence::target(Handle target) {
    if (auto* r = manager_->live(handle_)) {
        // Unlinked from the old node before the target changes, then listed with the new one, so
        // killWithin() finds the sequence under the right node.
        manager_->unaim(handle_.id - 1);
        r->target = target;
        manager_->aim(handle_.id - 1);
    }
    return *this;
}

float Sequence::duration() const {
    const auto* r = manager_->live(handle_);
    return r ? static_cast<float>(r->length) : 0.0f;
}

} // namespace glyph
