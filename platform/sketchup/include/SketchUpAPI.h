#pragma once

/// The SketchUp layer as the core sees it. These rules hold for every function:
///
/// - Nothing throws. An invalid handle gives `SU_ERROR_INVALID_INPUT`, and a failure leaves the outputs as they were.
/// - Lengths are inches; texts and paths are UTF-8.
/// - A list is read in two calls: a count, then a fetch that fills at most `capacity` items and reports how many.
/// - What a `Create` function makes is the caller's to release, until it is handed to a model or to something in one.
///   Releasing a material, texture, definition, instance, group, image or dictionary that was handed over only clears
///   the handle. Handles into a model are good until that model is released.
/// - Threads may use different models at once, or all read the same one.

#include "platform/sketchup/include/Attributes.h"
#include "platform/sketchup/include/Components.h"
#include "platform/sketchup/include/Geometry.h"
#include "platform/sketchup/include/GeometryInput.h"
#include "platform/sketchup/include/Materials.h"
#include "platform/sketchup/include/Models.h"
#include "platform/sketchup/include/Types.h"
