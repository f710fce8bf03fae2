#pragma once

#include "platform/cruncher/Corners.h"

namespace mootools {

/// Numbers the indices that are in use from 0, in the order of their first use.
class Renumbering {
public:
    explicit Renumbering(size_t indexCount) : numbers(indexCount, noIndex) {}

    uint32_t Add(uint32_t index) {
        if (numbers[index] == noIndex) {
            numbers[index] = static_cast<uint32_t>(originals.size());
            originals.push_back(index);
        }
        return numbers[index];
    }

    uint32_t OriginalOf(uint32_t number) const { return originals[number]; }

    /// Forgets the indices in use, in time that grows with their count rather than with all.
    void Clear() {
        for (const uint32_t index : originals) numbers[index] = noIndex;
        originals.clear();
    }

    /// The value of each index in use, by its new number.
    template <typename ValueAt>
    std::vector<math::float3> Gather(ValueAt valueAt) const {
        std::vector<math::float3> values(originals.size());
        std::ranges::transform(originals, values.begin(), valueAt);
        return values;
    }

private:
    std::vector<uint32_t> numbers;
    std::vector<uint32_t> originals;
};

/// The part of a list of values that the triangles use, and their faces into it. `used` must be clear, and is left
/// holding the numbering.
template <typename Face>
std::pair<std::vector<math::float3>, std::vector<Face>> Select(const std::vector<math::float3>& values,
                                                               const std::vector<Face>& faces,
                                                               std::span<const Corners> triangles, Renumbering& used) {
    std::vector<Face> selected(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        Corners indices = triangles[i];
        for (uint32_t& corner : indices) corner = used.Add(faces[corner / 3][corner % 3]);
        selected[i].SetTriangle(indices[0], indices[1], indices[2]);
    }
    return {used.Gather([&](uint32_t i) { return values[i]; }), std::move(selected)};
}

template <typename Face>
std::pair<std::vector<math::float3>, std::vector<Face>> Select(const std::vector<math::float3>& values,
                                                               const std::vector<Face>& faces,
                                                               std::span<const Corners> triangles) {
    Renumbering used(values.size());
    return Select(values, faces, triangles, used);
}

}  // namespace mootools
