#include "PlayScript.h"

#include "Layout.h"
#include "Levels.h"
#include "flow/ResultRow.h"
#include "flow/TutorialLessons.h"
#include "scene/BuildingTemplates.h"
#include "scene/CanvasLayout.h"
#include "scene/LevelScreen.h"
#include "scene/MapScene.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace glyph::play {

namespace {

// The view the script sets up (`Screen::originY`), whatever view the level rests at: zoom
// 1 after enough presses of minus (from the closest rest), the map pushed against its
// lower and right limits, then brought back by held keys: d to the middle of the width, s
// up by `Screen::panFrames` frames.
constexpr int kZoomOutPresses = 8;
constexpr double kToLimits = 2.5;       // seconds: more than any rest lies from the limits
constexpr int kBackToMiddleFrames = 72; // 1200 units at 1000 a second: the right limit

std::string seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", t);
    return buf;
}

// "gallery/level-03.png" -> "gallery/level-03-won.png".
std::string wonName(const std::string& file) {
    const std::string png = ".png";
    if (file.size() > png.size() && file.compare(file.size() - png.size(), png.size(), png) == 0) {
        return file.substr(0, file.size() - png.size()) + "-won" + png;
    }
    return file + "-won";
}

std::string mapPoint(int x, int y) {
    return "map:" + std::to_string(x) + "," + std::to_string(y);
}

// Where to let go of a dragged building so that its drop links it to `to`'s port `port`:
// the copy there overlaps `to` (so the drop is no move), `to` is the building nearest to
// it and `port` the nearest of `to`'s ports.
std::optional<std::pair<int, int>> dropPoint(const Piece& from, const Box& to,
                                             const std::vector<std::pair<int, int>>& ports,
                                             const std::vector<bool>& taken, std::size_t port,
                                             const std::vector<Box>& others) {
    const auto d2 = [](int ax, int ay, int bx, int by) {
        const double dx = ax - bx;
        const double dy = ay - by;
        return dx * dx + dy * dy;
    };
    const int sx = static_cast<int>(from.shape->snapoffset.x);
    const int sy = static_cast<int>(from.shape->snapoffset.y);
    const Box self = from.box();
    for (int dy : {0, 25, -25, 50, -50}) {
        for (int dx : {0, -25, 25, -50, 50, -75, 75}) {
            const int qx = snapAxis(ports[port].first + dx, sx);
            const int qy = snapAxis(to.y + dy, sy);
            const Box copy{qx, qy, self.w, self.h};
            if (!strictlyOverlap(copy, to)) {
                continue;
            }
            const double mine = d2(qx, qy, to.x, to.y);
            bool nearest = true;
            for (const Box& o : others) {
                if (d2(qx, qy, o.x, o.y) <= mine + 100) {
                    nearest = false;
                }
            }
            const double portD = d2(qx, qy, ports[port].first, ports[port].second);
            for (std::size_t k = 0; k < ports.size(); ++k) {
                if (k != port && !taken[k] &&
                    d2(qx, qy, ports[k].first, ports[k].second) <= portD + 100) {
                    nearest = false;
                }
            }
            if (nearest) {
                return std::make_pair(qx, qy);
            }
        }
    }
    return std::nullopt;
}

// Seconds from the last drop to the win's banner at rest: the longest letter way of the
// shipped levels (about 2.3 s) and the payoff (about 2.5 s), with room to spare.
constexpr double kLetterAndPayoff = 5.5;

// The script's lines with the time each runs at, put in order at the end.
struct Timeline {
    std::vector<std::pair<double, std::string>> events;
    double t = 0.5;       // the next step's time
    double lastPress = 0; // when the winning link's building is pressed

    void at(double when, const std::string& line) { events.emplace_back(when, line); }
};

// The solver's cheapest solution of the level as pieces, breadth first over all trees:
// roots left to right, then their inputs.
struct Solution {
    std::vector<Piece> pieces;
    int targets = 0;
};

