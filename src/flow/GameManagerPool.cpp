/*
 * Takes nodes by template name from the world's object pool, hangs them under a parent at unit
 * scale, and hands them back.
 */
#include "flow/GameManager.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"

namespace glyph {

Node* GameManager::SpawnNode(std::string_view itemName, Node* par) {
    Node* node = world().pool().spawn(itemName, nullptr);
    if (!node) {
        return nullptr; // the pool has logged the unknown template
    }
    node->setParent(par, true);
    node->setLocalScale({1, 1, 1});
    return node;
}

// A null node is ignored.
void GameManager::DespawnItem(Node* go) {
    if (go) {
        world().pool().despawn(go);
    }
}

} // namespace glyph
