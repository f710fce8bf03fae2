/*
 * Builds a grid of vertices around a torus, two triangles to a cell, and writes it as OBJ or
 * binary STL text held in memory first and saved in one go. The constructor fills both lists, and
 * the writers only read them. OBJ shares vertices by index, while STL repeats the three corners in
 * each facet.
 */
#include "tests/support/Torus.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include <fmt/format.h>

#include "apputil/AtomicFile.h"

namespace Testing {
namespace {

// The angles use the wrapped indices, so the last row and column land exactly on the first and the
// surface closes without a gap. The texture coordinates use the plain ones and so reach 1 there.
// The tube's radius swings between 28 and 32 around a ring of radius 100, hence 2 * (100 + 32) =
// 264 across.
Torus::Vertex VertexAt(uint32_t i, uint32_t j, uint32_t steps) {
    const double a = 2 * std::numbers::pi * (i % steps) / steps, b = 2 * std::numbers::pi * (j % steps) / steps;
    const math::double3 outwards{std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b)};
    const double radius = 30 + 2 * std::sin(9 * a) * std::sin(7 * b);
    const auto p = math::float3::From(math::double3{std::cos(a), std::sin(a), 0} * 100 + outwards * radius);
    const auto n = math::float3::From(outwards);
    return {p, n, {static_cast<float>(i) / steps, static_cast<float>(j) / steps}};
}

// Copies the value as it lies in memory, so T must be trivially copyable and free of padding, and
// numbers keep the machine's byte order.
template <typename T>
void AppendBytes(std::string& bytes, const T& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

Torus::Torus(size_t triangleCount) {
    // A grid of n by n cells has 2 * n * n triangles. For 1000 wanted, the root of 500 is 22.4, so
    // 22 steps give 968.
    const auto steps = static_cast<uint32_t>(std::lround(std::sqrt(triangleCount / 2.0)));
    for (uint32_t i = 0; i <= steps; ++i) {
        for (uint32_t j = 0; j <= steps; ++j) {
            // A row holds steps + 1 vertices, so this is the same j in the next row, which is
            // pushed later.
            const auto here = static_cast<uint32_t>(vertices.size()), across = here + steps + 1;
            vertices.push_back(VertexAt(i, j, steps));
            // The last row and column only close the seams; no cell starts there.
            if (i == steps || j == steps) continue;
            triangles.push_back({here, across, across + 1});
            triangles.push_back({here, across + 1, here + 1});
        }
    }
}

boost::filesystem::path Torus::WriteObj(const boost::filesystem::path& path, std::string_view preamble) const {
    std::string text(preamble);
    const auto out = std::back_inserter(text);
    for (const auto& [p, n, uv] : vertices) {
        fmt::format_to(out, "v {:.5f} {:.5f} {:.5f}\nvn {:.4f} {:.4f} {:.4f}\nvt {:.5f} {:.5f}\n", p.x, p.y, p.z, n.x,
                       n.y, n.z, uv.x, uv.y);
    }
    for (const auto& [a, b, c] : triangles) {
        // OBJ counts from 1. One index serves for position, texture coordinate and normal, since
        // each vertex wrote one of each.
        fmt::format_to(out, "f {0}/{0}/{0} {1}/{1}/{1} {2}/{2}/{2}\n", a + 1, b + 1, c + 1);
    }
    BrennickUtil::WriteFileAtomically(path, text);
    return path;
}

boost::filesystem::path Torus::WriteStl(const boost::filesystem::path& path) const {
    constexpr size_t headerSize = 80;
    std::string bytes(headerSize, ' ');
    AppendBytes(bytes, static_cast<uint32_t>(triangles.size()));
    for (const auto& triangle : triangles) {
        const auto [a, b, c] = triangle;
        const auto at = [&](uint32_t i) { return vertices[i].position; };
        AppendBytes(bytes, (at(b) - at(a)).Cross(at(c) - at(a)).Normalized());
        for (const uint32_t corner : triangle) AppendBytes(bytes, at(corner));
        // The attribute count that ends a facet. With twelve 4-byte floats before it, a facet
        // takes 50 bytes.
        AppendBytes(bytes, uint16_t{0});
    }
    BrennickUtil::WriteFileAtomically(path, bytes);
    return path;
}

}  // namespace Testing
