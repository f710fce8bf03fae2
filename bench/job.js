'use strict';
// One measured piece of work in a process of its own: job.js JOB INPUT [OUTPUT]. Prints its figures as JSON.

const velmora = require('..');

const pair = (file) => [Buffer.from(file), Buffer.byteLength(file)];

/** The seconds from an asynchronous call until its callback. */
function time(call, ...args) {
  const start = performance.now();
  return new Promise((resolve, reject) => {
    const check = (result) => result.success || reject(new Error(`${call} failed: ${JSON.stringify(result.errors)}`));
    check(velmora[call](...args, (result) => check(result) && resolve((performance.now() - start) / 1000)));
  });
}

const load = (input) => time('LoadModel', ...pair(input));
const convert = (input, output) => time('BatchExport', [pair(input)], [pair(output)], null, {}, null, false, false);
const simplify = (level) => time('SimplifyModel', level, false, false);

const jobs = {
  convert: async (input, output) => ({ convert: await convert(input, output) }),
  load: async (input) => ({ load: await load(input) }),

  async simplify(input) {
    await load(input);
    const warmUp = await simplify(1);
    return { warmUp, 0.5: await simplify(0.5), 0.9: await simplify(0.9), 0.99: await simplify(0.99) };
  },

  /** All that a user does with a model: look at it, simplify it, export it, and open the result. */
  async everything(input, output) {
    const steps = [await load(input), await simplify(0.5), await convert(input, output), await load(output)];
    return { everything: steps.reduce((sum, seconds) => sum + seconds) };
  },
};

const [job, ...files] = process.argv.slice(2);
jobs[job](...files).then((seconds) => {
  console.log(JSON.stringify({ ...seconds, kibibytes: process.resourceUsage().maxRSS }));
});
