#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Vec.h"
#include "platform/tween/Ease.h"
#include "platform/tween/InplaceFunction.h"
#include "platform/tween/TweenHandle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace glyph {

class World;
class Node;
class TweenManager;

using TweenCallback = InplaceFunction<void()>;

// The options a tween and a sequence share, set right after it is made (chained). Setting
// them after it has started affects only what is still to come; a dead one ignores them.
template <class Self> class TweenOptions {
public:
    Self& delay(float seconds);
    // Runs once, at the end: for a tween after the final setter call has written the exact
    // end value, for a sequence after its last item.
    Self& onComplete(TweenCallback callback);
    // Runs after every step, the final one included.
    Self& onUpdate(TweenCallback callback);
    // Real (unscaled) time: runs on while the game's time scale is 0.
    Self& realTime(bool on = true);

    TweenHandle handle() const { return handle_; }
    operator TweenHandle() const { return handle_; }

protected:
    TweenOptions(TweenManager& manager, TweenHandle handle) : manager_(&manager), handle_(handle) {}
    TweenManager* manager_;
    TweenHandle handle_;
};

// One tween's own options besides the shared ones.
class Tween : public TweenOptions<Tween> {
public:
    Tween& ease(Ease curve);
    // Shakes only: the random source of the shake's swings.
    Tween& seed(std::uint64_t seed);
    // Moves, scales or turns only for show (a bounce, a shake, a slide, a pop): while the
    // world's presentation asks for reduced motion it holds its end value from its first
    // step (a shake keeps its rest) and still ends, and calls back, on time.
    Tween& forShow();

private:
    friend class TweenManager;
    Tween(TweenManager& manager, TweenHandle handle) : TweenOptions(manager, handle) {}
};

// A timeline of tweens and callbacks, driven and killed as one. Build it completely before
// its first update; a started sequence takes no new items, and a tween can be added only
// before it has started and only to one sequence. Set a tween's delay before adding it.
// Items run on the sequence's clock (its realTime setting, not theirs) and in time order,
// even across one long frame.
class Sequence : public TweenOptions<Sequence> {
public:
    // Starts `tween` when everything added so far has ended.
    Sequence& append(TweenHandle tween);
    // Starts `tween` with the item added last (tween or callback).
    Sequence& join(TweenHandle tween);
    // Starts `tween` at `at` seconds into the sequence.
    Sequence& insert(float at, TweenHandle tween);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(TweenCallback callback);
    Sequence& insertCallback(float at, TweenCallback callback);
    // killTarget(target) finds a sequence by this target as well as by its tweens' targets,
    // and the sequence dies with that node: give it the node its callbacks touch.
    Sequence& target(Handle target);
    // Length of the timeline built so far, without the sequence's own delay.
    float duration() const;

private:
    friend class TweenManager;
    Sequence(TweenManager& manager, TweenHandle handle) : TweenOptions(manager, handle) {}
};

extern template class TweenOptions<Tween>;
extern template class TweenOptions<Sequence>;

// Owns every tween; the world advances it each frame after routines.
//
//   TweenManager& tw = world.tweens();
//   tw.localScale(node, {1.2f, 1.2f, 1}, 0.3f).ease(Ease::OutBack).onComplete([&] { ... });
//   FadeGroup* fade = dialog.getComponent<FadeGroup>();
//   tw.floatTo(dialog.handle(), [fade] { return fade->alpha(); },
//              [fade](float a) { fade->setAlpha(a); }, 0.0f, 0.5f).realTime();
//   tw.sequence().append(tw.localPosition(node, {0, 40, 0}, 0.2f))
//                .appendInterval(0.1f)
//                .append(tw.localPosition(node, {0, 0, 0}, 0.2f))
//                .onComplete([] { ... });
//   tw.shakeRotation(node, 0.4f, 20);
//   tw.killTarget(node.handle()); // stops them all without completing
//
// A tween drives one value from where it is at its first update (after its delay) to the
// end value over `duration` seconds, eased by kDefaultEase (OutQuad) unless told otherwise.
// It runs on game time unless realTime() is set. A tween made before the world's tween pass
// takes that frame's time step; one made inside a tween callback starts with the next frame.
// The target is a weak node handle: once it no longer resolves, the tween dies quietly (no
// setter call, no callback). A sequence belongs to every node its tweens target (ended ones
// too) and to its own target(): when any of them is destroyed it dies whole, callbacks
// still ahead included. A node that is only switched off keeps its tweens. An empty target
// handle means "no target": the getter and setter are then the caller's to keep valid. Callbacks
// may start and kill any tween, their own included. Records and callbacks live in pools: steady
// play allocates nothing.
class TweenManager {
public:
    explicit TweenManager(World& world);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    // --- node conveniences; the node is the target ---
    Tween localPosition(Node& node, Vec3 to, float duration);
    Tween worldPosition(Node& node, Vec3 to, float duration);
    Tween anchoredPosition(Node& node, Vec2 to, float duration);
    Tween localScale(Node& node, Vec3 to, float duration);
    // Degrees, taken as numbers: from 0 to 450 turns one and a quarter times.
    Tween localRotation(Node& node, float degrees, float duration);

