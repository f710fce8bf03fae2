#pragma once

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/sketchup/file/SkpFile.h"
#include "platform/sketchup/model/Model.h"
#include "tests/support/SkpCheck.h"

// What a saved .skp file holds, beyond what the SketchUp API tells.
namespace Testing {

/// Fails the test on a structural fault.
inline std::unique_ptr<skp::Model> ReadSaved(const boost::filesystem::path& file) {
    ExpectNoSkpFaults(file);
    return skp::ReadSkpFile(file);
}

/// The content as in "faces:6 lines:1 image group{...} <component>{...}", where lines are edges without a face.
inline std::string Outline(const skp::Entities& entities) {
    std::vector<std::string> parts;
    if (!entities.faces.empty()) parts.push_back(fmt::format("faces:{}", entities.faces.size()));
    if (const auto lines = std::ranges::count(entities.edges, 0u, &skp::Edge::useCount)) {
        parts.push_back(fmt::format("lines:{}", lines));
    }
    for (const auto& instance : entities.instances) {
        const skp::Definition& definition = *instance->definition;
        using enum skp::Definition::Kind;
        const std::string name = definition.kind == Group ? instance->name : "<" + definition.name + ">";
        parts.push_back(definition.kind == Image ? "image" : name + "{" + Outline(definition.entities) + "}");
    }
    return fmt::format("{}", fmt::join(parts, " "));
}

/// The content of the `index`th group or instance.
inline const skp::Entities& Inside(const skp::Entities& entities, size_t index = 0) {
    return entities.instances.at(index)->definition->entities;
}

/// A text attribute, or an empty text without it.
inline std::string Attribute(const skp::Entity& entity, std::string_view dictionary, std::string_view key) {
    const auto found = std::ranges::find(entity.dictionaries, dictionary, &skp::Dictionary::name);
    const skp::Value* value = found == entity.dictionaries.end() ? nullptr : found->Find(key);
    return value ? std::get<std::string>(value->data) : "";
}

/// Every image that a text names.
inline std::vector<std::string> NamedImages(const std::string& text) {
    static const std::regex image(R"([^"<>\s]+\.png)");
    std::vector<std::string> names;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), image); match != std::sregex_iterator(); ++match) {
        names.push_back(match->str());
    }
    return names;
}

/// Every image that the material's texture and its dictionaries name.
inline std::vector<std::string> NamedImages(const skp::Material& material) {
    std::vector<std::string> names;
    if (material.texture) names.push_back(material.texture->fileName);
    for (const skp::Dictionary& dictionary : material.dictionaries) {
        for (const auto& [key, value] : dictionary.entries) {
            if (const auto* text = std::get_if<std::string>(&value.data)) {
                for (std::string& name : NamedImages(*text)) names.push_back(std::move(name));
            }
        }
    }
    return names;
}

/// In the model's order, without those behind images.
inline std::vector<std::string> MaterialNames(const skp::Model& model) {
    std::vector<std::string> names;
    for (const auto& material : model.materials) {
        if (!material->ofImage) names.push_back(material->name);
    }
    return names;
}

/// The texture coordinates that one side of a face has at a point.
inline math::double2 UvAt(const skp::Entities& entities, const skp::Face& face, const skp::Side& side,
                          const math::double3& point) {
    const math::double3 uvq = entities.MappingOf(face, side).At(point);
    return {uvq.x / uvq.z, uvq.y / uvq.z};
}

}  // namespace Testing
