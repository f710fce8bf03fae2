#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/math/Vector.h"

namespace mootools {

/// Lies beyond any material list.
inline constexpr uint32_t defaultMaterialID = std::numeric_limits<uint32_t>::max();

/// A triangle of indices into the list that goes with it.
class CFace {
public:
    void SetTriangle(uint32_t a, uint32_t b, uint32_t c) { indices = {a, b, c}; }
    uint32_t operator[](size_t corner) const { return indices[corner]; }

private:
    std::array<uint32_t, 3> indices{};
};

class C3DFace : public CFace {
public:
    void SetMaterialID(uint32_t id) { materialID = id; }
    uint32_t GetMaterialID() const { return materialID; }

private:
    uint32_t materialID = defaultMaterialID;
};

using CExtPointList = std::vector<math::float3>;
using CFaceList = std::vector<CFace>;
using C3DFaceList = std::vector<C3DFace>;

/// A value for each corner of an object's faces: `faces` runs parallel to them and indexes `values`.
struct CChannel {
    const math::float3& At(size_t face, size_t corner) const { return values[faces[face][corner]]; }

    std::vector<math::float3> values;
    CFaceList faces;
};

struct CUVWChannel : CChannel {};

/// The normals that an object is given.
struct CSpecNormalChannel : CChannel {};

/// The normals that a simplified object comes back with.
struct CPointNormalChannel : CChannel {};

/// A triangle mesh. All indices must lie within their lists; positions may be anything, NaN included.
class C3DGeomObject {
public:
    void SetPointList(CExtPointList list) { points = std::move(list); }
    void SetFaceList(C3DFaceList list) { faces = std::move(list); }
    void AddChannel(CUVWChannel channel) { uvws = std::move(channel); }
    void AddChannel(CSpecNormalChannel channel) { specNormals = std::move(channel); }
    void AddChannel(CPointNormalChannel channel) { pointNormals = std::move(channel); }

    const CExtPointList& GetPointList() const { return points; }
    const C3DFaceList& GetFaceList() const { return faces; }
    uint32_t GetFaceNbr() const { return static_cast<uint32_t>(faces.size()); }
    const std::optional<CUVWChannel>& GetUVWChannel() const { return uvws; }
    const std::optional<CSpecNormalChannel>& GetSpecNormalChannel() const { return specNormals; }
    const std::optional<CPointNormalChannel>& GetPointNormalChannel() const { return pointNormals; }

    /// Merges points within `distance` of each other, or within less where that would swallow the mesh's own edges.
    /// Faces and channels stay. `distance` must be positive.
    void Weld3DPoints(double distance);

    /// What `Weld3DPoints` was asked for: the scale below which the caller does not tell points apart.
    double GetWeldDistance() const { return weldDistance; }

private:
    CExtPointList points;
    C3DFaceList faces;
    std::optional<CUVWChannel> uvws;
    std::optional<CSpecNormalChannel> specNormals;
    std::optional<CPointNormalChannel> pointNormals;
    double weldDistance = 0;
};

/// An object on its way into a scene.
using C3DExtObject = C3DGeomObject;

}  // namespace mootools
