/*
 * Turns an effect's name into sound and, for a few names, a vibration, using whichever services
 * the given World holds and staying silent when the needed one is absent.
 */
#include "flow/GameSound.h"

#include "platform/core/World.h"
#include "platform/services/Device.h"
#include "platform/services/EffectsOutput.h"
#include "platform/services/Services.h"
#include "player/AudioManager.h"
#include "player/UserModel.h"

#include <array>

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

namespace {

struct Pulse {
    std::string_view sound;
    int milliseconds;
    float strength;
};

// A short tick for a building put down, a firmer one for a link, a long one for a win.
constexpr std::array<Pulse, 3> kPulses{{
    {"Object Set Down1", 15, 0.35f},
    {"BuildingLink", 30, 0.6f},
    {kFanfareSound, 220, 1.0f},
}};

} // namespace

void VibrateForGameSound(World& world, std::string_view name) {
    Device* device = world.services().device;
    const PlayerSettings* settings = UserModel::settingsIn(world);
    // Missing settings count as permission: only settings that exist with Vibration off stop the
    // pulse.
    if (!device || (settings && !settings->Vibration)) {
        return;
    }
    // Names are compared exactly, case included, so "Fanfare" gives 220 ms at strength 1.0, while
    // "fanfare" or "LinkCut" runs out of the loop with no pulse.
    for (const Pulse& p : kPulses) {
        if (p.sound == name) {
            device->vibrate(p.milliseconds, p.strength);
            return;
        }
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
