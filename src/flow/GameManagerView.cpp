#include "flow/GameManager.h"

#include "flow/ResultRow.h"
#include "map/LetterLabel.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "rules/BuildingBase.h"
#include "rules/GameplayConfig.h"
#include "screens/UIManager.h"

#include <algorithm>
#include <vector>

namespace glyph {

namespace {

// A node's rectangle in the coordinates of `space` (an ancestor).
Box rectIn(const Node& n, const Node& space) {
    const Vec2 lo = n.rectMin();
    const Vec2 corners[] = {lo, lo + Vec2{n.size.x, 0}, lo + Vec2{0, n.size.y}, lo + n.size};
    Box box{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (Vec2 c : corners) {
        const Vec2 p = space.worldToLocal(n.localToWorld(c));
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
    }
    return box;
}

// What a subtree draws, in the coordinates of `space`.
Box drawnBounds(const Node& n, const Node& space) {
    Box box;
    if (!n.activeSelf()) {
        return box;
    }
    if (n.size.x > 0 && n.size.y > 0 && n.getComponent<Graphic>()) {
        box = rectIn(n, space);
    }
    for (const auto& c : n.children()) {
        box = box.merged(drawnBounds(*c, space));
    }
    return box;
}

Box footprint(const BuildingBase& b) {
    const Vec3 p = b.node().localPosition();
    const Vec2 half = b.node().size * 0.5f;
    return {{p.x - half.x, p.y - half.y}, {p.x + half.x, p.y + half.y}};
}

} // namespace

void GameManager::ResetMapPos() {
    if (arrangeCaptions) {
        arrangeCaptions(); // a level's first captions stand before the rest keeps clear of them
    }
    if (!view_.restPoseSource) {
        // Whoever rests the view (this, the 0 key) sizes the letter labels for it.
        view_.restPoseSource = [this] {
            std::optional<RestPose> pose = restPose();
            if (pose) {
                restMapScale = pose->scale;
            }
            return pose;
        };
    }
    view_.rest(viewHolders());
    if (mapHolder) {
        restMapScale = mapHolder->localScale().x;
    }
}

void GameManager::ScreenLaidOut() {
    if (!isPlaying) {
        return;
    }
    if (arrangeCaptions) {
        arrangeCaptions();
    }
    if (const std::optional<RestPose> pose = restPose()) {
        restMapScale = pose->scale;
    }
}

Box GameManager::mapArea() const {
    const std::optional<RestRoom> room = restRoom();
    if (!room || !canvas) {
        return {};
    }
    const Vec2 half = canvas->size * 0.5f;
    const Box screen{{-half.x, -half.y}, half};
    // The frame: the toolbar, the help button and the level's controls, hidden or not (a
    // lesson that hides them brings them back at its end over the same view).
    std::vector<Box> frame;
    if (ItemUI && ItemUI->node().activeInHierarchy()) {
        frame.push_back(rectIn(ItemUI->node(), *canvas));
    }
    if (Node* help = tutorial_.BtnHelp; help && help->activeInHierarchy()) {
        frame.push_back(rectIn(*help, *canvas));
    }
    if (GameplayUI) {
        for (const auto& control : GameplayUI->node().children()) {
            if (control->activeSelf() && control->size.x > 0 && control->size.y > 0) {
                frame.push_back(rectIn(*control, *canvas));
            }
        }
    }
    // A tutorial's hint standing on the screen (a hand pointing into the toolbar; not one
    // on the map, which moves with it) is part of the frame.
    for (const std::vector<Node*>* hints :
         {&tutorial_.Tutorial_1, &tutorial_.Tutorial_2, &tutorial_.Tutorial_3}) {
        for (const Node* hint : *hints) {
            if (hint && hint->activeInHierarchy() &&
                !(mapHolder && hint->isDescendantOf(mapHolder))) {
                const Box drawn = drawnBounds(*hint, *canvas);
                if (!drawn.empty()) {
                    frame.push_back(drawn);
                }
            }
        }
    }
    // The captions' layer, which stands still while the map moves: the map makes room for
    // it on its side.
    std::vector<Box> captions;
    if (const Node* layer = canvas->findChild("TutorialCaptions")) {
        const Box drawn = drawnBounds(*layer, *canvas);
        if (!drawn.empty()) {
            captions.push_back(drawn);
        }
    }
    return restArea(screen, frame, captions, room->room, room->most);
}

std::optional<GameManager::RestRoom> GameManager::restRoom() const {
    if (buildingResults.empty() || !canvas || canvas->size.x <= 0 || canvas->size.y <= 0) {
        return std::nullopt;
    }
    RestRoom rest;
    LevelRoom& room = rest.room;
    for (const BuildingBase* r : buildingResults) {
        if (r) {
            room.results = room.results.merged(footprint(*r));
        }
    }
    for (const std::vector<BuildingBase*>* list :
         {&buildingGames, &tutorial_.buildingGames_temp_1}) {
        for (const BuildingBase* b : *list) {
            if (b && std::find(buildingResults.begin(), buildingResults.end(), b) ==
                         buildingResults.end()) {
                room.placed = room.placed.merged(footprint(*b));
            }
        }
    }
    // A tutorial's caption on the map belongs to the room, beside what it points at.
    for (const std::vector<Node*>* hints :
         {&tutorial_.Tutorial_1, &tutorial_.Tutorial_2, &tutorial_.Tutorial_3}) {
        for (const Node* hint : *hints) {
            if (hint && mapHolder && hint->activeInHierarchy() && hint->isDescendantOf(mapHolder)) {
                room.placed = room.placed.merged(drawnBounds(*hint, *mapHolder));
            }
        }
    }
    room.par = std::max(ParOf(currentLevel()), 1);
    // The results' target letters stand above them, the others' letters beside them, at
    // their canvas size.
    room.top = (LetterLabel::kChipDp + 2 * LetterLabel::kGapDp) * LetterLabel::kUnitsPerDp;
    room.side = (LetterLabel::kChipDp + LetterLabel::kGapDp) * LetterLabel::kUnitsPerDp;
    // Side by side, the results' target letters must not run into each other.
    rest.least = GameplayConfig::ZoomClamp.x;
    if (buildingResults.size() > 1) {
        const float chip = (LetterLabel::kChipDp + LetterLabel::kGapDp) * LetterLabel::kUnitsPerDp;
        rest.least = std::max(rest.least, chip / kResultSpacing);
    }
    rest.most = std::min(kMostRestScale, GameplayConfig::ZoomClamp.y);
    return rest;
}

std::optional<RestPose> GameManager::restPose() const {
    const std::optional<RestRoom> rest = restRoom();
    if (!rest) {
        return std::nullopt;
    }
    const Box area = mapArea();
    if (area.empty()) {
        return std::nullopt;
    }
    return fitRest(rest->room, area, rest->least, rest->most);
}

std::optional<RestPose> GameManager::winPose() const {
    const std::optional<Rect> machine = picture_.machineBox();
    const Box area = celebration_.openArea();
    if (!machine || area.empty() || !mapHolder) {
        return std::nullopt;
    }
    // The results with the target letters above them: what the player looks for first.
    Box results;
    for (const BuildingBase* r : buildingResults) {
        if (!r || !r->node().activeInHierarchy()) {
            continue;
        }
        results = results.merged(rectIn(r->node(), *mapHolder));
        const Node* at = r->node().findChild("Label");
        const LetterLabel* label = at ? at->getComponent<LetterLabel>() : nullptr;
        if (label && label->chip && label->chip->node().activeInHierarchy()) {
            results = results.merged(rectIn(label->chip->node(), *mapHolder));
        }
    }
    const float least = GameplayConfig::ZoomClamp.x;
    const float most = std::clamp(restMapScale, least, GameplayConfig::ZoomClamp.y);
    return frameMachine({machine->min, machine->max}, results, area, least, most);
}

void GameManager::onUpdate() {
    dropFeedback.update(world().time().deltaTime, mapHolder, canvas);
    celebration_.followScreen();
    if (!isPlaying || !mapHolder) {
        return;
    }
    refreshLevelScore();
    // While the first tutorial runs the map stays where its lesson shows it.
    if (tutorial_.holdsView()) {
        return;
    }
    const Input& input = world().input();
    historyKeys(input);
    // Won, the view is the banner's: it frames the finished machine between the bars.
    if (!isWin) {
        view_.update(world(), viewHolders(), input, dialogOpen());
    }
}

bool GameManager::dialogOpen() const {
    const UIManager* ui = UIManager::instanceIn(world());
    if (!ui) {
        return false;
    }
    if (ui->currentUI) {
        return true;
    }
    // The pause dialog, the popup and the tutorial's help open over a level: one still
    // fading out counts as open.
    for (const GUIDialogBase* d :
         {ui->homeUI, ui->levelUI, ui->pauseGameUI, ui->popupUI, ui->tutorialUI}) {
        if (d && d->node().activeSelf()) {
            return true;
        }
    }
    return false;
}

} // namespace glyph
