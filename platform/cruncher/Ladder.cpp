#include "platform/cruncher/Ladder.h"

#include <numbers>

#include <meshoptimizer.h>

#include "platform/cruncher/Renumbering.h"
#include "platform/cruncher/Unfold.h"

namespace mootools {

/// A way down to a target, and how soon on it the material borders gave way.
struct Way {
    Indices indices;
    double error;  ///< What meshoptimizer reported for it, added up.
    bool border;   ///< Whether it tried the exact border first.
    int release;   ///< 0 where every material border held, more the sooner they gave way.
};

namespace {

constexpr double rungRatio = 1 / std::numbers::sqrt2;

/// With fewer, an exact border would leave too little for the inside.
constexpr size_t minTrianglesPerBorderPoint = 2;

constexpr float anyError = std::numeric_limits<float>::max();

/// Rather than change the shape visibly, a constraint that is not protected is given up.
constexpr auto visibleError = static_cast<float>(visibleShare);

size_t TriangleCount(const Indices& indices) {
    return indices.size() / 3;
}

/// By how many triangles a target may be missed.
size_t Slack(size_t target) {
    return target / 100;
}

bool IsCloseEnough(const Indices& indices, size_t target) {
    return TriangleCount(indices) <= target + Slack(target);
}

enum class Method {
    CollapseInnerEdges,  ///< Leaves borders exactly as they are.
    CollapseEdges,       ///< Keeps the shape of borders and seams, and may stop short of the target for their sake.
    ClusterVertices,     ///< Heeds no topology.
};

/// Asks for no fewer than one triangle, though mending may leave none where none had area, and adds how far it strayed
/// to `error`. Errors of successive calls add up, since
/// each measures only from the triangles it was given. It stops short once a collapse would stray beyond `bound`, a
/// share of the mesh's size.
Indices SimplifyPart(const Surface& surface, Indices indices, size_t target, Method method, double& error,
                     float bound) {
    target = std::max<size_t>(target, 1);
    // meshoptimizer pays for every vertex it is shown, used or not.
    Renumbering used(surface.VertexCount());
    for (uint32_t& index : indices) index = used.Add(index);
    const auto positions = used.Gather([&](uint32_t vertex) { return surface.PositionOf(vertex); });

    const unsigned options = method == Method::CollapseInnerEdges ? meshopt_SimplifyLockBorder : 0;
    Indices result(indices.size());
    size_t count = 0;
    float relativeError = 0;
    for (; count == 0 && target < TriangleCount(indices); target *= 2) {
        count = method != Method::ClusterVertices
                    ? meshopt_simplify(result.data(), indices.data(), indices.size(), &positions[0].x, positions.size(),
                                       sizeof(math::float3), 3 * target, bound, options, &relativeError)
                    : meshopt_simplifySloppy(result.data(), indices.data(), indices.size(), &positions[0].x,
                                             positions.size(), sizeof(math::float3), 3 * target, bound, &relativeError);
    }
    if (count > 0) {
        indices = Indices(result.begin(), result.begin() + count);
        const double strayed =
            relativeError * double{meshopt_simplifyScale(&positions[0].x, positions.size(), sizeof(math::float3))};
        // A mesh at positions beyond reason has no measure: it goes only once all else has.
        error += std::isfinite(strayed) ? strayed : std::numeric_limits<double>::infinity();
    }
    for (uint32_t& index : indices) index = used.OriginalOf(index);
    Unfold(surface, indices);
    return indices;
}

/// As `SimplifyPart`, for each side of the sheets apart. meshoptimizer pairs vertices by position, so it would take the
/// two sides for one surface with seams, and lock every point where their edges do not pair up, as all do on a closed
/// shape drawn from both sides.
Indices Simplify(const Surface& surface, Indices indices, size_t target, Method method, double& error,
                 float bound = anyError) {
    if (!surface.HasBack()) return SimplifyPart(surface, std::move(indices), target, method, error, bound);
    std::array<Indices, 2> sides;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Indices& side = sides[surface.IsBack(indices[i])];
        side.insert(side.end(), indices.begin() + i, indices.begin() + i + 3);
    }
    auto& [front, back] = sides;
    if (front.empty() || back.empty()) return SimplifyPart(surface, std::move(indices), target, method, error, bound);

