#pragma once

namespace glyph {

class LetterBookUI;
class Node;
class RecipeSource;
struct HeadlessHooks;

// The book of letters (`LetterBookUI`, switched off until the home screen's `BtnBook` opens
// it) as the last child of `canvas`, on the small dialogs' frame: the title, the count of
// letters made, a page of 20 cells (`Cell0` ... `Cell19`, four across), `BtnPrev`,
// `BtnNext`, `BtnClose`, and over them the recipe of a made letter (`Recipe`, with its
// `BtnBack`). With `headless`, the dump's `book` section.
LetterBookUI* buildLetterBookScreen(Node& canvas, const RecipeSource& recipes,
                                    HeadlessHooks* headless);

} // namespace glyph
