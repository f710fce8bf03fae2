/// <reference types="node" />

/**
 * Velmora turns 3D models into SketchUp models.
 *
 * One session holds the options, the modifiers and the loaded model. `LoadModel`, `SimplifyModel`, `ExportToSkp`,
 * `BatchExport` and `CLIExport` are *requests*: they return at once, work on Node's thread pool and call back once.
 * From an accepted request until just before its callback the importer is *busy*, and refuses every call that reads or
 * changes the session, the getters and `SetOptions` included. `ConvertImage`, `Log` and the calls about the version and
 * the application's folder work at any time.
 *
 * No call throws, except `ExportToSkp` for invalid arguments. Load the module on the main thread.
 */

// Results

export type ErrorCode =
  /** Refused, with "[API] invalid arguments", "[API] invalid guid" or "[API] The importer is busy" (a lower-case "the"
   *  from the calls that edit modifiers and materials) as details; or, for a value that cannot be used, with
   *  "[API] invalid options: ", "[API] invalid modifiers: ", "[API] invalid automations: " or "[API] invalid material
   *  N: " (N its index) and what is wrong, as in "opacity must be a number from 0 to 1" or "rule 2: action 0: Cannot
   *  convert "glassy" to enum"; a batch whose inputs and outputs do not pair up one to one, with "[API] each input
   *  needs an output of its own". A refusal changes nothing. Without details: failed unexpectedly; see the log.
   *
   *  Where details name a file that could not be used, they are its path and the system's reason after a colon, as in
   *  "/out/a.skp: Permission denied"; the path alone when the system gave no reason. The log says the same. */
  | 1
  /** Loading "options.json": a value in it that cannot be used (named in details) or an unexpected failure, cannot
   *  open (details: the file and why), cannot read (no JSON object, or a part of the wrong kind, as details say).
   *  Nothing of a file that fails is taken. */
  | 10 | 11 | 12
  /** Saving "options.json": unexpected failure, cannot open, cannot write (details of both: the file and why). */
  | 20 | 21 | 22
  /** Loading a preset: a value in it that cannot be used (details name its key, and for automations the rule) or an
   *  unexpected failure, cannot open (details: the file and why), cannot read (no JSON object, or a part of the wrong
   *  kind, as details say). Nothing of a preset that fails is taken. */
  | 30 | 31 | 32
  /** Saving a preset: unexpected failure, cannot open, cannot write (details of both: the file and why). A missing
   *  folder is created first. */
  | 40 | 41 | 42
  /** Loading a model failed unexpectedly. */
  | 50
  /** The extension, given as details, is not supported. */
  | 51
  /** There is no file at the model's path; details: the path and why, as "Is a directory". */
  | 52
  /** The model cannot be read; details hold the reader's message. */
  | 53
  /** The .skp file, given as details, is of a version that cannot be read. */
  | 54
  /** A material cannot be converted; a default one takes its place. */
  | 55
  /** Warning: the texture whose path is given as details was not found when loading, or cannot be used when exporting
   *  (missing, a folder, empty, not to be read by this process, damaged or no image at all). An export warns of each
   *  once, and refers nowhere to one that is missing, a folder, empty or not to be read. The maps that only a .skp
   *  input's V-Ray, Thea and Enscape data name count too; with `copyMaps` they are copied like the others. */
  | 57
  /** Warning: the textures embedded in an FBX file cannot be extracted. */
  | 58
  /** Warning: the texture given as details cannot be extracted from a .skp file. */
  | 59
  /** Simplifying: unexpected failure or no model, the simplifier failed. */
  | 60 | 62
  /** Exporting: no model, an output that cannot be written (details: the output and why, as "No space left on
   *  device"), a placeholder file that cannot be used (details: that file and why) or any other failure (no
   *  details); the materials cannot be written. An output onto the model's own file (unless it is a .skp file) or
   *  onto one of its maps is refused with 70, its details being the output's path, ": " and the reason. */
  | 70 | 72
  /** The Enscape, Thea or V-Ray proxy cannot be written; the export goes on without it. Details: the file that was not
   *  written and, when the system refused it, why; empty when there was nothing to make the proxy from. */
  | 74 | 75 | 76
  /** V-Ray's ply2vrmesh: unexpected failure, the path given as details is no such tool, the tool failed. */
  | 80 | 81 | 83
  /** An image cannot be converted; details say why. */
  | 1000;

