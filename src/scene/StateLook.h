#pragma once

#include "platform/core/Component.h"

namespace glyph {

class Node;

// Shows one of two authored looks after a building's flag: a mirror's axis (`state`) or
// a result's completion (`isCompleted`). The rules flip the flag; the look follows it
// before the frame is drawn, so no building needs to know its pictures.
class StateLook : public Component {
public:
    const bool* watched = nullptr; // a field of a component in the same template
    Node* whenTrue = nullptr;
    Node* whenFalse = nullptr;

    void onEnable() override { apply(); }
    void onUpdate() override { apply(); }
    void apply();

private:
    int shown_ = -1; // the flag the looks show, -1 before the first look
};

} // namespace glyph
