/*
 * Checks how placeholders in a text are found and replaced with values from the material and the
 * import.
 */
#include "VelmoraCore/automations/Placeholders.h"
#include "tests/VelmoraCore/automations/Fixture.h"

namespace Velmora {
namespace {

using Placeholders = Testing::Automations;

TEST_F(Placeholders, AreFoundWhateverTheirCaseAndSpacing) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"{model name}_{Material Name}{materialname}", "Chair_OakOak"},
        {"{ MODEL \t\n name }", "Chair"},
        {"{{model name}}", "{Chair}"},
        {"{source folder}/oak.png", "/models/chairs/oak.png"},
        {"{model_name} {model na me} {model name {", "{model_name} {model na me} {model name {"},
        {"{" + std::string(1'000'000, ' ') + "model name}", "Chair"},
    };
    for (const auto& [text, filled] : cases) EXPECT_EQ(fillTemplate(text, material, import), filled);
}

TEST_F(Placeholders, InsertValuesLiterallyAndOnlyLaterOnesAreFoundInThem) {
    import.model->name = "$&{material name}";
    material.name = R"(\1{model name}{source folder})";
    import.modelPath = "bare.obj";
    // The model name goes in first, and the "{material name}" it brings is then filled. The
    // material name brings "{model name}", whose turn is over, so it stays, and "{source folder}",
    // which is empty for a bare file name.
    EXPECT_EQ(fillTemplate("{model name}/", material, import), R"($&\1{model name}/)");
}

TEST_F(Placeholders, ANameThatKeepsDoublingFailsBeforeMemoryRunsOut) {
    const auto double24Times = [&] {
        // Starting from "Oak", 24 doublings would give 3 * 2^24, about 50 million characters, so
        // the limit must strike before that.
        for (int i = 0; i < 24; ++i) material.name = fillTemplate("{material name}{material name}", material, import);
    };
    EXPECT_THROW(double24Times(), std::length_error);
}

}  // namespace
}  // namespace Velmora
