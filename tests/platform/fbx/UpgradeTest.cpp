/*
 * Upgrades small FBX 6 documents and lets Assimp load the result, so the checks apply to the scene
 * an importer really produces. Load writes the text, reads it, upgrades it and passes it to Read,
 * which keeps the scene in the fixture's importer. Looks then inspects that same scene and
 * therefore needs a successful load first. Layer, PerPolygon and Properties write the pieces of
 * text that vary between cases. The last test compares upgraded sample files with newer twins that
 * are loaded as they are.
 */
#include <span>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "platform/fbx/Reader.h"
#include "platform/fbx/upgrade/Upgrade.h"
#include "tests/support/FbxText.h"
#include "tests/support/Support.h"

namespace Fbx {
namespace {

using namespace Testing;
using testing::ElementsAre;

// The data holds complete lines, such as the values and their indices, and goes into the block
// unchanged. The index tells apart several layers of one kind.
std::string Layer(std::string_view kind, std::string_view mapping, std::string_view reference, std::string_view data,
                  int index = 0) {
    return fmt::format(
        "LayerElement{}: {} {{\nMappingInformationType: \"{}\"\nReferenceInformationType: \"{}\"\n{}\n}}\n", kind,
        index, mapping, reference, data);
}

std::string PerPolygon(std::string_view kind, std::string_view data, int index = 0) {
    return Layer(kind, "ByPolygon", "IndexToDirect", data, index);
}

std::string Properties(std::string_view lines) {
    return fmt::format("Properties60: {{\n{}\n}}\n", lines);
}

/// The name of a material, then the type and the path of each of its textures.
std::string Describe(const aiMaterial& material) {
    std::string text = material.GetName().C_Str();
    // Only the first texture of each type is listed, in the order of Assimp's enumeration, so the
    // expected texts have to follow that order.
    for (int type = aiTextureType_DIFFUSE; type < aiTextureType_UNKNOWN; ++type) {
        aiString path;
        if (material.GetTexture(static_cast<aiTextureType>(type), 0, &path) != AI_SUCCESS) continue;
        text += fmt::format(" {}={}", aiTextureTypeToString(static_cast<aiTextureType>(type)), path.C_Str());
    }
    return text;
}

class FbxUpgrade : public testing::Test {
protected:
    // The scene belongs to the importer, and the next read replaces it. Copy out what is needed
    // before reading again. Validation makes Assimp reject a scene with inconsistent structure,
    // and a failed load becomes an exception with Assimp's message.
    const aiScene& Read(const std::string& file) {
        if (!importer.ReadFileFromMemory(file.data(), file.size(), aiProcess_ValidateDataStructure, "fbx")) {
            throw std::runtime_error(importer.GetErrorString());
        }
        return *importer.GetScene();
    }

    const aiScene& Load(const std::string& objects, const std::string& connections = "", int version = 6100) {
        return Read(Upgrade(ReadDocument(FbxText(version, objects, connections))));
    }

    /// The material of each polygon of a model.
    std::vector<std::string> Looks(const char* model) const {
        // The model must exist in the scene loaded last, since the node is used without a check.
        // Assimp splits a model into one mesh per material, so the entries are grouped by mesh:
        // two faces of one mesh give the same text twice.
        const aiScene& scene = *importer.GetScene();
        const aiNode& node = *scene.mRootNode->FindNode(model);
        std::vector<std::string> looks;
        for (const unsigned index : std::span(node.mMeshes, node.mNumMeshes)) {
            const aiMesh& mesh = *scene.mMeshes[index];
            looks.insert(looks.end(), mesh.mNumFaces, Describe(*scene.mMaterials[mesh.mMaterialIndex]));
        }
        return looks;
    }