// The cheapest trees of `targets`, one per result, as pieces.
std::optional<Solution> solvedTargets(const content::Solver& solver,
                                      const std::vector<int>& targets, std::string& error) {
    for (int t : targets) {
        if (solver.cost(t) <= 0) {
            error = "letter " + std::to_string(t) + " cannot be made";
            return std::nullopt;
        }
    }
    const content::LevelSolution solution{0, targets, true, 0, -1, {}};
    const std::span<const BuildingShape> shapes = buildingShapes();
    Solution out;
    std::vector<Piece>& pieces = out.pieces;
    std::vector<int> letterOf;
    out.targets = static_cast<int>(solution.targets.size());
    for (int r = 0; r < out.targets; ++r) {
        Piece root;
        root.result = r;
        pieces.push_back(root);
        letterOf.push_back(solution.targets[static_cast<std::size_t>(r)]);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const content::Step& step = solver.step(letterOf[i]);
        if (step.slot < 0 || static_cast<std::size_t>(step.slot) >= shapes.size() - 1) {
            error = "toolbar building " + std::to_string(step.slot) + " has no template";
            return std::nullopt;
        }
        pieces[i].slot = step.slot;
        pieces[i].state = step.state;
        pieces[i].shape = &shapes[static_cast<std::size_t>(step.slot)];
        for (std::size_t k = 0; k < step.input.size(); ++k) {
            Piece child;
            child.parent = static_cast<int>(i);
            child.port = static_cast<int>(k);
            pieces[i].children.push_back(static_cast<int>(pieces.size()));
            pieces.push_back(child);
            letterOf.push_back(step.input[k]);
        }
    }
    return out;
}

std::optional<Solution> solvedPieces(const content::Solver& solver, int level, std::string& error) {
    const content::LevelSolution solution = solver.solveLevel(level);
    if (solution.targets.empty()) {
        error = "level " + std::to_string(level) + " is not in the level table";
        return std::nullopt;
    }
    if (!solution.winnable) {
        error = "level " + std::to_string(level) + " cannot be won";
        return std::nullopt;
    }
    return solvedTargets(solver, solution.targets, error);
}
// The toolbar buildings a lesson's solution takes: its supplies' and its steps'.
std::vector<int> lessonSlots(const TutorialLesson& lesson) {
    std::vector<int> slots;
    const std::span<const BuildingShape> shapes = buildingShapes();
    if (!lesson.supplies.empty()) {
        slots.push_back(static_cast<int>(findBuildingShape("BuildingSupply") - shapes.data()));
    }
    for (const LessonStep& s : lesson.steps) {
        if (s.isDrop()) {
            slots.push_back(s.tool);
        }
    }
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return slots;
}

// The guided levels: each building is dropped on its guide, the tutorial links what it
// hands out, and the player draws the last link to the result, from the building placed
// last. Returns the buildings placed.
std::optional<int> playGuided(int level, const Solution& solution, Timeline& tl,
                              std::string& error) {
    const TutorialLesson& lesson = *tutorialLesson(level);
    std::vector<int> slots;
    for (const Piece& p : solution.pieces) {
        slots.push_back(p.slot);
    }
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    if (slots != lessonSlots(lesson) || solution.targets != 1) {
        error = "level " + std::to_string(level) +
                "'s cheapest solution is not the one its tutorial teaches";
        return std::nullopt;
    }
    int placed = 0;
    Vec3 linkFrom;
    for (const LessonStep& s : lesson.steps) {
        if (!s.isDrop()) {
            continue;
        }
        tl.at(tl.t, "drag tool:" + std::to_string(s.tool) + " " +
                        mapPoint(static_cast<int>(s.spot.x), static_cast<int>(s.spot.y)) + " 0.4");
        tl.t += 1.0;
        linkFrom = s.spot;
        ++placed;
    }
    tl.lastPress = tl.t;
    tl.at(tl.t, "down " + mapPoint(static_cast<int>(linkFrom.x), static_cast<int>(linkFrom.y)));
    const Vec2 result = resultPosition(0, 1);
    tl.at(tl.t + 0.05, "move " + mapPoint(static_cast<int>(result.x), static_cast<int>(result.y)));
    tl.at(tl.t + 0.6, "up");
    tl.t += 0.6;
    return placed;
}

