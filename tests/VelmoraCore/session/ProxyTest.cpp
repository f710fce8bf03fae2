/*
 * Exports a torus with each kind of proxy and placeholder and checks what the model and its
 * companion files then hold. The fixture first makes its own inputs by exporting a box and a ring,
 * then points `output` at a separate folder, which some tests expect to stay empty. A test usually
 * loads an input, calls `Request` to choose the proxies and clear old errors, exports, and
 * compares the outline, attributes, measures and error codes. Since the companion files take their
 * names from `output`, `ExpectProxyData` deletes them once checked, so that one export can't vouch
 * for the next.
 */
#include <nlohmann/json.hpp>

#include "tests/VelmoraCore/session/Conversion.h"
#include "tests/support/Converter.h"
#include "tests/support/SavedModel.h"
#include "tests/support/Torus.h"

using namespace Testing;
using namespace Velmora;
using nlohmann::json;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Filled by position: `{false, false, true}` asks for V-Ray alone, and `{}` for no proxy at all.
struct Proxies {
    bool enscape, thea, vray;
};

/// A torus, 260 inches across and 64 high, as "ring.obj" and "ring.skp", and all that its proxies and placeholders
/// need.
struct Proxy : testing::Test, Conversion {
    // The default initializers of `modifiers` and `placeholder` have run by now, and the
    // `Conversion` base before them, so the body may use both members.
    Proxy() {
        // `Export` writes to `output`, so it is redirected twice: to make the box that serves as
        // the placeholder file, then the .skp twin of the ring.
        output = placeholder;
        EXPECT_TRUE(Load("box.obj", BoxObj()) && Export());
        output = folder / "ring.skp";
        EXPECT_TRUE(Load(Torus(128).WriteObj(folder / "ring.obj")) && Export());
        // Set last, so that the output folder holds nothing from the two preparing exports. The
        // stem "out" comes back in the names of companions and components, such as "out_thea.xml"
        // and "out_proxy".
        output = outputFolder / "out.skp";

        session.options.ply2vrmeshPath = WriteConverter(folder / "ply2vrmesh");
        // The tests expect this many of the ring's 128 faces to be left in the face-skipping
        // placeholder.
        modifiers.proxyPlaceholderFaceSkippingCount = 16;
        modifiers.proxyPlaceholderBillboardFilePath = WriteImage(folder / "billboard.png").string();
        modifiers.proxyPlaceholderSkpFilePath = placeholder.string();
    }

    // Resets the three proxy flags and the kind together, so nothing of them carries over from an
    // earlier export. Clearing the error queue lets a later `Errors()` speak for the coming export
    // alone; other modifiers, such as scale, stay as they were.
    void Request(const Proxies& proxies, ProxyPlaceholder kind) {
        modifiers.proxyEnscape = proxies.enscape;
        modifiers.proxyThea = proxies.thea;
        modifiers.proxyVray = proxies.vray;
        modifiers.proxyPlaceholder = kind;
        session.errors.errors = {};
    }

    /// Exports and reads the file back.
    std::unique_ptr<skp::Model> Convert() {
        EXPECT_TRUE(Export());
        return skp::ReadSkpFile(output);
    }