/** One thing that went wrong. */
export interface Problem {
  /** A warning did not stop the work. */
  type: 'error' | 'warning';
  /** What went wrong, by `ErrorCode`. */
  code: ErrorCode;
  /** Left out when there is nothing to add. */
  details?: string;
}

/** What the calls answer with. */
export interface Result {
  /** Whether the call did what was asked. */
  success: boolean;
  /** What was met since the last result, errors before warnings; a success may have some. A refusal lists only its own
   *  reason. */
  errors: Problem[];
}

/** A result with further keys when it is a success. */
export type ResultWith<Keys> = (Result & { success: true } & Keys) | (Result & { success: false });

/** What `BatchExport` and `CLIExport` call back with. `success` holds when the preset and every file loaded, and every
 *  file was written. */
export interface BatchResult extends Result {
  /** The preset is missing or unreadable, so no file was touched; `errors` holds its 31 (details: the file and why) or
   *  32. These three are missing after an unexpected failure. */
  erroredOnInit?: boolean;
  /** How many of `errors` each file gave, warnings included. */
  errorCounts?: number[];
  /** For each file, whether it loaded and was written; as with `ExportToSkp`, a lost proxy does not count. */
  individualSuccesses?: boolean[];
}

// Settings

/** UTF-8 bytes and how many of them to take: a whole number within the buffer. The text ends at its first NUL. */
export type PathPair = [buffer: Buffer, length: number];

/** Kept in "options.json" in the application's folder. A number outside what its key takes refuses the call. */
export interface Options {
  /** Copy the maps beside the output and refer to the copies. Default true. */
  copyMaps: boolean;
  /** Refer to maps by their whole path, not by `relativePathsPrefix` and their name. Default true. */
  absolutePaths: boolean;
  /** The folder put before map names when `absolutePaths` is off. Default "". */
  relativePathsPrefix: string;
  /** Put the output file's name and "_" before material names. Default true. */
  prefixMaterials: boolean;
  /** The most that a mesh too fine for SketchUp is enlarged; its group scales it back. A whole number from 1 to
   *  2147483647. Default 100000. */
  maxMeshScaleCorrection: number;
  /** Multiplies that factor after the limit. Above 0. Default 1. */
  meshScaleCorrectionMultiplier: number;
  /** V-Ray's ply2vrmesh tool, which V-Ray proxies need. Looked for when empty. */
  ply2vrmeshPath: string;
  /** Only stored for the host. A whole number from 1 to 65535. Default 24981. */
  megascansSocketPort: number;
}

/** Answers use "m", "cm", "mm", "f", and "" for the inch. Here as in all names, case and spaces do not matter.
 *  Mind that the double quote stands for the foot and the apostrophe for the inch. */
export type Unit =
  | 'm' | 'meter' | 'cm' | 'centimeter' | 'centimer' | 'mm' | 'millimeter'
  | 'f' | 'foot' | '"' | '' | 'i' | 'inch' | "'";

/** "n" stands for the negative direction. */
export type Axis = 'x' | 'y' | 'z' | 'nx' | 'ny' | 'nz';

/** The point of the bounding box that goes to the origin; "default" moves nothing. */
export type Origin = 'default' | 'center' | 'bottomcenter' | 'topcenter';

/** What SketchUp shows in the place of a model that a proxy holds. */
export type ProxyPlaceholder =
  | 'billboardcross' | 'billboardfaceme' | 'boundingboxfaces' | 'boundingboxwireframe'
  | 'faceskipping' | 'fullgeometry' | 'simplifiedgeometry' | 'skpfile';

