/*
 * Converts materials to and from JavaScript objects by walking one table that ties each key to a
 * member of Material or to a texture map. std::visit picks the WriteField or ReadField overload
 * for that kind of field, and the general ones pass on to Write and Read. A bad value leaves the
 * readers as an InvalidValue, which MaterialsFromJSObjects turns into a Refusal that names the
 * element.
 */
#include "VelmoraNodeAddon/converters/Materials.h"

#include <array>
#include <limits>
#include <map>
#include <variant>

#include "VelmoraCore/materials/FieldValues.h"
#include "VelmoraCore/settings/Ranges.h"
#include "VelmoraNodeAddon/Arguments.h"
#include "apputil/Logger.h"

namespace fs = boost::filesystem;

namespace Velmora::Addon {
namespace {

using BrennickUtil::Logger;

// One key of the JavaScript object and the place of its value: a pointer to a member, or a MapType
// for a path held in the material's maps. Each type in the variant needs a WriteField and a
// ReadField that accept it, or the std::visit calls do not compile.
struct MaterialKey {
    std::string_view name;
    std::variant<xg::Guid Material::*, std::string Material::*, MaterialType Material::*, bool Material::*,
                 float Material::*, aiColor3D Material::*, fs::path Material::*, MapType>
        field;
    // False for a key that is accepted from JavaScript but not sent to it.
    bool written = true;
};

// Keys are read in this order, so of several bad values in one material the first listed here is
// the one reported.
constexpr MaterialKey materialKeys[] = {
    {"guid", &Material::guid},
    {"name", &Material::name},
    {"type", &Material::type},
    {.name = "megascans", .field = &Material::megascans, .written = false},
    {"bumpNormal", &Material::bumpNormal},
    {"bumpMapPath", MapType::bump},
    {"diffuseColor", &Material::diffuseColor},
    {"diffuseMapPath", MapType::diffuse},
    {"displacementMapPath", MapType::displacement},
    {"emissiveColor", &Material::emissiveColor},
    {"emissiveColorMapPath", MapType::emissiveColor},
    {"emissiveIntensity", &Material::emissiveIntensity},
    {"emissiveIntensityMapPath", MapType::emissiveIntensity},
    {"opacity", &Material::opacity},
    {"opacityMapPath", MapType::opacity},
    {"reflection", &Material::reflection},
    {"reflectionMapPath", MapType::reflection},
    {"refraction", &Material::refraction},
    {"refractionMapPath", MapType::refraction},
    {"translucency", &Material::translucency},
    {"translucencyMapPath", MapType::translucency},
    {"vrmatPath", &Material::vrmatPath},
};

// clang-format off
JsValue Write(const xg::Guid& guid)    { return NewString(guid.str()); }
JsValue Write(const std::string& text) { return NewString(text); }
JsValue Write(const fs::path& path)    { return NewString(path.string()); }
JsValue Write(MaterialType type)       { return NewString(MaterialTypeToName(type)); }
JsValue Write(bool flag)               { return NewBoolean(flag); }
// The float is widened, so 0.1 shows in JavaScript as 0.10000000149011612.
JsValue Write(float number)            { return NewNumber(number); }
// Orange, for example, becomes [1, 0.5, 0].
JsValue Write(const aiColor3D& color)  { return NewArray(std::array{color.r, color.g, color.b}, NewNumber); }

void Read(JsValue value, std::string& text)  { text = ToText(value); }
void Read(JsValue value, fs::path& path)     { path = ToText(value); }
// JavaScript truthiness decides: 0 and "" are false, but the text "false" is true.
void Read(JsValue value, bool& flag)         { flag = value->BooleanValue(v8::Isolate::GetCurrent()); }
// clang-format on

void Read(JsValue value, xg::Guid& guid) {
    guid = xg::Guid(ToText(value));
    if (!guid.isValid()) throw InvalidValue("guid", "a GUID");
}

void Read(JsValue value, MaterialType& type) {
    try {
        type = MaterialTypeFromName(ToText(value));
    } catch (const std::domain_error&) {
        // The new exception type matters: MaterialsFromJSObjects catches InvalidValue and would
        // let the std::domain_error pass without naming the material.
        throw InvalidValue("type", R"("generic", "metal", "translucent" or "emissive")");
    }
}

/// Empty for a map that the material lacks.
JsValue WriteField(const Material& material, MapType slot) {
    // The empty handle is not JavaScript's undefined. MaterialToJSObject tests for it and leaves
    // the key out.
    return material.HasMap(slot) ? Write(material.GetMapPath(slot)) : JsValue();
}

template <typename T>
JsValue WriteField(const Material& material, T Material::*field) {
    return Write(material.*field);
}

/// An empty path is no map.
void ReadField(JsValue value, Material& material, MapType slot) {
    if (std::string path = ToText(value); !path.empty()) material.maps[slot] = std::move(path);
}

// Overload resolution prefers this to the template below, so a number cannot enter a material
// unchecked. The same holds for the colors.
void ReadField(JsValue value, Material& material, float Material::*field) {
    material.*field = ToFloat(value);
    CheckFieldValue(field, material.*field);
}

void ReadField(JsValue value, Material& material, aiColor3D Material::*field) {
    // A channel that is missing, or a value that holds none, reads as NaN, which the check refuses.
    constexpr float none = std::numeric_limits<float>::quiet_NaN();
    aiColor3D& color = material.*field;
    for (uint32_t i = 0; i < 3; ++i) {
        // Given [1, 0.5], the third element is undefined and becomes NaN. A bare number such as 3
        // is no object, so all three channels become NaN.
        color[i] = value->IsObject() ? ToFloat(GetElement(value.As<v8::Object>(), i)) : none;
    }
    CheckFieldValue(field, color);
}

template <typename T>
void ReadField(JsValue value, Material& material, T Material::*field) {
    Read(value, material.*field);
}

JsObject MaterialToJSObject(const Material& material) {
    Logger::Get()->info("Converting material {} / {}...", material.name, material.guid.str());
    const JsObject object = NewObject();
    for (const MaterialKey& key : materialKeys) {
        const JsValue value = std::visit([&](auto field) { return WriteField(material, field); }, key.field);
        // The map slots are the fields that can yield an empty handle, so a material without an
        // opacity map simply has no "opacityMapPath".
        if (key.written && !value.IsEmpty()) SetProperty(object, key.name, value);
    }
    return object;
}

Material MaterialFromJSObject(JsObject object) {
    Material material;
    for (const MaterialKey& key : materialKeys) {
        const JsValue value = GetProperty(object, key.name);
        // A key that is null or missing keeps the default of a new Material and skips the check,
        // whereas "opacity" set to "x" reads as NaN and is refused.
        if (!value->IsNullOrUndefined()) std::visit([&](auto field) { ReadField(value, material, field); }, key.field);
    }
    return material;
}

}  // namespace

JsArray MaterialsToJSArray(const std::vector<Material>& materials) {
    return NewArray(materials, MaterialToJSObject);
}

std::vector<Material> MaterialsFromJSObjects(JsArray array) {
    Logger::Get()->info("Converting JS objects to materials...");
    std::vector<Material> materials;
    // The index at which each GUID was first seen, so that the message about a repeat can name
    // both places.
    std::map<xg::Guid, size_t> indices;
    // The length is read once, before getters on the elements can run. If one shortens the array,
    // the missing elements read as undefined and fail to convert to objects.
    for (uint32_t i = 0, count = array->Length(); i < count; ++i) {
        const Nan::HandleScope scope;
        const auto invalid = [&](std::string_view reason) {
            return Refusal(fmt::format("[API] invalid material {}: {}", i, reason));
        };
        try {
            materials.push_back(MaterialFromJSObject(Checked(Nan::To<v8::Object>(GetElement(array, i)))));
        } catch (const InvalidValue& value) {
            // Only InvalidValue is reworded; a JsFailure goes up unchanged.
            throw invalid(value.what());
        }
        // Materials are told apart by their GUIDs alone.
        const auto [first, isNew] = indices.try_emplace(materials.back().guid, i);
        // If elements 0 and 2 share a GUID, try_emplace keeps 0 and the message says that the guid
        // of material 2 must differ from that of material 0.
        if (!isNew) throw invalid(fmt::format("guid must differ from that of material {}", first->second));
    }
    return materials;
}

}  // namespace Velmora::Addon
