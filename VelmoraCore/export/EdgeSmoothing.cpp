/*
 * Walks the faces of one collection and sets the smooth and soft flags of their edges by how the
 * surface continues on the other side. A use of an edge without a partner marks a border, which is
 * made hard. With exactly one partner the normals of the two faces decide, and with more the edge
 * stays as it is. An edge between two faces comes up from both sides, so a set of persistent IDs
 * keeps it from being judged twice.
 */
#include "VelmoraCore/export/EdgeSmoothing.h"

#include <bitset>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "VelmoraCore/skp/Checked.h"
#include "VelmoraCore/util/Transforms.h"

namespace Velmora {
namespace {

using SkpUtil::Check;

constexpr float normalTolerance = 0.0011f;
// In degrees, as it is added to the limit after the conversion from radians.
constexpr float angleTolerance = 0.0011f;
constexpr float degreesPerRadian = 57.2957764f;

/// The IDs of one collection lie close together, so a few pages of bits hold millions.
class IdSet {
public:
    /// False when it was there already.
    bool Insert(int64_t id) {
        const auto number = static_cast<uint64_t>(id);
        // Indexing the bitset gives a reference object, so setting `bit` changes the page and not
        // a copy. The page is created empty on first use: ID 10000 is bit 1808 of page 2.
        auto bit = pages[number / pageSize][number % pageSize];
        if (bit) return false;
        bit = true;
        return true;
    }

private:
    static constexpr size_t pageSize = 4096;
    std::unordered_map<uint64_t, std::bitset<pageSize>> pages;
};

class EdgeSmoother {
public:
    EdgeSmoother(bool smoothCoplanar, float smoothAngle) : smoothCoplanar(smoothCoplanar), smoothAngle(smoothAngle) {}

    void Visit(SUFaceRef face) {
        size_t count = 0;
        if (!Check(SUFaceGetNumEdgeUses(face, &count), "cannot get number of edgeUses")) return;
        uses.resize(count);
        if (!Check(SUFaceGetEdgeUses(face, count, uses.data(), &count), "cannot get edgeUses")) return;
        for (const SUEdgeUseRef use : uses) Decide(face, use);
    }

private:
    // The order of the tests matters. `IsUndecided` records the edge as it answers, so it is asked
    // only when there is exactly one partner, and the normals are fetched only for an edge not
    // judged before.
    void Decide(SUFaceRef face, SUEdgeUseRef use) {
        SUEdgeRef edge;
        size_t partners = 0;
        Check(SUEdgeUseGetEdge(use, &edge), "cannot get edge from edgeUse");
        Check(SUEdgeUseGetNumPartners(use, &partners), "cannot get number of edgeUse partners");
        if (partners == 0) {
            Check(SUEdgeSetSmooth(edge, false), "cannot unsmooth edge");
            Check(SUEdgeSetSoft(edge, false), "cannot unsoften edge");
        } else if (partners == 1 && IsUndecided(edge) && ContinuesAcross(face, use)) {
            Check(SUEdgeSetSmooth(edge, true), "cannot smooth edge");
            Check(SUEdgeSetSoft(edge, true), "cannot soften edge");
        }
    }

    /// True once for each edge, and never for a smooth one.
    bool IsUndecided(SUEdgeRef edge) {
        bool smooth = false;
        Check(SUEdgeGetSmooth(edge, &smooth), "cannot get edge smoothness");
        // Smooth edges are not recorded, as this test turns them away each time.
        if (smooth) return false;

        int64_t id = 0;
        Check(SUEntityGetPersistentID(SUEdgeToEntity(edge), &id), "cannot get edge persistent ID");
        return decided.Insert(id);
    }

    bool ContinuesAcross(SUFaceRef face, SUEdgeUseRef use) const {
        SUEdgeUseRef partner;
        size_t count = 0;
        SUFaceRef otherFace;
        SUVector3D normal, otherNormal;
        if (!Check(SUEdgeUseGetPartners(use, 1, &partner, &count), "cannot get edgeUse partners") ||
            !Check(SUEdgeUseGetFace(partner, &otherFace), "cannot get other face from edgeUse") ||
            !Check(SUFaceGetNormal(face, &normal), "cannot get face normal") ||
            !Check(SUFaceGetNormal(otherFace, &otherNormal), "cannot get other face normal")) {
            // Without both normals there is nothing to judge by, so the edge keeps its flags.
            return false;
        }
        const math::float3 a = Utils::SUVector3DToFloat3(normal);
        const math::float3 b = Utils::SUVector3DToFloat3(otherNormal);
        // With a `smoothAngle` of 30, normals 30.001 degrees apart still pass and 30.01 do not.
        // Faces in one plane are about 0 degrees apart, so the angle test accepts them even when
        // `smoothCoplanar` is off. If their normals point opposite ways they are 180 degrees
        // apart, and do not count as coplanar.
        return (smoothCoplanar && a.Equals(b, normalTolerance)) ||
               (smoothAngle > 0 && a.AngleBetween(b) * degreesPerRadian <= smoothAngle + angleTolerance);
    }

    bool smoothCoplanar;
    float smoothAngle;
    IdSet decided;
    std::vector<SUEdgeUseRef> uses;  ///< Kept from face to face, so that none of them allocates.
};

}  // namespace

void SmoothCoplanarFaces(SUEntitiesRef entities, bool smoothCoplanar, float smoothAngle) {
    // Negated so that an angle that is not a number counts as off, like zero and below. Border
    // edges also stay untouched then.
    if (!smoothCoplanar && !(smoothAngle > 0)) return;

    // One smoother serves the whole collection, since its record of judged edges must last from
    // face to face.
    EdgeSmoother smoother(smoothCoplanar, smoothAngle);
    for (const SUFaceRef face : SkpUtil::FetchList(Check, entities, SUEntitiesGetNumFaces, "cannot get number of faces",
                                                   SUEntitiesGetFaces, "cannot get faces")) {
        smoother.Visit(face);
    }
}

}  // namespace Velmora
