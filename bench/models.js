'use strict';
// The benchmark's models. Each function writes one into a folder and returns its path.

const fs = require('node:fs');
const path = require('node:path');

const texture = path.join(__dirname, '..', 'examples', 'table', 'oak.png');

/** Writes the lines that a generator yields, without holding them all. */
function write(folder, name, lines) {
  const file = path.join(folder, name);
  const descriptor = fs.openSync(file, 'w');
  let pending = '';
  for (const line of lines) {
    pending += `${line}\n`;
    if (pending.length < 1 << 20) continue;
    fs.writeFileSync(descriptor, pending);
    pending = '';
  }
  fs.writeFileSync(descriptor, pending);
  fs.closeSync(descriptor);
  return file;
}

const fixed = (digits, ...numbers) => numbers.map((number) => number.toFixed(digits)).join(' ');

function* textured(folder, names) {
  fs.copyFileSync(texture, path.join(folder, 'texture.png'));
  for (const name of names) yield `newmtl ${name}\nKd 1 1 1\nmap_Kd texture.png`;
}

const torusSide = (triangles) => Math.round(Math.sqrt(triangles / 2));

/** What a torus of about that many triangles has. */
const torusTriangles = (triangles) => 2 * torusSide(triangles) ** 2;

/** Its vertices are numbered from `first`, and it is scaled by `scale` and then moved by `offset`. */
function* torusLines(triangles, { first = 1, scale = 1, offset = [0, 0, 0] } = {}) {
  const { cos, sin, PI } = Math;
  const n = torusSide(triangles);
  for (let i = 0; i <= n; i++) {
    for (let j = 0; j <= n; j++) {
      const [a, b] = [(2 * PI * (i % n)) / n, (2 * PI * (j % n)) / n];
      const r = 30 + 2 * sin(9 * a) * sin(7 * b);
      const d = [cos(b) * cos(a), cos(b) * sin(a), sin(b)];
      const point = [100 * cos(a) + r * d[0], 100 * sin(a) + r * d[1], r * d[2]];
      yield `v ${fixed(5, ...point.map((x, axis) => scale * x + offset[axis]))}`;
      yield `vn ${fixed(4, ...d)}\nvt ${fixed(5, i / n, j / n)}`;
    }
  }
  const face = (...corners) => `f ${corners.map((k) => `${k}/${k}/${k}`).join(' ')}`;
  for (let i = 0; i < n; i++) {
    for (let p = i * (n + 1) + first; p < i * (n + 1) + n + first; p++) {
      yield `${face(p, p + n + 1, p + n + 2)}\n${face(p, p + n + 2, p + 1)}`;
    }
  }
}

/** A rippled torus with normals and texture coordinates. */
const torus = (folder, triangles) => write(folder, `torus-${triangles}.obj`, torusLines(triangles));

function texturedTorus(folder, triangles) {
  write(folder, 'textured.mtl', textured(folder, ['wood']));
  return write(folder, `textured-${triangles}.obj`, (function* () {
    yield 'mtllib textured.mtl\nusemtl wood';
    yield* torusLines(triangles);
  })());
}

/** `count` tori on a grid, each a mesh of its own, of sizes that differ so that some give up more than others. */
const tori = (folder, count, triangles) => write(folder, `tori-${count}-${triangles}.obj`, (function* () {
  const vertices = (torusSide(triangles) + 1) ** 2;
  for (let i = 0; i < count; i++) {
    yield `o torus${i}`;
    const offset = [300 * (i % 6), 300 * Math.floor(i / 6), 0];
    yield* torusLines(triangles, { first: 1 + i * vertices, scale: 0.5 + (i % 7) / 12, offset });
  }
})());

// A box's corner k lies at the ends of the axes whose bits k has; two triangles a side, facing out.
const boxFaces = [[0, 2, 3, 1], [4, 5, 7, 6], [0, 1, 5, 4], [2, 6, 7, 3], [0, 4, 6, 2], [1, 3, 7, 5]]
  .map(([a, b, c, d]) => `f ${a - 8} ${b - 8} ${c - 8}\nf ${a - 8} ${c - 8} ${d - 8}`).join('\n');

/** `count` boxes on a grid, each a mesh of its own, from 1 to 100 units wide. */
const boxes = (folder, count) => write(folder, `boxes-${count}.obj`, (function* () {
  for (let i = 0; i < count; i++) {
    const size = [1 + ((i * 37) % 100), 1 + ((i * 61) % 100), 1 + ((i * 83) % 100)];
    const at = [120 * (i % 200), 120 * Math.floor(i / 200), 0];
    yield `o box${i}`;
    for (let k = 0; k < 8; k++) yield `v ${fixed(1, ...at.map((x, axis) => x + ((k >> axis) & 1) * size[axis]))}`;
    yield boxFaces;
  }
})());

/**
 * `count` boxes of 10 units, open at the top, each an object of its own: on a checkerboard, so that each touches its
 * diagonal neighbours along an edge.
 */
