#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/sketchup/model/Entity.h"

namespace skp {

class Model;

/// The bytes of an image file, shared by all textures that show it.
struct Bitmap {
    /// Numbered as in files, which may hold other numbers too.
    enum class Format : uint32_t { Jpeg = 1, Png = 4 };

    Format format = Format::Png;
    std::string bytes;
};

struct Texture : Entity {
    std::shared_ptr<const Bitmap> bitmap;  ///< Null when the model's file lacked the image.
    double2 tile{1, 1};                    ///< The inches that one repetition covers; finite and not zero.
    std::string fileName;
    Color average;
};

/// Always owned by a `shared_ptr`, unless it is a layer's.
struct Material : Entity, std::enable_shared_from_this<Material> {
    enum class Type : uint32_t { Colored = 0, Textured = 1, ColorizedTexture = 2 };

    /// How a colorized texture takes the colour. Files keep it for every material, and so must a model written back.
    enum class Colorize : uint32_t { Shift = 0, Tint = 1 };

    std::string name;
    Type type = Type::Colored;
    Colorize colorize = Colorize::Shift;
    std::optional<Color> color;
    std::shared_ptr<Texture> texture;
    uint64_t textureGeneration = 0;  ///< Grows each time the texture is replaced or dropped through a handle.
    double opacity = 1;
    bool useOpacity = false;

    // Kept by the model.
    Model* model = nullptr;
    bool ofImage = false;  ///< It only serves placed images, so it is saved but not listed.

    /// The type to save: it agrees with whether there is a texture.
    Type ShownType() const;

    /// The colour to save: its own, else its texture's average, else grey.
    Color ShownColor() const;
};

/// Always owned by a `shared_ptr`.
struct Layer : Entity, std::enable_shared_from_this<Layer> {
    /// Gives the layer the material that goes with its name.
    explicit Layer(std::string name = "Layer0");

    std::string name;
    bool hidden = false;
    Material material;
};

}  // namespace skp
