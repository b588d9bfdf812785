#pragma once

#include "DialogFixture.h"

#include "platform/services/HeadlessEffectsOutput.h"
#include "platform/services/HeadlessMusicOutput.h"
#include "platform/services/SoundJournal.h"
#include "player/AudioManager.h"
#include "player/UserModel.h"

#include <string>
#include <vector>

namespace glyph::test {

// A dialog world with the player record and the audio manager on headless outputs: the
// record's switches rule the effects and the music, as in the game.
struct SoundDialogWorld : DialogWorld {
    SoundJournal sounds;
    HeadlessEffectsOutput effects{world.time(), sounds};
    HeadlessMusicOutput music{world.time(), sounds};
    UserModel* model = nullptr;
    AudioManager* audio = nullptr;

    explicit SoundDialogWorld(bool isSound = true, bool isMusic = true) {
        world.services().effects = &effects;
        world.services().music = &music;
        model = world.createNode("UserModel")->addComponent<UserModel>();
        model->userData.IsSound = isSound;
        model->userData.IsMusic = isMusic;
        audio = world.createNode("AudioManager")->addComponent<AudioManager>();
        audio->sounds = {"ButtonClick"};
        audio->bgm = {"Track"};
        audio->setSettings(model);
    }

    // The effects played so far, by clip name.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> out;
        for (const SoundEvent& e : sounds.events()) {
            if (e.kind == "effect") {
                out.push_back(e.clip);
            }
        }
        return out;
    }

    void run(double seconds) { step(static_cast<int>(seconds * 60.0 + 0.5)); }
};

} // namespace glyph::test
