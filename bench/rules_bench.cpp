// Propagation through large production lines, and the load of the shipped rule tables.
#include "flow/GameManager.h"
#include "map/LineBase.h"
#include "platform/core/World.h"
#include "platform/services/MemoryTextResources.h"
#include "platform/services/Services.h"
#include "rules/BuildingCurve.h"
#include "rules/BuildingMerge.h"
#include "rules/BuildingSupply.h"
#include "rules/solver/Solver.h"
#include "rules/tables/RuleTables.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace glyph;

namespace {

// Curves swap 1 and 2; merges turn two 1s into 1, after 30 recipes that never match, so
// each recompute searches like a merge table of the shipped size does.
std::string mergeTable() {
    std::string t = "Out,,,Recipes\n";
    // Row k makes k from k and k + 1, so the rows run from "100,,,100+101" to "129,,,129+130". The
    // highest letter named is therefore 130, and raising the loop's bound means raising the bound
    // of the letters list in Line as well.
    for (int k = 100; k < 130; ++k) {
        t += std::to_string(k) + ",,," + std::to_string(k) + "+" + std::to_string(k + 1) + "\n";
    }
    return t + "1,,,1+1\n";
}

// A world with a GameManager and rule tables written in memory, on which the benchmarks build
// lines by hand: add makes the buildings and link joins them. Neither one starts propagation
// itself; the caller does that with OnUpdateInGoingLine on a supply.
struct Line {
    Line() {
        texts.add("Config/Dev Config - Curve.csv", "h\n1,,,2\n2,,,1\n");
        // These tables hold a header row and no recipes.
        for (const char* f :
             {"Flip counter clockwise", "Flip clockwise", "Mirror vertical", "Mirror horizontal"}) {
            texts.add(std::string("Config/Dev Config - ") + f + ".csv", "h\n");
        }
        texts.add("Config/Dev Config - Merge.csv", mergeTable());
        std::string levels = "h\n";
        for (int i = 0; i < Config::totalLevel; ++i) {
            levels += std::to_string(i) + ",Bench,1\n";
        }
        texts.add("Config/Dev Config - Level.csv", levels);
        std::string letters; // up to the merge table's 130
        for (int i = 0; i <= 130; ++i) {
            letters += std::to_string(i) + " | L\n";
        }
        texts.add("Letters/Letters.txt", letters);
        world = std::make_unique<World>();
        world->log().setSink(nullptr);
        // The text source is set before the GameManager is added, so whatever it reads while being
        // created comes from the tables above.
        world->services().text = &texts;
        gm = world->createNode("GameManager")->addComponent<GameManager>();
    }

    // The ports and Out are in place before OnAdd runs. A port's position in Ins is the number
    // link takes: a supply is made with 0 ports, a curve with 1 and a merge with 2.
    template <class T> T* add(int ports) {
        Node* n = world->createNode("B");
        T* b = n->addComponent<T>();
        for (int i = 0; i < ports; ++i) {
            b->Ins.push_back(n->createChild("In"));
        }
        b->Out = n->createChild("Out");
        b->OnAdd(gm, StageBuilding::temp, nullptr, 0, 0, false);
        b->gameManager = gm;
        return b;
    }

    // Both ends must know the line: it goes into the outgoing list of one building and the
    // incoming list of the other. The port must be one that add created, since at() throws for an
    // index past the end.
    void link(BuildingBase* from, BuildingBase* to, int port) {
        auto* l = world->createNode("L")->addComponent<LineBase>();
        l->from = from;
        l->to = to;
        l->toPos = to->Ins.at(static_cast<std::size_t>(port));
        l->fromPos = from->Out;
        from->outGoLines.push_back(l);
        to->inGoLines.push_back(l);
    }

