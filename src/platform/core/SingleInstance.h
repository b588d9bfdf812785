#pragma once

namespace glyph {

class World;

// The rule of a manager there is one of: the first one created is `Instance`; one created
// while another lives marks its own node for destruction at once and stays out of the way.
// `Instance` clears when its manager goes (its node destroyed, or its world ended).
//
//   class AudioManager : public Component, public SingleInstance<AudioManager> { ... };
//   void AudioManager::onCreate() { if (!claimInstance()) return; ... }
//   void AudioManager::onDestroy() { releaseInstance(); ... }
//
// `T` is the component itself. Code with a world at hand asks `instanceIn(world)`, which
// never answers with a manager of another world.
template <class T> class SingleInstance {
    static inline T* instance_ = nullptr;

public:
    // The live manager; null while there is none. Set only by the manager itself.
    static inline T* const& Instance = instance_;

    // The live manager if it belongs to `world`, else null.
    static T* instanceIn(const World& world) {
        return instance_ && &instance_->world() == &world ? instance_ : nullptr;
    }

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

protected:
    SingleInstance() = default;
    ~SingleInstance() { releaseInstance(); }

    // From onCreate: true when this one is now `Instance`; false when another one is, and
    // this one's node is then marked for destruction.
    bool claimInstance() {
        T& self = static_cast<T&>(*this);
        if (instance_ && instance_ != &self) {
            duplicate_ = true;
            self.world().destroy(&self.node());
            return false;
        }
        instance_ = &self;
        owner_ = true;
        return true;
    }
    // From onDestroy (the destructor does it too): true when this one was `Instance`, so
    // what it set up for the whole run is to be undone.
    bool releaseInstance() {
        if (!owner_) {
            return false;
        }
        owner_ = false;
        instance_ = nullptr;
        return true;
    }

    // Is `Instance` now.
    bool isInstance() const { return owner_; }
    // Came second and went at once: none of its callbacks is to act.
    bool isDuplicate() const { return duplicate_; }

private:
    bool owner_ = false;
    bool duplicate_ = false;
};

} // namespace glyph