// The result buildings where the level start puts them.
std::vector<Box> resultBoxes(int targets) {
    const BuildingShape* shape = findBuildingShape("BuildingResult");
    const int w = static_cast<int>(shape->size.x);
    const int h = static_cast<int>(shape->size.y);
    std::vector<Box> results;
    for (int r = 0; r < targets; ++r) {
        const Vec2 at = resultPosition(r, targets);
        results.push_back({static_cast<int>(at.x), static_cast<int>(at.y), w, h});
    }
    return results;
}

// A phone's screen first; a level that does not fit there is laid out for a tablet's
// (3:4), which shows more of the map's width.
std::optional<Screen> screenThatFits(std::vector<Piece>& pieces, const std::vector<Box>& results) {
    const Screen screens[] = {{1080}, {1440}, {1920}};
    for (const Screen& tried : screens) {
        if (layOut(tried, pieces, results)) {
            return tried;
        }
    }
    return std::nullopt;
}

void zoomOutAndPan(const Screen& screen, Timeline& tl) {
    for (int k = 0; k < kZoomOutPresses; ++k) {
        tl.at(tl.t, "key minus");
        tl.t += 0.1;
    }
    tl.at(tl.t, "keydown w");
    tl.at(tl.t, "keydown a");
    tl.t += kToLimits;
    tl.at(tl.t, "keyup w");
    tl.at(tl.t, "keyup a");
    tl.t += 0.1;
    tl.at(tl.t, "keydown d");
    tl.at(tl.t, "keydown s");
    tl.at(tl.t + screen.panFrames / 60.0, "keyup s");
    tl.at(tl.t + kBackToMiddleFrames / 60.0, "keyup d");
    tl.t += std::max(screen.panFrames, kBackToMiddleFrames) / 60.0 + 0.4;
}

// The first row of the toolbar first, then its second row for the merges; then a click
// on each flip or mirror that must not stay in its first state.
void placePieces(const std::vector<Piece>& pieces, Timeline& tl) {
    bool secondRow = false;
    for (int row = 0; row < 2; ++row) {
        for (const Piece& p : pieces) {
            if ((p.slot >= 4) != (row == 1)) {
                continue;
            }
            if (row == 1 && !secondRow) {
                tl.at(tl.t, "tap name:BtnShow2Round");
                tl.t += 0.5;
                secondRow = true;
            }
            tl.at(tl.t, "drag tool:" + std::to_string(p.slot) + " " + mapPoint(p.x, p.y) + " 0.3");
            tl.t += 0.5;
        }
    }
    for (const Piece& p : pieces) {
        if ((p.shape->name == "BuildingFlip" || p.shape->name == "BuildingMirror") && !p.state) {
            tl.at(tl.t, "tap " + mapPoint(p.x, p.y));
            tl.t += 0.3;
        }
    }
}

// A piece and where to let go of it.
using Drop = std::pair<std::size_t, std::pair<int, int>>;

// The buildings a drop of piece `i` must not land nearer to than to what it feeds.
std::vector<Box> othersThan(const std::vector<Piece>& pieces, const std::vector<Box>& results,
                            std::size_t i) {
    const Piece& p = pieces[i];
    std::vector<Box> others;
    for (std::size_t r = 0; r < results.size(); ++r) {
        if (p.parent >= 0 || static_cast<int>(r) != p.result) {
            others.push_back(results[r]);
        }
    }
    for (std::size_t j = 0; j < pieces.size(); ++j) {
        if (j != i && static_cast<int>(j) != p.parent) {
            others.push_back(pieces[j].box());
        }
    }
    return others;
}

// The drops that link the inputs of `q`, in an order in which every drop finds its port:
// a port linked before is no longer free, and a tie goes to the earlier port.
std::optional<std::vector<Drop>> inputDrops(const Piece& q, const std::vector<Piece>& pieces,
                                            const std::vector<Box>& results) {
    std::vector<std::pair<int, int>> ports;
    for (int k = 0; k < q.shape->inputs; ++k) {
        ports.emplace_back(q.inX(k), q.inY());
    }
    std::vector<int> inputs = q.children;
    std::sort(inputs.begin(), inputs.end());
    do {
        std::vector<bool> taken(ports.size(), false);
        std::vector<Drop> tried;
        for (int c : inputs) {
            const Piece& p = pieces[static_cast<std::size_t>(c)];
            const auto port = static_cast<std::size_t>(p.port);
            const auto drop = dropPoint(p, q.box(), ports, taken, port,
                                        othersThan(pieces, results, static_cast<std::size_t>(c)));
            if (!drop) {
                break;
            }
            tried.emplace_back(static_cast<std::size_t>(c), *drop);
            taken[port] = true;
        }
        if (tried.size() == inputs.size()) {
            return tried;
        }
    } while (std::next_permutation(inputs.begin(), inputs.end()));
    return std::nullopt;
}

