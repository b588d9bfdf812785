/*
 * Switches on the page whose index equals the step and the other pages off; without a step the
 * default -1 matches no index.
 */
#include "screens/TutorialUI.h"

#include "platform/core/Node.h"

#include <cstddef>
#include <cstdint>

namespace glyph {

void TutorialUI::Show(UIManager* _uIManager, const DialogParameter& parameter) {
    GUIDialogBase::Show(_uIManager, parameter);
    const std::int32_t step = dialogValue<std::int32_t>(parameter, 0, -1);
    for (std::size_t i = 0; i < tuts.size(); ++i) {
        if (tuts[i]) {
            tuts[i]->setActive(static_cast<std::int32_t>(i) == step);
        }
    }
}

} // namespace glyph
