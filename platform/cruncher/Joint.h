#pragma once

#include <optional>

#include "platform/cruncher/Object.h"

namespace mootools {

/// Objects that the scene shows alike and whose borders meet, as the parts of one model split by material do, taken
/// as one. Where they meet, the one surface has seams, which meshoptimizer moves for both sides at once; apart, each
/// would have to hold its border exactly for the other, and pay for it with the rest of its shape.
class Joint {
public:
    /// A lone object stands as it is, and must outlive this. More are copied into one, in their order, with their
    /// points welded within `reach`; they must agree on which channels they have.
    Joint(std::vector<const C3DGeomObject*> members, double reach);

    const C3DGeomObject& GetObject() const { return joined ? *joined : *members.front(); }

    /// What the object was simplified to, as one object for each member, in their order.
    std::vector<C3DGeomObject> Split(C3DGeomObject simplified) const;

private:
    std::vector<const C3DGeomObject*> members;
    std::optional<C3DGeomObject> joined;
    std::vector<std::pair<uint32_t, uint32_t>> materials;  ///< By joined material ID: the member and its own ID.
};

}  // namespace mootools