    const size_t backTarget = target * TriangleCount(back) / TriangleCount(indices);
    double frontError = error, backError = error;
    Indices result = SimplifyPart(surface, std::move(front), target - backTarget, method, frontError, bound);
    const Indices backResult = SimplifyPart(surface, std::move(back), backTarget, method, backError, bound);
    result.insert(result.end(), backResult.begin(), backResult.end());
    error = std::max(frontError, backError);
    return result;
}

struct SteppedDown {
    Indices indices;
    bool keptSeams = true;  ///< Whether the material borders and protected seams are all still there.
};

/// Whether the count leaves room for an exact border. Where it does not, asking for one changes nothing.
bool CanHoldBorder(const Surface& surface, size_t target) {
    const size_t borderPoints = surface.BorderPoints().size();
    return borderPoints > 0 && target >= minTrianglesPerBorderPoint * borderPoints;
}

/// Gives up exact borders where they are to be held, material borders and then topology, each only if it stands in the
/// way of the target or would cost the shape visibly. Each try starts from `from`: going on from where a bounded one
/// stopped, meshoptimizer would take for free what the collapses so far cost, and what is left to take would cost the
/// most.
SteppedDown StepDown(const Surface& surface, const Indices& from, size_t target, Ladder::Constraints constraints,
                     double& error) {
    const double errorBefore = error;
    if (constraints.border && CanHoldBorder(surface, target)) {
        Indices indices = Simplify(surface, from, target, Method::CollapseInnerEdges, error, visibleError);
        if (IsCloseEnough(indices, target)) return {std::move(indices)};
        error = errorBefore;
    }
    if (surface.HasProtectedSeams()) {
        Indices indices = Simplify(surface, from, target, Method::CollapseEdges, error);
        if (IsCloseEnough(indices, target)) return {std::move(indices)};
        // Material borders that nothing protects give way, as they would were nothing preserved, and only the
        // protected seams stay.
        double freedError = errorBefore;
        Indices freed = from;
        for (uint32_t& index : freed) index = surface.Protected(index);
        freed = Simplify(surface, std::move(freed), target, Method::CollapseEdges, freedError);
        if (TriangleCount(freed) >= TriangleCount(indices)) return {std::move(indices)};
        error = freedError;
        return {std::move(freed), false};
    }
    if (constraints.seams && surface.HasSeams()) {
        Indices indices = Simplify(surface, from, target, Method::CollapseEdges, error, visibleError);
        if (IsCloseEnough(indices, target)) return {std::move(indices)};
        error = errorBefore;
    }

    const bool keptSeams = !surface.HasSeams();
    Indices indices = from;
    for (uint32_t& index : indices) index = surface.Unseamed(index);
    indices = Simplify(surface, std::move(indices), target, Method::CollapseEdges, error);
    if (IsCloseEnough(indices, target)) return {std::move(indices), keptSeams};

    double clusteredError = error;
    Indices clustered = Simplify(surface, indices, target, Method::ClusterVertices, clusteredError);
    const bool isCloser = TriangleCount(clustered) + TriangleCount(indices) > 2 * target;
    if (!isCloser) return {std::move(indices), keptSeams};
    error = clusteredError;
    return {std::move(clustered), keptSeams};
}

/// On a small surface, how much more than the best way another may lose or add, or over this share of the whole,
/// to repaint less; by how little two ways' repainting differs to count as alike; and how little repainting needs no
/// other way.
constexpr double coverRatio = 1.3;
constexpr double coverShare = 0.002;
constexpr double alikeShare = 0.002;
constexpr double littleRepainted = 0.005;

/// The shares of the way from the target to where held borders stop showing no change, at which they give way.
constexpr std::array<double, 2> releasedAt{0.25, 0.5};
/// Released at once, with nothing held before.
constexpr int releasedFirst = int(releasedAt.size()) + 2;

/// The ways down from `from` to `target`, those that hold the material borders first. Where holding them would change
/// the shape visibly before the target, some ways hold them part of the way and let them go for the rest, so that
/// they give way only where the count leaves no room for them. Where a surface is measured as it shows, more such
/// ways are tried, unless giving the borders up at once repaints little.
std::vector<Way> WaysDown(const Surface& surface, const Indices& from, double error, size_t target, bool border,
                          const Coverage* coverage) {
    std::vector<Way> ways;
    const auto add = [&](Indices indices, double wayError, int release) {
        if (IsCloseEnough(indices, target)) ways.push_back({std::move(indices), wayError, border, release});
    };
    double firstError = error;
    SteppedDown first = StepDown(surface, from, target, {.border = border}, firstError);
    if (first.keptSeams) {
        add(std::move(first.indices), firstError, 0);
        double seamlessError = error;
        SteppedDown seamless = StepDown(surface, from, target, {.border = border, .seams = false}, seamlessError);
        ways.push_back({std::move(seamless.indices), seamlessError, border, releasedFirst});
        return ways;
    }
    // Where giving them up at once repaints little, no other way need be tried.
    if (coverage && coverage->Of(first.indices).repainted <= littleRepainted) {
        ways.push_back({std::move(first.indices), firstError, border, releasedFirst});
        return ways;
    }
    // Held for as long as that shows no change, then let go.
    double heldError = error;
    const Indices bounded = Simplify(surface, from, target, Method::CollapseEdges, heldError, visibleError);
    const size_t stopped = TriangleCount(bounded);
    if (coverage && stopped > target) {
        double throughError = error;
        add(Simplify(surface, from, target, Method::CollapseEdges, throughError), throughError, 0);
        for (size_t i = 0; i < releasedAt.size(); ++i) {
            const auto partWay = target + static_cast<size_t>(releasedAt[i] * double(stopped - target));
            double partError = error;
            const Indices part = Simplify(surface, from, partWay, Method::CollapseEdges, partError);
            if (TriangleCount(part) > partWay + Slack(partWay)) continue;
            SteppedDown rest = StepDown(surface, part, target, {.border = border, .seams = false}, partError);
            add(std::move(rest.indices), partError, int(i) + 1);
        }
    }
    SteppedDown rest = StepDown(surface, bounded, target, {.border = border, .seams = false}, heldError);
    add(std::move(rest.indices), heldError, releasedFirst - 1);
    // Given up at once, the way meshoptimizer alone goes.
    ways.push_back({std::move(first.indices), firstError, border, releasedFirst});
    return ways;
}

/// Of the triangles that `counts`, given each one's three indices.
template <typename Counts>
double AreaOf(const Surface& surface, const Indices& indices, Counts counts) {
    double area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::span<const uint32_t, 3> triangle(indices.data() + i, 3);
        if (!counts(triangle)) continue;
        const auto at = [&](size_t k) { return math::double3::From(surface.PositionOf(triangle[k])); };
        area += Shape{at(0), at(1), at(2)}.Area();
    }
    return std::isfinite(area) ? area : std::numeric_limits<double>::max();
}

