/*
 * Plays one clip at a time from a library and writes its sampled pose to a target node. The
 * requests look a name up into an Entry, which becomes the current one or waits in the queue with
 * a start time measured on its predecessor's clock. Each frame advance() moves the current clock,
 * hands over to queued entries that are due, and applies the pose. A null clip in the current
 * entry means nothing plays.
 */
#include "platform/anim/SkeletonAnimation.h"

#include "platform/anim/ClipLibrary.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"

#include <algorithm>
#include <cmath>

namespace glyph {

SkeletonAnimation::SkeletonAnimation() {
    queue_.reserve(4);
}

const ClipLibrary* SkeletonAnimation::library() const {
    return library_ ? library_ : world().services().clips;
}

// Fills the entry only on success, so a failed request leaves the current clip and queue
// untouched. The name stored is the library's own copy, because the caller's view may not outlive
// the call.
bool SkeletonAnimation::lookUp(int track, std::string_view name, Entry& out, const char* call) {
    if (track != 0) {
        world().log().warning("SkeletonAnimation " + node().path() + ": " + call + " on track " +
                              std::to_string(track) + " ignored, only track 0 plays");
        return false;
    }
    const ClipLibrary* lib = library();
    const AnimationClip* clip = lib ? lib->find(name) : nullptr;
    if (!clip) {
        world().log().warning("SkeletonAnimation " + node().path() + ": no animation named \"" +
                              std::string(name) + "\"");
        return false;
    }
    out.name = lib->nameOf(name);
    out.clip = clip;
    return true;
}

void SkeletonAnimation::setAnimation(int track, std::string_view name, bool loop) {
    Entry e;
    if (!lookUp(track, name, e, "setAnimation")) {
        return;
    }
    e.loop = loop;
    current_ = e;
    queue_.clear();
    applyPose();
}

float SkeletonAnimation::endOf(const Entry& e, float at) {
    const float d = e.clip->duration;
    if (!e.loop || d <= 0) {
        return d;
    }
    // For a loop of 2 s at time 5, floor(5 / 2) is 2, so the loop in progress ends at 6.
    return d * (1.0f + std::floor(at / d)); // the end of the loop in progress
}

void SkeletonAnimation::addAnimation(int track, std::string_view name, bool loop, float delay) {
    Entry e;
    if (!lookUp(track, name, e, "addAnimation")) {
        return;
    }
    e.loop = loop;
    e.delay = delay;
    if (!current_.clip) {
        current_ = e;
        applyPose();
        return;
    }
    const bool afterCurrent = queue_.empty();
    const Entry& before = afterCurrent ? current_ : queue_.back();
    // A clip still in the queue has not started, so its clock counts as 0 and a loop there is left
    // after its first round. With a current 2 s loop at time 5, a delay of -0.5 gives a start at
    // 5.5.
    const float beforeTime = afterCurrent ? current_.time : 0.0f;
    e.startAt = delay > 0 ? delay : std::max(0.0f, endOf(before, beforeTime) + delay);
    // Queued after a clip that is already past that point: start on the next frame, from
    // the top, rather than part way through.
    e.startAt = std::max(e.startAt, beforeTime);
    // The reference to the entry before may point into the queue, so it must not be used once this
    // push has run.
    queue_.push_back(e);
}

void SkeletonAnimation::clearTrack(int /*track*/) {
    current_ = Entry{};
    queue_.clear();
}

std::string_view SkeletonAnimation::currentName() const {
    return current_.name ? std::string_view(*current_.name) : std::string_view();
}

bool SkeletonAnimation::isComplete() const {
    return current_.clip && !current_.loop && current_.time >= current_.clip->duration;
}

std::vector<SkeletonAnimation::QueuedClip> SkeletonAnimation::queue() const {
    std::vector<QueuedClip> out;
    for (const Entry& e : queue_) {
        out.push_back({*e.name, e.loop, e.delay});
    }
    return out;
}

void SkeletonAnimation::captureRest(const Node& n) {
    restPosition_ = n.localPosition();
    restScale_ = n.localScale();
    restRotation_ = n.localRotation();
}

// The node's pose at this moment becomes the rest pose, so a node caught in mid-clip would keep
// that offset. Null only empties the handle, and target() chooses again at the next pose.
void SkeletonAnimation::setTarget(Node* t) {
    target_ = t ? t->handle() : Handle{};
    if (t) {
        captureRest(*t);
    }
}

Node* SkeletonAnimation::target() {
    if (Node* n = world().resolve(target_)) {
        return n;
    }
    Node* n = node().findChild("Visual");
    if (!n) {
        n = &node();
    }
    target_ = n->handle();
    captureRest(*n);
    return n;
}

void SkeletonAnimation::advance(float dt) {
    if (!current_.clip) {
        return;
    }
    current_.time += dt * timeScale;
    // A loop, since one long frame can pass several short clips. The time left over carries on: a
    // start at 1 reached at 1.25 begins the next clip at 0.25.
    while (!queue_.empty() && current_.time >= queue_.front().startAt) {
        const float over = current_.time - queue_.front().startAt;
        // The ending clip's last pose first, so channels the next one leaves alone keep it.
        current_.time = queue_.front().startAt;
        applyPose();
        current_ = queue_.front();
        queue_.erase(queue_.begin());
        current_.time = over;
    }
    applyPose();
}

void SkeletonAnimation::onUpdate() {
    advance(world().time().deltaTime);
}

void SkeletonAnimation::applyPose() {
    if (!current_.clip) {
        return;
    }
    const AnimationClip& clip = *current_.clip;
    float t = current_.time;
    if (current_.loop && clip.duration > 0) {
        t = std::fmod(t, clip.duration);
    } else {
        t = std::min(t, clip.duration);
    }
    if (attached() && world().presentation().reducedMotion) {
        // No bounce or sway: a loop holds its first pose, a clip played once its last.
        t = current_.loop ? 0.0f : clip.duration;
    }
    Node* n = target();
    if (const auto s = clip.sampleScale(t)) {
        // Computed from the rest scale, not the present one, so frames don't compound: rest 2 with
        // a key of 1.5 gives 3 every time.
        n->setLocalScale({restScale_.x * s->x, restScale_.y * s->y, restScale_.z});
    }
    if (const auto r = clip.sampleRotation(t)) {
        n->setLocalRotation(restRotation_ + *r);
    }
    if (const auto o = clip.sampleOffset(t)) {
        n->setLocalPosition(restPosition_ + Vec3(*o));
    }
}

void SkeletonAnimation::onHandlesRenewed() {
    // Only the handle changes; going through setTarget() would take the animated pose as the rest
    // pose.
    target_ = world().carryOver(target_);
}

} // namespace glyph
