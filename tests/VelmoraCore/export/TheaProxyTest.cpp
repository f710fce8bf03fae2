/*
 * Exports with the Thea proxy switched on, then reads back the XML scene, the binary mesh files
 * and the path that the SKP model stores. Children and Parameter walk the XML, while the polygon
 * test decodes a mesh file word by word. The last test blocks the proxy's files and expects the
 * model to come out without the proxy.
 */
#include <bit>

#include <tinyxml2.h>

#include "tests/VelmoraCore/export/Exporting.h"

using namespace Testing;
using namespace Velmora;
using testing::ElementsAre;
using testing::IsEmpty;
using tinyxml2::XMLElement;

namespace {

struct TheaProxy : testing::Test, Exporting {
    TheaProxy() { modifiers.proxyThea = true; }
};

// Collects direct children alone and in document order, so an index in a test is a position in the
// file.
std::vector<const XMLElement*> Children(const XMLElement* parent, const char* tag) {
    std::vector<const XMLElement*> children;
    for (auto* child = parent->FirstChildElement(tag); child; child = child->NextSiblingElement(tag)) {
        children.push_back(child);
    }
    return children;
}

std::string Parameter(const XMLElement* object, const char* name) {
    for (const XMLElement* parameter : Children(object, "Parameter")) {
        // With two arguments, tinyxml2's Attribute returns null unless the value equals the
        // second, so this compares the name.
        if (parameter->Attribute("Name", name)) return parameter->Attribute("Value");
    }
    return "";
}

// Mesh 1 hangs on the root and again on the child, mesh 0 on the child alone, so three models
// share two mesh files. The characters & and < in the material's name must survive escaping and
// parsing.
TEST_F(TheaProxy, DescribesEveryMaterialAndEveryUseOfAMesh) {
    materials = {Named("Wood & <Oak>"), Named("Meshes")};
    MeshData second = Triangle();
    second.material = 1;
    Convert({Triangle(), second}, {"root", {1}, {}, {{"child", {0, 1}, {10, 0, 0}}}});

    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((folder / "chair_thea.xml").c_str()), tinyxml2::XML_SUCCESS);
    const XMLElement* scene = doc.RootElement()->FirstChildElement("Object");
    EXPECT_STREQ(scene->Attribute("Identifier"), "./Scenes/chair");
    EXPECT_STREQ(doc.RootElement()->FirstChildElement("Parameter")->Attribute("Value"), "chair");

    const auto objects = Children(scene, "Object");
    ASSERT_EQ(objects.size(), 3);
    EXPECT_STREQ(objects[0]->Attribute("Identifier"), "./Proxies/Appearance/Meshes");
    EXPECT_STREQ(objects[1]->Attribute("Name"), "Wood & <Oak>");
    EXPECT_THAT(Children(objects[1], "Object"), testing::Not(IsEmpty()));
    EXPECT_EQ(Children(objects[0], "Object").size(), Children(objects[1], "Object").size());

    const auto models = Children(objects[2], "Object");
    ASSERT_EQ(models.size(), 3);
    EXPECT_STREQ(models[2]->Attribute("Identifier"), "./Models/1");
    EXPECT_EQ(models[1]->FirstChildElement("Link")->Attribute("File"), folder / "chair_thea/0.mesh.thea");
    EXPECT_EQ(Parameter(models[0], "Appearance"), "Meshes");
    EXPECT_EQ(Parameter(models[1], "Appearance"), "Wood & <Oak>");
    // The frame is a 3 by 4 matrix written row by row. Its diagonal of 0.0254 turns inches into
    // metres, and the child's shift of 10 becomes 10 * 0.0254 = 0.254 at the end of the first row.
    EXPECT_EQ(Parameter(models[1], "Frame"),
              "0.025400 0.000000 0.000000 0.254000 0.000000 0.025400 0.000000 0.000000 "
              "0.000000 0.000000 0.025400 0.000000 ");
    EXPECT_THAT(ListFolder(folder / "chair_thea"), ElementsAre("0.mesh.thea", "1.mesh.thea"));
}