double AreaOf(const Surface& surface, const Indices& indices) {
    return AreaOf(surface, indices, [](std::span<const uint32_t, 3>) { return true; });
}

/// Of the triangles whose corners come from faces of more than one material, each of which takes one of them.
double MixedArea(const Surface& surface, const Indices& indices) {
    return AreaOf(surface, indices, [&](std::span<const uint32_t, 3> triangle) {
        const Corners corners = surface.NearestCorners(triangle);
        const uint32_t material = MaterialOf(surface.GetObject(), corners[0]);
        return MaterialOf(surface.GetObject(), corners[1]) != material ||
               MaterialOf(surface.GetObject(), corners[2]) != material;
    });
}

}  // namespace

struct Ladder::Chosen {
    Way way;
    Deviation::Measure measure;
    double cost;
    Coverage::Shares shares;
};

Ladder::Ladder(const Surface& surface) : surface(surface) {
    rungs.push_back({.indices = surface.Triangles(), .constraints = {}});
    area = AreaOf(surface, rungs.front().indices);
    SetMeasured(TriangleCount(rungs.front().indices) <= measuredTriangles);
}

void Ladder::SetMeasured(bool measures) {
    if (!measures) {
        deviation.reset();
    } else if (!deviation) {
        deviation.emplace(surface);
        deviation->SetVisibleDistance(visible);
    }
}

