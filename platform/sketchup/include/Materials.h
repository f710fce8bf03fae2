#pragma once

#include "platform/sketchup/include/Types.h"

enum SUMaterialType {
    SUMaterialType_Colored = 0,
    SUMaterialType_Textured = 1,
    SUMaterialType_ColorizedTexture = 2,
};

// Of a fixed type, so that a value outside the two is defined and the setter can refuse it.
enum SUMaterialColorizeType : int {
    SUMaterialColorizeType_Shift = 0,
    SUMaterialColorizeType_Tint = 1,
};

SUResult SUMaterialCreate(SUMaterialRef* material);
SUResult SUMaterialRelease(SUMaterialRef* material);
SUEntityRef SUMaterialToEntity(SUMaterialRef material);

/// Invalid when the entity is no material.
SUMaterialRef SUMaterialFromEntity(SUEntityRef entity);

SUResult SUMaterialGetName(SUMaterialRef material, SUStringRef* name);

/// A name that another material of the same model has gets a number.
SUResult SUMaterialSetName(SUMaterialRef material, const char* name);

/// `SUMaterialType_Colored` discards the texture.
SUResult SUMaterialSetType(SUMaterialRef material, SUMaterialType type);

/// Kept whatever the type, though only a colorized texture shows it.
SUResult SUMaterialGetColorizeType(SUMaterialRef material, SUMaterialColorizeType* type);
SUResult SUMaterialSetColorizeType(SUMaterialRef material, SUMaterialColorizeType type);

/// `SU_ERROR_NO_DATA` when none was set.
SUResult SUMaterialGetColor(SUMaterialRef material, SUColor* color);
SUResult SUMaterialSetColor(SUMaterialRef material, const SUColor* color);

/// From 0 to 1; it is 1 while the opacity is not in use.
SUResult SUMaterialGetOpacity(SUMaterialRef material, double* opacity);

/// Clamped to the range from 0 to 1.
SUResult SUMaterialSetOpacity(SUMaterialRef material, double opacity);
SUResult SUMaterialSetUseOpacity(SUMaterialRef material, bool use);

/// `SU_ERROR_NO_DATA` without one.
SUResult SUMaterialGetTexture(SUMaterialRef material, SUTextureRef* texture);

/// Hands the texture over. When it replaces another it takes that one's tile size, so that the faces painted with the
/// material keep their texture coordinates. Unless the material is colorized, its colour is discarded.
SUResult SUMaterialSetTexture(SUMaterialRef material, SUTextureRef texture);

/// Embeds a PNG or JPEG file as it is, and any other image as PNG. The scales are the size of one tile in inches.
SUResult SUTextureCreateFromFile(SUTextureRef* texture, const char* path, double sScale, double tScale);
SUResult SUTextureRelease(SUTextureRef* texture);

/// In a model that was read this is whatever its file says, folders and all: do not trust it as a path.
SUResult SUTextureGetFileName(SUTextureRef texture, SUStringRef* name);
SUResult SUTextureSetFileName(SUTextureRef texture, const char* name);

/// Writes the image in the format that the extension names, or as it is embedded when that format cannot be written.
/// `SU_ERROR_NO_DATA` when the model's file lacked the image.
SUResult SUTextureWriteToFile(SUTextureRef texture, const char* path);