    Assimp::Importer importer;
};

TEST_F(FbxUpgrade, ReadsNormalsAndUvsInEveryMappingAndReferenceMode) {
    struct Case {
        const char* mapping;
        const char* reference;
        int count;
        const char* indices;
        std::string_view expected;  ///< The number of the value at each corner.
    };
    // The two squares share an edge: their corners use vertices 0,1,4,3 and 1,2,5,4. Six values
    // per vertex therefore read 1254 2365. With the indices 5,4,3,2,1,0, vertex 0 takes value 6
    // and vertex 4 value 2, which gives 6523 5412. Some rows name a mapping that their number of
    // values contradicts: eight values fit the corners and six the vertices, whatever the name
    // says. Indices beside "Direct" are ignored.
    const Case cases[] = {
        {"ByPolygonVertex", "Direct", 8, "", "12345678"},
        {"ByPolygonVertex", "IndexToDirect", 2, "0,1,1,0,1,1,0,0", "12212211"},
        {"ByPolygonVertex", "IndexToDirect", 8, "", "12345678"},
        {"ByVertice", "Direct", 6, "5,4,3,2,1,0", "12542365"},
        {"ByVertex", "Index", 6, "5,4,3,2,1,0", "65235412"},
        {"ByPolygon", "Direct", 2, "", "11112222"},
        {"ByPolygon", "IndexToDirect", 3, "2,0", "33331111"},
        {"AllSame", "Direct", 1, "", "11111111"},
        {"ByVertice", "Direct", 8, "", "12345678"},
        {"ByPolygonVertex", "Direct", 6, "", "12542365"},
        {"ByPolygonVertex", "IndexToDirect", 2, "1,1,1,1,-1,-1,7", "22220000"},
        {"NoMappingInformation", "Direct", 8, "", ""},
        {"ByPolygonVertex", "Direct", 0, "", ""},
    };
    // Reads eight vertices, the corners of both squares, and prints their x, where the number of
    // the value is stored. A null array gives an empty text, which is how absent normals or UVs
    // are expected.
    const auto numbers = [](const aiVector3D* values) {
        std::string text;
        for (int corner = 0; values && corner < 8; ++corner) text += fmt::format("{}", values[corner].x);
        return text;
    };
    for (const auto& [mapping, reference, count, indices, expected] : cases) {
        SCOPED_TRACE(fmt::format("{} {} {} {}", mapping, reference, count, indices));
        std::string normals = fmt::format("NormalsIndex: {}\nNormals: ", indices);
        std::string uvs = fmt::format("UVIndex: {}\nUV: ", indices);
        // Values are numbered from 1, so that a 0 in the result can only stand for a corner
        // without a value.
        for (int value = 1; value <= count; ++value) {
            normals += fmt::format("{},0,0,", value);
            uvs += fmt::format("{},0,", value);
        }
        const std::string layers = Layer("Normal", mapping, reference, normals) + Layer("UV", mapping, reference, uvs);
        const aiMesh& mesh = *Load(Fbx6Squares("a", layers)).mMeshes[0];
        EXPECT_EQ(numbers(mesh.mTextureCoords[0]), expected);
        // In the row that ends in 0, the indices -1 and 7 and the missing eighth index leave
        // corners without a value. UVs become zero there, but the normals are dropped as a whole.
        EXPECT_EQ(numbers(mesh.mNormals), expected.ends_with('0') ? "" : expected);
    }
}

TEST_F(FbxUpgrade, MovesTexturesFromPolygonsToMaterials) {
    // Texture t has an empty relative path, so its absolute FileName is the one expected in the
    // results.
    const std::string objects = Fbx6Object("Material", "m") + Fbx6Object("Material", "n") + Fbx6Texture("s", "s.png") +
                                Fbx6Object("Texture", "t", "FileName: \"C:\\t.png\"\nRelativeFilename: \"\"") +
                                Fbx6Object("LayeredTexture", "stack");
    const auto on = [](const char* child) { return Fbx6Connect(child, "Model::a"); };
    const std::string m = on("Material::m"), n = on("Material::n"), s = on("Texture::s"), t = on("Texture::t");
    // Each case gives layers, connections and the look of the first and the second polygon. An
    // index counts the connected objects of its own kind in connection order: in t + m + s,
    // texture 1 is s although a material stands between. Index 9 finds no material and -1 means no
    // texture. Where two texture layers are given, number 0 wins although it is written last, and
    // its -1 lets layer 1 show through. A texture without any material gets one named after
    // itself.
    const std::tuple<std::string, std::string, const char*, const char*> cases[] = {
        {"", "", "DefaultMaterial", "DefaultMaterial"},
        {"", n + m, "n", "n"},
        {PerPolygon("Material", "Materials: 1,0"), m + n, "n", "m"},
        {Layer("Material", "AllSame", "Direct", "Materials: 1"), m + n, "n", "n"},
        {PerPolygon("Material", "Materials: 0,9"), m, "m", "DefaultMaterial"},
        {PerPolygon("Texture", "TextureId: 1,0"), t + m + s, "m Diffuse=s.png", "m Diffuse=C:\\t.png"},
        {PerPolygon("Texture", "TextureId: -1,0"), m + s, "m", "m Diffuse=s.png"},
        {PerPolygon("Texture", "TextureId: 0,-1"), s, "s Diffuse=s.png", "DefaultMaterial"},
        {Layer("Texture", "NoMappingInformation", "IndexToDirect", "TextureId: "), m + s, "m", "m"},
        {PerPolygon("Texture", "TextureId: 1,1", 1) + PerPolygon("Texture", "TextureId: 0,-1"), m + s + t,
         "m Diffuse=s.png", "m Diffuse=C:\\t.png"},
        {PerPolygon("BumpTextures", "TextureId: 0,-1") + PerPolygon("TransparentTextures", "TextureId: -1,0"), m + s,
         "m Height=s.png", "m Opacity=s.png"},
        {"", m + s, "m Diffuse=s.png", "m Diffuse=s.png"},
        {"", m + s + "Connect: \"OP\", \"Texture::s\", \"Material::m\", \"SpecularColor\"\n", "m Specular=s.png",
         "m Specular=s.png"},
        {PerPolygon("Texture", "TextureId: 0,-1"),
         m + on("LayeredTexture::stack") + Fbx6Connect("Texture::s", "LayeredTexture::stack"), "m Diffuse=s.png", "m"},
    };
    for (const auto& [layers, connections, first, second] : cases) {
        // The returned scene is not needed here, because Looks takes it from the importer.
        Load(Fbx6Squares("a", layers) + objects, connections);
        EXPECT_THAT(Looks("a"), ElementsAre(first, second)) << layers << connections;
    }
}

TEST_F(FbxUpgrade, SharesAMeshBetweenInstancesThatLookAlike) {
    const std::string shared = "NodeAttributeName: \"Geometry::g\"";
    const auto wear = [](const std::string& model, const std::string& material) {
        return Fbx6Connect("Material::" + material, "Model::" + model);
    };
    // Four models name the geometry g and end up with three meshes. Model b has no vertices of its
    // own, so its two faces must come from the shared geometry. Model d wears m and n, but its
    // layer picks index 1 for both polygons, so m must not show up on it.
    const aiScene& scene = Load(Fbx6Squares("a", shared) + Fbx6Object("Model", "b", shared) + Fbx6Squares("c", shared) +
                                    Fbx6Squares("d", PerPolygon("Material", "Materials: 1,1") + shared) +
                                    Fbx6Object("Material", "m") + Fbx6Object("Material", "n"),
                                wear("a", "m") + wear("b", "m") + wear("c", "n") + wear("d", "m") + wear("d", "n"));
    EXPECT_EQ(scene.mNumMeshes, 3u);
    EXPECT_THAT(Looks("d"), ElementsAre("n", "n"));
    EXPECT_THAT(Looks("b"), ElementsAre("m", "m"));
    EXPECT_THAT(Looks("c"), ElementsAre("n", "n"));
}

TEST_F(FbxUpgrade, BuildsTheTreeFromNamesInAnyOrder) {
    // Five objects of different classes are called x, so a name is only unique together with its
    // class. Model x is attached to ns::top before that model is attached to the scene, and a
    // connection to an unknown material must do no harm. The triangle ends in 2 instead of the
    // usual negative index and still has to become a face.
    const aiScene& scene =
        Load(Fbx6Object("Material", "x") + Fbx6Texture("x", "x.png") + FbxVideo("x", "maps\\inner.png", "YWJj") +
                 Fbx6Object("Model", "x") + Fbx6Object("Model", "ns::top_ncl1_12") + Fbx6Squares("loose") +
                 Fbx6Object("Model", "Producer Top") +
                 Fbx6Object("Geometry", "x", "Vertices: 0,0,0,1,0,0,0,1,0\nPolygonVertexIndex: 0,1,2"),
             Fbx6Connect("Video::x", "Texture::x") + Fbx6Connect("Texture::x", "Model::x") +
                 Fbx6Connect("Model::x", "Model::Scene") + Fbx6Connect("Model::x", "Model::ns::top_ncl1_12") +
                 Fbx6Connect("Material::gone", "Model::x") + Fbx6Connect("Material::x", "Model::x") +
                 Fbx6Connect("Geometry::x", "Model::x") + Fbx6Connect("Model::ns::top_ncl1_12", "Model::Scene"));
    EXPECT_EQ(scene.mRootNode->mNumChildren, 2u);
    // The model loses its "_ncl1_12" ending but keeps its namespace. Of its two connections, x
    // follows the one to this model and not the one to the scene.
    EXPECT_STREQ(scene.mRootNode->FindNode("x")->mParent->mName.C_Str(), "ns::top");
    // The path is that of the video and not the "x.png" of the texture, so that it matches the
    // embedded content.
    EXPECT_THAT(Looks("x"), ElementsAre("x Diffuse=maps\\inner.png"));
    ASSERT_EQ(scene.mNumTextures, 1u);
    // For an embedded file that is still encoded, Assimp stores the number of bytes in mWidth. The
    // data has no terminator to rely on, hence the view with a length.
    EXPECT_EQ(std::string_view(reinterpret_cast<char*>(scene.mTextures[0]->pcData), scene.mTextures[0]->mWidth), "abc");
}

TEST_F(FbxUpgrade, KeepsSettingsAndThePropertiesOfEarlyMaterials) {
    // Shininess comes without a value and Bump with one number instead of three. Neither may stop
    // the load or disturb the properties around it.
    const aiScene& scene =
        Load(Fbx6Squares("a") + Fbx6Object("Material", "m", Properties(R"(Property: "Diffuse", "ColorRGB", "",1,0,0
                                                                              Property: "Opacity", "Real", "",0.25
                                                                              Property: "Shininess", "double", ""
                                                                              Property: "Bump", "Vector3D", "",1)")) +
                 "GlobalSettings: {" + Properties(R"(Property: "UpAxis", "int", "",2
                                                                        Property: "UnitScaleFactor", "double", "",100)") +
                 "}",
             Fbx6Connect("Material::m", "Model::a"), 6000);
    // Get leaves its target alone when the key is missing or has another type, so the zeros make
    // such a failure visible in the expectations below.
    int32_t up = 0;
    float scale = 0, opacity = 0;
    aiColor3D diffuse;
    scene.mMetaData->Get("UpAxis", up);
    scene.mMetaData->Get("UnitScaleFactor", scale);
    scene.mMaterials[0]->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    scene.mMaterials[0]->Get(AI_MATKEY_OPACITY, opacity);
    EXPECT_EQ(up, 2);
    EXPECT_EQ(scale, 100);
    EXPECT_EQ(diffuse, aiColor3D(1, 0, 0));
    EXPECT_EQ(opacity, 0.25f);
}

TEST_F(FbxUpgrade, APlacementWithASurplusNumberDoesNotAbortAssimp) {
    // The flag has one value and three surplus numbers. An abort would end the whole test program,
    // so getting a scene at all is the main result here.
    EXPECT_EQ(Load(Fbx6Squares("a", Properties(R"(Property: "RotationActive", "bool", "",1,0,0,0)"))).mNumMeshes, 1u);
}

TEST_F(FbxUpgrade, RefusesWhatItCannotCarryOver) {
    // A negative index ends a polygon and stands for -index - 1, so -4 means vertex 3. The ten
    // coordinates make three whole vertices, 0 to 2, and one number left over, which must not
    // count as a fourth. The other two lists hold an index too large for 32 bits and one that
    // decodes to 2147483647.
    for (const char* corners : {"0,1,-4", "0,99999999999,-3", "0,1,-2147483648"}) {
        const std::string mesh = fmt::format("Vertices: 0,0,0,1,0,0,0,1,0,5\nPolygonVertexIndex: {}", corners);
        EXPECT_THROW(Load(Fbx6Object("Model", "a", mesh)), FormatError) << corners;
    }
    // This document has objects but states no version.
    EXPECT_THROW(Upgrade(ReadDocument("Objects: {" + Fbx6Squares("a") + "}")), FormatError);
}

TEST_F(FbxUpgrade, GivesTheSamplesTheSurfacesOfTheirTwins) {
    SKIP_WITHOUT_SAMPLES();
    // Turns each mesh into one text with its material, diffuse colour, normals and first UV set.
    // The meshes and their vertices must come in the same order in both scenes for the texts to
    // agree.
    const auto surfaces = [](const aiScene& scene) {
        std::vector<std::string> texts;
        for (const aiMesh* mesh : std::span(scene.mMeshes, scene.mNumMeshes)) {
            const aiMaterial& material = *scene.mMaterials[mesh->mMaterialIndex];
            aiColor3D color;
            // A material without a diffuse colour counts as grey 0.8, so a twin that spells out
            // this value still matches.
            if (material.Get(AI_MATKEY_COLOR_DIFFUSE, color) != AI_SUCCESS) color = aiColor3D(0.8f);
            std::string& text = texts.emplace_back(Describe(material));
            // Rounding to steps of 1/97 hides small differences between the two files: 0.8 becomes
            // 78, and so does 0.801.
            const auto add = [&](float number) { text += fmt::format(" {}", std::lround(number * 97)); };
            for (const float channel : {color.r, color.g, color.b}) add(channel);
            for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
                for (unsigned axis = 0; axis < 3; ++axis) add(mesh->mNormals[i][axis]);
                for (unsigned axis = 0; axis < 2 && mesh->HasTextureCoords(0); ++axis) {
                    add(mesh->mTextureCoords[0][i][axis]);
                }
            }
        }
        return texts;
    };
    const std::pair<const char*, const char*> twins[] = {
        {"blender_279_default_6100_ascii", "blender_279_default_7400_binary"},
        {"max_geometry_transform_instances_6100_binary", "max_geometry_transform_instances_7700_ascii"},
        {"max_instanced_material_6100_ascii", "max_instanced_material_7700_ascii"},
        {"maya_different_shaders_6100_ascii", "maya_different_shaders_7500_ascii"},
        {"maya_textured_cube_6100_binary", "maya_textured_cube_7500_binary"},
        {"zbrush_d20_6100_binary", "zbrush_d20_7500_ascii"},
    };
    const auto sample = [](const std::string& name) { return ReadFile(SamplesDir() / "fbx" / (name + ".fbx")); };
    for (const auto& [old, twin] : twins) {
        // The twin is turned into text before the old file is read, because that second read
        // replaces the scene.
        const std::vector<std::string> expected = surfaces(Read(sample(twin)));
        EXPECT_EQ(surfaces(Read(Upgrade(ReadDocument(sample(old))))), expected) << old;
    }
}

}  // namespace
}  // namespace Fbx