/**
 * The settings of a conversion, and the content of a preset file. A value of the wrong kind is logged and skipped; a
 * number outside what its key takes, or automations that cannot be read, refuse the call or fail the preset.
 *
 * The session's modifiers lie over what the file itself gives: an FBX's `scale` (centimetres a unit) and `up`, and a
 * face-skipping count. A load sets them all to their defaults, so the file's values only count once `SetModifiers` has
 * left those keys out. What neither gives has its default in an export.
 */
export interface Modifiers {
  /** Above 0. Default 1. */
  scale?: number;
  /** The unit of the model's coordinates, and the drawing unit of the output. Default inch. */
  sourceUnit?: Unit;
  /** Only stored for the host. Default inch. */
  destinationUnit?: Unit;
  /** Default "default". */
  origin?: Origin;
  /** The model's axis that points up. Default "z". */
  up?: Axis;
  /** The share of triangles that an export removes, from 0 (the default) to 1. */
  simplificationLevel?: number;
  /** Simplifying keeps texture coordinates. Default false. */
  simplificationPreserveUvs?: boolean;
  /** Simplifying keeps normals. Default false. */
  simplificationPreserveNormals?: boolean;
  /** Soften the edges between coplanar faces. Default true. */
  smoothCoplanar?: boolean;
  /** Smooth the edges between faces that meet at up to so many degrees, from 0 to 180; 0, the default, turns it off. */
  smoothAngle?: number;
  /** For .skp input, write the edited materials in place of the file's. Default false. */
  overwriteSkpMaterials?: boolean;
  /** Always present in answers. Left out, it is empty. */
  automations?: Rule[];
  /** Run the automations. They start from the file's materials, so edits then show only on excluded ones. Default false. */
  automationsEnabled?: boolean;
  /** Write Enscape material data. Default true. */
  materialEnscape?: boolean;
  /** Write Thea material data. Default true. */
  materialThea?: boolean;
  /** Write V-Ray material data. Default true. */
  materialVray?: boolean;
  /** Put the geometry in an Enscape proxy, "…_fullGeometry.skp". Default false. */
  proxyEnscape?: boolean;
  /** Put the geometry in a Thea proxy, "…_thea.xml" with its meshes. Default false. */
  proxyThea?: boolean;
  /** Put the geometry in a V-Ray proxy, a .vrmesh file. Default false. */
  proxyVray?: boolean;
  /** Default "faceskipping". */
  proxyPlaceholder?: ProxyPlaceholder;
  /** How many faces the "faceskipping" placeholder keeps: a whole number from 1 to 4294967295. Default 500. */
  proxyPlaceholderFaceSkippingCount?: number;
  /** The image of the billboard placeholders. Never answered or saved. */
  proxyPlaceholderBillboardFilePath?: string;
  /** The model of the "skpfile" placeholder. Never answered or saved. */
  proxyPlaceholderSkpFilePath?: string;
  /** The "skpfile" placeholder turns to the camera. Default false. */
  proxyPlaceholderSkpFileFaceMe?: boolean;
}

// Materials

/** How renderers treat the surface. */
export type MaterialType = 'generic' | 'metal' | 'translucent' | 'emissive';

/** Red, green and blue, each from 0 to 1. Elements after these three are ignored. */
export type Color = [number, number, number];

/** A map's key is present only when the material has that map; an empty path is no map. Glossiness, and its maps, do
 *  not cross into JavaScript, so `SetMaterials` resets them. Numbers are read as JavaScript converts them; one that is
 *  then outside what its key takes, NaN included, refuses the call, as does an unknown type. */
