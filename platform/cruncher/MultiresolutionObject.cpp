/*
 * Turns an object into coarser versions of itself by way of a ladder of ever shorter triangle
 * lists. The constructor sets aside the widest face of each material. Steps lists the counts worth
 * asking for, and the index of a step is the index of its rung, which At takes back. Chosen
 * triangles are kept as corners of the source's faces, so that positions, texture coordinates,
 * normals and materials can all be looked up from them.
 */
#include "platform/cruncher/MultiresolutionObject.h"

#include "platform/cruncher/Extent.h"
#include "platform/cruncher/Renumbering.h"

namespace mootools {
namespace {

using math::float3;

/// The smallest of a triangle's heights; 0 when it has none.
double WidthOf(const Shape& shape) {
    const auto& [a, b, c] = shape;
    const double longestSq = std::max({(b - a).LengthSq(), (c - b).LengthSq(), (a - c).LengthSq()});
    // The length of the normal is twice the area, so dividing by the longest side gives the height
    // on it. Legs of 3 and 4 give sqrt(144 / 25) = 2.4.
    const double width = std::sqrt(shape.Normal().LengthSq() / longestSq);
    // Corners that coincide give 0 / 0. A NaN kept as a reserve's width would lose every
    // comparison, and no wider face could replace it.
    return std::isfinite(width) ? width : 0;
}

CPointNormalChannel NormalsOf(const Surface& surface, std::span<const Corners> triangles) {
    const Shading& shading = surface.GetShading();
    CPointNormalChannel channel{{shading.normals, CFaceList(triangles.size())}};
    for (size_t i = 0; i < triangles.size(); ++i) {
        Corners indices = triangles[i];
        for (uint32_t& corner : indices) corner = shading.ofCorner[corner];
        if (std::ranges::count(indices, Shading::faceted) > 0) {
            // The new index is the size before the push below, so the order matters. Faceted
            // corners of one triangle share that value.
            std::ranges::replace(indices, Shading::faceted, static_cast<uint32_t>(channel.values.size()));
            channel.values.push_back(float3::From(ShapeOf(surface.GetObject(), triangles[i]).Normal().Normalized()));
        }
        channel.faces[i].SetTriangle(indices[0], indices[1], indices[2]);
    }
    return channel;
}

}  // namespace

MultiresolutionObject::MultiresolutionObject(const C3DGeomObject& source, const Seams& seams)
    : surface(source, seams), ladder(surface), extent(ExtentOf(source.GetPointList())) {
    for (uint32_t face = 0; face < source.GetFaceNbr(); ++face) {
        const Reserve candidate{face, WidthOf(ShapeOf(source, CornersOf(face)))};
        // The first face of a material enters whatever its width, so even a material of slivers
        // has a reserve. Of equally wide faces the first stays.
        Reserve& reserve = reserves.try_emplace(source.GetFaceList()[face].GetMaterialID(), candidate).first->second;
        if (candidate.width > reserve.width) reserve = candidate;
    }
}

std::vector<MultiresolutionObject::Step> MultiresolutionObject::Steps() const {
    // The first rung leaves out the faces that cannot be simplified, which the whole object keeps.
    std::vector<Step> steps{{surface.GetObject().GetFaceNbr(), 0, 0}};
    for (const Ladder::Rung& rung : ladder.Rungs().subspan(1)) {
        // Without triangles, each material keeps one. The first is what any object keeps however few triangles the
        // scene is to have, and counts against no target.
        const size_t triangles =
            rung.indices.empty() ? std::max<size_t>(reserves.size(), 1) - 1 : rung.indices.size() / 3;
        // Stopping here, rather than skipping the rung, keeps steps and rungs numbered alike.
        // Counts fall strictly, so the difference between two steps can be divided by.
        if (triangles >= steps.back().triangles) break;
        steps.push_back({triangles, rung.error, rung.cost, rung.indices.empty()});
    }
    return steps;
}

C3DGeomObject MultiresolutionObject::At(size_t step, size_t triangles, bool withNormals) const {
    const C3DGeomObject& source = surface.GetObject();
    const std::vector<Corners> chosen = TrianglesAt(step, triangles);
    auto [points, faces] = Select(source.GetPointList(), source.GetFaceList(), chosen);
    // Select sets only the indices, which leaves the new faces with the default material.
    for (size_t i = 0; i < faces.size(); ++i) faces[i].SetMaterialID(MainMaterialOf(source, chosen[i]));

    C3DGeomObject object;
    object.SetPointList(std::move(points));
    object.SetFaceList(std::move(faces));
    if (const auto& uvws = source.GetUVWChannel()) {
        auto [values, uvwFaces] = Select(uvws->values, uvws->faces, chosen);
        object.AddChannel(CUVWChannel{{std::move(values), std::move(uvwFaces)}});
    }
    if (withNormals) object.AddChannel(NormalsOf(surface, chosen));
    return object;
}

std::vector<Corners> MultiresolutionObject::TrianglesAt(size_t step, size_t triangles) const {
    const uint32_t faceCount = surface.GetObject().GetFaceNbr();
    std::vector<Corners> chosen;
    if (step == 0 && triangles >= faceCount) {
        chosen.reserve(faceCount);
        for (uint32_t face = 0; face < faceCount; ++face) chosen.push_back(CornersOf(face));
        return chosen;
    }

    const Ladder::Rung& rung = ladder.Rungs()[step];
    // A rung of 300 indices serves a request for 100 triangles as it is, while one for 60 is
    // reduced further from it.
    const Indices indices = step > 0 && (rung.indices.empty() || triangles >= rung.indices.size() / 3)
                                ? rung.indices
                                : ladder.Reduce(step, std::max<size_t>(triangles, 1));
    chosen.reserve(indices.size() / 3 + reserves.size());
    for (size_t i = 0; i < indices.size(); i += 3) {
        chosen.push_back(surface.NearestCorners(std::span(indices).subspan(i).first<3>()));
    }
    RestoreLostMaterials(chosen);
    return chosen;
}

void MultiresolutionObject::RestoreLostMaterials(std::vector<Corners>& triangles) const {
    const C3DGeomObject& source = surface.GetObject();
    std::map<uint32_t, Reserve> lost = reserves;
    for (size_t i = 0; i < triangles.size() && !lost.empty(); ++i) {
        const auto material = lost.find(MainMaterialOf(source, triangles[i]));
        if (material == lost.end()) continue;

        // A sliver does not count: the next welding would take it away.
        const double safeWidth = std::min(2 * source.GetWeldDistance(), material->second.width);
        if (WidthOf(ShapeOf(source, triangles[i])) >= safeWidth) lost.erase(material);
    }
    // These come on top of the count asked for, at most one for each material.
    for (const auto& [id, reserve] : lost) triangles.push_back(CornersOf(reserve.face));
}

}  // namespace mootools