void Ladder::SetVisibleDistance(double distance) {
    visible = std::isnan(distance) ? std::numeric_limits<double>::infinity() : distance;
    if (deviation) deviation->SetVisibleDistance(visible);
}

void Ladder::Extend(std::stop_token stop) {
    // Holding the border keeps meshoptimizer from cutting corners along it, but makes the rest pay for its points.
    // Where no other object needs it held and the cost is measured, the cheaper of the two serves.
    const bool triesBoth = !holdsBorder && deviation && !surface.BorderPoints().empty();
    const bool triesSeamless = TriesSeamless();
    // What a point that moves less than half the visible distance shows is still the point. Of one material, nothing
    // can show another, and the deviation alone chooses.
    if (triesSeamless && IsSmall() && !coverage && surface.HasMaterialBorders()) coverage.emplace(surface, visible / 2);
    double ideal = static_cast<double>(TriangleCount(rungs.back().indices));
    while (!isStuck && (ideal *= rungRatio) >= 1 && !stop.stop_requested()) {
        const auto target = static_cast<size_t>(ideal);
        if (IsCloseEnough(rungs.back().indices, target)) continue;

        Rung rung;
        if (triesSeamless) {
            const Rung& from = SourceFor(rungs.size() - 1);
            std::vector<Way> ways =
                WaysDown(surface, from.indices, from.collapseError, target, holdsBorder, ShownCoverage());
            if (triesBoth) {
                std::ranges::move(WaysDown(surface, from.indices, from.collapseError, target, true, nullptr),
                                  std::back_inserter(ways));
            }
            // Going on from the rung before keeps what it held, where starting afresh would let it go.
            if (coverage && &from != &rungs.back()) {
                const Rung& last = rungs.back();
                std::ranges::move(
                    WaysDown(surface, last.indices, last.collapseError, target, holdsBorder, ShownCoverage()),
                    std::back_inserter(ways));
            }
            Chosen chosen = Choose(std::move(ways));
            rung = {.indices = std::move(chosen.way.indices),
                    .error = std::max({rungs.back().error, chosen.way.error, chosen.measure.largest}),
                    .collapseError = chosen.way.error,
                    .cost = chosen.cost,
                    .constraints = {.border = chosen.way.border, .seams = chosen.way.release == 0},
                    .keptSeams = chosen.way.release == 0};
        } else {
            // A border that the count cannot hold makes the same rung either way, which then counts as held.
            const bool isHeldAnyway = triesBoth && !CanHoldBorder(surface, target);
            rung = MakeRung(target, {.border = holdsBorder || isHeldAnyway});
            if (triesBoth && !isHeldAnyway) {
                Rung held = MakeRung(target, {.border = true});
                if (held.cost <= rung.cost) rung = std::move(held);
            }
        }
        isStuck = surface.HasProtectedSeams() && !IsCloseEnough(rung.indices, target);
        if (rung.indices.size() < rungs.back().indices.size()) rungs.push_back(std::move(rung));
    }
    // Where other objects buy more shape with its last triangles, the object may give up all; its materials keep
    // the triangles that stand in for them.
    if (isStuck || stop.stop_requested() || rungs.back().indices.empty()) return;
    const std::optional<Deviation::Measure> measure = MeasureOf({});
    const double size = measure ? measure->largest : std::numeric_limits<double>::infinity();
    const double shown = std::min(size, visible);
    rungs.push_back({.indices = {},
                     .error = std::max(rungs.back().error, size),
                     .collapseError = rungs.back().collapseError,
                     .cost = measure ? measure->total : shown * shown * area,
                     .constraints = {.border = holdsBorder}});
}

