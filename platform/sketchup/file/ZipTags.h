/*
 * Names the 16-bit tags by which the ZIP reader picks records out of their parents. It chains them
 * to walk down, as from `root` through `materialSection` and `materialManager` to `materials`, and
 * then visits each `material` in that list. The numbers belong to the file format: with a changed
 * one the lookup would miss its record, which often passes for absent data instead of an error.
 */
#pragma once

#include <cstdint>

/// The tags of the records in "model.dat". Each group belongs inside the record that is named first.
namespace skp::Tag {

// Being unscoped, the tags serve as plain `uint16_t` arguments and in sums without a cast. The
// namespace keeps common names such as `id` and `value` apart from the rest.
enum : uint16_t {
    root = 0x01F4,
    modelSection = 0x01F6,
    materialSection = 0x01F7,
    layerSection = 0x01F8,
    definitionSection = 0x01F9,
    cameraSection = 0x01FA,
    renderingSection = 0x01FB,
    optionSection = 0x0200,
    styleSection = 0x0206,
    sceneSection = 0x0207,
    propertySection = 0x0209,

    // Occurs directly in vertices, curves, materials and layers, but inside `drawing` for things
    // that are drawn.
    entity = 0x05DC,
    attributes = 0x05DD,
    id = 0x05DE,

    drawing = 0x07D0,
    materialId = 0x07D1,
    layerId = 0x07D2,
    drawingFlags = 0x07D3,

    vertex = 0x09C4,
    position = 0x09C5,

    edge = 0x0BB8,
    startId = 0x0BB9,
    endId = 0x0BBA,
    curveId = 0x0BBB,

    face = 0x0DAC,
    plane = 0x0DAD,
    loops = 0x0DAE,
    backMaterialId = 0x0DAF,

    // A face refers to edges through uses, each with its own direction, so two faces can share an
    // edge and run along it in opposite ways.
    edgeUse = 0x0FA0,
    edgeId = 0x0FA1,
    reversed = 0x0FA2,

    loop = 0x1194,
    edgeUses = 0x1195,

    // Found both in `modelSection` and in each `definition`. Its plural tags are lists that hold
    // records of the singular tag, as `edges` holds `edge`.
    collection = 0x1388,
    vertices = 0x1389,
    edges = 0x138A,
    faces = 0x138B,
    instances = 0x138C,
    groups = 0x138D,
    images = 0x1390,
    guideLines = 0x1391,
    guidePoints = 0x1392,
    sectionPlanes = 0x1393,
    curves = 0x1396,
    arcs = 0x1397,
    texts = 0x1398,
    dimensions = 0x1399,
    radialDimensions = 0x139A,

    definition = 0x157C,
    guid = 0x157D,
    definitionName = 0x157E,
    description = 0x157F,
    definitionKind = 0x1583,

    definitionManager = 0x1770,
    definitions = 0x1771,

    instance = 0x1964,
    instanceName = 0x1965,
    transform = 0x1966,
    definitionId = 0x1967,

    behavior = 0x1B58,
    snapPlane = 0x1B59,
    glues = 0x1B5B,
    cutsOpening = 0x1B5C,
    facesCamera = 0x1B5D,
    shadowsFaceSun = 0x1B5E,

    // This and `image` each wrap an `instance`.
    group = 0x1D4C,
    image = 0x1F40,

    texturePlacement = 0x2710,
    front = 0x2711,
    back = 0x2712,

    side = 0x2713,
    sideFlags = 0x2714,
    sideMatrix = 0x2715,
    sideDirection = 0x2716,

    materialManager = 0x30D4,
    materials = 0x30D5,

    material = 0x32C8,
    materialFolder = 0x32CC,

    camera = 0x34BC,
    eye = 0x34BD,
    target = 0x34BE,
    up = 0x34BF,
    perspective = 0x34C2,
    viewHeight = 0x34C3,
    fieldOfView = 0x34C4,

    attributeList = 0x36B1,
    attribute = 0x36B2,

    dictionary = 0x36B3,
    dictionaryName = 0x36B4,
    dictionaryEntries = 0x36B5,
    dictionaryKey = 0x36B6,

    // The same number as `valueTypeBase` plus 1, so only the level tells a value from a child of
    // type 1. The items of a list are again records with this tag.
    value = 0x38A4,
    valueTypeBase = 0x38A3,  ///< A value's one child has this tag plus its `ValueType`.

    layerManager = 0x3A98,
    layers = 0x3A99,

    layer = 0x3C8C,
    layerName = 0x3C8D,
    layerHidden = 0x3C8E,
    layerMaterial = 0x3C8F,

    curve = 0x4A38,
    polygon = 0x4A3A,

    // Holds a whole `curve` record beside its shape.
    arc = 0x4C2C,
    arcShape = 0x4C2D,

    optionManager = 0x61A8,
    providers = 0x61A9,

    provider = 0x61AA,
    providerName = 0x61AB,
    providerEntries = 0x61AC,
    // Stands where `dictionaryKey` does in a dictionary; the values after it use `value` in both.
    providerKey = 0x61AD,

    styleManager = 0x6978,
    styles = 0x6979,

    sceneManager = 0x6D60,
    scenes = 0x6D61,

    rendering = 0x733C,
    profiles = 0x734F,
};

}  // namespace skp::Tag