// Every link as a drop: the inputs of each building, then the links to the results last,
// so the map is whole but for one short link just before the win.
std::optional<std::vector<Drop>> linkDrops(const std::string& label,
                                           const std::vector<Piece>& pieces,
                                           const std::vector<Box>& results, std::string& error) {
    std::vector<Drop> drops;
    for (const Piece& q : pieces) {
        if (q.children.empty()) {
            continue;
        }
        const auto found = inputDrops(q, pieces, results);
        if (!found) {
            error = label + ": no drops link the inputs of the " + std::string(q.shape->name) +
                    " at " + mapPoint(q.x, q.y);
            return std::nullopt;
        }
        drops.insert(drops.end(), found->begin(), found->end());
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (p.parent >= 0) {
            continue;
        }
        const Box& to = results[static_cast<std::size_t>(p.result)];
        const auto drop =
            dropPoint(p, to, {{to.x, to.y - to.h / 2}}, {false}, 0, othersThan(pieces, results, i));
        if (!drop) {
            error = label + ": no drop links the result at " + mapPoint(to.x, to.y);
            return std::nullopt;
        }
        drops.emplace_back(i, *drop);
    }
    return drops;
}

// Each building dropped on what it feeds, held still until the copy has caught up.
void dropPieces(const std::vector<Piece>& pieces, const std::vector<Drop>& drops, Timeline& tl) {
    for (std::size_t d = 0; d < drops.size(); ++d) {
        const Piece& p = pieces[drops[d].first];
        if (d + 1 == drops.size()) {
            tl.t += 0.4; // the delete zone of the drop before has faded out for the picture
        }
        tl.lastPress = tl.t;
        tl.at(tl.t, "down " + mapPoint(p.x, p.y));
        tl.at(tl.t + 0.05, "move " + mapPoint(drops[d].second.first, drops[d].second.second));
        tl.at(tl.t + 0.6, "up");
        tl.t += 0.7;
    }
    tl.t -= 0.1;
}

// The levels from 3 on: the map laid out, the view set up, every building placed and
// every link dropped. Returns the screen laid out for.
std::optional<Screen> playLaidOut(const std::string& label, Solution& solution, Timeline& tl,
                                  std::string& error) {
    const std::vector<Box> results = resultBoxes(solution.targets);
    const auto screen = screenThatFits(solution.pieces, results);
    if (!screen) {
        error = "no layout of " + label + " fits the screen";
        return std::nullopt;
    }
    zoomOutAndPan(*screen, tl);
    placePieces(solution.pieces, tl);
    const auto drops = linkDrops(label, solution.pieces, results, error);
    if (!drops) {
        return std::nullopt;
    }
    dropPieces(solution.pieces, *drops, tl);
    return screen;
}

// The frame before the last press shows the map built but for its last link, nothing in
// hand; the frame of t, after the win's payoff, shows the banner over the machine.
void takeScreenshots(const std::string& file, Timeline& tl) {
    if (!file.empty()) {
        tl.at(tl.lastPress - 0.01, "screenshot " + file);
        tl.at(tl.t, "screenshot " + wonName(file));
    }
}

// "level 3 \"Looking Glass\"", the script's first line names what it plays.
std::string levelLabel(int level) {
    const auto& designs = content::levelDesigns();
    const std::string name = static_cast<std::size_t>(level) < designs.size()
                                 ? " \"" + designs[static_cast<std::size_t>(level)].name + "\""
                                 : "";
    return "level " + std::to_string(level) + name;
}

