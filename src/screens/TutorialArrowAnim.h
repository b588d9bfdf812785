#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec.h"

namespace glyph {

// Makes a tutorial pointer bob: down 15 units and back, over and over, while it is shown.
// Its resting place is where it stands the first time it is shown; every later showing
// starts the bob from there again, wherever an earlier one was cut off.
class TutorialArrowAnim : public Component {
public:
    static constexpr float kDrop = 15;

    bool isFirstInit = true;
    Vec3 BasePos;
    Vec3 toPos;
    float animDuration = 0.3f; // one half of the bob

    // Moves its resting place (the screen was laid out anew); a bob under way goes on
    // from there.
    void moveTo(Vec3 rest);

    void onEnable() override;
    void onDisable() override;

private:
    void bob();
};

} // namespace glyph