    // Declared before the world because the world's services point at it: members are destroyed in
    // reverse order, so the world goes first.
    MemoryTextResources texts;
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;
};

void BM_PropagateChainOf1000(benchmark::State& state) {
    Line line;
    BuildingBase* first = line.add<BuildingSupply>(0);
    BuildingBase* prev = first;
    for (int i = 1; i < 1000; ++i) {
        BuildingBase* c = line.add<BuildingCurve>(1);
        line.link(prev, c, 0);
        prev = c;
    }
    for (auto _ : state) {
        first->OnUpdateInGoingLine();
        benchmark::DoNotOptimize(prev->outputID());
    }
    // One supply and 999 curves make 1,000 buildings per iteration, so the reported rate is per
    // building.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PropagateChainOf1000);

// Plain pointers to buildings that live in the Line's world, so the Line must outlive the tree.
struct MergeTree {
    std::vector<BuildingBase*> supplies;
    BuildingBase* root = nullptr;
};

// Builds from the leaves up, pairing neighbours: 1,024 supplies feed 512 merges, then 256, down to
// one root after ten rounds. The number of supplies must stay a power of two, because an odd level
// would make level[i + 1] read past its end.
MergeTree buildTree(Line& line) {
    MergeTree tree;
    std::vector<BuildingBase*> level;
    for (int i = 0; i < 1024; ++i) {
        tree.supplies.push_back(line.add<BuildingSupply>(0));
    }
    level = tree.supplies;
    while (level.size() > 1) {
        std::vector<BuildingBase*> up;
        for (std::size_t i = 0; i < level.size(); i += 2) {
            BuildingBase* m = line.add<BuildingMerge>(2);
            line.link(level[i], m, 0);
            line.link(level[i + 1], m, 1);
            up.push_back(m);
        }
        level = std::move(up);
    }
    tree.root = level[0];
    // Feeds the whole tree once outside the timing, so the measured loops start from merges that
    // have already had their inputs.
    for (BuildingBase* s : tree.supplies) {
        s->OnUpdateInGoingLine();
    }
    return tree;
}

// One supply's change climbing the ten merges above it.
void BM_PropagateMergeTreeOneSupply(benchmark::State& state) {
    Line line;
    MergeTree tree = buildTree(line);
    for (auto _ : state) {
        tree.supplies[0]->OnUpdateInGoingLine();
        benchmark::DoNotOptimize(tree.root->outputID());
    }
}
BENCHMARK(BM_PropagateMergeTreeOneSupply);

// Every one of the 1,024 supplies propagating once: the whole tree recomputed.
void BM_PropagateMergeTreeAllSupplies(benchmark::State& state) {
    Line line;
    MergeTree tree = buildTree(line);
    for (auto _ : state) {
        for (BuildingBase* s : tree.supplies) {
            s->OnUpdateInGoingLine();
        }
        benchmark::DoNotOptimize(tree.root->outputID());
    }
}
BENCHMARK(BM_PropagateMergeTreeAllSupplies);

void BM_LoadShippedTables(benchmark::State& state) {
    const std::string assets = std::string(GLYPH_SOURCE_DIR) + "/assets";
    std::error_code ec;
    // With an error code, exists reports failure by returning false instead of throwing, so a
    // checkout without the tables skips this benchmark and the others still run.
    if (!std::filesystem::exists(assets + "/Config/Dev Config - Level.csv", ec)) {
        state.SkipWithError("no shipped tables under assets/Config");
        return;
    }
    const TextLoader load = directoryTextLoader(assets);
    for (auto _ : state) {
        // Fresh tables for each iteration, so no load builds on the rows of the one before.
        RuleTables tables;
        if (auto error = loadRuleTables(load, tables)) {
            state.SkipWithError(error->message().c_str());
            return;
        }
        benchmark::DoNotOptimize(tables.LevelConfig.size());
    }
}
BENCHMARK(BM_LoadShippedTables);

// The fewest buildings for every shipped letter, as a screen of the game would ask at run
// time: the whole solve from the loaded tables.
void BM_SolveShippedLetters(benchmark::State& state) {
    RuleTables tables;
    if (auto error = loadRuleTables(directoryTextLoader(std::string(GLYPH_SOURCE_DIR) + "/assets"),
                                    tables)) {
        state.SkipWithError(error->message().c_str());
        return;
    }
    for (auto _ : state) {
        // A new solver each time keeps results from carrying over between iterations. Construction
        // and the cost query are both timed, while loading the tables stays outside the loop.
        const content::Solver solver(tables, content::shippedToolbar());
        benchmark::DoNotOptimize(solver.cost(tables.letterCount - 1));
    }
}
BENCHMARK(BM_SolveShippedLetters)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