std::string scriptText(const std::string& label, const PlayScript& script, Timeline& tl) {
    std::stable_sort(tl.events.begin(), tl.events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [when, line] : tl.events) {
        text += seconds(when) + " " + line + "\n";
    }
    // The screen line is read by the test and the gallery: the run's --size.
    return "# glyph_playscript: " + label + ", " + std::to_string(script.buildings) +
           " buildings\n# screen " + std::to_string(script.width) + "x" +
           std::to_string(kScreenHeight) + "\n" + text;
}

// The last letter travels into its result, then the win's payoff runs: the script lasts
// until the banner has settled (letting go a key that is not held does nothing else).
void finish(const std::string& label, const std::string& screenshotFile, PlayScript& out,
            Timeline& tl) {
    out.winBy = tl.t;
    tl.t += kLetterAndPayoff;
    tl.at(tl.t, "keyup s");
    takeScreenshots(screenshotFile, tl);
    out.text = scriptText(label, out, tl);
}

} // namespace

std::array<ScreenRect, 5> controlRects(int width, double margin) {
    const double mid = width / 2.0;
    const double w = width;
    // The canvas matched on its height: width x 1920 units about the screen's centre.
    LayoutArea area;
    area.canvas = {static_cast<float>(width), static_cast<float>(kScreenHeight)};
    area.safe = {area.canvas * -0.5f, area.canvas * 0.5f};
    const LevelControlPlaces at = levelControlPlaces(area);
    const auto onScreen = [&](const Rect& r) {
        return ScreenRect{mid + r.min.x - margin, kScreenHeight / 2.0 + r.min.y - margin,
                          mid + r.max.x + margin, kScreenHeight / 2.0 + r.max.y + margin};
    };
    ScreenRect tab = onScreen(at.toggle);
    tab.y0 = 0; // it stands on the toolbar
    ScreenRect history = onScreen({at.undo.min, at.redo.max});
    // The hint and the place beside it kept for the restart control.
    ScreenRect hint = onScreen({at.restart.min, at.hint.max});
    ScreenRect top = onScreen(at.title);
    top.x0 = 0;
    top.x1 = w;
    top.y1 = kScreenHeight;
    return {ScreenRect{0, 0, w, mapscene::kToolbarHeight + margin}, tab, hint, history, top};
}

std::optional<LaidOutSolution> laidOutSolution(const content::Solver& solver, int level,
                                               std::string& error) {
    auto solution = solvedPieces(solver, level, error);
    if (!solution) {
        return std::nullopt;
    }
    if (!screenThatFits(solution->pieces, resultBoxes(solution->targets))) {
        error = "no layout of level " + std::to_string(level) + " fits the screen";
        return std::nullopt;
    }
    return LaidOutSolution{std::move(solution->pieces), solution->targets};
}

std::optional<PlayScript> playScript(const content::Solver& solver, int level,
                                     const std::string& screenshotFile, std::string& error) {
    auto solution = solvedPieces(solver, level, error);
    if (!solution) {
        return std::nullopt;
    }
    PlayScript out;
    Timeline tl;
    if (tutorialLesson(level)) {
        const auto placed = playGuided(level, *solution, tl, error);
        if (!placed) {
            return std::nullopt;
        }
        out.buildings = *placed;
    } else {
        const auto screen = playLaidOut(levelLabel(level), *solution, tl, error);
        if (!screen) {
            return std::nullopt;
        }
        out.buildings = static_cast<int>(solution->pieces.size());
        out.width = screen->width;
    }
    finish(levelLabel(level), screenshotFile, out, tl);
    return out;
}

std::optional<PlayScript> playDailyScript(const content::Solver& solver,
                                          const content::DailyPuzzle& daily,
                                          const std::string& screenshotFile, std::string& error) {
    auto solution = solvedTargets(solver, daily.targets, error);
    if (!solution) {
        return std::nullopt;
    }
    const std::string label = "daily " + daily.date.text();
    PlayScript out;
    Timeline tl;
    const auto screen = playLaidOut(label, *solution, tl, error);
    if (!screen) {
        return std::nullopt;
    }
    out.buildings = static_cast<int>(solution->pieces.size());
    out.width = screen->width;
    finish(label, screenshotFile, out, tl);
    return out;
}

} // namespace glyph::play