export interface Material {
  /** Identifies the material while its model is loaded: 32 hexadecimal digits, hyphens anywhere, not all zero, and no
   *  other material's. Default a new one. */
  guid: string;
  /** Default "Unnamed material". */
  name: string;
  /** Default "generic". */
  type: MaterialType;
  /** Gives the displacement the settings that such scans are made for. Never answered. Default false. */
  megascans?: boolean;
  /** The bump map holds normals, not heights. Default false. */
  bumpNormal: boolean;
  /** The image of the surface's fine relief. */
  bumpMapPath?: string;
  /** Default mid grey. */
  diffuseColor: Color;
  /** The texture that SketchUp shows, unless the material is emissive and has an `emissiveColorMapPath`. */
  diffuseMapPath?: string;
  /** The image by which a renderer moves the surface. */
  displacementMapPath?: string;
  /** The colour of the emitted light, which SketchUp shows for an emissive material without a texture. Default white. */
  emissiveColor: Color;
  /** The image for `emissiveColor`, and the texture that SketchUp shows for an emissive material. */
  emissiveColorMapPath?: string;
  /** The strength of the emitted light, from 0 to 1e30. Default 1. */
  emissiveIntensity: number;
  /** The image for `emissiveIntensity`. */
  emissiveIntensityMapPath?: string;
  /** From 0, invisible, to 1, the default. */
  opacity: number;
  /** The image for `opacity`. */
  opacityMapPath?: string;
  /** How much light is mirrored, from 0 to 1. Default 0. */
  reflection: number;
  /** The image for `reflection`. */
  reflectionMapPath?: string;
  /** How much light passes through, as with glass, from 0 to 1. Default 0. */
  refraction: number;
  /** The image for `refraction`. */
  refractionMapPath?: string;
  /** How much light a translucent material scatters through, from 0 to 1. Default 1. */
  translucency: number;
  /** The image for `translucency`. */
  translucencyMapPath?: string;
  /** A V-Ray material file that stands for this material, or "". */
  vrmatPath: string;
}

// Automations

/** The material keys that rules read and write as numbers; only rules reach the glossiness, which takes 0 to 1, or -1
 *  for none. An action takes what the key takes in `Material`. */
export type NumberAttribute =
  | 'emissiveIntensity' | 'opacity' | 'reflection' | 'reflectionGlossiness'
  | 'refraction' | 'refractionGlossiness' | 'translucency';

/** The material keys that rules read and write as colours. An action takes channels from 0 to 1. */
export type ColorAttribute = 'diffuseColor' | 'emissiveColor';

/** The material keys that rules read and write as paths; only rules reach the glossiness maps. */
export type PathAttribute =
  | 'bumpMapPath' | 'diffuseMapPath' | 'displacementMapPath' | 'emissiveColorMapPath' | 'emissiveIntensityMapPath'
  | 'opacityMapPath' | 'reflectionMapPath' | 'reflectionGlossinessMapPath' | 'refractionMapPath'
  | 'refractionGlossinessMapPath' | 'vrmatPath';

/** A text in which {model name}, {material name} and {source folder} are filled in. */
export type Template = string;

/** Tests of a text. "empty" and "notEmpty" take no value. */
export type TextOperator = 'equal' | 'notEqual' | 'empty' | 'notEmpty' | 'contains' | 'notContains';

/** One test of a material. */
export type Condition =
  /** Takes no value. */
  | { attribute: 'bumpNormal'; operator: 'true' | 'false' }
  /** Numbers within 0.001 are equal. */
  | { attribute: NumberAttribute; value: number;
      operator: 'equal' | 'notEqual' | 'lesser' | 'lesserEqual' | 'greater' | 'greaterEqual' }
  /** Case and outer white space do not matter. */
  | { attribute: 'name'; operator: TextOperator | 'startsWith' | 'endsWith'; value?: Template }
  /** As for names. A missing map has an empty, relative path. */
  | { attribute: PathAttribute; operator: TextOperator | 'isAbsolute' | 'isRelative'; value?: Template }
  /** Channels within 0.01 are equal. The value is black by default. */
  | { attribute: ColorAttribute; operator: 'equal' | 'notEqual' | 'isBlack' | 'isWhite'; value?: Color }
  /** Case and spaces do not matter. */
  | { attribute: 'type'; operator: 'equal' | 'notEqual'; value: MaterialType };

