#include "flow/GameManager.h"

#include "platform/anim/ParticleEffect.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace glyph {

namespace {

// Rides on a connection effect's copy and gives it back to the pool once its particles
// have ended, so links made all game long reuse a handful of copies.
class DotFxReturn : public Component {
public:
    // An effect authored to emit until stopped is stopped after this long.
    static constexpr float kLongestEmission = 1.0f;

    void arm(BuildingHost* host, ParticleEffect* effect) {
        host_ = host;
        effect_ = effect;
        age_ = 0;
        armed_ = true;
    }

    void onUpdate() override {
        if (!armed_) {
            return;
        }
        age_ += world().time().deltaTime;
        if (effect_ && effect_->isPlaying() && effect_->settings().duration <= 0 &&
            age_ >= kLongestEmission) {
            effect_->stop();
        }
        if (!effect_ || !effect_->isAlive()) {
            armed_ = false;
            host_->DespawnItem(&node());
        }
    }

    // Given back some other way (the map cleared): the next play arms it again.
    void onDisable() override { armed_ = false; }

private:
    BuildingHost* host_ = nullptr;
    ParticleEffect* effect_ = nullptr;
    float age_ = 0;
    bool armed_ = false;
};

} // namespace

void GameManager::PlayDotFX(std::string_view itemName, Node* pos) {
    if (!pos) {
        return;
    }
    Node* fx = SpawnNode(itemName, nullptr);
    if (!fx) {
        return; // the pool has logged the unknown template
    }
    fx->setParent(nullptr, true);
    const Vec2 scale = pos->worldScale();
    fx->setLocalScale({scale.x, scale.y, 1});
    fx->setLocalRotation(0);
    fx->setWorldPosition(pos->worldPosition());
    fx->setParent(fxHolder, true);

    ParticleEffect* effect =
        fx->childCount() > 0 ? fx->child(0)->getComponent<ParticleEffect>() : nullptr;
    if (effect) {
        effect->play();
    }
    DotFxReturn* giveBack = fx->getComponent<DotFxReturn>();
    if (!giveBack) {
        giveBack = fx->addComponent<DotFxReturn>(); // once per copy: the pool keeps it
    }
    giveBack->arm(this, effect);
}

} // namespace glyph
