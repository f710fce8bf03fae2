#include "platform/cruncher/MultiresolutionObject.h"

#include "platform/cruncher/Renumbering.h"

namespace mootools {
namespace {

using math::float3;

/// The smallest of a triangle's heights; 0 when it has none.
double WidthOf(const Shape& shape) {
    const auto& [a, b, c] = shape;
    const double longestSq = std::max({(b - a).LengthSq(), (c - b).LengthSq(), (a - c).LengthSq()});
    const double width = std::sqrt(shape.Normal().LengthSq() / longestSq);
    return std::isfinite(width) ? width : 0;
}

/// The corners differ only where material borders had to give way; the majority decides.
uint32_t MainMaterialOf(const C3DGeomObject& source, const Corners& triangle) {
    const uint32_t second = MaterialOf(source, triangle[1]);
    return second == MaterialOf(source, triangle[2]) ? second : MaterialOf(source, triangle[0]);
}

C3DGeomObject GeometryOf(const C3DGeomObject& source, std::span<const Corners> triangles) {
    Renumbering used(source.GetPointList().size());
    C3DFaceList faces(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        Corners points = triangles[i];
        for (uint32_t& corner : points) corner = used.Add(PointOf(source, corner));
        faces[i].SetTriangle(points[0], points[1], points[2]);
        faces[i].SetMaterialID(MainMaterialOf(source, triangles[i]));
    }
    CExtPointList points(used.Originals().size());
    std::ranges::transform(used.Originals(), points.begin(), [&](uint32_t i) { return source.GetPointList()[i]; });

    C3DGeomObject object;
    object.SetPointList(std::move(points));
    object.SetFaceList(std::move(faces));
    return object;
}

template <typename ValueAt>
CChannel ChannelOf(std::span<const Corners> triangles, ValueAt valueAt) {
    CChannel channel;
    channel.values.reserve(3 * triangles.size());
    channel.faces.resize(triangles.size());
    for (uint32_t i = 0; i < triangles.size(); ++i) {
        channel.faces[i].SetTriangle(3 * i, 3 * i + 1, 3 * i + 2);
        for (const uint32_t corner : triangles[i]) channel.values.push_back(valueAt(triangles[i], corner));
    }
    return channel;
}

}  // namespace

MultiresolutionObject::MultiresolutionObject(const C3DGeomObject& source, const Seams& seams)
    : surface(source, seams), ladder(surface) {
    for (uint32_t face = 0; face < source.GetFaceNbr(); ++face) {
        const Reserve candidate{face, WidthOf(ShapeOf(source, CornersOf(face)))};
        Reserve& reserve = reserves.try_emplace(source.GetFaceList()[face].GetMaterialID(), candidate).first->second;
        if (candidate.width > reserve.width) reserve = candidate;
    }
}

C3DGeomObject MultiresolutionObject::AtRatio(double ratio, bool withNormals) const {
    const C3DGeomObject& source = surface.GetObject();
    const std::vector<Corners> triangles = TrianglesAt(ratio);
    C3DGeomObject object = GeometryOf(source, triangles);

    if (const auto& uvws = source.GetUVWChannel()) {
        const auto uvwAt = [&](const Corners&, uint32_t corner) { return ValueOf(*uvws, corner); };
        object.AddChannel(CUVWChannel{ChannelOf(triangles, uvwAt)});
    }
    if (withNormals) {
        const Shading& shading = surface.GetShading();
        const auto normalAt = [&](const Corners& triangle, uint32_t corner) {
            const uint32_t index = shading.ofCorner[corner];
            if (index != Shading::faceted) return shading.normals[index];
            return float3::From(ShapeOf(source, triangle).Normal().Normalized());
        };
        object.AddChannel(CPointNormalChannel{ChannelOf(triangles, normalAt)});
    }
    return object;
}

std::vector<Corners> MultiresolutionObject::TrianglesAt(double ratio) const {
    const uint32_t faceCount = surface.GetObject().GetFaceNbr();
    const size_t target = std::max<size_t>(std::llround(ratio * faceCount), 1);
    std::vector<Corners> triangles;
    if (target >= faceCount) {
        triangles.reserve(faceCount);
        for (uint32_t face = 0; face < faceCount; ++face) triangles.push_back(CornersOf(face));
        return triangles;
    }

    const Indices indices = ladder.Reduce(target);
    triangles.reserve(indices.size() / 3 + reserves.size());
    for (size_t i = 0; i < indices.size(); i += 3) {
        triangles.push_back(surface.NearestCorners(std::span(indices).subspan(i).first<3>()));
    }
    RestoreLostMaterials(triangles);
    return triangles;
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
    for (const auto& [id, reserve] : lost) triangles.push_back(CornersOf(reserve.face));
}

}  // namespace mootools
