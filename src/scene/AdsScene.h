#pragma once

namespace glyph {

class AdsManager;
class GameManager;
class Node;
class UIManager;
struct HeadlessHooks;
struct LevelControls;

// The ads manager in the scene: the banner kept up on the home screen and the level list (and down
// everywhere else), and the manager's state in the dump.
AdsManager* buildAds(UIManager& ui, Node& canvas, HeadlessHooks* headless);

// The layer the house ads are drawn on, over everything already on `canvas`.
void addHouseAdsLayer(Node& canvas);

// The level's controls with their prices: from level 3 the hint waits for a rewarded ad's
// answer (true or false: an ad never withholds it), and moving on from a won level asks for
// an interstitial.
void wireAdControls(LevelControls& controls, GameManager& gm, AdsManager& ads);

} // namespace glyph
