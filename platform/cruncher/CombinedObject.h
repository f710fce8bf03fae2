#pragma once

#include <optional>

#include "platform/cruncher/Object.h"

namespace mootools {

/// Objects that the scene shows as parts of one and whose borders meet, as the meshes of one object split by material
/// do, combined into one. Where they meet, the one surface has seams, which meshoptimizer moves for both sides at once;
/// apart, each would have to hold its border exactly for the other, and pay for it with the rest of its shape.
class CombinedObject {
public:
    /// A lone object stands as it is, and must outlive this. More are copied into one, in their order, with their
    /// points welded as closely as theirs were; they must agree on which channels they have.
    explicit CombinedObject(std::vector<const C3DGeomObject*> members);

    const C3DGeomObject& GetObject() const { return joined ? *joined : *members.front(); }

    /// What the object was simplified to, as one object for each member, in their order.
    std::vector<C3DGeomObject> Split(C3DGeomObject simplified) const;

private:
    std::vector<const C3DGeomObject*> members;
    std::optional<C3DGeomObject> joined;
    std::vector<std::pair<uint32_t, uint32_t>> materials;  ///< By joined material ID: the member and its own ID.
};

}  // namespace mootools
