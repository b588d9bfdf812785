#pragma once

#include "platform/core/Component.h"
#include "screens/RecipeTree.h"

#include <memory>
#include <string>
#include <vector>

namespace glyph {

class Image;
class Node;
struct RuleTables;

namespace content {
class Solver;
}

// The letters' cheapest recipes, for every screen that shows one: the solver over the
// loaded tables and the letter pictures. Lives on a node of its own in the scene.
class RecipeSource : public Component {
public:
    // Takes the tables the game has loaded (which must outlive it) and its letter pictures.
    void build(const RuleTables& tables, std::vector<std::string> letterPictures);
    bool ready() const { return solver_ != nullptr; }
    // Empty before `build` and for a letter no tree makes.
    RecipeTree treeFor(int letter) const;
    const std::string& letterPicture(int letter) const;
    int letterCount() const { return static_cast<int>(pictures_.size()); }

    RecipeSource();
    ~RecipeSource() override;

private:
    std::unique_ptr<content::Solver> solver_;
    std::vector<std::string> pictures_;
};

// A recipe drawn with the game's own building pictures inside the node's rectangle: the
// result at the top, each building under the one it feeds, the letter it makes on the link
// going up, shrunk to fit. The nodes are made as a tree first needs them and kept for
// the next one.
class RecipeTreeView : public Component {
public:
    const RecipeSource* source = nullptr;

    // Draws `letter`'s recipe; nothing for a letter no tree makes.
    void show(int letter);
    void clear();

    int letter() const { return letter_; }
    const RecipeTree& tree() const { return tree_; }
    const RecipeLayout& layout() const { return layout_; }
    // The building pictures drawn, by node of the tree (for the dump and the tests).
    std::vector<const Node*> drawnBuildings() const;

private:
    struct Slot {
        Node* building = nullptr; // the building's picture
        Node* badge = nullptr;    // a flip's or a mirror's state
        Node* letter = nullptr;   // the chip on the link up, with the letter in it
        Node* up = nullptr;       // from the building up to the chip
        Node* across = nullptr;   // from under the parent's middle across to the chip
        Node* into = nullptr;     // from that bar up into the parent
    };
    Slot& slot(std::size_t i);

    int letter_ = -1;
    RecipeTree tree_;
    RecipeLayout layout_;
    std::vector<Slot> slots_;
    Node* links_ = nullptr;
    Node* pictures_ = nullptr;
};

} // namespace glyph
