#pragma once

#include <map>

#include "platform/cruncher/Ladder.h"

namespace mootools {

/// One object, prepared for simplification to any ratio.
class MultiresolutionObject {
public:
    /// `source` must outlive this.
    MultiresolutionObject(const C3DGeomObject& source, const Seams& seams);
    MultiresolutionObject(const MultiresolutionObject&) = delete;
    MultiresolutionObject& operator=(const MultiresolutionObject&) = delete;

    /// Does in advance most of the work of every `AtRatio`.
    void Precompute(std::stop_token stop) { ladder.Extend(stop); }

    /// With `ratio`, from 0 to 1, of the triangles.
    C3DGeomObject AtRatio(double ratio, bool withNormals) const;

private:
    /// The face that stands in for a material that would otherwise vanish.
    struct Reserve {
        uint32_t face;
        double width;
    };

    std::vector<Corners> TrianglesAt(double ratio) const;
    void RestoreLostMaterials(std::vector<Corners>& triangles) const;

    Surface surface;
    Ladder ladder;
    std::map<uint32_t, Reserve> reserves;  ///< By material ID.
};

}  // namespace mootools
