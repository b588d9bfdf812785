#include "flow/GameSound.h"

#include "platform/core/World.h"
#include "platform/services/EffectsOutput.h"
#include "platform/services/Services.h"
#include "player/AudioManager.h"

namespace glyph {

void PlayGameSound(World& world, std::string_view name) {
    if (AudioManager* audio = AudioManager::instanceIn(world)) {
        audio->Play(name);
        return;
    }
    if (EffectsOutput* effects = world.services().effects) {
        effects->playOnce(name);
    }
}

void ExpectGameSounds(World& world) {
    if (EffectsOutput* effects = world.services().effects) {
        for (std::string_view name : kGameSoundNames) {
            effects->expect(name);
        }
    }
}

} // namespace glyph