const touchingBoxes = (folder, count) => write(folder, `touching-boxes-${count}.obj`, (function* () {
  const width = 2 * Math.ceil(Math.sqrt(count / 2));
  const sides = boxFaces.split('\n').filter((_, i) => i < 2 || i > 3).join('\n');
  for (let i = 0; i < count; i++) {
    const row = Math.floor((2 * i) / width);
    const at = [10 * (((2 * i) % width) + (row % 2)), 10 * row, 0];
    yield `o box${i}`;
    for (let k = 0; k < 8; k++) yield `v ${at.map((x, axis) => x + ((k >> axis) & 1) * 10).join(' ')}`;
    yield sides;
  }
})());

/** One textured quad for each material. */
function materials(folder, count) {
  const names = Array.from({ length: count }, (_, i) => `material${i}`);
  write(folder, `materials-${count}.mtl`, textured(folder, names));
  return write(folder, `materials-${count}.obj`, [
    `mtllib materials-${count}.mtl\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1`,
    ...names.map((name, z) => `usemtl ${name}\nv 0 0 ${z}\nv 9 0 ${z}\nv 9 9 ${z}\nv 0 9 ${z}\nf -4/1 -3/2 -2/3 -1/4`),
  ]);
}

/** An uncompressed 24-bit TGA of a gradient that `seed` shifts, so that no two are alike. */
function tga(folder, name, side, seed) {
  const pixels = Buffer.alloc(18 + side * side * 3);
  pixels.set([0, 0, 2], 0);
  pixels.writeUInt16LE(side, 12);
  pixels.writeUInt16LE(side, 14);
  pixels[16] = 24;
  for (let at = 0; at < side * side; at++) {
    const [x, y] = [at % side, Math.floor(at / side)];
    pixels.set([(x + seed) & 255, (y * 3 + seed) & 255, (x ^ y ^ seed) & 255], 18 + at * 3);
  }
  const file = path.join(folder, name);
  fs.writeFileSync(file, pixels);
  return file;
}

/** One quad for each of `count` materials, each with a TGA map of its own. */
function tgaMaps(folder, count, side) {
  const names = Array.from({ length: count }, (_, i) => `map${i}`);
  const maps = names.map((name, i) => tga(folder, `${name}.tga`, side, i));
  write(folder, `maps-${count}.mtl`, names.map((name) => `newmtl ${name}\nKd 1 1 1\nmap_Kd ${name}.tga`));
  const model = write(folder, `maps-${count}.obj`, [
    `mtllib maps-${count}.mtl\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1`,
    ...names.map((name, z) => `usemtl ${name}\nv 0 0 ${z}\nv 9 0 ${z}\nv 9 9 ${z}\nv 0 9 ${z}\nf -4/1 -3/2 -2/3 -1/4`),
  ]);
  return { model, maps };
}

/** `nodes` pyramids, drawn with `meshes` meshes. Collada is the simplest format that has instances. */
function pyramids(folder, nodes, meshes) {
  const geometry = (i) => `<geometry id="g${i}"><mesh><source id="p${i}">
    <float_array id="a${i}" count="12">0 0 0 9 0 0 0 9 0 0 0 9</float_array>
    <technique_common><accessor source="#a${i}" count="4" stride="3"><param name="X" type="float"/>
    <param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
    <vertices id="v${i}"><input semantic="POSITION" source="#p${i}"/></vertices>
    <triangles count="4"><input semantic="VERTEX" source="#v${i}" offset="0"/><p>0 2 1 0 1 3 1 2 3 2 0 3</p></triangles>
    </mesh></geometry>`;
  const node = (i) => `<node id="n${i}"><translate>${10 * (i % 100)} ${10 * Math.floor(i / 100)} 0</translate>
    <instance_geometry url="#g${i % meshes}"/></node>`;
  return write(folder, `pyramids-${nodes}-${meshes}.dae`, [
    '<?xml version="1.0"?><COLLADA version="1.4.1"><library_geometries>',
    ...Array.from({ length: meshes }, (_, i) => geometry(i)),
    '</library_geometries><library_visual_scenes><visual_scene id="scene">',
    ...Array.from({ length: nodes }, (_, i) => node(i)),
    '</visual_scene></library_visual_scenes><scene><instance_visual_scene url="#scene"/></scene></COLLADA>',
  ]);
}

const ring = (count, radiusOf) => Array.from({ length: count }, (_, i) => {
  const angle = (2 * Math.PI * i) / count;
  return `v ${fixed(4, radiusOf(i) * Math.cos(angle), radiusOf(i) * Math.sin(angle), 0)}`;
});

/** One star-shaped face. */
const star = (folder, corners) => write(folder, `star-${corners}.obj`, [
  ...ring(corners, (i) => (i % 2 ? 500 : 1000)),
  `f ${Array.from({ length: corners }, (_, i) => i + 1).join(' ')}`,
]);

/** A smooth cone, all of whose faces share the tip. */
const cone = (folder, faces) => write(folder, `cone-${faces}.obj`, [
  ...ring(faces, () => 1000),
  'v 0 0 500\nvn 0 0 1',
  ...Array.from({ length: faces }, (_, i) => `f ${i + 1}//1 ${((i + 1) % faces) + 1}//1 ${faces + 1}//1`),
]);

module.exports = {
  torus, torusTriangles, tori, boxes, touchingBoxes, texturedTorus, materials, pyramids, star, cone, tga, tgaMaps,
};
