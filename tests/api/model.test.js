'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const {
  codes, convertImage, exportTo, floats, gridObj, load, measure, newFolder, ok, pair, refusal, request, table, tga, unexpected,
  velmora, writeFile,
} = require('./support');

const named = (materials, name) => materials.find((material) => material.name === name);

test('a whole use: load, edit, automate, save and load a preset, export', async () => {
  const folder = newFolder();
  const preset = pair(path.join(folder, 'preset.json'));
  const rules = [{
    actions: [{ attribute: 'name', value: 'Shiny {material name}' }],
    conditions: [[{ attribute: 'diffuseMapPath', operator: 'empty' }]],
  }];

  const { model, modifiers } = ok(await load(table));
  assert.equal(model.name, 'table');
  const { guid } = named(model.materials, 'Steel');
  const steelName = ({ materials }) => materials.find((material) => material.guid === guid).name;

  ok(velmora.SetMaterials(model.materials.map((material) => ({ ...material, name: `My ${material.name}` }))));
  assert.equal(steelName(ok(velmora.GetMaterials())), 'My Steel');
  ok(velmora.SetModifiers({ ...modifiers, scale: 2, up: 'Y', automationsEnabled: true }));
  ok(velmora.SetMaterialAutomations(rules));
  assert.equal(steelName(ok(velmora.GetMaterials())), 'Shiny Steel');
  assert.equal(steelName(ok(velmora.ExcludeMaterialFromAutomations(guid.toUpperCase(), true))), 'My Steel');
  assert.equal(steelName(ok(velmora.ResetMaterial(guid))), 'Steel');
  assert.deepEqual(velmora.ResetMaterial(guid.slice(1)), refusal('[API] invalid guid'));
  ok(velmora.SavePreset(ok(velmora.GetModifiers()).modifiers, ...preset));

  assert.deepEqual(ok(await load(table)).modifiers, modifiers);
  assert.deepEqual(ok(velmora.LoadPreset(...preset)).modifiers,
    { ...modifiers, scale: 2, up: 'y', automationsEnabled: true, automations: rules });

  const output = path.join(folder, 'table.skp');
  assert.deepEqual(await exportTo(output), { success: true, errors: [], path: output });
  assert.deepEqual(await measure(output), [48, 40, 48]);
  const { materials } = velmora.GetMaterials();
  assert.ok(named(materials, 'table_Shiny Steel'));
  assert.deepEqual(fs.readFileSync(named(materials, 'table_Oak').diffuseMapPath),
    fs.readFileSync(path.join(table, '../oak.png')));
});

test('meshes arrive as triangles, with only the arrays that they have', async () => {
  const obj = `v 0 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0\nvt 0.25 0.5 9\nvn 0 0 1
o quad\nf 1/1/1 2/1/1 3/1/1 4/1/1\no triangle\nf 1 2 3\n`;
  const { model } = ok(await load(writeFile(newFolder(), 'two.obj', obj)));
  const [quad, triangle] = model.root.children.map((node) => model.meshes[node.meshIndices[0]]);
  const corners = ({ vertices, indices }) =>
    [...new Uint32Array(indices.buffer)].map((index) => floats(vertices).slice(3 * index, 3 * index + 3).join(' '));

  assert.deepEqual(corners(quad), ['0 0 0', '2 0 0', '2 1 0', '0 0 0', '2 1 0', '0 1 0']);
  assert.deepEqual(floats(quad.normals), Array(4).fill([0, 0, 1]).flat());
  assert.deepEqual(floats(quad.texcoords), Array(4).fill([0.25, 0.5]).flat());
  assert.deepEqual(corners(triangle), ['0 0 0', '2 0 0', '2 1 0']);
  assert.ok(!('texcoords' in triangle));
});