    // Holds for one call per export, because it removes the companion files while it checks them.
    // A proxy that was not requested must have left neither a file nor an attribute, which then
    // reads as an empty string.
    void ExpectProxyData(const skp::Model& model, const Proxies& proxies) const {
        const auto pathIf = [&](bool requested, const char* name) {
            // `fs::remove` returns whether there was a file to delete, so one call checks that the
            // file exists exactly when it was requested and also clears the folder for the next
            // combination.
            EXPECT_EQ(fs::remove(outputFolder / name), requested) << name;
            return requested ? (outputFolder / name).string() : "";
        };
        EXPECT_EQ(Attribute(model, "Enscape.Proxy", "FileName"), pathIf(proxies.enscape, "out_fullGeometry.skp"));
        EXPECT_EQ(Attribute(model, "TH4SU_Settings", "ModelPath"), pathIf(proxies.thea, "out_thea.xml"));
        // Called without a V-Ray request too, so that a stray mesh file is noticed before the
        // early return below.
        const std::string meshFile = pathIf(proxies.vray, "out.vrmesh");
        EXPECT_EQ(Attribute(model, "VRayInfo", "class"), proxies.vray ? "GeomMeshFile" : "");
        if (!proxies.vray) return;

        EXPECT_EQ(Attribute(model, "VRayInfo", "type"), "geometry");
        EXPECT_EQ(Attribute(model, "VRayInfo", "main_plugin"), "/out");
        // The plugin is stored as JSON text in an attribute, under a key equal to the
        // `main_plugin` value; its file parameter must be the full path of the mesh.
        EXPECT_EQ(json::parse(Attribute(model, "VRayPlugins", "/out"))["params"]["file"], meshFile);
        // With V-Ray the placeholder is wrapped in one component at the root, and that instance
        // carries the multi-material. `at` throws if the root is empty, which fails the test
        // instead of reading past the end.
        const auto& multi = model.root.instances.at(0)->material;
        ASSERT_NE(multi, nullptr);
        EXPECT_EQ(Attribute(*multi, "VRayInfo", "main_plugin"), "/out_multi_material");
        EXPECT_EQ(json::parse(Attribute(*multi, "VRayPlugins", "/out_multi_material"))["class"], "MtlMulti");
    }

    // An alias of the session's modifiers, so a change here applies to the next export without
    // `SetModifiers`.
    Modifiers& modifiers = session.modifiers;
    fs::path placeholder = folder / "box.skp";
};

