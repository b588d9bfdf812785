#include "rules/BuildingBase.h"

#include "platform/core/Node.h"
#include "platform/ui/Image.h"
#include "rules/BuildingHost.h"
#include "rules/BuildingLink.h"

#include <algorithm>
#include <cstddef>

namespace glyph {

namespace {

constexpr const char* kInFx = "VFX_Dot_Connected_Blue_dev";
constexpr const char* kOutFx = "VFX_Dot_Connected_Pink_dev";

int portIndex(const BuildingBase& building, const Node* port) {
    const auto it = std::find(building.Ins.begin(), building.Ins.end(), port);
    return it == building.Ins.end() ? -1 : static_cast<int>(it - building.Ins.begin());
}

Image* inImage(const BuildingBase& building, const Node* port) {
    const int index = portIndex(building, port);
    if (index < 0 || static_cast<std::size_t>(index) >= building.InsImage.size()) {
        return nullptr;
    }
    return building.InsImage[static_cast<std::size_t>(index)];
}

template <class T> bool eraseFirst(std::vector<T*>& list, const T* item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) {
        return false;
    }
    list.erase(it);
    return true;
}

// Whether `start` reaches `target` by following outgoing links downstream. The walk keeps
// the buildings it has seen, so links that already loop cannot hold it.
bool reachesDownstream(BuildingBase* start, const BuildingBase* target) {
    static std::vector<BuildingBase*> pending;
    static std::vector<const BuildingBase*> seen;
    pending.clear();
    seen.clear();
    pending.push_back(start);
    while (!pending.empty()) {
        BuildingBase* b = pending.back();
        pending.pop_back();
        if (b == target) {
            return true;
        }
        if (std::find(seen.begin(), seen.end(), b) != seen.end()) {
            continue;
        }
        seen.push_back(b);
        for (BuildingLink* line : b->outGoLines) {
            if (line && line->to) {
                pending.push_back(line->to);
            }
        }
    }
    return false;
}

// The link is made, drawn and shown on both ports, and the target recomputes. False only
// when the pool cannot make a link.
bool makeLink(BuildingBase& self, BuildingBase& to, Node* port) {
    BuildingHost* gm = self.gameManager;
    BuildingLink* link = gm->SpawnItem<BuildingLink>("LineBase", gm->lineHolder);
    if (!link) {
        return false;
    }
    link->Init(&self, self.Out, &to, port, gm);

    to.inGoLines.push_back(link);
    if (Image* picture = inImage(to, port)) {
        picture->picture = gm->dotInSprite[1];
        gm->PlayDotFX(kInFx, &picture->node());
    }

    self.outGoLines.push_back(link);
    if (self.OutImage) {
        self.OutImage->picture = gm->dotOutSprite[1];
        gm->PlayDotFX(kOutFx, &self.OutImage->node());
    }

    to.OnUpdateInGoingLine();
    return true;
}

} // namespace

LinkPlan BuildingBase::planLink(BuildingBase* to) {
    LinkPlan plan;
    plan.target = to;
    // Nothing to link to.
    if (!to) {
        return plan;
    }
    // Dropped again on the building it feeds: the link is cut.
    for (BuildingLink* line : outGoLines) {
        if (line && line->to == to) {
            plan.result = LinkResult::Cut;
            plan.line = line;
            plan.port = line->toPos;
            return plan;
        }
    }
    // Dropped on the building that feeds it: that link is cut, never the reverse made.
    for (BuildingLink* line : inGoLines) {
        if (line && line->from == to) {
            plan.result = LinkResult::CutReverse;
            plan.line = line;
            plan.port = line->toPos;
            return plan;
        }
    }
    // Nothing to send.
    if (!Out || !gameManager) {
        plan.result = LinkResult::NoOutput;
        return plan;
    }
    // A longer loop of links would never settle; refused before anything changes.
    if (reachesDownstream(to, this)) {
        plan.result = LinkResult::Loop;
        return plan;
    }
    // No free port on the target: refused before anything changes, so a refused drop
    // never costs the building its old link.
    const std::vector<Node*>& ports = to->validIns();
    if (ports.empty()) {
        plan.result = LinkResult::NoFreeInput;
        return plan;
    }
    // The free port nearest the dragged copy; ties go to the earlier port.
    Node* port = ports.front();
    if (tempClone) {
        const Vec3 at = tempClone->node().worldPosition();
        float best = distance(ports.front()->worldPosition(), at);
        for (std::size_t k = 1; k < ports.size(); ++k) {
            const float d = distance(ports[k]->worldPosition(), at);
            if (d < best) {
                best = d;
                port = ports[k];
            }
        }
    }
    plan.result = LinkResult::Linked;
    plan.port = port;
    return plan;
}

