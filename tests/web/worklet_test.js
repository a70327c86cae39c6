// The sound worklet (web/page/sound-worklet.js) under node, fed as the page feeds it:
// it plays what it gets at the source's rate, holds its queue short, and when the queue
// runs dry it fades out and back in rather than clicking.
'use strict';
const assert = require('assert');
const fs = require('fs');
const vm = require('vm');

let Processor = null;
const context = {
    sampleRate: 48000,
    AudioWorkletProcessor: class { constructor() { this.port = { postMessage() {} }; } },
    registerProcessor: (name, processor) => { Processor = processor; },
};
vm.runInNewContext(fs.readFileSync(process.argv[2], 'utf8'), context);

const sourceRate = 49716;
const processor = new Processor({ processorOptions: { sourceRate } });
const quantum = 128;
const left = new Float32Array(quantum), right = new Float32Array(quantum);
const output = [];
let fed = 0;
let phase = 0;

// A 440 Hz tone at full scale in 5 ms blocks, up to `seconds` of it.
function feedUpTo(seconds) {
    while (fed < seconds * sourceRate) {
        const block = new Float32Array(249);
        for (let i = 0; i < block.length; ++i) block[i] = Math.sin(2 * Math.PI * 440 * (phase++) / sourceRate);
        processor.port.onmessage({ data: block });
        fed += block.length;
    }
}

function play(seconds, feeding) {
    const quanta = Math.round(seconds * context.sampleRate / quantum);
    for (let q = 0; q < quanta; ++q) {
        const now = (output.length + quantum) / context.sampleRate;
        if (feeding) feedUpTo(now + 0.01);
        processor.process([], [[left, right]]);
        output.push(...left);
        assert.deepStrictEqual(right, left, 'both channels carry the same sound');
    }
}

play(1.0, true);
const queued = (fed - processor.position) * 1000 / sourceRate;
assert.ok(queued >= 5 && queued <= 30, `queue after a second: ${queued} ms`);
const heard = processor.consumed;
play(0.2, false);  // the machine stalls: the queue runs dry
assert.strictEqual(processor.underruns, 1, 'one underrun');
assert.ok(Math.abs(output[output.length - 1]) < 1e-6, 'silence while starved');
feedUpTo(output.length / context.sampleRate);  // the machine catches up at once
play(1.0, true);
assert.strictEqual(processor.underruns, 1, 'no further underrun');

// A full-scale 440 Hz tone moves at most 2 pi 440 / 48000 = 0.058 a sample; a click is a
// jump far beyond that (to silence and back).
let worst = 0;
for (let i = 1; i < output.length; ++i) worst = Math.max(worst, Math.abs(output[i] - output[i - 1]));
assert.ok(worst < 0.07, `largest step between samples: ${worst}`);
// Played at the source's rate: a second of output takes about a second of samples.
assert.ok(Math.abs(heard - sourceRate) < sourceRate * 0.03, `samples taken in the first second: ${heard}`);
console.log(`worklet: ok (largest step ${worst.toFixed(4)}, queue ${queued.toFixed(1)} ms)`);
