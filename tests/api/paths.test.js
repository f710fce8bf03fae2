'use strict';

const assert = require('node:assert/strict');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const {
  batch, exportTo, gridObj, load, newFolder, ok, pair, request, root, table, tga, velmora, writeFile,
} = require('./support');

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

test('a relative map is looked for near the model only, and never in the working folder', async () => {
  const [model, working, other, outputs] = [newFolder(), newFolder(), newFolder(), newFolder()];
  writeFile(model, 'm.mtl', 'newmtl m\nmap_Kd wood.tga\n');
  const input = writeFile(model, 'm.obj', `mtllib m.mtl\nusemtl m\n${gridObj(1)}`);
  for (const folder of [working, other]) writeFile(folder, 'wood.tga', tga);

  process.chdir(working);
  assert.deepEqual(problems(await load(input)), [[57, 'wood.tga']]);
  process.chdir(other);
  const output = path.join(outputs, 'out.skp');
  assert.ok((await exportTo(output)).success);
  assert.ok(!fs.readFileSync(output).includes('IDAT'));
  assert.ok(!fs.readdirSync(outputs).some((name) => name.startsWith('wood')));
});

test('a file that the host names relative to the working folder stays that file when the folder changes', async () => {
  const [given, outputs] = [newFolder(), newFolder()];
  const output = path.join(outputs, 'out.skp');
  process.chdir(given);
  writeFile(given, 'wood.tga', tga);
  fs.copyFileSync(path.join(root, 'examples/table/oak.png'), path.join(given, 'oak.png'));
  writeFile(given, 'oak.vrmat', "<vrmat><Asset url='/Bitmap' type='bitmap'><plugin><vrayplugin><parameters>" +
    "<parameter name='file'><value>oak.png</value></parameter></parameters></vrayplugin></plugin></Asset></vrmat>");
  fs.chmodSync(writeFile(given, 'ply2vrmesh', '#!/bin/sh\ncp "$1" "$2"\n'), 0o755);
  ok(velmora.SetOptions({ ply2vrmeshPath: 'ply2vrmesh' }));
  ok(await batch([table], [path.join(given, 'holder.skp')]));

  const { model } = ok(await load(writeFile(newFolder(), 'grid.obj', gridObj(2))));
  ok(velmora.SetMaterials(model.materials.map((material) => ({ ...material, diffuseMapPath: 'wood.tga', vrmatPath: 'oak.vrmat' }))));
  const placeholders = [
    { proxyPlaceholder: 'billboardcross', proxyPlaceholderBillboardFilePath: 'oak.png' },
    { proxyPlaceholder: 'skpfile', proxyPlaceholderSkpFilePath: 'holder.skp' },
  ];
  for (const placeholder of placeholders) {
    process.chdir(given);
    ok(velmora.SetModifiers({ proxyVray: true, ...placeholder }));
    process.chdir(newFolder());
    ok(await exportTo(output));
    assert.ok(fs.readFileSync(output).includes('IDAT'));
    assert.deepEqual(fs.readdirSync(outputs).sort(), ['oak.png', 'out.skp', 'out.vrmesh', 'wood.tga']);
    fs.rmSync(outputs, { recursive: true });
  }
  assert.equal(ok(velmora.GetOptions()).options.ply2vrmeshPath, path.join(given, 'ply2vrmesh'));

  // One that is missing is no empty placeholder with success.
  for (const placeholder of placeholders) {
    process.chdir(newFolder());
    ok(velmora.SetModifiers({ proxyVray: true, ...placeholder }));
    const file = path.join(process.cwd(), Object.values(placeholder)[1]);
    const result = await exportTo(output);
    assert.deepEqual([result.success, problems(result)], [false, [[70, `${file}: No such file or directory`]]]);
    assert.ok(!fs.existsSync(output));
  }
  ok(velmora.SetModifiers({ proxyVray: false }));
});

test('an export killed while it writes leaves the folder as it was', async () => {
  const [inputs, outputs] = [newFolder(), newFolder()];
  const output = path.join(outputs, 'out.skp');
  ok(await batch([table], [output]));
  const before = fs.readdirSync(outputs).sort();
  const input = writeFile(inputs, 'large.obj', gridObj(300));

  const host = (velmora, pair, input, output) =>
    velmora.LoadModel(...pair(input), () => velmora.ExportToSkp(...pair(output), false, false, () => {}));
  const script = `(${host})(require(${JSON.stringify(root)}), ${pair}, ...${JSON.stringify([input, output])})`;
  const child = spawn(process.execPath, ['-e', script], { env: { ...process.env, XDG_DATA_HOME: newFolder() } });
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve(signal)));
  // Killed as soon as it has a file open in the output's folder.
  const writesThere = () => fs.readdirSync(`/proc/${child.pid}/fd`).some((fd) => {
    try {
      return fs.readlinkSync(`/proc/${child.pid}/fd/${fd}`).startsWith(`${outputs}/`);
    } catch {
      return false;
    }
  });
  while (child.exitCode === null && !writesThere()) await new Promise((resolve) => setTimeout(resolve, 2));
  child.kill('SIGKILL');
  assert.equal(await ended, 'SIGKILL');
  assert.deepEqual(fs.readdirSync(outputs).sort(), before);
});

