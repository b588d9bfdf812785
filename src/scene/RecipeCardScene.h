#pragma once

#include "platform/core/Vec.h"

#include <nlohmann/json_fwd.hpp>

namespace glyph {

class GameManager;
class Node;
class RecipeCard;
class RecipeSource;
class RecipeTreeView;
struct HeadlessHooks;

namespace recipecard {
inline constexpr Vec2 kPanelSize{860, 1400};
inline constexpr Vec2 kTreeBox{780, 960}; // the recipe's room on the panel
} // namespace recipecard

// The hint's recipe card (`RecipeCard`, switched off) as the last child of `canvas`: a
// dim backdrop that closes it at a tap, the panel with its title, the recipe of the first
// unfinished result (`Tree`), `BtnComplete` ("Complete it") and the ✕ `BtnClose`. The
// card asks `gm` which letter it lacks; the scene hands it the hint. With `headless`, the
// dump's `hint` section.
// The recipe a view shows, for the dump: its buildings, the result first, each
// `{"kind", "letter", "parent"}` (plus `ports` for a merge, `state` for a flip or a mirror).
nlohmann::json recipeTreeJson(const RecipeTreeView& view);

RecipeCard* buildRecipeCard(GameManager& gm, Node& canvas, const RecipeSource& recipes,
                            HeadlessHooks* headless);

} // namespace glyph
