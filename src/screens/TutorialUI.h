#pragma once

#include "screens/GUIDialogBase.h"

#include <vector>

namespace glyph {

class Node;

// The tutorial's help: one page per step, the page of the step it is opened with shown.
class TutorialUI : public GUIDialogBase {
public:
    std::vector<Node*> tuts; // the pages, one per step (from the scene)

    // parameter[0]: the step (an integer); no page shows for a step without one.
    void Show(UIManager* _uIManager, const DialogParameter& parameter) override;
    const char* className() const override { return "TutorialUI"; }
};

} // namespace glyph
