// Converts one model: node examples/convert.js INPUT OUTPUT.skp [PRESET.json]
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const velmora = require('..');

const MESSAGES = {
  1: 'the request was not understood',
  10: 'cannot load the options', 11: 'cannot open the options', 12: 'cannot read the options',
  50: 'cannot load the model', 51: 'unsupported file type', 52: 'no such file', 53: 'cannot read the model',
  54: 'unsupported SketchUp version', 55: 'cannot convert a material',
  57: 'texture not found or unreadable', 58: 'cannot extract the embedded textures', 59: 'cannot extract a texture',
  60: 'cannot simplify the model', 62: 'cannot simplify the model',
  70: 'cannot export the model', 72: 'cannot export the materials',
  74: 'cannot write the Enscape proxy', 75: 'cannot write the Thea proxy', 76: 'cannot write the V-Ray proxy',
  80: 'cannot run ply2vrmesh', 81: 'ply2vrmesh not found', 83: 'ply2vrmesh failed',
};

const pathPair = (file) => [Buffer.from(file), Buffer.byteLength(file)];

function quit(message, status) {
  console.error(message);
  process.exit(status);
}

function readPreset(file) {
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (error) {
    quit(`error: cannot read the preset: ${error.message}`, 1);
  }
}

function report({ success, errors }) {
  for (const { type, code, details } of errors) {
    console.error(`${type}: ${MESSAGES[code] ?? `problem ${code}`}${details ? `: ${details}` : ''}`);
  }
  if (!success) quit(`Cannot convert ${input}; see ${path.join(velmora.GetAppDataPath(), 'Velmora.log')}`, 1);
}

const [input, output, preset, ...surplus] = process.argv.slice(2);
if (!output || surplus.length > 0) quit('Usage: convert INPUT OUTPUT.skp [PRESET.json]', 2);

// A preset holds modifiers. Passed as the batch's own, its automations count too.
const modifiers = preset ? readPreset(preset) : {};

report(velmora.BatchExport([pathPair(input)], [pathPair(output)], null, modifiers, null, false, false, (result) => {
  report(result);
  console.log(`Wrote ${output}`);
  // A proxy that failed leaves a usable file, but not the one that was asked for.
  if (result.errors.some(({ type }) => type === 'error')) process.exitCode = 1;
}));
