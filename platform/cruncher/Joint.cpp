/*
 * Merges several objects into one, so that they can be simplified together, and takes the result
 * apart again. The constructor appends points, faces and channels member by member, and gives each
 * pair of member and material an id of its own. That id is the only record of where a face came
 * from: `Split` looks it up in `materials`, so whatever happens to the object in between must keep
 * the faces' material ids. With fewer than two members nothing is joined, and `Split` hands its
 * input back whole.
 */
#include "platform/cruncher/Joint.h"

#include <map>

#include "platform/cruncher/Renumbering.h"

namespace mootools {
namespace {

/// The values of the members' channels in one list, with the faces of each pointing into its part.
template <typename Channel>
std::optional<Channel> Joined(std::span<const C3DGeomObject* const> members,
                              const std::optional<Channel>& (C3DGeomObject::*channelOf)() const) {
    // The first member decides for all: if it has the channel, the others must have it too, as
    // each is dereferenced below.
    if (!(members.front()->*channelOf)()) return std::nullopt;
    Channel joined;
    for (const C3DGeomObject* member : members) {
        const Channel& channel = *(member->*channelOf)();
        // Taken before the values are appended: after a member with 4 values, the next one's face
        // (0, 1, 2) becomes (4, 5, 6).
        const auto offset = static_cast<uint32_t>(joined.values.size());
        joined.values.insert(joined.values.end(), channel.values.begin(), channel.values.end());
        for (const CFace& face : channel.faces) {
            joined.faces.emplace_back().SetTriangle(face[0] + offset, face[1] + offset, face[2] + offset);
        }
    }
    return joined;
}

/// The part of a channel that the chosen faces use.
template <typename Channel>
std::optional<Channel> Selected(const std::optional<Channel>& channel, std::span<const Corners> chosen) {
    if (!channel) return std::nullopt;
    auto [values, faces] = Select(channel->values, channel->faces, chosen);
    return Channel{{std::move(values), std::move(faces)}};
}

}  // namespace

Joint::Joint(std::vector<const C3DGeomObject*> objects, double reach) : members(std::move(objects)) {
    if (members.size() < 2) return;
    CExtPointList points;
    C3DFaceList faces;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> ids;
    for (uint32_t m = 0; m < members.size(); ++m) {
        const C3DGeomObject& member = *members[m];
        const auto offset = static_cast<uint32_t>(points.size());
        points.insert(points.end(), member.GetPointList().begin(), member.GetPointList().end());
        for (const C3DFace& face : member.GetFaceList()) {
            C3DFace& added = faces.emplace_back();
            added.SetTriangle(face[0] + offset, face[1] + offset, face[2] + offset);
            // Ids count up in order of first use, so each is also its pair's index in `materials`.
            // Member 0 with materials 3 and 5 and member 1 with 3 get 0, 1 and 2.
            const auto [id, isNew] =
                ids.try_emplace({m, face.GetMaterialID()}, static_cast<uint32_t>(materials.size()));
            if (isNew) materials.push_back(id->first);
            added.SetMaterialID(id->second);
        }
    }
    joined.emplace();
    joined->SetPointList(std::move(points));
    joined->SetFaceList(std::move(faces));
    if (auto uvws = Joined(members, &C3DGeomObject::GetUVWChannel)) joined->AddChannel(std::move(*uvws));
    if (auto normals = Joined(members, &C3DGeomObject::GetSpecNormalChannel)) joined->AddChannel(std::move(*normals));
    joined->Weld3DPoints(reach);
}

std::vector<C3DGeomObject> Joint::Split(C3DGeomObject simplified) const {
    std::vector<C3DGeomObject> parts;
    if (!joined) {
        parts.push_back(std::move(simplified));
        return parts;
    }
    const auto source = [&](uint32_t face) {
        const uint32_t id = simplified.GetFaceList()[face].GetMaterialID();
        // An id that the constructor did not give out falls to the first member, with the default
        // material.
        return id < materials.size() ? materials[id] : std::pair(0u, defaultMaterialID);
    };
    std::vector<std::vector<Corners>> chosen(members.size());
    for (uint32_t face = 0; face < simplified.GetFaceNbr(); ++face)
        chosen[source(face).first].push_back(CornersOf(face));

    // One part for each member, in their order, even where no face of it is left, so a part's
    // index is its member's.
    for (const std::vector<Corners>& faces : chosen) {
        auto [points, selected] = Select(simplified.GetPointList(), simplified.GetFaceList(), faces);
        // `selected[i]` comes from `faces[i]`, whose first corner divided by 3 is the face's
        // number in `simplified`: corner 21 is in face 7. This puts the member's own material id
        // back.
        for (size_t i = 0; i < faces.size(); ++i) selected[i].SetMaterialID(source(faces[i][0] / 3).second);
        C3DGeomObject& part = parts.emplace_back();
        part.SetPointList(std::move(points));
        part.SetFaceList(std::move(selected));
        if (auto uvws = Selected(simplified.GetUVWChannel(), faces)) part.AddChannel(std::move(*uvws));
        if (auto normals = Selected(simplified.GetPointNormalChannel(), faces)) part.AddChannel(std::move(*normals));
    }
    return parts;
}

}  // namespace mootools
