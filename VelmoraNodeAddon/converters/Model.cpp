/*
 * Builds the one object that describes a loaded model to JavaScript: mesh buffers, materials,
 * exclusions, converted textures and the tree of nodes. The tree refers to meshes and materials by
 * index, so the arrays beside it must keep the order of the model. Exclusions are keyed by
 * material GUID instead.
 */
#include "VelmoraNodeAddon/converters/Model.h"

#include <array>

#include "VelmoraNodeAddon/converters/Materials.h"
#include "apputil/Logger.h"

namespace Velmora::Addon {
namespace {

using BrennickUtil::Logger;

JsObject ExclusionsToJSObject(const Import& import, const std::vector<Material>& materials) {
    const JsObject object = NewObject();
    for (const Material& material : materials) {
        // Excluded or not, each material gets a key, so a lookup gives true or false.
        SetProperty(object, material.guid.str(), NewBoolean(import.IsMaterialExcludedFromAutomations(material.guid)));
    }
    return object;
}

JsObject TexturesToJSObject(const ConvertedTextures& textures) {
    const JsObject object = NewObject();
    for (const auto& [source, copy] : textures) SetProperty(object, source.string(), NewString(copy.string()));
    return object;
}

// Written row by row, so the translation (a4, b4, c4) lands at indices 3, 7 and 11.
JsArray TransformToJSArray(const aiMatrix4x4& m) {
    return NewArray(
        std::array{m.a1, m.a2, m.a3, m.a4, m.b1, m.b2, m.b3, m.b4, m.c1, m.c2, m.c3, m.c4, m.d1, m.d2, m.d3, m.d4},
        NewNumber);
}

// The array of children may still be empty here; the node holds a reference to it, so what is
// appended later shows up in the node.
JsObject NodeToJSObject(const TreeNode& node, JsArray children) {
    Logger::Get()->info("Converting node {}...", node.name);
    const JsArray meshIndices = Nan::New<v8::Array>();
    const JsArray materialIndices = Nan::New<v8::Array>();
    for (size_t i = 0; i < node.meshes.size(); ++i) {
        const auto& [mesh, material] = node.meshes[i];
        SetElement(meshIndices, i, Nan::New(static_cast<uint32_t>(mesh)));
        // A mesh without a material leaves a hole, which keeps the two arrays aligned. Mesh 4
        // without a material and mesh 7 with material 2 give meshIndices [4, 7] and
        // materialIndices with only index 1 set, to 2.
        if (material) SetElement(materialIndices, i, Nan::New(static_cast<uint32_t>(*material)));
    }
    return NewObject({{"name", NewString(node.name)},
                      {"transform", TransformToJSArray(node.transformation)},
                      {"meshIndices", meshIndices},
                      {"materialIndices", materialIndices},
                      {"children", children}});
}

JsValue TreeToJSObject(const TreeNode& root) {
    const auto addNode = [](const TreeNode& node, JsArray siblings) {
        // Made before the handle scope opens, so that this handle outlives it and can be returned.
        // The node's other handles end with the scope, while the node itself stays reachable
        // through its siblings.
        const JsArray children = Nan::New<v8::Array>();
        const Nan::HandleScope scope;
        Append(siblings, NodeToJSObject(node, children));
        return children;
    };
    // Stands in as the parent of the root, so the root needs no special case and is then taken
    // from index 0.
    const JsArray top = Nan::New<v8::Array>();
    Traverse(root, addNode, top);
    return GetElement(top, 0);
}

}  // namespace

// The meshes come by value because their arrays pass to JavaScript; a caller that needs them again
// must fill new ones.
JsObject ModelToJSObject(Import& import, std::vector<RawMeshBuffers> meshes,
                         const ConvertedTextures& convertedTextures) {
    Logger::Get()->info("Converting model...");
    const std::vector<Material>& materials = import.GetMaterials();
    return NewObject({{"name", NewString(import.model->name)},
                      {"meshes", MeshesToJSArray(std::move(meshes))},
                      {"materials", MaterialsToJSArray(materials)},
                      {"materialsExcludedFromAutomations", ExclusionsToJSObject(import, materials)},
                      {"convertedTextures", TexturesToJSObject(convertedTextures)},
                      {"root", TreeToJSObject(import.model->root)}});
}

}  // namespace Velmora::Addon
