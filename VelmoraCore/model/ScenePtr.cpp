/*
 * Frees a scene node by node, climbing back through parent links instead of recursing.
 */
#include "VelmoraCore/model/ScenePtr.h"

#include <utility>

namespace Velmora {

void SceneDeleter::operator()(aiScene* scene) const {
    for (aiNode* node = std::exchange(scene->mRootNode, nullptr); node;) {
        if (node->mNumChildren > 0) {
            // The count falls first, so the node's destructor finds no child left to delete.
            aiNode* child = node->mChildren[--node->mNumChildren];
            child->mParent = node;
            node = child;
        } else {
            delete std::exchange(node, node->mParent);
        }
    }
    delete scene;
}

}  // namespace Velmora