Ladder::Rung Ladder::MakeRung(size_t target, Constraints constraints) const {
    const Rung& from = SourceFor(rungs.size() - 1);
    Rung rung{.indices = {}, .error = 0, .collapseError = from.collapseError, .cost = 0, .constraints = constraints};
    SteppedDown stepped = StepDown(surface, from.indices, target, constraints, rung.collapseError);
    rung.indices = std::move(stepped.indices);
    rung.keptSeams = stepped.keptSeams;
    const std::optional<Deviation::Measure> measure = MeasureOf(rung.indices);
    rung.error = std::max({rungs.back().error, rung.collapseError, measure ? measure->largest : 0});
    const double shown = std::min(rung.collapseError, visible);
    rung.cost = measure ? CostOf(*measure, rung.indices, constraints) : shown * shown * area;
    return rung;
}

const Ladder::Rung& Ladder::SourceFor(size_t last) const {
    // Each call measures only from the triangles that it is given, so a later rung would take for free what the
    // details taken by earlier ones cost. Where that costs little, each starts from the full surface.
    return TriangleCount(rungs.front().indices) > remembered ? rungs[last] : rungs.front();
}

std::optional<Deviation::Measure> Ladder::MeasureOf(const Indices& indices) const {
    return deviation ? deviation->Of(indices) : std::nullopt;
}

Indices Ladder::Reduce(size_t from, size_t target) const {
    const Rung& rung = rungs.at(from);
    if (IsCloseEnough(rung.indices, target) || (isStuck && from + 1 == rungs.size())) return rung.indices;
    const Constraints constraints =
        from + 1 < rungs.size() ? rungs[from + 1].constraints : Constraints{.border = holdsBorder};
    const auto reduced = [&](const Rung& source, Constraints with) {
        double error = source.collapseError;
        return StepDown(surface, source.indices, target, with, error);
    };
    if (!deviation) return reduced(rung, constraints).indices;

    // The source is the full surface, as for meshoptimizer alone. The measure, taken at a few points, is rough, and
    // the rung serves only where it is clearly better, and no worse either way.
    constexpr double clearlyBetter = 0.9;
    const Rung& source = SourceFor(from);
    if (TriesSeamless()) {
        // Material borders may give way as on the way down to a rung.
        std::vector<Way> ways =
            WaysDown(surface, source.indices, source.collapseError, target, constraints.border, ShownCoverage());
        if (coverage) {
            // On a small surface, every way is measured as it would show, and the best serves wherever it starts.
            if (&rung != &source) {
                std::ranges::move(
                    WaysDown(surface, rung.indices, rung.collapseError, target, constraints.border, ShownCoverage()),
                    std::back_inserter(ways));
            }
            return Choose(std::move(ways)).way.indices;
        }
        Chosen best = Choose(std::move(ways));
        if (&rung != &source) {
            Chosen other = Choose(
                WaysDown(surface, rung.indices, rung.collapseError, target, constraints.border, ShownCoverage()));
            const bool isBetter = other.way.release <= best.way.release && other.cost < clearlyBetter * best.cost &&
                                  other.measure.lost <= best.measure.lost &&
                                  other.measure.total - other.measure.lost <= best.measure.total - best.measure.lost;
            if (isBetter) best = std::move(other);
        }
        return std::move(best.way.indices);
    }

    // Starting where the next rung did may remember more of what goes, or less of what the rung kept: the measure
    // decides. Few objects of a scene stop between rungs, so measuring at each level costs little.
    std::optional<Indices> best;
    double bestCost = std::numeric_limits<double>::infinity(), bestLost = bestCost, bestAdded = bestCost;
    std::vector<const Rung*> starts{&source};
    if (&rung != &source) starts.push_back(&rung);
    for (const Rung* start : starts) {
        Indices indices = reduced(*start, constraints).indices;
        const std::optional<Deviation::Measure> measure = MeasureOf(indices);
        const double cost = measure ? CostOf(*measure, indices, constraints) : 0, lost = measure ? measure->lost : 0,
                     added = measure ? measure->total - measure->lost : 0;
        const bool isBetter = start == &source
                                  ? cost < bestCost
                                  : cost < clearlyBetter * bestCost && lost <= bestLost && added <= bestAdded;
        if (!best || isBetter) {
            std::tie(best, bestCost, bestLost, bestAdded) = std::tuple(std::move(indices), cost, lost, added);
        }
    }
    return std::move(*best);
}

