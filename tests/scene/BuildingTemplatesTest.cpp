// The building templates against the grid: the tutorial's places are snapped places, ports
// land on cell centres wherever a building snaps, result buildings fit side by side.
#include "scene/BuildingTemplates.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/Image.h"
#include "rules/BuildingBase.h"
#include "rules/BuildingResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace glyph;

namespace {

class Templates : public ::testing::Test {
protected:
    Templates() {
        world.log().setSink(nullptr);
        registerMapTemplates(world);
    }
    BuildingBase* spawn(const std::string& name) {
        Node* n = world.pool().spawn(name, nullptr);
        return n ? n->getComponent<BuildingBase>() : nullptr;
    }
    World world;
};

bool onCellCentre(float v) {
    return std::fmod(std::fabs(v), 50.0f) == 0.0f;
}

// The places the tutorial lays its buildings on are places snapping gives for that kind.
TEST_F(Templates, TutorialPlacesAreSnappedPlaces) {
    struct Case {
        const char* kind;
        Vec3 at;
    };
    const Case cases[] = {
        {"BuildingSupply", {0, -50, 0}},   {"BuildingSupply", {-150, -50, 0}},
        {"BuildingSupply", {150, -50, 0}}, {"BuildingFlip", {-125, 150, 0}},
        {"BuildingMerge2", {0, 300, 0}},   {"BuildingCurve", {25, 200, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BuildingBase* b = spawn(c.kind);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->SnapToGrid(c.at), c.at);
    }
}

// Wherever a building snaps, each of its ports sits on a cell centre, so a link starts on
// the output and ends against the input with no gap.
TEST_F(Templates, PortsSitOnCellCentresWhereverABuildingSnaps) {
    const std::vector<Vec3> drops = {{0, 0, 0},      {13, -7, 0},     {-88, 61, 0},
                                     {75, 125, 0},   {-1234, 999, 0}, {333.3f, -1420, 0},
                                     {49.9f, 25, 0}, {-25, -25, 0}};
    for (const BuildingShape& shape : buildingShapes()) {
        SCOPED_TRACE(std::string(shape.name));
        BuildingBase* b = spawn(std::string(shape.name));
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(static_cast<int>(b->Ins.size()), shape.inputs);
        EXPECT_EQ(b->Out != nullptr, shape.hasOutput);
        for (Vec3 drop : drops) {
            const Vec3 at = b->SnapToGrid(drop);
            std::vector<Node*> ports = b->Ins;
            if (b->Out) {
                ports.push_back(b->Out);
            }
            for (const Node* port : ports) {
                const Vec3 p = at + port->localPosition();
                EXPECT_TRUE(onCellCentre(p.x) && onCellCentre(p.y))
                    << port->name << " at " << p.x << "," << p.y << " for a drop at " << drop.x
                    << "," << drop.y;
            }
            // Inputs below the output: letters flow upward.
            for (const Node* in : b->Ins) {
                if (b->Out) {
                    EXPECT_LT(in->localPosition().y, b->Out->localPosition().y);
                }
            }
        }
    }
}

// A level's result buildings stand 100 apart at y 475, centred on x = 0: they keep those
// places when they snap and do not overlap, for an odd and an even count.
TEST_F(Templates, ResultBuildingsSideBySideKeepTheirPlacesAndDoNotOverlap) {
    for (int count : {7, 8}) {
        SCOPED_TRACE(count);
        std::vector<BuildingBase*> results;
        for (int i = 0; i < count; ++i) {
            BuildingBase* r = spawn("BuildingResult");
            const Vec3 at{(static_cast<float>(i) - (count - 1) / 2.0f) * 100.0f, 475, 0};
            EXPECT_EQ(r->SnapToGrid(at), at);
            r->node().setLocalPosition(at);
            results.push_back(r);
        }
        for (std::size_t i = 0; i < results.size(); ++i) {
            for (std::size_t j = i + 1; j < results.size(); ++j) {
                const Vec3 a = results[i]->node().localPosition();
                const Vec3 b = results[j]->node().localPosition();
                const Vec2 sa = results[i]->node().size, sb = results[j]->node().size;
                const bool overlap = std::fabs(a.x - b.x) < (sa.x + sb.x) / 2 &&
                                     std::fabs(a.y - b.y) < (sa.y + sb.y) / 2;
                EXPECT_FALSE(overlap) << i << " and " << j;
            }
        }
    }
}

// Each template comes with what the buildings reach for: its own name, port pictures, the
// icon and the skeleton, the puffs' holder at the origin; results their letter and smoke.
TEST_F(Templates, EveryTemplateIsWired) {
    for (const BuildingShape& shape : buildingShapes()) {
        SCOPED_TRACE(std::string(shape.name));
        BuildingBase* b = spawn(std::string(shape.name));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->BuildingName, shape.name);
        EXPECT_EQ(b->node().size, shape.size);
        EXPECT_EQ(b->snapoffset, shape.snapoffset);
        for (Node* port : b->Ins) {
            EXPECT_NE(port->getComponent<Image>(), nullptr);
        }
        if (b->Out) {
            EXPECT_NE(b->Out->getComponent<Image>(), nullptr);
        }
        ASSERT_NE(b->buildingIcon, nullptr);
        ASSERT_NE(b->spine, nullptr);
        EXPECT_EQ(b->spine->target()->name, "Visual");
        ASSERT_NE(b->AnimHolder, nullptr);
        EXPECT_EQ(b->AnimHolder->localPosition(), Vec3{});
        if (auto* r = dynamic_cast<BuildingResult*>(b)) {
            EXPECT_NE(r->OutputIcon, nullptr);
            EXPECT_NE(r->SmokeFX, nullptr);
        } else {
            EXPECT_NE(b->placeFX, nullptr);
        }
    }
    EXPECT_EQ(spawn("BuildingMerge3")->Ins.size(), 3u);
    for (const char* piece : {"LineBase", "Line", "Character", "CharacterUI",
                              "VFX_Dot_Connected_Blue_dev", "VFX_Dot_Connected_Pink_dev"}) {
        EXPECT_TRUE(world.pool().hasTemplate(piece)) << piece;
    }
}

} // namespace
