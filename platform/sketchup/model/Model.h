#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sketchup/model/Entities.h"
#include "platform/sketchup/model/NameRegister.h"

namespace skp {

struct Camera {
    double3 eye, target, up{0, 0, 1};
    bool perspective = true;
    double fieldOfView = 30;  ///< In degrees.
    double height = 133;      ///< Of the view without perspective.
};

/// What files may hold but a model cannot.
enum class Uncarried { Scene, Text, Dimension, Guide, SectionPlane, Style, Polyline, DamagedFace };

/// A SketchUp model. Its texts are UTF-8, its lengths inches, and its dictionaries those of its `Entity`.
///
/// A reader fills the public data directly, leaves alone what is marked as kept by the model, and calls `Link` last.
/// A writer may count on unique names, on every material and definition in use being listed, and on no definition
/// containing itself; it skips the edges, faces and instances that are `erased`.
class Model : public Entity {
public:
    /// With the default layer, properties and options.
    Model();
    ~Model();

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    Entities root;
    std::vector<std::shared_ptr<Material>> materials;  ///< Those of images too.
    std::vector<std::shared_ptr<Layer>> layers;        ///< The default layer is the first.

    /// Of all kinds. List a definition as soon as it is made: the destructor frees those that contain themselves.
    std::vector<std::shared_ptr<Definition>> definitions;

    Dictionary properties;  ///< "ModelProperties", which holds the model's name.
    Dictionaries options;   ///< One for each provider.
    std::string description;
    std::optional<Camera> camera;  ///< Without one, a saved file looks at the whole model.
    bool drawSilhouettes = true;
    std::map<Uncarried, size_t> uncarried;

    /// Sets up, once, all that the model keeps about data that was filled in directly, and makes the names unique.
    /// Throws `std::invalid_argument` when a definition contains itself.
    void Link();

    /// Makes good what a writer counts on after changes through the API, and drops what was erased from the lists.
    /// Throws `std::invalid_argument` when a definition contains itself, or something in use is another model's.
    void PrepareToSave();

    // Each lists what belongs to no model yet under a unique name; a definition brings along those inside it.
    void Add(Material& material);
    void Add(Definition& definition);

    /// Erases their instances too.
    void Remove(std::span<const std::shared_ptr<Definition>> removed);

    std::string SuggestMaterialName(const std::string& wanted);
    void Rename(Material& material, const std::string& name);
    void Rename(Definition& definition, const std::string& name);

    /// How often the definition shows, counting through all levels.
    size_t CountUses(const Definition& definition) const;

    /// As in "2 scenes, 1 dimension".
    std::string DescribeUncarried() const;

private:
    friend struct Entities;

    /// The top level, then every definition.
    std::vector<Entities*> Collections();

    std::string TakeName(const Material& material);
    std::string TakeName(const Definition& definition);

    template <typename Named>
    void RegisterNames(const std::vector<std::shared_ptr<Named>>& items, NameRegister& names);

    void ListWhatIsInUse();

    NameRegister materialNames{""};
    NameRegister definitionNames{"#"};
    Lazy<std::unordered_map<const Definition*, size_t>> useCounts;

    /// Erased with their last instance or removed, and alive only for the sake of handles to them and into them.
    std::vector<std::shared_ptr<Definition>> retired;
};

}  // namespace skp
