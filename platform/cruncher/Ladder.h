#pragma once

#include <optional>
#include <stop_token>

#include "platform/cruncher/Coverage.h"
#include "platform/cruncher/Deviation.h"

namespace mootools {

struct Way;

/// A change of an object's shape shows once it moves the surface by this share of the object's size.
inline constexpr double visibleShare = 0.01;

/// Ever coarser versions of a surface, each with how far it may stray from the surface, so that any triangle count is a
/// short step from one of them.
class Ladder {
public:
    /// Up to this many triangles, each rung starts from the full surface, as meshoptimizer alone would.
    static constexpr size_t remembered = 8192;

    /// Surfaces up to this many triangles have their rungs measured against the full surface unless they are told
    /// otherwise. Larger ones are dense, where meshoptimizer's measure serves the object itself, and measuring costs
    /// more than the rest of the preparation.
    static constexpr size_t measuredTriangles = 1 << 16;

    /// What the way down to a rung constraints for as long as the count allows, as the way on from it does.
    struct Constraints {
        bool border = true;
        bool seams = true;  ///< Material borders; protected seams hold whatever this says.
    };

    struct Rung {
        Indices indices;
        /// How far, in the object's units, the rung may lie from the full surface.
        double error = 0;
        /// What meshoptimizer reported for the way down to it, added up, in the object's units.
        double collapseError = 0;
        /// What the rung costs the object's look, where `error` says only how far its worst point strayed: the
        /// measured `Deviation::Measure::total`, or else `collapseError` squared times the area, in the object's
        /// units to the fourth power.
        double cost = 0;
        Constraints constraints;
        /// Whether the material borders are all still there, which they may not be even where `constraints` asked.
        bool keptSeams = true;
    };

    /// `surface` must outlive the ladder. The first rung is the full surface.
    explicit Ladder(const Surface& surface);

    /// Whether the border must stay exactly where it is for as long as the count allows: another object goes on where
    /// this one ends, and a gap would open if either moved it. Set before `Extend`.
    void HoldBorder(bool constraints) { holdsBorder = constraints; }

    /// Whether each rung is measured against the full surface, which puts its cost on the scale of other objects'.
    /// Without, meshoptimizer's measure serves, which costs little on a large surface. Set before `Extend`.
    void SetMeasured(bool measures);

    /// See `Deviation::SetVisibleDistance`; in the object's units, and infinite unless set. Set before `Extend`.
    void SetVisibleDistance(double distance);

    /// Adds the rungs below the full surface, down to none where the seams allow. It may be stopped between any two.
    void Extend(std::stop_token stop);

    /// From the finest to the coarsest, with ever fewer triangles and never less error.
    std::span<const Rung> Rungs() const { return rungs; }

    /// About `target` triangles, from rung `from`, or as few as the protected seams allow.
    Indices Reduce(size_t from, size_t target) const;

private:
    /// A way down, measured.
    struct Chosen;

    Rung MakeRung(size_t target, Constraints constraints) const;
    /// The rung to make a coarser one from, rung `last` or a finer one.
    const Rung& SourceFor(size_t last) const;
    std::optional<Deviation::Measure> MeasureOf(const Indices& indices) const;
    /// Whether material borders that nothing protects may give way where that costs less.
    bool TriesSeamless() const;
    /// Whether every rung starts from the full surface.
    bool IsSmall() const;
    /// Where the ways down are measured as they show, the measure.
    const Coverage* ShownCoverage() const;
    /// Of ways down to one target, where they are measured as they show the cheapest of those that repaint least while
    /// they cover the surface about as well as the best, else the cheapest. `ways` must not be empty, and the ladder
    /// measured.
    Chosen Choose(std::vector<Way> ways) const;
    /// `Rung::cost` of the triangles, made with `constraints`.
    double CostOf(const Deviation::Measure& measure, const Indices& indices, Constraints constraints) const;

    const Surface& surface;
    std::optional<Deviation> deviation;
    /// Where material borders may give way on a small surface, what each way repaints.
    std::optional<Coverage> coverage;
    double area;  ///< Of the full surface.
    std::vector<Rung> rungs;
    bool holdsBorder = true;
    double visible = std::numeric_limits<double>::infinity();
    bool isStuck = false;  ///< Nothing is coarser than the last rung.
};

}  // namespace mootools
