/*
 * Turns a fixed table of building shapes into node trees and hands the pool factories for
 * buildings, lines and tokens. makeBuilding creates the node and its rule component first, because
 * the helpers for the bodies, ports and label then store their nodes in that component's fields.
 * Each building carries a static icon and an animated copy, and only the icon is on at the start.
 * The table has static storage, so the factories and the lookup functions can refer to its entries
 * for as long as the program runs.
 */
#include "scene/BuildingTemplates.h"

#include "map/Character.h"
#include "map/CharacterUI.h"
#include "map/LetterLabel.h"
#include "map/Line.h"
#include "map/LineBase.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/StateSwitcher.h"
#include "rules/BuildingCurve.h"
#include "rules/BuildingFlip.h"
#include "rules/BuildingMerge.h"
#include "rules/BuildingMirror.h"
#include "rules/BuildingResult.h"
#include "rules/BuildingSupply.h"
#include "rules/GameplayConfig.h"
#include "scene/StateLook.h"

#include <string>

namespace glyph {

namespace {

constexpr float G = GameplayConfig::GridSize;
constexpr float kPortSize = G; // a port picture fills its cell, so a segment meets it

// Footprints 100 x 100 (merges 150 wide) with the ports half out of the top and bottom
// edges; the curve, flip and mirror snap half a cell off the grid on x, so their one lane
// runs through the left half; the result snaps half a cell off on y (it stands at 475).
constexpr BuildingShape kShapes[] = {
    {"BuildingSupply", {100, 100}, {0, 0}, 0, {}, 0, true, 0, 50, "Building/Supply"},
    {"BuildingCurve", {100, 100}, {25, 0}, 1, {-25}, -50, true, -25, 50, "Building/Curve"},
    {"BuildingFlip", {100, 100}, {25, 0}, 1, {-25}, -50, true, -25, 50, "Building/Flip"},
    {"BuildingMirror", {100, 100}, {25, 0}, 1, {-25}, -50, true, -25, 50, ""},
    {"BuildingMerge2", {150, 100}, {0, 0}, 2, {-50, 50}, -50, true, 0, 50, "Building/Merge2"},
    {"BuildingMerge3", {150, 100}, {0, 0}, 3, {-50, 0, 50}, -50, true, 0, 50, "Building/Merge3"},
    {"BuildingResult", {100, 150}, {0, 25}, 1, {0}, -75, false, 0, 0, "Building/Result"},
};

// Adds a child with an image of the given size. The image takes touches unless `hit` is false, so
// pass false for a picture lying on top of something that must be pressed.
Image* picture(Node& parent, const char* name, std::string_view pictureName, Vec2 size,
               bool hit = true) {
    Node* n = parent.createChild(name);
    n->size = size;
    auto* image = n->addComponent<Image>(std::string(pictureName));
    image->raycastTarget = hit;
    return image;
}

// The rate is zero, so the particles come from the burst alone; keep its 18 within the capacity of
// 24. `area` is the building's footprint, which spreads the puff over the whole body.
ParticleEffect* placeEffect(Node& parent, Vec2 area) {
    ParticleEffect::Settings s;
    s.capacity = 24;
    s.burst = 18;
    s.emissionRate = 0;
    s.duration = 0.05f;
    s.lifetime = 0.45f;
    s.lifetimeJitter = 0.1f;
    s.speed = 110;
    s.speedJitter = 40;
    s.emitArea = area;
    s.startSize = 14;
    s.endSize = 4;
    s.startAlpha = 0.9f;
    return parent.createChild("PlaceFX")->addComponent<ParticleEffect>(s);
}

// At 4 particles per second and a life of about 1.4 to 1.6 seconds, some 6 or 7 are alive at once,
// well inside the capacity of 16. A higher rate or longer life needs that sum done again.
ParticleEffect* smokeEffect(Node& parent, Vec3 at) {
    ParticleEffect::Settings s;
    s.capacity = 16;
    s.emissionRate = 0; // the result sets 4 per second while complete
    s.playOnEnable = true;
    s.lifetime = 1.4f;
    s.lifetimeJitter = 0.2f;
    s.speed = 45;
    s.speedJitter = 10;
    s.direction = 90;
    s.spread = 50;
    s.emitArea = {40, 10};
    s.startSize = 10;
    s.endSize = 26;
    s.startAlpha = 0.75f;
    Node* n = parent.createChild("SmokeFX");
    n->setLocalPosition(at);
    return n->addComponent<ParticleEffect>(s);
}

// A static icon and the animated copy of the same picture; `look` fills each.
template <class Look> void bodies(BuildingBase& b, Node& n, Vec2 size, Look look) {
    Node* icon = n.createChild("Icon");
    icon->size = size;
    look(*icon, false);
    b.buildingIcon = icon;
    Node* spine = n.createChild("Spine");
    b.spine = spine->addComponent<SkeletonAnimation>();
    Node* visual = spine->createChild("Visual");
    visual->size = size;
    // The second pass gets `true`, so a `look` that stores pointers can keep those of the animated
    // copy alone.
    look(*visual, true);
    // Icon and Spine have the same size and place, so one of them has to be off; a new building
    // shows the icon.
    spine->setActive(false);
}

template <class T> T* addKind(Node& n) {
    return n.addComponent<T>();
}

// Maps a shape's name to its component. BuildingMerge2 and BuildingMerge3 match no branch and
// share the fallback, differing only in their shape data. A new kind in the table needs a branch
// here, or it becomes a merge.
BuildingBase* addComponentFor(std::string_view name, Node& n) {
    if (name == "BuildingSupply") {
        return addKind<BuildingSupply>(n);
    }
    if (name == "BuildingCurve") {
        return addKind<BuildingCurve>(n);
    }
    if (name == "BuildingFlip") {
        return addKind<BuildingFlip>(n);
    }
    if (name == "BuildingMirror") {
        return addKind<BuildingMirror>(n);
    }
    if (name == "BuildingResult") {
        return addKind<BuildingResult>(n);
    }
    return addKind<BuildingMerge>(n);
}

// Ports are placed relative to the building's centre. A curve centred at x = 75 has its ports at
// 75 - 25 = 50, and the result standing at y = 475 has its input at 475 - 75 = 400, both on cell
// centres. `inputs` must not exceed 3, the length of `inX`.
void addPorts(BuildingBase& b, Node& n, const BuildingShape& shape) {
    for (int i = 0; i < shape.inputs; ++i) {
        Image* port = picture(n, ("In" + std::to_string(i)).c_str(), art::kPortInFree,
                              {kPortSize, kPortSize});
        port->node().setLocalPosition({shape.inX[i], shape.inY, 0});
        // Pushed in the order of `inX`, so an index in `Ins` counts the inputs from left to right.
        b.Ins.push_back(&port->node());
    }
    // The result has no output, so its `Out` is not set here.
    if (shape.hasOutput) {
        Image* port = picture(n, "Out", art::kPortOutFree, {kPortSize, kPortSize});
        port->node().setLocalPosition({shape.outX, shape.outY, 0});
        b.Out = &port->node();
    }
}

// A token: the letter's picture on a round chip.
Node* tokenNode(Node& parent, const char* name, Image*& icon) {
    Node* n = parent.createChild(name);
    n->size = {42, 42};
    n->addComponent<Image>("Map/TokenChip")->raycastTarget = false;
    // The icon goes back through the reference parameter, so that the caller can give it to its
    // own component. Neither chip nor icon takes touches.
    icon = picture(*n, "Icon", "", {32, 32}, false);
    return n;
}

// The particles sit on a child, so the named root stays a plain node. The burst of 14 fits the
// capacity of 16.
Node* dotEffect(Node& parent, const char* name) {
    Node* n = parent.createChild(name);
    ParticleEffect::Settings s;
    s.capacity = 16;
    s.burst = 14;
    s.emissionRate = 0;
    s.duration = 0.02f;
    s.lifetime = 0.4f;
    s.lifetimeJitter = 0.1f;
    s.speed = 80;
    s.speedJitter = 30;
    s.startSize = 9;
    s.endSize = 2;
    n->createChild("Particles")->addComponent<ParticleEffect>(s);
    return n;
}

// The output letter's chip beside the building, authored in canvas units: the label scales
// it to the map's resting zoom.
void letterLabel(BuildingBase& b, Node& n) {
    constexpr float u = LetterLabel::kUnitsPerDp;
    Node* at = n.createChild("Label");
    auto* label = at->addComponent<LetterLabel>();
    label->building = &b;
    const float side = LetterLabel::kChipDp * u;
    Image* chip = picture(*at, "Chip", LetterLabel::kChipPicture, {side, side}, false);
    chip->color = LetterLabel::kPaper;
    const float letter = LetterLabel::kPictureDp * u;
    label->chip = chip;
    label->letter = picture(chip->node(), "Letter", "", {letter, letter}, false);
    label->letter->color = LetterLabel::kInkTint;
    // Only the chip is switched off; the Label node that carries the component stays on.
    chip->node().setActive(false);
}

} // namespace

std::span<const BuildingShape> buildingShapes() {
    return kShapes;
}

// The result points into the static table and must not be freed. It is null when no name matches
// exactly, so check it before use.
const BuildingShape* findBuildingShape(std::string_view name) {
    for (const BuildingShape& s : kShapes) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

BuildingBase* makeBuilding(const BuildingShape& shape, Node& parent) {
    Node* n = parent.createChild(std::string(shape.name));
    n->size = shape.size;
    BuildingBase* b = addComponentFor(shape.name, *n);
    b->BuildingName = std::string(shape.name);
    b->snapoffset = shape.snapoffset;
    const Vec2 body = shape.size;

    // The component's type, not the shape's name, decides how the body looks. Each branch passes
    // `bodies` a function that runs twice, first for the icon and then for the animated copy.
    if (auto* mirror = dynamic_cast<BuildingMirror*>(b)) {
        // The axis shows as two looks: vertical in state true, horizontal after a click.
        bodies(*b, *n, body, [&](Node& at, bool animated) {
            Image* vertical = picture(at, "Vertical", "Building/MirrorV", body);
            // The static icon stops here with the vertical axis only; the copy goes on to get both
            // axes and the switch between them.
            if (!animated) {
                return;
            }
            Image* horizontal = picture(at, "Horizontal", "Building/MirrorH", body);
            auto* look = at.addComponent<StateLook>();
            // The look holds the address of a field in this building's own component, so the two
            // must live and die together.
            look->watched = &mirror->state;
            look->whenTrue = &vertical->node();
            look->whenFalse = &horizontal->node();
        });
    } else if (auto* result = dynamic_cast<BuildingResult*>(b)) {
        // The target letter in the window; the body turns to its completed look.
        bodies(*b, *n, body, [&](Node& at, bool animated) {
            Image* plain = picture(at, "Body", shape.picture, body);
            // Only the animated copy gets the completed body and the letter. `OutputIcon`
            // therefore points under Spine, and the static icon shows no letter.
            if (animated) {
                Image* done = picture(at, "BodyDone", "Building/ResultDone", body);
                auto* look = at.addComponent<StateLook>();
                look->watched = &result->isCompleted;
                look->whenTrue = &done->node();
                look->whenFalse = &plain->node();
                Image* letter = picture(at, "OutputIcon", "", {64, 64}, false);
                letter->node().setLocalPosition({0, 22, 0});
                result->OutputIcon = letter;
            }
        });
        result->SmokeFX = smokeEffect(*n, {0, 60, 0});
    } else {
        // The other kinds need one picture, placed directly on the body node.
        bodies(*b, *n, body,
               [&](Node& at, bool) { at.addComponent<Image>(std::string(shape.picture)); });
    }

    // The ports are siblings of Icon and Spine, so they stay in place whichever body is showing.
    addPorts(*b, *n, shape);
    letterLabel(*b, *n);
    b->AnimHolder = n->createChild("AnimHolder"); // at the origin: puffs start at `Out`
    // The result has its smoke instead of a placing puff, and its `placeFX` is not set here.
    if (!dynamic_cast<BuildingResult*>(b)) {
        b->placeFX = placeEffect(*n, body);
    }
    return b;
}

void registerMapTemplates(World& world) {
    ObjectPool& pool = world.pool();
    for (const BuildingShape& shape : kShapes) {
        // Capturing by reference is sound because `shape` refers to an element of the static
        // table, not to a loop copy. Iterating by value would leave the factory with a dangling
        // reference.
        pool.registerTemplate(std::string(shape.name), [&shape](Node& parent) {
            return &makeBuilding(shape, parent)->node();
        });
    }
    pool.registerTemplate("LineBase", [](Node& parent) {
        Node* n = parent.createChild("LineBase");
        n->addComponent<LineBase>();
        return n;
    });
    pool.registerTemplate("Line", [](Node& parent) {
        // Drawn pointing up from its cell's centre to the next one's, round at both ends,
        // so that turns meet at the cell centres where the tokens stop.
        Node* n = parent.createChild("Line");
        Line* line = n->addComponent<Line>();
        line->visualState = n->addComponent<StateSwitcher>();
        // Looks are added in index order, so state n shows Look n. The home screen's conveyor adds
        // 3 to a look for a segment after a turn, so that order must hold.
        for (int look = 0; look < 6; ++look) {
            const std::string name = "Look" + std::to_string(look);
            Image* image =
                picture(*n, name.c_str(), "Map/Line" + std::to_string(look), {G, G + 30});
            // With a 50-unit cell the picture is 50 x 80 and centred at y = 25, so it runs from
            // -15 to 65. That is 15 units past both cell centres, which lets neighbours overlap at
            // the joint.
            image->node().setLocalPosition({0, G / 2, 0});
            line->visualState->addLook().show(&image->node());
        }
        line->visualState->setState(0);
        return n;
    });
    pool.registerTemplate("Character", [](Node& parent) {
        Image* icon = nullptr;
        Node* n = tokenNode(parent, "Character", icon);
        auto* c = n->addComponent<Character>();
        c->Icon = icon;
        c->opacity = n->addComponent<FadeGroup>();
        // Keeps a moving token from taking touches meant for the map under it.
        c->opacity->blocksRaycasts = false;
        return n;
    });
    pool.registerTemplate("CharacterUI", [](Node& parent) {
        Image* icon = nullptr;
        Node* n = tokenNode(parent, "CharacterUI", icon);
        n->addComponent<CharacterUI>()->Icon = icon;
        return n;
    });
    for (const char* fx : {"VFX_Dot_Connected_Blue_dev", "VFX_Dot_Connected_Pink_dev"}) {
        // `fx` is captured by value: the pointer is copied and the literal it points to is static,
        // while the loop variable is gone by the time the pool calls this.
        pool.registerTemplate(fx, [fx](Node& parent) { return dotEffect(parent, fx); });
    }
}

} // namespace glyph
