#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

// Pieces of ASCII FBX documents.
namespace Testing {

inline std::string FbxText(int version, std::string_view objects, std::string_view connections) {
    return fmt::format("FBXHeaderExtension: {{\nFBXVersion: {}\n}}\nObjects: {{\n{}\n}}\nConnections: {{\n{}\n}}\n",
                       version, objects, connections);
}

/// An object of FBX 6. `kind` is "Model", "Material" and so on.
inline std::string Fbx6Object(std::string_view kind, std::string_view name, std::string_view body = "") {
    return fmt::format("{0}: \"{0}::{1}\", \"\" {{\n{2}\n}}\n", kind, name, body);
}

/// A model of two unit squares side by side, along x: six vertices, eight corners.
inline std::string Fbx6Squares(std::string_view name, std::string_view body = "") {
    return Fbx6Object("Model", name,
                      fmt::format("Vertices: 0,0,0, 1,0,0, 2,0,0\n,0,1,0, 1,1,0, 2,1,0\n"
                                  "PolygonVertexIndex: 0,1,4,-4, 1,2,5,-5\n{}",
                                  body));
}

inline std::string Fbx6Texture(std::string_view name, std::string_view path) {
    return Fbx6Object("Texture", name, fmt::format("RelativeFilename: \"{}\"", path));
}

inline std::string FbxVideo(std::string_view name, std::string_view path, std::string_view base64) {
    return Fbx6Object("Video", name, fmt::format("RelativeFilename: \"{}\"\nContent: ,\n\"{}\"", path, base64));
}

inline std::string Fbx6Connect(std::string_view child, std::string_view parent) {
    return fmt::format("Connect: \"OO\", \"{}\", \"{}\"\n", child, parent);
}

}  // namespace Testing