/** One change to a material. */
export type Action =
  /** The flag is a text here, not a boolean. */
  | { attribute: 'bumpNormal'; value: 'true' | 'false' }
  /** Answered and saved with three decimals. */
  | { attribute: NumberAttribute; value: number }
  /** A map that the material lacks is added; an empty path takes the map away. */
  | { attribute: 'name' | PathAttribute; value: Template }
  /** Answered and saved with two decimals. */
  | { attribute: ColorAttribute; value: Color }
  /** Case and spaces do not matter. */
  | { attribute: 'type'; value: MaterialType };

/** Rules run in order, and each sees what those before it did. */
export interface Rule {
  /** The rule fires when all conditions of any one group hold: always for `[[]]`, never for `[]`. */
  conditions?: Condition[][];
  /** Applied in order. */
  actions?: Action[];
}

// Models

/** Triangles in the model's own units and axes. The buffers hold 32-bit values in the machine's byte order. */
export interface Mesh {
  /** Three floats a vertex. */
  vertices: Buffer;
  /** Three floats a vertex. */
  normals?: Buffer;
  /** Two floats a vertex. */
  texcoords?: Buffer;
  /** Three unsigned integers a triangle. */
  indices: Buffer;
}

/** A node of the model's tree. */
export interface ModelNode {
  /** As the file names it. */
  name: string;
  /** Relative to the parent: 16 numbers, row by row, with the translation at 3, 7 and 11. */
  transform: number[];
  /** The meshes drawn here, as indices into the model's. */
  meshIndices: number[];
  /** For each of those an index into the model's materials, or a hole. */
  materialIndices: (number | undefined)[];
  /** In the file's order. */
  children: ModelNode[];
}

/** A loaded model, ready to draw. */
export interface Model {
  /** The file's name without its extension, or the name stored in a .skp file. */
  name: string;
  /** Referred to by index from the nodes. */
  meshes: Mesh[];
  /** As `GetMaterials` gives them. */
  materials: Material[];
  /** By GUID. */
  materialsExcludedFromAutomations: Record<string, boolean>;
  /** From the path of each TGA or TIFF diffuse or opacity map to that of a PNG copy. Needs `SetupAppData`; a copy that
   *  failed is left out, and error 1000 in the result says why. */
  convertedTextures: Record<string, string>;
  root: ModelNode;
}

// The application

/** The module's version, the same as the package's. */
export function GetVersionNumber(): string;

/** The per-user folder with the log, the options and the converted textures. */
export function GetAppDataPath(): string;

/** Creates the folder for converted textures. Answers only a failure. */
export function SetupAppData(): Result | undefined;

/** Removes the folder for converted textures with all in it. Answers only a failure. */
export function ClearAppData(): Result | undefined;

/** Writes a line to the log. Answers only a failure. */
export function Log(message: string): Result | undefined;

// Options, presets and modifiers

/** The options in force. */
export function GetOptions(): ResultWith<{ options: Options }>;

/** Replaces and saves the options; missing keys get their defaults. Look at `errors`: this is a success even when the
 *  file cannot be saved or the path of ply2vrmesh is wrong. */
export function SetOptions(options: Partial<Options>): Result;

/** Lays a preset over the session's modifiers once the whole of it is read; one that fails changes nothing, and its
 *  error says why. A missing file fails without an error. Without a model the preset is taken, but the call fails. */
export function LoadPreset(pathBuffer: Buffer, pathLength: number): ResultWith<{ modifiers: Modifiers }>;

/** Makes `modifiers` the session's, even if they cannot be saved, and saves them as a preset. */
export function SavePreset(modifiers: Modifiers, pathBuffer: Buffer, pathLength: number): Result;

/** The session's modifiers over those of the file. Needs a model. */
export function GetModifiers(): ResultWith<{ modifiers: Modifiers }>;

/** Replaces the session's modifiers as a whole, automations included, until the next load. */
export function SetModifiers(modifiers: Modifiers): Result;

// Materials and automations. All of these need a model.

/** The materials as an export would write them, with the automations applied if enabled. */
export function GetMaterials(): ResultWith<{ materials: Material[] }>;