// Runs 2 inputs by 8 placeholders by 4 combinations, 64 exports in all, with one load for each
// input.
TEST_F(Proxy, EachProxyGoesWithEachPlaceholderFromEitherInput) {
    using enum ProxyPlaceholder;
    const struct {
        ProxyPlaceholder kind;
        // `[{]` and `[}]` stand for literal braces, which a regular expression would otherwise
        // read as a repetition count. `(ring_0)?` accepts the group with or without its name.
        const char *fromObj, *fromSkp;  // Patterns for the outline. A group that is moved loses its name.
    } placeholders[] = {
        {BillboardCross, "image image", "image image"},
        {BillboardFaceMe, "<out_billboard>[{]image[}]", "<out_billboard>[{]image[}]"},
        {BoundingBoxFaces, "faces:6", "faces:6"},
        {BoundingBoxWireframe, "lines:12", "lines:12"},
        {FaceSkipping, "faces:16", "(ring_0)?[{]faces:16 lines:[0-9]+[}]"},
        {FullGeometry, "out_0[{]faces:128[}]", "(ring_0)?[{]faces:128[}]"},
        {SimplifiedGeometry, "out_0[{]faces:[0-9]{2}[}]", "(ring_0)?[{]faces:[0-9]{2}[}]"},
        {SkpFile, "(box_0)?[{]faces:6[}]", "(box_0)?[{]faces:6[}]"},
    };
    // Each proxy alone shows what it writes by itself; the three together show that they don't
    // disturb one another.
    constexpr Proxies combinations[] = {
        {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};

    // Gathers the 64 models under their own names, since each export writes to the same `output`.
    // They are then checked for faults in one go at the end.
    const TemporaryFolder results;
    for (const bool fromSkp : {false, true}) {
        ASSERT_TRUE(Load(folder / (fromSkp ? "ring.skp" : "ring.obj")));
        for (const auto& row : placeholders) {
            for (const Proxies& proxies : combinations) {
                const std::string name =
                    fmt::format("{} from {}, Enscape {}, Thea {}, V-Ray {}", ProxyPlaceholderToName(row.kind),
                                fromSkp ? ".skp" : ".obj", proxies.enscape, proxies.thea, proxies.vray);
                SCOPED_TRACE(name);
                Request(proxies, row.kind);
                // Other kinds get level 0, so their exact face counts hold. At 0.5 the ring's 128
                // faces should come down to about 64, which the pattern accepts as a two-digit
                // number.
                modifiers.simplificationLevel = row.kind == SimplifiedGeometry ? 0.5f : 0;
                const auto model = Convert();
                EXPECT_THAT(Errors(), IsEmpty());
                fs::rename(output, results / (name + ".skp"));

                const std::string content = fromSkp ? row.fromSkp : row.fromObj;
                // `MatchesRegex` must match the whole outline. With V-Ray the content moves one
                // level down: "faces:6" is then expected as "out_proxy{faces:6}".
                EXPECT_THAT(Outline(model->root),
                            testing::MatchesRegex(proxies.vray ? "out_proxy[{]" + content + "[}]" : content));
                ExpectProxyData(*model, proxies);
            }
        }
    }
    ExpectNoSkpFaultsIn(results.Path());
}

// The box and the full geometry must cover the same space, or the proxy would show up elsewhere
// than its placeholder. Both are therefore measured after scaling and moving the origin.
TEST_F(Proxy, TheEnscapeCompanionHoldsTheFullGeometryWhereTheBoxStands) {
    for (const char* input : {"ring.obj", "ring.skp"}) {
        SCOPED_TRACE(input);
        ASSERT_TRUE(Load(folder / input));
        Request({true, false, false}, ProxyPlaceholder::BoundingBoxFaces);
        // Must not reach the companion, which still has to hold the full 128 faces.
        modifiers.simplificationLevel = 0.5f;
        modifiers.scale = 2;
        modifiers.origin = ModelOrigin::BottomCenter;
        const Measures box = ExportAndMeasure();

        const fs::path companion = outputFolder / "out_fullGeometry.skp";
        ExpectNoSkpFaults(companion);
        const Measures full = MeasureSkp(companion);
        EXPECT_EQ(box.faces, 6);
        EXPECT_EQ(full.faces, 128);
        EXPECT_GT(full.materials, 0);
        // Scale 2 turns 260 across and 64 high into 520 and 128. With the origin at the bottom
        // centre, x and y run from -260 to 260 and z from 0 to 128.
        for (const Measures& measures : {box, full}) {
            EXPECT_TRUE(measures.min.Equals({-260, -260, 0}, 1e-3));
            EXPECT_TRUE(measures.max.Equals({260, 260, 128}, 1e-3));
        }
    }
}

// The input bears the very name that the Enscape companion of "out.skp" gets, so the first export
// overwrites the file that was loaded.
TEST_F(Proxy, AnInputThatItsOwnCompanionReplacesIsScaledOnlyOnce) {
    ASSERT_TRUE(Load(WriteFile(outputFolder / "out_fullGeometry.skp", ReadFile(placeholder))));
    Request({true, false, false}, ProxyPlaceholder::BoundingBoxFaces);
    modifiers.scale = 2;
    // The box reaches x = 10, hence 20 at scale 2. Both rounds use the one load; if the second
    // took its geometry from the replaced file, which is already scaled, it would reach 40.
    for (int round = 0; round < 2; ++round) EXPECT_NEAR(ExportAndMeasure().max.x, 20, 1e-6) << round;
}

// Reads the binary mesh file word by word and compares it with a quad small enough to list in
// full.
TEST_F(Proxy, ATheaMeshFileGivesTheSourceTrianglesBack) {
    ASSERT_TRUE(Load("quad.obj",
                     "v 0 0 0\nv 4 0 0\nv 4 3 0\nv 0 3 0\nvn 0 0 1\nvt 0.25 0.25\nvt 1 0.25\nvt 1 1\nvt 0.25 1\n"
                     "f 1/1/1 2/2/1 3/3/1 4/4/1\n"));
    Request({false, true, false}, ProxyPlaceholder::BoundingBoxWireframe);
    EXPECT_THAT(MaterialNames(*Convert()), IsEmpty());

    const std::string bytes = ReadFile(outputFolder / "out_thea/0.mesh.thea");
    // Reading starts after the four leading bytes, which are compared on their own below.
    size_t position = 4;
    // Takes `count` four-byte values and moves `position` past them. The first argument only gives
    // the element type. At the end of a short file the remaining values stay zero, and the final
    // comparison of `position` with the size then fails.
    const auto read = [&]<typename T>(T, size_t count) {
        std::vector<T> values(count);
        bytes.copy(reinterpret_cast<char*>(values.data()), 4 * count, std::exchange(position, position + 4 * count));
        return values;
    };
    // A list is a count followed by that many items of `width` values. The inner `read` runs
    // first, as it is an argument, and so takes the count before the outer one takes the items.
    const auto readList = [&](auto type, size_t width) { return read(type, read(0u, 1)[0] * width); };

    EXPECT_EQ(bytes.substr(0, 4), "\x02MRT");
    EXPECT_THAT(readList(0.0f, 3), ElementsAre(0, 0, 0, 4, 0, 0, 4, 3, 0, 0, 3, 0));
    EXPECT_THAT(readList(0.0f, 3), ElementsAre(0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1));
    // The quad comes out as two triangles that share the diagonal from corner 0 to corner 2.
    EXPECT_THAT(readList(0u, 3), ElementsAre(0, 1, 2, 0, 2, 3));
    EXPECT_THAT(read(0u, 1), ElementsAre(1));
    // V is flipped against the OBJ file: 0.25 becomes 0.75, and 1 becomes 0.
    EXPECT_THAT(readList(0.0f, 2), ElementsAre(0.25, 0.75, 1, 0.75, 1, 0, 0.25, 0));
    // Shows both that nothing follows the last list and that no read ran past the end.
    EXPECT_EQ(position, bytes.size());

    // Without normals and texture coordinates: 8 positions, 12 triangles and six words.
    ASSERT_TRUE(Load(folder / "box.obj") && Export());
    // That makes 4 * (24 + 36 + 6) = 264 bytes. In the layout read above, the words besides the
    // lists are the leading four bytes, four counts and one single word.
    EXPECT_EQ(fs::file_size(outputFolder / "out_thea/0.mesh.thea"), 4 * (8 * 3 + 12 * 3 + 6));
}

TEST_F(Proxy, TheMultiMaterialListsTheMaterialsByTheirNamesInTheModel) {
    WriteFile(folder / "two.mtl", "newmtl Wood\nnewmtl Stone\n");
    output = folder / "two.skp";
    // Exported once to get the same two materials as .skp input; `output` then goes back to the
    // usual file.
    ASSERT_TRUE(Load("two.obj", "mtllib two.mtl\nusemtl Wood\n" + BoxObj() + "usemtl Stone\n" + BoxObj()) && Export());
    output = outputFolder / "out.skp";
    Request({false, false, true}, ProxyPlaceholder::BoundingBoxFaces);

    const std::pair<const char*, bool> cases[] = {{"two.obj", false}, {"two.skp", false}, {"two.skp", true}};
    for (const auto& [input, overwrite] : cases) {
        ASSERT_TRUE(Load(folder / input));
        modifiers.overwriteSkpMaterials = overwrite;
        const auto model = Convert();

        std::vector<std::string> names = MaterialNames(*model);
        // The names are matched loosely because an import may alter them; what matters is their
        // order and that the multi-material comes last. The assertion also guards `pop_back` and
        // `back` below.
        ASSERT_THAT(names, ElementsAre(testing::_, HasSubstr("Wood"), HasSubstr("Stone"), "out_multi_material"));
        names.pop_back();
        const json plugin = json::parse(Attribute(*model->materials.back(), "VRayPlugins", "/out_multi_material"));
        // Each name gets a leading slash: names A, Wood and Stone give "List(/A,/Wood,/Stone)".
        // The ids below are the positions in that same list.
        EXPECT_EQ(plugin["params"]["mtls_list"], fmt::format("List(/{})", fmt::join(names, ",/")));
        EXPECT_EQ(plugin["params"]["ids_list"], "List(0,1,2)");
        EXPECT_EQ(plugin["userData"]["mtls_full_list"], plugin["params"]["mtls_list"]);
    }
}

// Uses the ring that the fixture's constructor loaded last.
TEST_F(Proxy, AFaceMeComponentKeepsItsBehaviourInTheFile) {
    modifiers.proxyPlaceholderSkpFileFaceMe = true;
    const std::pair<ProxyPlaceholder, const char*> cases[] = {
        {ProxyPlaceholder::BillboardFaceMe, "out_proxy{<out_billboard>{image}}"},
        {ProxyPlaceholder::SkpFile, "out_proxy{<out_billboard>{{faces:6}}}"},
    };
    for (const auto& [kind, outline] : cases) {
        Request({false, false, true}, kind);
        const auto model = Convert();
        ASSERT_EQ(Outline(model->root), outline);

        // `Inside` steps into "out_proxy", whose first instance is the billboard component. The
        // outline asserted above makes sure that this instance is there.
        const skp::Behavior& behavior = Inside(model->root).instances[0]->definition->behavior;
        EXPECT_TRUE(behavior.alwaysFacesCamera);
        EXPECT_TRUE(behavior.shadowsFaceSun);
        EXPECT_FALSE(behavior.cutsOpening);
    }
}

// The export itself must succeed without V-Ray data when the tool is absent, exits with an error
// or can't be run at all.
TEST_F(Proxy, ABadConverterCostsOnlyTheVrayProxy) {
    const std::pair<fs::path, int> cases[] = {
        {folder / "missing/ply2vrmesh", 81},
        {WriteConverter(folder / "fails/ply2vrmesh", "exit 1"), 83},
        {WriteFile(folder / "garbage/ply2vrmesh", "no program"), 83},
    };
    for (const auto& [tool, code] : cases) {
        SCOPED_TRACE(tool);
        Request({false, false, true}, ProxyPlaceholder::BoundingBoxFaces);
        // Assigned directly instead of through `SetOptions`, which would queue an error of its own
        // for an absent tool. Both codes below thus come from the export, the tool's own error
        // first.
        session.options.ply2vrmeshPath = tool;
        const auto model = Convert();
        EXPECT_THAT(Errors(), ElementsAre(code, 76));
        // Without a mesh the "out_proxy" wrapper is left out too, so the six faces stand at the
        // root.
        EXPECT_EQ(Outline(model->root), "faces:6");
        ExpectProxyData(*model, {});
    }
}

TEST_F(Proxy, AMissingPlaceholderFileIsNamedAndEndsTheExportBeforeItWritesAnything) {
    const fs::path missing = folder / "missing";
    for (const ProxyPlaceholder kind : {ProxyPlaceholder::BillboardCross, ProxyPlaceholder::SkpFile}) {
        Request({true, false, false}, kind);
        // Both paths lead nowhere, so each kind fails on the file that it reads itself.
        modifiers.proxyPlaceholderBillboardFilePath = modifiers.proxyPlaceholderSkpFilePath = missing.string();
        EXPECT_FALSE(Export());
        ASSERT_THAT(Errors(), ElementsAre(70));
        EXPECT_EQ(session.errors.errors.front().details, missing.string() + ": No such file or directory");
        EXPECT_THAT(ListFolder(outputFolder.Path()), IsEmpty());
    }
}

TEST_F(Proxy, AnUnreadablePlaceholderFileEndsTheExportOnlyWhenAProxyNeedsIt) {
    // The file begins with its version, in UTF-16.
    std::string tooNew = ReadFile(placeholder);
    // Turns "{8.0" into "{99." in place. Both are eight bytes long, so the rest of the file keeps
    // its offsets, and the explicit length is needed because the text contains zero bytes. If the
    // search found nothing, `replace` would throw.
    tooNew.replace(tooNew.find(std::string("{\0008\0.\0000\0", 8)), 8, std::string("{\0009\0009\0.\0", 8));

    for (const char* input : {"ring.obj", "ring.skp"}) {
        ASSERT_TRUE(Load(folder / input));
        for (const auto& [bytes, code] : {std::pair(tooNew, 54), {"no model", 70}}) {
            WriteFile(placeholder, bytes);
            // With all three proxies requested, the empty folder below also shows that no
            // companion was written before the placeholder was read.
            Request({true, true, true}, ProxyPlaceholder::SkpFile);
            EXPECT_FALSE(Export());
            ASSERT_THAT(Errors(), ElementsAre(code)) << input;
            EXPECT_EQ(session.errors.errors.front().details, code == 54 ? placeholder.string() : "");
            EXPECT_THAT(ListFolder(outputFolder.Path()), IsEmpty());
        }
    }
    // The placeholder file still holds "no model" and the kind still points to it, but without a
    // proxy it isn't needed, and the ring comes out whole.
    Request({}, ProxyPlaceholder::SkpFile);
    EXPECT_EQ(ExportAndMeasure().faces, 128);
}

}  // namespace