test('polygons arrive split within their outlines', async () => {
  // Concave, with corners in line, and of area 6.
  const obj = 'v 3 4 0\nv 2 4 0\nv 1 4 0\nv 1 1 0\nv 3 3 0\nv 2 1 0\nv 4 2 0\nf 1 2 3 4 5 6 7\n';
  const [{ vertices, indices }] = ok(await load(writeFile(newFolder(), 'notch.obj', obj))).model.meshes;
  const values = floats(vertices);
  const corner = (index) => values.slice(3 * index, 3 * index + 2);
  const triangles = new Uint32Array(indices.buffer, indices.byteOffset, indices.length / 4);
  const upward = [];
  for (let k = 0; k < triangles.length; k += 3) {
    const [[ax, ay], [bx, by], [cx, cy]] = [...triangles.slice(k, k + 3)].map(corner);
    upward.push(((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / 2);
  }
  assert.ok(upward.every((area) => area > 0), `${upward}`);
  assert.equal(upward.reduce((sum, area) => sum + area), 6);
});

test('simplifying previews a level and changes nothing', async () => {
  const { modifiers } = ok(await load(writeFile(newFolder(), 'grid.obj', gridObj(30))));
  for (const [level, expected] of [[0.9, 180], [0.5, 900], [0, 1800]]) {
    const [{ indices }] = ok(await request('SimplifyModel', level, false, false)).meshes;
    assert.ok(Math.abs(indices.length / 12 - expected) <= expected / 10, `${indices.length / 12} at ${level}`);
  }
  assert.deepEqual(velmora.GetModifiers().modifiers, modifiers);
});

test('a load converts the TGA maps that the host draws, and survives those that it cannot', async () => {
  const folder = newFolder();
  const [good, broken] = [writeFile(folder, 'good.TGA', tga), writeFile(folder, 'broken.tif', 'no image')];
  writeFile(folder, 'bump.tga', tga);
  writeFile(folder, 'm.mtl', 'newmtl m\nmap_Kd good.TGA\nmap_d broken.tif\nmap_bump bump.tga\nmap_Ke missing.png\n');
  velmora.SetupAppData();

  const result = await load(writeFile(folder, 'm.obj', `mtllib m.mtl\nusemtl m\n${gridObj(1)}`));
  assert.deepEqual([result.success, codes(result), result.errors[1].type], [true, [1000, 57], 'warning']);
  // The copy that failed is not there, and so not listed.
  assert.deepEqual(Object.keys(result.model.convertedTextures), [good]);
  assert.ok(fs.existsSync(result.model.convertedTextures[good]));
});

test('FIFOs and devices are refused as images before they are opened', async () => {
  const folder = newFolder();
  const fifo = path.join(folder, 'fifo.tga');
  execFileSync('mkfifo', [fifo]);
  velmora.SetupAppData();
  for (const image of [fifo, '/dev/zero']) {
    const { errors: [error] } = await convertImage(image);
    assert.match(error.details, /^Cannot open input image: it is not a regular file/, image);
  }
  writeFile(folder, 'm.mtl', 'newmtl m\nmap_Kd fifo.tga\nmap_d /dev/zero\n');
  // The load converts the map that the host draws; the export reads both.
  const loaded = await load(writeFile(folder, 'm.obj', `mtllib m.mtl\nusemtl m\n${gridObj(1)}`));
  assert.deepEqual(loaded.errors, [{ type: 'error', code: 1000, details: 'Cannot open input image: it is not a regular file' }]);
  const exported = await exportTo(path.join(folder, 'm.skp'));
  assert.deepEqual([exported.success, codes(exported)], [true, [57, 57]]);
});

test("materials are read with JavaScript's own conversions, and every key comes back", async () => {
  await load(table);
  const full = {
    guid: '0123abcd-0000-4000-8000-0123456789ab', name: 'Glas ü', type: 'translucent', bumpNormal: true,
    bumpMapPath: 'a', diffuseColor: [0.25, 0.5, 1], diffuseMapPath: 'b', displacementMapPath: 'c',
    emissiveColor: [0, 0.125, 0], emissiveColorMapPath: 'd', emissiveIntensity: 2, emissiveIntensityMapPath: 'e',
    opacity: 0.5, opacityMapPath: 'f', reflection: 0.25, reflectionMapPath: 'g', refraction: 0.75,
    refractionMapPath: 'h', translucency: 0, translucencyMapPath: 'j', vrmatPath: 'i',
  };
  const loose = {
    name: 5, type: ' METAL ', bumpNormal: 'false', opacity: '0.5', diffuseColor: [1, 0, 0, 7], bumpMapPath: null,
    opacityMapPath: '',
  };
  ok(velmora.SetMaterials([{ ...full, megascans: true }, loose, {}]));

  const [first, second, third] = velmora.GetMaterials().materials;
  // Paths come back absolute, as the working folder made them when they were given.
  const resolved = (key, value) => (key.endsWith('Path') && value ? path.resolve(value) : value);
  assert.deepEqual(Object.entries(first), Object.entries(full).map(([key, value]) => [key, resolved(key, value)]));
  assert.notEqual(second.guid, third.guid);
  assert.deepEqual(second,
    { ...third, guid: second.guid, name: '5', type: 'metal', bumpNormal: true, opacity: 0.5, diffuseColor: [1, 0, 0] });
});

test('a failed load leaves no model, and what needs one fails', async () => {
  const folder = newFolder();
  const { guid } = ok(await load(table)).model.materials[0];
  assert.deepEqual(await load('model.TXT'), { success: false, errors: [{ type: 'error', code: 51, details: '.TXT' }] });

  assert.deepEqual(codes(await exportTo(path.join(folder, 'out.skp'))), [70]);
  assert.deepEqual(codes(await request('SimplifyModel', 0.5, false, false)), [60]);
  const calls = [
    ['GetModifiers'], ['GetMaterials'], ['SetMaterials', []], ['ResetMaterial', guid], ['SetMaterialAutomations', []],
    ['ExcludeMaterialFromAutomations', guid, true], ['LoadPreset', ...pair(writeFile(folder, 'preset.json', '{}'))],
  ];
  for (const [name, ...args] of calls) assert.deepEqual(velmora[name](...args), unexpected, name);
  ok(velmora.SetModifiers({}));
});

/** The area and bounds of a loaded model, with every node placed by the transforms above it. */
function shapeOf(model) {
  const shape = { area: 0, min: [Infinity, Infinity, Infinity], max: [-Infinity, -Infinity, -Infinity] };
  const multiply = (a, b) => Array.from({ length: 16 }, (_, i) =>
    [0, 1, 2, 3].reduce((sum, k) => sum + a[i - (i % 4) + k] * b[4 * k + (i % 4)], 0));
  const visit = (node, parent) => {
    const world = multiply(parent, node.transform);
    for (const index of node.meshIndices) {
      const { vertices, indices } = model.meshes[index];
      const values = floats(vertices);
      const corners = [...new Uint32Array(indices.buffer, indices.byteOffset, indices.length / 4)].map((i) => {
        const [x, y, z] = values.slice(3 * i, 3 * i + 3);
        return [0, 4, 8].map((row) => world[row] * x + world[row + 1] * y + world[row + 2] * z + world[row + 3]);
      });
      for (const corner of corners) {
        shape.min = shape.min.map((value, axis) => Math.min(value, corner[axis]));
        shape.max = shape.max.map((value, axis) => Math.max(value, corner[axis]));
      }
      for (let k = 0; k < corners.length; k += 3) {
        const [a, b, c] = corners.slice(k, k + 3);
        const [u, v] = [b.map((value, axis) => value - a[axis]), c.map((value, axis) => value - a[axis])];
        shape.area += Math.hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]) / 2;
      }
    }
    for (const child of node.children) visit(child, world);
  };
  visit(model.root, [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
  return shape;
}

const samples = process.env.VELMORA_SAMPLES && path.join(process.env.VELMORA_SAMPLES, 'skp');
test('SketchUp files load with the area and bounds that they hold', { skip: !samples && 'VELMORA_SAMPLES is not set' },
  async () => {
    const expected = JSON.parse(fs.readFileSync(path.join(samples, 'expected.json')));
    for (const [name, { area, bounds }] of Object.entries(expected)) {
      const shape = shapeOf(ok(await load(path.join(samples, name))).model);
      assert.ok(Math.abs(shape.area - area) <= 1e-4 * area, `${name}: area ${shape.area}, not ${area}`);
      if (!bounds) continue;
      const slack = 1e-4 * Math.hypot(...bounds[1].map((value, axis) => value - bounds[0][axis]));
      for (const [actual, wanted] of [[shape.min, bounds[0]], [shape.max, bounds[1]]]) {
        assert.ok(actual.every((value, axis) => Math.abs(value - wanted[axis]) <= slack), `${name}: ${actual}`);
      }
    }
    for (const [name, code] of [['too-new-archive.skp', 54], ['too-new-zip.skp', 54], ['not-a-model.skp', 50]]) {
      const result = await load(path.join(samples, name));
      assert.equal(result.success, false, name);
      assert.deepEqual(codes(result), [code], name);
    }
  });
