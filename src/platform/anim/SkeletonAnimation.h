#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Vec.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyph {

struct AnimationClip;
class ClipLibrary;

// Stand-in for a skeletal animation player: plays named clips of a ClipLibrary on track 0
// and poses a picture node with them every frame (game time).
//
// setAnimation replaces what plays and empties the queue; addAnimation queues a clip after
// the last one. A queued clip with delay <= 0 starts when the one before it ends (a
// looping one: at the end of its loop then in progress) plus the delay; with delay > 0 it
// starts that many seconds after the one before it started. A once clip that has ended
// holds its last pose. There is no mixing: a new clip's pose applies at once.
//
// The posed node is the first child named "Visual", else this node. Its scale, rotation
// and position when first posed are its rest pose; clips scale, turn and offset from it.
class SkeletonAnimation : public Component {
public:
    struct QueuedClip {
        std::string_view name;
        bool loop = false;
        float delay = 0;
    };

    SkeletonAnimation();

    // Track 0 only; another track, or an unknown clip, logs a warning and is ignored.
    void setAnimation(int track, std::string_view name, bool loop);
    void addAnimation(int track, std::string_view name, bool loop, float delay = 0);
    // Stops playing; the pose stays where it is.
    void clearTrack(int track = 0);

    // "" when nothing plays.
    std::string_view currentName() const;
    // Seconds since the current clip started (not wrapped for loops).
    float currentTime() const { return current_.time; }
    bool currentLoop() const { return current_.loop; }
    // A once clip that reached its end (it holds its last pose).
    bool isComplete() const;
    std::vector<QueuedClip> queue() const;
    std::size_t queueSize() const { return queue_.size(); }

    // Where clips come from; by default the world's services().clips.
    void setLibrary(const ClipLibrary* library) { library_ = library; }
    // The node to pose; null goes back to the default choice.
    void setTarget(Node* target);
    Node* target();

    float timeScale = 1.0f;

    // Moves time on by `dt` seconds and applies the pose (onUpdate does this every frame).
    void advance(float dt);
    void onUpdate() override;
    void onHandlesRenewed() override;

private:
    struct Entry {
        const std::string* name = nullptr;
        const AnimationClip* clip = nullptr;
        bool loop = false;
        float delay = 0;
        float startAt = 0; // on the previous entry's clock
        float time = 0;
    };

    const ClipLibrary* library() const;
    bool lookUp(int track, std::string_view name, Entry& out, const char* call);
    static float endOf(const Entry& e, float at);
    void captureRest(const Node& n);
    void applyPose();

    Entry current_;
    std::vector<Entry> queue_;
    const ClipLibrary* library_ = nullptr;
    Handle target_;
    Vec3 restPosition_;
    Vec3 restScale_{1, 1, 1};
    float restRotation_ = 0;
};

} // namespace glyph