    // --- any value through a getter and a setter ---
    // Returns a dead tween if the getter or the setter is empty.
    Tween floatTo(Handle target, InplaceFunction<float()> getter,
                  InplaceFunction<void(float)> setter, float to, float duration);
    // Rounds to the nearest integer at each step.
    Tween intTo(Handle target, InplaceFunction<int()> getter, InplaceFunction<void(int)> setter,
                int to, float duration);
    Tween vec2To(Handle target, InplaceFunction<Vec2()> getter, InplaceFunction<void(Vec2)> setter,
                 Vec2 to, float duration);
    Tween vec3To(Handle target, InplaceFunction<Vec3()> getter, InplaceFunction<void(Vec3)> setter,
                 Vec3 to, float duration);

    // Swings the local rotation about where it was at the start and ends exactly there.
    // About `vibrato` swings a second of up to `strength` degrees; `randomness` (0-180
    // degrees) varies their size and direction; `fadeOut` shrinks them towards the end.
    // The swings follow their own rhythm: ease() does not apply. The random source is seeded
    // from the manager's generator (see seedRandom) unless seed() gives one.
    Tween shakeRotation(Node& node, float duration, float strength = 90, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);

    Sequence sequence();

    // True while the tween or sequence runs; a tween inside a sequence is active until it
    // has ended or the sequence dies.
    bool isActive(TweenHandle handle) const;
    // Stops it. With `complete` it first jumps to the end: the end value is written and
    // completion callbacks run (a sequence runs everything still ahead of it, in order).
    // A tween inside a sequence stands for its whole sequence. Stale handles are ignored.
    void kill(TweenHandle handle, bool complete = false);
    // Kills the tween a field records, without completing it, and clears the field.
    void killAndForget(TweenHandle& handle) {
        if (handle) {
            kill(handle);
            handle = {};
        }
    }
    // Kills every tween and sequence on `target` (a sequence also when one of its tweens
    // is on it). Returns how many were killed.
    int killTarget(Handle target, bool complete = false);
    // Kills, without completing, every tween and sequence with a target in the subtree of
    // `top` (the world calls it when that subtree is destroyed). Returns how many. Visits
    // only the subtree's nodes and the tweens aimed at them, however many others run.
    int killWithin(const Node& top);
    // The node got new handles or is going: the tweens made for it stop counting as aimed
    // at it (their targets no longer resolve to it). The world calls it.
    void forgetNode(Node& node);
    void killAll(bool complete = false);
    // Seeds the generator from which shakes draw their random sources.
    void seedRandom(std::uint32_t seed) { random_.seed(seed); }
    // Running tweens and sequences, not counting those inside sequences.
    std::size_t activeCount() const;

    void advance(float gameDt, float realDt);

private:
    template <class> friend class TweenOptions;
    friend class Tween;
    friend class Sequence;
    struct Record;
    enum class Step { Running, Finished, Killed };
    enum class Place { Append, Join, Insert };
    enum class Prop : std::uint8_t;

    Record& rec(std::uint32_t index) const;
    Record* live(TweenHandle handle) const;
    TweenHandle handleOf(std::uint32_t index) const;
    std::uint32_t rootOf(std::uint32_t index) const;
    std::uint32_t acquire();
    Tween makeValue(Handle target, Prop prop, Vec3 to, float duration);
    // A tween of any value through a getter and a setter; a dead one if either is empty.
    template <class T>
    Tween valueTo(Handle target, InplaceFunction<T()> getter, InplaceFunction<void(T)> setter, T to,
                  float duration);
    void retire(std::uint32_t index);
    void release();
    void compact();
    void finish(std::uint32_t index);
    bool targets(std::uint32_t index, Handle target) const;
    // Each node keeps a list of the records whose target resolved to it when set.
    void aim(std::uint32_t index);
    void unaim(std::uint32_t index);
    void killAimedWithin(const Node& node, int& killed);
    bool orphaned(std::uint32_t index) const;
    bool adopt(TweenHandle sequence, TweenHandle child, Place place, double at);
    void addCallback(TweenHandle sequence, TweenCallback callback, Place place, double at);
    void link(std::uint32_t sequence, std::uint32_t child, Place place, double at);

    Step drive(std::uint32_t index, double t, TweenHandle root);
    bool stepValue(Record& r, Node* node, double p);
    // A tween for show while the player asks for reduced motion.
    bool still(const Record& r) const;
    bool stepShake(Record& r, Node& node, double p);
    Step stepSequence(Record& r, double p, TweenHandle root);
    Step stepSequenceTo(Record& r, double p, TweenHandle root);

    struct Busy;

    World& world_;
    std::vector<std::unique_ptr<Record[]>> chunks_;
    std::uint32_t capacity_ = 0;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> dying_;
    std::vector<TweenHandle> running_;
    int busy_ = 0;
    std::mt19937 random_{0x7713u};
};

} // namespace glyph