test('a name near the longest a file may have still gets its converted texture and its proxies', async () => {
  const [inputs, outputs] = [newFolder(), newFolder()];
  const long = 'é'.repeat(100) + 'x'.repeat(40);
  const image = writeFile(inputs, `${long}.tga`, tga);
  velmora.SetupAppData();
  const converted = await request('ConvertImage', ...pair(image), ...pair('.png'));
  ok(converted);
  assert.ok(fs.existsSync(converted.path));

  writeFile(inputs, 'm.mtl', `newmtl m\nmap_Kd ${path.basename(image)}\n`);
  const { model: { convertedTextures } } = ok(await load(writeFile(inputs, 'm.obj', `mtllib m.mtl\nusemtl m\n${gridObj(1)}`)));
  assert.ok(Object.values(convertedTextures).every((file) => fs.existsSync(file)));
  assert.equal(Object.keys(convertedTextures).length, 1);

  ok(velmora.SetOptions({ ply2vrmeshPath: writeFile(inputs, 'ply2vrmesh', '#!/bin/sh\ncp "$1" "$2"\n') }));
  fs.chmodSync(path.join(inputs, 'ply2vrmesh'), 0o755);
  ok(velmora.SetModifiers({ proxyEnscape: true, proxyThea: true, proxyVray: true, proxyPlaceholder: 'fullgeometry' }));
  const stems = [`${long}a`, `${long}b`];
  for (const stem of stems) ok(await exportTo(path.join(outputs, `${stem}.skp`)));
  // Each output keeps proxies of its own.
  assert.equal(fs.readdirSync(outputs).filter((name) => !/\.(png|tga)$/.test(name)).length, 2 * 5);
});

test('a model opened through a link finds its material file and maps beside the link, then beside its target', async () => {
  const mtl = 'newmtl m\nmap_Kd wood.tga\n';
  const image = (blue) => Buffer.concat([tga.subarray(0, 18), Buffer.from([blue]), tga.subarray(19)]);
  const cases = [
    // What lies beside the link and beside its target, and which of the two gives the map.
    ['the material file beside the target only', {}, { 'm.mtl': mtl, 'wood.tga': image(1) }, 'target'],
    ['a map beside the target only', { 'm.mtl': mtl }, { 'wood.tga': image(1) }, 'target'],
    ['both beside the link', { 'm.mtl': mtl, 'wood.tga': image(2) }, { 'm.mtl': mtl, 'wood.tga': image(1) }, 'link'],
    ['the map nowhere', {}, { 'm.mtl': mtl }, null],
  ];
  velmora.SetupAppData();
  for (const [name, besideLink, besideTarget, foundBeside] of cases) {
    const [folders, outputs, working] = [{ link: newFolder(), target: newFolder() }, newFolder(), newFolder()];
    for (const [file, content] of Object.entries(besideLink)) writeFile(folders.link, file, content);
    for (const [file, content] of Object.entries(besideTarget)) writeFile(folders.target, file, content);
    writeFile(working, 'm.mtl', mtl);
    writeFile(working, 'wood.tga', image(3));
    const model = path.join(folders.link, 'm.obj');
    fs.symlinkSync(writeFile(folders.target, 'm.obj', `mtllib m.mtl\nusemtl m\n${gridObj(1)}`), model);
    const map = foundBeside && path.join(folders[foundBeside], 'wood.tga');

    process.chdir(working);
    const loaded = await load(model);
    assert.deepEqual(problems(loaded), map ? [] : [[57, 'wood.tga']], name);
    assert.deepEqual(Object.keys(loaded.model.convertedTextures), map ? [map] : [], name);
    process.chdir(newFolder());
    const exported = await exportTo(path.join(outputs, 'out.skp'));
    assert.deepEqual([exported.success, exported.errors.map(({ code }) => code)], [true, map ? [] : [57]], name);
    const copy = path.join(outputs, 'wood.tga');
    assert.deepEqual(fs.existsSync(copy) && fs.readFileSync(copy), Boolean(map) && fs.readFileSync(map), name);
  }
});
