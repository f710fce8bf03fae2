'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { batch, exportTo, gridObj, load, newFolder, ok, pair, velmora, writeFile } = require('./support');

const log = () => fs.readFileSync(path.join(velmora.GetAppDataPath(), 'Velmora.log'), 'utf8');
const problems = (result) => result.errors.map(({ code, details }) => [code, details]);

/** Runs `work` as a user that the folders' permissions hold back, as root would not be. */
async function asUser(work) {
  const user = process.geteuid();
  if (user === 0) process.seteuid('nobody');
  try {
    return await work();
  } finally {
    process.seteuid(user);
  }
}

function makeFolder(parent, name, mode = 0o755) {
  fs.mkdirSync(path.join(parent, name), { mode });
  return path.join(parent, name);
}

/** Loads a model from one folder and makes another the working folder, as a host may do between calls. */
async function loadAndMove(file) {
  ok(await load(file));
  process.chdir(newFolder());
}

test('a file that cannot be written or read is named in the error with the reason', async () => {
  const folder = newFolder();
  for (const open of [path.dirname(folder), folder]) fs.chmodSync(open, 0o755);
  const locked = makeFolder(folder, 'locked', 0o555);
  const readOnly = writeFile(folder, 'read-only.skp', 'old');
  fs.chmodSync(readOnly, 0o444);
  const folderAsFile = makeFolder(folder, 'a folder.skp');
  await loadAndMove(writeFile(newFolder(), 'grid.obj', gridObj(2)));

  const cases = [
    [path.join(locked, 'out.skp'), 'Permission denied'],
    [readOnly, 'Permission denied'],
    [folderAsFile, 'Is a directory'],
    ['/dev/null', 'Invalid argument'],
  ];
  for (const [output, reason] of cases) {
    const details = `${output}: ${reason}`;
    const result = await asUser(() => exportTo(output));
    assert.deepEqual([result.success, problems(result)], [false, [[70, details]]], output);
    assert.ok(log().includes(details), output);
  }

  const preset = path.join(locked, 'preset.json');
  const presetCases = [
    [() => velmora.SavePreset({}, ...pair(preset)), [[41, `${preset}: Permission denied`]]],
    [() => velmora.SavePreset({}, ...pair(folderAsFile)), [[41, `${folderAsFile}: Is a directory`]]],
    [() => velmora.LoadPreset(...pair(folderAsFile)), [[31, `${folderAsFile}: Is a directory`]]],
    [() => velmora.LoadPreset(...pair(readOnly)), [[31, `${readOnly}: Permission denied`]]],
  ];
  fs.chmodSync(readOnly, 0o000);
  for (const [call, expected] of presetCases) {
    const result = await asUser(call);
    assert.deepEqual([result.success, problems(result)], [false, expected], expected[0][1]);
    assert.ok(log().includes(expected[0][1]));
  }

  const missing = path.join(folder, 'missing.obj');
  for (const [input, reason] of [[missing, 'No such file or directory'], [folderAsFile, 'Is a directory']]) {
    const result = await load(input);
    assert.deepEqual([result.success, problems(result)], [false, [[52, `${input}: ${reason}`]]]);
  }
});

test('a proxy that cannot be written is named in its error, and so is a file too large to write', async () => {
  const [inputs, outputs] = [newFolder(), newFolder()];
  const output = path.join(outputs, 'out.skp');
  ok(velmora.SetOptions({ ply2vrmeshPath: writeFile(inputs, 'ply2vrmesh', '#!/bin/sh\ncp "$1" "$2"\n') }));
  fs.chmodSync(path.join(inputs, 'ply2vrmesh'), 0o755);
  const modifiers = { proxyEnscape: true, proxyThea: true, proxyVray: true, proxyPlaceholder: 'fullgeometry' };
  const companions = ['out_fullGeometry.skp', 'out_thea.xml', 'out.vrmesh'].map((name) => path.join(outputs, name));
  for (const companion of companions) fs.mkdirSync(companion);

  const result = await batch([writeFile(inputs, 'grid.obj', gridObj(2))], [output], { modifiers });
  assert.ok(result.success);
  assert.deepEqual(problems(result), [74, 75, 76].map((code, i) => [code, `${companions[i]}: Is a directory`]));

  for (const companion of companions) fs.rmdirSync(companion);
  await loadAndMove(writeFile(inputs, 'large.obj', gridObj(200)));
  ok(velmora.SetModifiers(modifiers));
  const limitFiles = (bytes) => execFileSync('prlimit', ['--pid', `${process.pid}`, `--fsize=${bytes}:`]);
  process.on('SIGXFSZ', () => {});
  limitFiles(200_000);
  const limited = await exportTo(output);
  limitFiles('unlimited');
  const tooLarge = (file) => `${file}: File too large`;
  assert.deepEqual(problems(limited), [[74, tooLarge(companions[0])], [75, tooLarge(`${path.join(outputs, 'out_thea')}/0.mesh.thea`)],
    [76, companions[2]], [70, tooLarge(output)]]);
});