/** Replaces all materials, in the order of the model's. Missing keys get their defaults. An export of a .skp file
 *  only writes them with `overwriteSkpMaterials`. */
export function SetMaterials(materials: Partial<Material>[]): Result;

/** Gives one material the file's values back. */
export function ResetMaterial(guid: string): ResultWith<{ materials: Material[] }>;

/** Replaces the rules once all are read. A malformed one refuses the call, naming the rule, and the rules in force stay
 *  as they were. */
export function SetMaterialAutomations(rules: Rule[]): Result;

/** An excluded material keeps its edits and is left alone by the automations. */
export function ExcludeMaterialFromAutomations(guid: string, excluded: boolean): ResultWith<{ materials: Material[] }>;

// Requests. What each returns says whether it was accepted; only then is the callback called.

/** Loads a .3ds, .dae, .fbx, .obj, .skp or .stl file into a new session with default modifiers. The previous model is
 *  gone even when this fails. The files that the model names (an .obj file's material file, maps, .vrmat files) are
 *  looked for beside the path given, then, when that is a symbolic link, beside each file that it leads to; never in
 *  the working folder. */
export function LoadModel(
  pathBuffer: Buffer, pathLength: number,
  callback: (result: ResultWith<{ model: Model; modifiers: Modifiers }>) => void,
): Result;

/** Previews the meshes with `level`, from 0 to 1, of their triangles removed. An export goes by the modifiers instead. */
export function SimplifyModel(
  level: number, preserveUvs: boolean, preserveNormals: boolean,
  callback: (result: ResultWith<{ meshes: Mesh[] }>) => void,
): Result;

/**
 * Writes the loaded model as a .skp file. Look at `errors`: this is a success even when a proxy failed.
 * @param singleMaterial Put every mesh on the first material.
 * @param theaModPath Make a Thea proxy name a ".mod.thea" file in place of the "_thea.xml" one.
 * @throws An `Error` for invalid arguments.
 */
export function ExportToSkp(
  pathBuffer: Buffer, pathLength: number, singleMaterial: boolean, theaModPath: boolean,
  callback: (result: ResultWith<{ path: string }>) => void,
): Result;

/**
 * Converts each input to the output at its index. A file that fails stops no other. Afterwards the last input, if it
 * loaded, is the loaded model, and the preset and `modifiers` stay among the session's modifiers until the next load.
 * @param presetPath Laid over the session's modifiers first.
 * @param modifiers Laid over those. The automations are always these, even when there are none, never the preset's.
 * @param materials Replace the materials of every file, unless empty.
 */
export function BatchExport(
  inputs: PathPair[], outputs: PathPair[], presetPath: PathPair | null | undefined,
  modifiers: Modifiers, materials: Partial<Material>[] | null | undefined,
  singleMaterial: boolean, theaModPath: boolean, callback: (result: BatchResult) => void,
): Result;

/** `BatchExport` with the outputs before the inputs and the materials before the modifiers. */
export function CLIExport(
  outputs: PathPair[], inputs: PathPair[], presetPath: PathPair | null | undefined,
  materials: Partial<Material>[] | null | undefined, modifiers: Modifiers,
  singleMaterial: boolean, theaModPath: boolean, callback: (result: BatchResult) => void,
): Result;

/** Converts an image into a new file among the converted textures, in the format of the extension, which must hold no
 *  path separator. Needs `SetupAppData`. Runs beside any request. A conversion whose file does not read back as the
 *  image (a lossy format's as its mean colours) fails with error 1000, and still names the `path` that it meant to
 *  write. Colours that a source multiplies by alpha come out divided. A format that cannot hold the image's layout gets
 *  grey as RGB, or loses the alpha it cannot store; JPEG, GIF, HDR, PNM and .zfile files keep no transparency. Images
 *  other than PNG and JPEG are read in a process of their own: one that crashes its reader fails with 1000. */
export function ConvertImage(
  pathBuffer: Buffer, pathLength: number, extensionBuffer: Buffer, extensionLength: number,
  callback: (result: Result & { path?: string }) => void,
): Result;
