#pragma once

#include <optional>

#include "platform/sketchup/file/ByteReader.h"
#include "platform/sketchup/file/Format.h"
#include "platform/sketchup/model/Model.h"

// What both containers store alike. Each function throws `FormatError` for what a model must not hold, unless the
// model can do without it.
namespace skp {

// These are copied to and from files as they lie in memory.
static_assert(sizeof(Color) == 4 && sizeof(Plane) == 4 * 8 && sizeof(Matrix3) == 9 * 8 && sizeof(Arc) == 14 * 8);

// Far beyond any real model, and within what code that recurses can bear.
inline constexpr int maxNesting = 500;
inline constexpr int maxValueNesting = 64;

double3 ReadPosition(ByteReader& in);
Transform ReadTransform(ByteReader& in);

/// A value that is neither a string nor a list.
Value ReadPlainValue(ByteReader& in, ValueType type);

/// Nothing for a side that has no placement, or no usable one.
std::optional<TexturePlacement> ToPlacement(uint32_t flags, const Matrix3& matrix, const double3& direction);

std::optional<Arc> FiniteArc(const Arc& arc);
double2 ToTile(double width, double height);
double ToOpacity(double transparency);
Material::Type ToMaterialType(uint64_t number);
Material::Colorize ToColorize(uint64_t number);
Definition::Kind ToDefinitionKind(uint64_t number);

/// Nothing for a camera that shows nothing.
std::optional<Camera> UsableCamera(const Camera& camera);

/// Every file has a style, so only a choice among several is a loss worth telling.
void CountStyles(Model& model, size_t count);
void CountUncarried(Model& model, Uncarried kind, size_t count);

// Both keep those of the model's defaults that the file lacks.
void SetOptions(Model& model, Dictionaries options);
void SetProperties(Model& model, Dictionaries dictionaries);

}  // namespace skp
