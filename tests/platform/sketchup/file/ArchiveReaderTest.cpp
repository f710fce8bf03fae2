/*
 * Feeds the reader archives spelled out with ArchiveBuilder, and checks what it reads, skips,
 * counts or refuses. The helpers append to one builder in the order of the file, and each object
 * they add moves its `last` slot on, so a slot that is needed later has to be kept at once. The
 * counts they write must match what follows, or the next bytes would be taken for something else.
 */
#include <cmath>

#include "tests/platform/sketchup/file/ArchiveBuilder.h"

using namespace skp;
using namespace Testing;
using testing::HasSubstr;

namespace {

using Ptr = ArchiveBuilder::Slot;
// Has the type of a slot, so Put writes it as two bytes, where a plain 0 takes four.
constexpr Ptr null = 0;

// Calls `anchor` in the middle of the record, so that what it writes, be it a null pointer or a
// whole new object, stands where the text's pointer belongs.
void AddText(ArchiveBuilder& a, const ArchiveBuilder::Step& anchor) {
    a.Drawn("CText").New("CSkFont").Zeros(2).Text("Font").Zeros(15).Zeros(16).Put(0, 0).Zeros(24);
    anchor();
    a.Put(0).Zeros(63).Text("Note").Zeros(5);
}

// Adds eight entities, one through AddText and seven through Drawn, which Annotated includes in
// its count of 9.
void AddAnnotations(ArchiveBuilder& a, int version) {
    AddText(a, [&] { a.Put(null); });
    a.Drawn("CDimensionLinear").Text("").Zeros(7);
    a.Put(0, 1).Zeros(24).Put(null, null, 1, null).Put(0, 4).Zeros(24).Put(null, null, 0, 1, null).Zeros(72);
    a.Drawn("CDimensionRadial").Text("").Zeros(7).Put(null).Zeros(17 + 112);
    a.Drawn("CDimensionRadial").Text("").Zeros(7).New("CArcCurve").Zeros(7 + 112).Zeros(17);
    a.Drawn("CConstructionPoint").Zeros(49);
    a.Drawn("CConstructionLine").Zeros(68);
    a.Drawn("CPolyline3d").Put(2).Zeros(48);
    a.Drawn("CSectionPlane").Zeros(32);
    if (version >= 18) a.Text("Section").Text("1");
}

void AddScenes(ArchiveBuilder& a) {
    a.Put(2).New("CViewPage").Zeros(2).Text("Everything").Text("").Put(127);
    a.New("CCamera").Zeros(139).Text("").Zeros(33).Zeros(a.rendering + 2).Shadow().Zeros(1 + a.axes + 1);
    a.Put(1, null, 0, 0).Zeros(19).Put(false, true, true, 3).Zeros(3);
    a.New("CViewPage").Zeros(2).Text("Nothing").Text("").Put(0).Zeros(19 + 2);
}

void AddStyles(ArchiveBuilder& a) {
    const auto style = [&](int items) -> auto& {
        return a.New("CSkpStyle").Zeros(18).Text("").Put(3).Text("Style").Text("").Put(items);
    };
    a.New("CBackgroundImage").Zeros(2).Text("").Put(0, null).Zeros(25).Put(1).Zeros(24 + 36);
    a.Zeros(2).Put(2);
    style(3).Put(1013, 2).Zeros(16 + 13).Put(2, 0, 0, 0).Put(1, 1, 12).Zeros(128).Put(5001, 1);
    // Kept before the image moves `last` on, because the last style points back to this watermark.
    const Ptr watermark = a.New("CWatermark").last;
    a.Zeros(3).Text("").Zeros(29).Text("").New("CDib").Put(1, 2).Zeros(2).Put(90);
    const Ptr current = style(1).Put(1013, 1).Zeros(8 + 13).Put(0, 0).last;
    a.Put(current);
    // A third style, after the list of two and the pointer to the current one. The test still
    // expects "2 styles".
    style(0).Put(false).Zeros(2).Put(1, watermark);
}

std::string Annotated(int version) {
    ArchiveBuilder a(version);
    return a.Finish(
        9,
        [&] {
            AddAnnotations(a, version);
            a.Instance([&] { a.Definition(1, [&] { a.Triangle(); }); }, 2);
        },
        [&] { AddScenes(a); }, [&] { AddStyles(a); });
}

/// Each level places the next `width` times.
void Nest(ArchiveBuilder& a, int levels, int width) {
    // Each definition is written once, inside the first instance that places it, and the loop
    // below points back to its slot. So 40 levels of width 2 need only 40 definitions but stand
    // for 2^40 placements of the innermost. The caller has to announce `width` entities.
    Ptr definition = null;
    a.Instance([&] {
        definition = a.Definition(levels > 1 ? width : 0, [&] { levels > 1 ? Nest(a, levels - 1, width) : void(); });
    });
    for (int i = 1; i < width; ++i) a.Instance([&] { a.Put(definition); });
}

TEST(ArchiveReader, GetsPastAllThatItDoesNotCarry) {
    // These lie on both sides of the builder's branches at 18 and 19, which change the section
    // plane, the layer groups and the end of the file.
    for (const int version : {8, 19}) {
        const std::string bytes = Annotated(version);
        const auto model = ReadSkpBytes(bytes);
        EXPECT_EQ(model->DescribeUncarried(),
                  "2 scenes, 1 text, 3 dimensions, 2 guides, 1 section plane, 2 styles, 1 polyline");
        const Instance& instance = *model->root.instances.at(0);
        // The instance moves by (2, 4, 6) and has weight 2, by which the result is divided: (2 +
        // 2, 0 + 4, 0 + 6) / 2 = (2, 2, 3).
        EXPECT_EQ(instance.transform.Apply({2, 0, 0}), (double3{2, 2, 3}));
        EXPECT_EQ(instance.definition->entities.faces.size(), 1);
        EXPECT_EQ(instance.definition->entities.edges.size(), 3);
        ExpectDamageIsSurvived(bytes);
    }
}

TEST(ArchiveReader, AFaceBelongsWhereItIsListedNotWhereItFirstAppears) {
    ArchiveBuilder a;
    const auto model = ReadSkpBytes(a.Finish(2, [&] {
        Ptr face = null;
        a.Instance([&] { a.Definition(1, [&] { AddText(a, [&] { face = a.Triangle(); }); }); });
        a.Put(face);
    }));
    EXPECT_EQ(model->root.faces.size(), 1);
    EXPECT_THAT(model->definitions.at(0)->entities.edges, testing::IsEmpty());
}

TEST(ArchiveReader, TroubleBehindTheContentCostsNoGeometry) {
    ArchiveBuilder a;
    const auto model = ReadSkpBytes(a.Finish(
        1, [&] { a.Triangle(); }, [&] { a.Put(1).New("CUnheardOf"); }));
    EXPECT_EQ(model->root.faces.size(), 1);
}

TEST(ArchiveReader, FacesThatEncloseNothingAreLeftOutAndCounted) {
    ArchiveBuilder a;
    const auto model = ReadSkpBytes(a.Finish(4, [&] {
        // An edge used the wrong way round, a normal of zero length and a face without a loop make
        // the three that are left out. The fourth is kept, and its normal of length 2 comes out
        // with length 1.
        a.Triangle({0, 0, 1}, true);
        a.Triangle({0, 0, 0});
        a.Drawn("CFace").Put(Plane{}, 0, null);
        a.Triangle({0, 0, 2});
    }));
    EXPECT_EQ(model->DescribeUncarried(), "3 damaged faces");
    ASSERT_EQ(model->root.faces.size(), 1);
    EXPECT_EQ(model->root.faces[0].plane.normal, (double3{0, 0, 1}));
}

TEST(ArchiveReader, RefusesWhatNoModelCanHold) {
    using A = ArchiveBuilder;
    const auto value = [](A& a) -> A& {
        return a.New("CEdge").New("CAttributeContainer").Zeros(2).New("CAttributeNamed").Zeros(6).Text("").Text("k");
    };
    // The first case is the counterpart to the refusals: 400 levels are read and 600 are not, so
    // the limit lies between. In the case that contains itself, `self` is taken while `last` is
    // still the slot of the definition, before the inner instance moves it on.
    const struct {
        const char* verdict;
        int count;
        std::function<void(A&)> entities;
    } cases[] = {
        {"read", 1, [](A& a) { Nest(a, 400, 1); }},
        {"nested too deeply", 1, [](A& a) { Nest(a, 600, 1); }},
        {"nest beyond reason", 2, [](A& a) { Nest(a, 40, 2); }},
        {"contains itself", 1,
         [](A& a) { a.Instance([&] { a.Definition(1, [&] { a.Instance([&, self = a.last] { a.Put(self); }); }); }); }},
        {"nested too deeply", 1,
         [](A& a) {
             a.New("CEdge");
             // Each container sits in the one before and takes one slot, so `last` ends at 20005,
             // still below the bit 0x8000 that marks a class.
             for (int i = 0; i < 20000; ++i) a.New("CAttributeContainer");
         }},
        {"values are nested", 1,
         [&](A& a) {
             value(a);
             for (int i = 0; i < 100000; ++i) a.Put(uint8_t{11}, 1);
         }},
        {"unknown type", 1, [&](A& a) { value(a).Put(uint8_t{21}); }},
        {"leads nowhere", 1, [](A& a) { a.Put(Ptr{0x7FFF}, 1000000); }},
        {"leads nowhere", 2, [](A& a) { a.Put(static_cast<Ptr>(a.Triangle() | 0x8000)); }},
        {"wrong class", 1, [](A& a) { a.Instance([&] { a.Triangle(); }); }},
        {"missing", 1, [](A& a) { a.Instance([&] { a.Put(null); }); }},
        {"missing", 1, [](A& a) { a.Drawn("CEdge").Put(null, null, null); }},
        {"cannot be drawn", 1, [](A& a) { a.Vertex({}); }},
        {"listed twice", 2, [](A& a) { a.Put(a.Triangle()); }},
        {"not finite", 1,
         [](A& a) {
             a.Drawn("CEdge").Vertex({0, NAN, 0});
         }},
        {"not finite", 1,
         [](A& a) {
             a.Triangle({0, 0, INFINITY});
         }},
        {"not finite", 1, [](A& a) { a.Instance([&] { a.Definition(0, [] {}); }, 0); }},
        {"longer than the file", 1, [](A& a) { a.Drawn("CPolyline3d").Put(-1); }},
    };
    for (const auto& c : cases) {
        // A new builder for each case, as slots and known classes belong to one archive.
        ArchiveBuilder a;
        EXPECT_THAT(Verdict(a.Finish(c.count, [&] { c.entities(a); })), HasSubstr(c.verdict)) << &c - cases;
    }
}

TEST(ArchiveReader, TakesOnlyTheVersionsThatItKnows) {
    EXPECT_THAT(Verdict(ArchiveBuilder(5).Finish(0, [] {})), HasSubstr("older"));
    EXPECT_EQ(Verdict(ArchiveBuilder(20).Finish(0, [] {})), "read");
    EXPECT_THROW(Verdict(ArchiveBuilder(21).Finish(0, [] {})), VersionTooNew);
}

}  // namespace