TEST_F(TheaProxy, IsReferredToAsTheOptionsSayWithOnlyItsOwnEndingChanged) {
    // The folder's own name contains _thea.xml, so a replacement over the whole path would alter
    // the folder too.
    output = folder / "old_thea.xml/chair.skp";
    options.relativePathsPrefix = "maps";
    const std::tuple<bool, bool, fs::path> cases[] = {
        {true, false, output.parent_path() / "chair_thea.xml"},
        {true, true, output.parent_path() / "chair.mod.thea"},
        {false, false, "chair_thea.xml"},
        {false, true, "chair.mod.thea"},
    };
    for (const auto& [absolute, modPath, expected] : cases) {
        options.absolutePaths = absolute;
        // This changes the path stored in the model, not the file on disk: the final listing has
        // chair_thea.xml and no chair.mod.thea.
        theaModPath = modPath;
        EXPECT_EQ(Attribute(*Convert({Triangle()}), "TH4SU_Settings", "ModelPath"), expected.string());
    }
    EXPECT_THAT(ListFolder(output.parent_path()), ElementsAre("chair.skp", "chair_thea", "chair_thea.xml"));
}

TEST_F(TheaProxy, SplitsAPolygonWithinItsOutline) {
    // Concave, with corners in line, and of area 6.
    const MeshData notch{{{3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {1, 1, 0}, {3, 3, 0}, {2, 1, 0}, {4, 2, 0}},
                         {{0, 1, 2, 3, 4, 5, 6}}};
    Convert({notch});

    const std::string file = ReadFile(folder / "chair_thea/0.mesh.thea");
    // Reads the 32-bit little-endian word number i. The cast to unsigned char keeps bytes from
    // 0x80 up from being sign-extended, and at throws when the file is too short.
    const auto word = [&](size_t i) {
        uint32_t value = 0;
        for (size_t k = 0; k < 4; ++k) value |= uint32_t(static_cast<unsigned char>(file.at(4 * i + k))) << (8 * k);
        return value;
    };
    // The vertex count is word 1 and the coordinates follow from word 2, three per vertex; then
    // come the normal count, the normals and the triangle count. For 7 vertices the normal count
    // is word 23, and 7 normals would put the triangle count at word 45.
    const size_t vertexCount = word(1), normalCount = word(2 + 3 * vertexCount);
    const size_t triangles = 3 + 3 * (vertexCount + normalCount);
    ASSERT_EQ(vertexCount, notch.positions.size());
    // A polygon of 7 corners splits into 7 - 2 = 5 triangles.
    ASSERT_EQ(word(triangles), 5u);

    double area = 0;
    for (size_t i = 0; i < 5; ++i) {
        const auto corner = [&](size_t k) {
            const size_t vertex = word(triangles + 1 + 3 * i + k);
            EXPECT_LT(vertex, vertexCount);
            const auto coordinate = [&](size_t axis) { return std::bit_cast<float>(word(2 + 3 * vertex + axis)); };
            return aiVector3D(coordinate(0), coordinate(1), coordinate(2));
        };
        // The operator ^ is Assimp's cross product, so half its z is the signed area, positive for
        // corners that run counterclockwise.
        const double upward = ((corner(1) - corner(0)) ^ (corner(2) - corner(0))).z / 2;
        // The sum alone proves too little: in a fan from corner 0, turned triangles take away what
        // others cover too much, and the total is 6 again. That fan would also begin with corners
        // 0, 1 and 2, which lie in line and have area 0.
        EXPECT_GT(upward, 0) << "triangle " << i << " lies outside";
        area += upward;
    }
    // The coordinates are small whole numbers, so the halves are exact and no tolerance is needed.
    EXPECT_EQ(area, 6);
}

// A folder where a file belongs, or a file where the folder chair_thea belongs, stops the writing.
// Each case must cost one error 75 and leave ModelPath empty, while the model itself is still
// produced.
TEST(TheaProxyFailure, AFileThatCannotBeWrittenCostsOnlyTheProxy) {
    const std::pair<const char*, bool> cases[] = {
        {"chair_thea.xml", true}, {"chair_thea/0.mesh.thea", true}, {"chair_thea", false}};
    for (const auto& [blocked, isFolder] : cases) {
        SCOPED_TRACE(blocked);
        Exporting exporting;
        exporting.modifiers.proxyThea = true;
        if (isFolder) {
            fs::create_directories(exporting.folder / blocked);
        } else {
            WriteFile(exporting.folder / blocked, "");
        }

        EXPECT_THAT(Attribute(*exporting.Convert({Triangle()}), "TH4SU_Settings", "ModelPath"), IsEmpty());
        EXPECT_THAT(exporting.Errors(), ElementsAre(75));
    }
}

}  // namespace