bool BuildingBase::Link(BuildingBase* to) {
    return carryOut(planLink(to));
}

bool BuildingBase::carryOut(const LinkPlan& plan) {
    switch (plan.result) {
    case LinkResult::Cut:
        plan.line->leaveFading(); // the player sees the cut link go
        Unlink(plan.line);
        return false;
    case LinkResult::CutReverse:
        plan.line->leaveFading();
        plan.target->Unlink(plan.line);
        return false;
    case LinkResult::Linked:
        break;
    default:
        return false;
    }
    // One output, one link: the old one makes way for the new. It never ends at the
    // target (that drop cuts it), so the target's free ports stay as they were.
    if (outGoLines.size() == 1) {
        Unlink(outGoLines.front());
    }
    // Made, shown on both ports, recomputed downstream.
    if (!makeLink(*this, *plan.target, plan.port)) {
        return false;
    }
    // Heard only for a drop that links.
    gameManager->playSound("BuildingLink");
    return true;
}

void BuildingBase::AutoLink(BuildingBase* to, Node* port) {
    if (!to || !Out || !gameManager) {
        return;
    }
    const std::vector<Node*>& ports = to->validIns();
    if (ports.empty()) {
        return; // the tutorial only links to a free port
    }
    if (!port) {
        port = ports.front();
    } else if (std::find(ports.begin(), ports.end(), port) == ports.end()) {
        return; // taken, or not one of its ports
    }
    makeLink(*this, *to, port);
}

void BuildingBase::Unlink(BuildingLink* lineBase) {
    if (!lineBase || !eraseFirst(outGoLines, lineBase)) {
        return; // not one of this building's links
    }
    // A tutorial building may feed more than one: the port stays linked while one is left.
    if (OutImage && gameManager && outGoLines.empty()) {
        OutImage->picture = gameManager->dotOutSprite[0];
    }
    lineBase->OnRemove();
    if (gameManager) {
        gameManager->DespawnItem(&lineBase->linkNode());
    }
}

void BuildingBase::UnlinkAll() {
    while (!outGoLines.empty()) {
        BuildingLink* line = outGoLines.front();
        Unlink(line);
        if (!outGoLines.empty() && outGoLines.front() == line) {
            outGoLines.erase(outGoLines.begin()); // a null entry: nothing to take away
        }
    }
    while (!inGoLines.empty()) {
        BuildingLink* line = inGoLines.front();
        if (line && line->from) {
            line->from->Unlink(line);
        }
        if (inGoLines.empty() || inGoLines.front() != line) {
            continue;
        }
        // Its source no longer knows it: take it away from this end.
        if (line) {
            line->OnRemove();
            if (gameManager) {
                gameManager->DespawnItem(&line->linkNode());
            }
        }
        if (!inGoLines.empty() && inGoLines.front() == line) {
            inGoLines.erase(inGoLines.begin());
        }
    }
}

void BuildingBase::RemoveInGoLine(BuildingLink* lineBase) {
    if (!lineBase) {
        return;
    }
    if (Image* picture = inImage(*this, lineBase->toPos); picture && gameManager) {
        picture->picture = gameManager->dotInSprite[0];
    }
    eraseFirst(inGoLines, lineBase);
    OnUpdateInGoingLine();
}

const std::vector<Node*>& BuildingBase::validIns() {
    validIns_.clear();
    for (Node* port : Ins) {
        const bool taken =
            std::any_of(inGoLines.begin(), inGoLines.end(),
                        [port](const BuildingLink* l) { return l && l->toPos == port; });
        if (!taken) {
            validIns_.push_back(port);
        }
    }
    return validIns_;
}

} // namespace glyph
