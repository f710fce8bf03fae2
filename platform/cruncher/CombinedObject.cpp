#include "platform/cruncher/CombinedObject.h"

#include <map>

#include "platform/cruncher/Extent.h"
#include "platform/cruncher/Renumbering.h"

namespace mootools {
namespace {

/// The values of the members' channels in one list, with the faces of each pointing into its part.
template <typename Channel>
std::optional<Channel> Joined(std::span<const C3DGeomObject* const> members,
                              const std::optional<Channel>& (C3DGeomObject::*channelOf)() const) {
    if (!(members.front()->*channelOf)()) return std::nullopt;
    Channel joined;
    for (const C3DGeomObject* member : members) {
        const Channel& channel = *(member->*channelOf)();
        const auto offset = static_cast<uint32_t>(joined.values.size());
        joined.values.insert(joined.values.end(), channel.values.begin(), channel.values.end());
        for (const CFace& face : channel.faces) {
            joined.faces.emplace_back().SetTriangle(face[0] + offset, face[1] + offset, face[2] + offset);
        }
    }
    return joined;
}

/// The part of a channel that the chosen faces use. `used` must be clear, and is left so.
template <typename Channel>
std::optional<Channel> Selected(const std::optional<Channel>& channel, std::span<const Corners> chosen,
                                Renumbering& used) {
    if (!channel) return std::nullopt;
    auto [values, faces] = Select(channel->values, channel->faces, chosen, used);
    used.Clear();
    return Channel{{std::move(values), std::move(faces)}};
}

}  // namespace

CombinedObject::CombinedObject(std::vector<const C3DGeomObject*> objects) : members(std::move(objects)) {
    if (members.size() < 2) return;
    // Points closer than the members' own callers tell apart, or than single precision can at their size, are one.
    // The scene's largest would swallow the small edges of a small object.
    double reach = 0, extent = 0;
    for (const C3DGeomObject* member : members) {
        reach = std::max(reach, member->GetWeldDistance());
        extent = std::max(extent, ExtentOf(member->GetPointList()));
    }
    reach = std::max(reach, std::isfinite(extent) ? extent * std::numeric_limits<float>::epsilon() : 0);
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

std::vector<C3DGeomObject> CombinedObject::Split(C3DGeomObject simplified) const {
    std::vector<C3DGeomObject> parts;
    if (!joined) {
        parts.push_back(std::move(simplified));
        return parts;
    }
    const auto source = [&](uint32_t face) {
        const uint32_t id = simplified.GetFaceList()[face].GetMaterialID();
        return id < materials.size() ? materials[id] : std::pair(0u, defaultMaterialID);
    };
    std::vector<std::vector<Corners>> chosen(members.size());
    for (uint32_t face = 0; face < simplified.GetFaceNbr(); ++face)
        chosen[source(face).first].push_back(CornersOf(face));

    // One numbering serves every member, cleared of what each used: a numbering of the whole for each would cost the
    // whole for each.
    const size_t largest = std::max(
        {simplified.GetPointList().size(), simplified.GetUVWChannel() ? simplified.GetUVWChannel()->values.size() : 0,
         simplified.GetPointNormalChannel() ? simplified.GetPointNormalChannel()->values.size() : 0});
    Renumbering used(largest);
    for (const std::vector<Corners>& faces : chosen) {
        auto [points, selected] = Select(simplified.GetPointList(), simplified.GetFaceList(), faces, used);
        used.Clear();
        for (size_t i = 0; i < faces.size(); ++i) selected[i].SetMaterialID(source(faces[i][0] / 3).second);
        C3DGeomObject& part = parts.emplace_back();
        part.SetPointList(std::move(points));
        part.SetFaceList(std::move(selected));
        if (auto uvws = Selected(simplified.GetUVWChannel(), faces, used)) part.AddChannel(std::move(*uvws));
        if (auto normals = Selected(simplified.GetPointNormalChannel(), faces, used)) {
            part.AddChannel(std::move(*normals));
        }
    }
    return parts;
}

}  // namespace mootools
