#pragma once

namespace glyph {

class AdsManager;
class GameManager;
class Node;
class RecipeCard;
class UIManager;
struct HeadlessHooks;
struct LevelControls;

// The ads manager in the scene: the banner kept up on the home screen and the level list (and down
// everywhere else), and the manager's state in the dump.
AdsManager* buildAds(UIManager& ui, Node& canvas, HeadlessHooks* headless);

// The layer the house ads are drawn on, over everything already on `canvas`.
void addHouseAdsLayer(Node& canvas);

// The level's controls with their prices: from level 3 the hint control opens the recipe
// card of the first unfinished result, for free (pressed again while the card is open it
// changes nothing); the card's "Complete it" is the hint: when a rewarded ad is ready it
// first asks the player whether to watch it and on a yes waits for the ad's answer (true or
// false: an ad never withholds it); with none ready it comes at once. Moving on from a won
// level asks for an interstitial once the player is no longer new (NewPlayerAds).
void wireAdControls(LevelControls& controls, GameManager& gm, AdsManager& ads, RecipeCard& card);

} // namespace glyph
