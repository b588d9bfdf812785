#pragma once

#include <nlohmann/json.hpp>

namespace glyph {

class GameManager;
class Node;
struct HeadlessHooks;
class UIManager;

// The tutorial's scene pieces, on the reference canvas: the hint objects of levels 0 to 2
// (`Tutorial_1_0` ... `Tutorial_3_1`: a bobbing hand each, over the map or the toolbar,
// and its caption `Caption_1_0` ... on the captions' layer, see TutorialCaptions), the help
// button `BtnHelp` (under the level-list button, on every level) and the help dialog
// `TutorialUI` with one page per step of the three tutorials and the reference of the
// buildings last, all from the lessons' table (`TutorialLessons.h`). Built after the level
// screen; the dialog is the canvas's last child.
void buildTutorialScene(GameManager& gm, UIManager& ui, Node& canvas);

// `{"step": TutorialStep, "hints": [names of the hint objects shown]}`.
nlohmann::json tutorialDump(const GameManager& gm);

// Adds `tutorial` to the `ui` part of the dump.
void registerTutorialHooks(HeadlessHooks& hooks, const GameManager& gm);

} // namespace glyph
