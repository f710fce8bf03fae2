/*
 * Writes an Assimp scene to the log as info lines whose tabs show the nesting. The flat lists come
 * before the node tree, so a mesh number under a node can be looked up further up in the log.
 * Metadata and material values become text by their stored type tag, with a placeholder for types
 * that have no case here. `Traverse` walks the tree and passes each node the depth that its parent
 * returned.
 */
#include "VelmoraCore/model/ModelInfo.h"

#include <algorithm>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "VelmoraCore/util/Traverse.h"
#include "apputil/Logger.h"

namespace Velmora {
namespace {

using BrennickUtil::Logger;

// `mData` is untyped, so the cast in each case must match the tag. Floating-point values get six
// decimals: 0.5 reads 0.500000.
std::string MetadataText(const aiMetadataEntry& entry) {
    switch (entry.mType) {
        case AI_INT32:
            return fmt::to_string(*static_cast<const int32_t*>(entry.mData));
        case AI_UINT64:
            return fmt::to_string(*static_cast<const uint64_t*>(entry.mData));
        case AI_FLOAT:
            return fmt::format("{:f}", *static_cast<const float*>(entry.mData));
        case AI_DOUBLE:
            return fmt::format("{:f}", *static_cast<const double*>(entry.mData));
        case AI_AISTRING:
            return static_cast<const aiString*>(entry.mData)->C_Str();
        default:
            return "UNSUPPORTED";
    }
}

void LogMetadata(const aiMetadata* metadata, std::string_view indent, std::string_view label) {
    // Null metadata is normal for a node and logs nothing, because the pointer is tested before
    // the count is read.
    for (unsigned i = 0; metadata && i < metadata->mNumProperties; ++i) {
        Logger::Get()->info("{}\t{} {} = {}", indent, label, metadata->mKeys[i].C_Str(),
                            MetadataText(metadata->mValues[i]));
    }
}

template <typename T>
std::vector<T> Values(const aiMaterialProperty& property) {
    // The division drops trailing bytes that do not fill a whole value: 12 or 14 bytes both give
    // three floats.
    std::vector<T> values(property.mDataLength / sizeof(T));
    // The bytes are copied out, since `mData` is a plain char buffer that need not be aligned for
    // `T`.
    std::copy_n(property.mData, values.size() * sizeof(T), reinterpret_cast<char*>(values.data()));
    return values;
}

std::string PropertyText(const aiMaterialProperty& property) {
    switch (property.mType) {
        case aiPTI_String:
            // A string property is stored as its length, then the characters and a closing zero,
            // so the text starts behind the length.
            return property.mData + sizeof(aiString::length);
        case aiPTI_Integer:
            return fmt::to_string(Values<int32_t>(property).at(0));
        case aiPTI_Float: {
            const std::vector<float> values = Values<float>(property);
            // The count comes from the byte length alone. A colour of 12 bytes prints as three
            // numbers, while a UV transform of five floats gives "[UNSUPPORTED SIZE 5]".
            const bool supported = values.size() == 1 || values.size() == 3 || values.size() == 4;
            return supported ? fmt::to_string(fmt::join(values, " "))
                             : fmt::format("[UNSUPPORTED SIZE {}]", values.size());
        }
        default:
            return fmt::format("[UNSUPPORTED TYPE {}]", static_cast<int>(property.mType));
    }
}

size_t LogNode(const aiNode& node, size_t depth) {
    // Without a limit, the log of a deep tree would grow with the square of its depth.
    constexpr size_t maxIndent = 64;
    const std::string indent(std::min(depth, maxIndent), '\t');
    Logger::Get()->info("{}Node {}: {} meshes", indent, node.mName.C_Str(), node.mNumMeshes);
    for (const unsigned mesh : std::span(node.mMeshes, node.mNumMeshes)) {
        Logger::Get()->info("{}\tMesh #{}", indent, mesh);
    }
    LogMetadata(node.mMetaData, indent, "Metadata");
    // This becomes the depth of the children, so the root stands at 0 and its children one tab in.
    return depth + 1;
}

}  // namespace

void logModelInfo(const aiScene& scene) {
    spdlog::logger& log = *Logger::Get();
    log.info("Logging model info...");
    log.info("Model: {} meshes, {} materials, {} textures", scene.mNumMeshes, scene.mNumMaterials, scene.mNumTextures);
    LogMetadata(scene.mMetaData, "", "MetaData");
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
        const aiMesh& mesh = *scene.mMeshes[i];
        log.info("\tMesh #{}: {} vertices, {} faces, material #{}", i, mesh.mNumVertices, mesh.mNumFaces,
                 mesh.mMaterialIndex);
    }
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        const aiMaterial& material = *scene.mMaterials[i];
        log.info("\tMaterial #{}", i);
        for (const aiMaterialProperty* property : std::span(material.mProperties, material.mNumProperties)) {
            log.info("\t\t{} = {}", property->mKey.C_Str(), PropertyText(*property));
        }
    }
    for (unsigned i = 0; i < scene.mNumTextures; ++i) {
        const aiTexture& texture = *scene.mTextures[i];
        // For a compressed embedded texture Assimp sets the height to 0, and the width is then its
        // size in bytes.
        log.info("\tTexture #{}: {}*{}, format {}", i, texture.mWidth, texture.mHeight, texture.achFormatHint);
    }
    Traverse<size_t>(*scene.mRootNode, LogNode, 0);
}

}  // namespace Velmora
