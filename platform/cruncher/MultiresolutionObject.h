#pragma once

#include <map>

#include "platform/cruncher/Ladder.h"

namespace mootools {

/// One object, prepared for simplification to any triangle count.
class MultiresolutionObject {
public:
    /// A triangle count that costs no more than taking it, how far the object may then lie from its full shape, in its
    /// own units, and what that costs its look (`Ladder::Rung::cost`), in its units to the fourth power.
    struct Step {
        size_t triangles;
        double error;
        double cost;
        bool isBare = false;  ///< Only the triangles that stand in for its materials are left.
    };

    /// `source` must outlive this.
    MultiresolutionObject(const C3DGeomObject& source, const Seams& seams);
    MultiresolutionObject(const MultiresolutionObject&) = delete;
    MultiresolutionObject& operator=(const MultiresolutionObject&) = delete;

    const Surface& GetSurface() const { return surface; }

    /// See `Ladder::HoldBorder`.
    void HoldBorder(bool holds) { ladder.HoldBorder(holds); }

    /// See `Ladder::SetMeasured`.
    void SetMeasured(bool measures) { ladder.SetMeasured(measures); }

    /// See `Ladder::SetVisibleDistance`.
    void SetVisibleDistance(double distance) { ladder.SetVisibleDistance(distance); }

    /// Does in advance most of the work of every `At`.
    void Precompute(std::stop_token stop) { ladder.Extend(stop); }

    /// The whole object first, then ever coarser ones, with never less error.
    std::vector<Step> Steps() const;

    /// The longest side of the box around the object.
    double Extent() const { return extent; }

    /// With about `triangles` taken from step `step`, whose count must be no smaller. Each material keeps a triangle.
    C3DGeomObject At(size_t step, size_t triangles, bool withNormals) const;

private:
    /// The face that stands in for a material that would otherwise vanish.
    struct Reserve {
        uint32_t face;
        double width;
    };

    std::vector<Corners> TrianglesAt(size_t step, size_t triangles) const;
    void RestoreLostMaterials(std::vector<Corners>& triangles) const;

    Surface surface;
    Ladder ladder;
    double extent;
    std::map<uint32_t, Reserve> reserves;  ///< By material ID.
};

}  // namespace mootools