bool Ladder::IsSmall() const {
    return TriangleCount(rungs.front().indices) <= remembered;
}

const Coverage* Ladder::ShownCoverage() const {
    return coverage ? &*coverage : nullptr;
}

Ladder::Chosen Ladder::Choose(std::vector<Way> ways) const {
    std::vector<Chosen> measured;
    const auto price = [&](Chosen& way) {
        way.measure = MeasureOf(way.way.indices).value_or(Deviation::Measure{});
        way.cost = CostOf(way.measure, way.way.indices, {way.way.border, way.way.release == 0});
    };
    for (Way& way : ways) {
        measured.push_back({std::move(way), {}, 0, {}});
        if (coverage) {
            measured.back().shares = coverage->Of(measured.back().way.indices);
        } else {
            price(measured.back());
        }
    }
    // A large surface is not measured as it shows: the cheapest serves.
    if (!coverage) return std::move(*std::ranges::min_element(measured, {}, &Chosen::cost));

    // Of the ways that cover the surface about as well as the best, those that repaint least, and of them the cheapest.
    double leastLost = 1, leastAdded = 1;
    for (const Chosen& way : measured) {
        leastLost = std::min(leastLost, way.shares.lost);
        leastAdded = std::min(leastAdded, way.shares.added);
    }
    const double mostLost = coverRatio * leastLost + coverShare, mostAdded = coverRatio * leastAdded + coverShare;
    const auto isClose = [&](const Chosen& way) {
        return way.shares.lost <= mostLost && way.shares.added <= mostAdded;
    };
    double leastRepainted = std::numeric_limits<double>::infinity();
    for (const Chosen& way : measured) {
        if (isClose(way)) leastRepainted = std::min(leastRepainted, way.shares.repainted);
    }
    std::optional<size_t> best;
    for (size_t i = 0; i < measured.size(); ++i) {
        // Where none is close, each is a candidate.
        if (std::isfinite(leastRepainted) &&
            !(isClose(measured[i]) && measured[i].shares.repainted <= leastRepainted + alikeShare)) {
            continue;
        }
        price(measured[i]);
        if (!best || measured[i].cost < measured[*best].cost) best = i;
    }
    return std::move(measured[*best]);
}

bool Ladder::TriesSeamless() const {
    // Where nothing is to be preserved, material borders, too, give way where that costs the shape less.
    return deviation && surface.HasSeams() && !surface.ProtectsAny() && std::isfinite(visible);
}

double Ladder::CostOf(const Deviation::Measure& measure, const Indices& indices, Constraints constraints) const {
    // A triangle that has to take one of two materials costs as much as one that moves a tenth of the distance
    // that shows: where the shape loses nothing either way, the materials stay.
    constexpr double materialChange = 1e-4;
    if (constraints.seams || !surface.HasSeams() || !std::isfinite(visible)) return measure.total;
    return measure.total + materialChange * MixedArea(surface, indices) * visible * visible;
}

}  // namespace mootools
