// The page's pacing (web/page/pacing.js) against simulated displays: redraws at 60, 75
// and 144 Hz with jittered timestamps, over 20 s of the show's 70.086 Hz refreshes.
// At each redraw the refresh shown is the one on the emulated screen at the moment the
// pacer gives, and the steps between the refreshes shown must be even.
'use strict';
const assert = require('assert');
const { PagePacer, pacingPick } = require(process.argv[2]);

const refreshMs = 1000 / 70.086;

// A generator of numbers in [0, 1), the same every run.
function seeded(seed) {
    let s = seed >>> 0;
    return () => ((s = (Math.imul(s, 1664525) + 1013904223) >>> 0) / 4294967296);
}

// The refresh numbers shown by `seconds` of redraws at `hz`, their timestamps off by
// up to `jitterMs` either way (and, with `missEvery`, one redraw in that many missed).
function shownRefreshes(hz, jitterMs, seconds, seed, missEvery = 0) {
    const random = seeded(seed);
    const pacer = new PagePacer();
    const periodMs = 1000 / hz;
    const frames = [];
    let next = 0;
    const shown = [];
    for (let k = 0; k < seconds * hz; ++k) {
        if (missEvery && k % missEvery === missEvery - 1) continue;
        const stamp = 500 + k * periodMs + (random() * 2 - 1) * jitterMs;
        const moment = pacer.redraw(stamp);
        // The machine has run a little past the moment, as the page runs it.
        while (next * refreshMs <= moment + 20) frames.push({ number: next, time: next++ * refreshMs });
        while (frames.length > 8) frames.shift();
        shown.push(pacingPick(frames, moment).number);
    }
    return shown.slice(Math.round(hz / 2));  // after the pacer has settled for half a second
}

function steps(shown) {
    return shown.slice(1).map((n, i) => n - shown[i]);
}

// Indices at which `test` holds, and the gaps between them.
function gaps(values, test) {
    const at = [];
    values.forEach((v, i) => { if (test(v)) at.push(i); });
    return at.slice(1).map((i, j) => i - at[j]);
}

// How many redraws in a row each refresh was shown.
function runs(shown) {
    const lengths = [];
    let length = 1;
    for (let i = 1; i < shown.length; ++i) {
        if (shown[i] === shown[i - 1]) ++length;
        else { lengths.push(length); length = 1; }
    }
    return lengths.slice(1);  // the first may be cut short
}

const cases = [
    // 60 Hz: 1.168 refreshes a redraw: steps of 1 and 2, never 0, the 2s every 5.95 redraws.
    { hz: 60, jitter: 0 }, { hz: 60, jitter: 1.5 }, { hz: 59.94, jitter: 1 },
    // 75 Hz: 0.934 a redraw: steps of 1 and 0, the repeats every 15.1 redraws.
    { hz: 75, jitter: 1 },
    // 144 Hz: 0.487 a redraw: each refresh for two redraws, a third every 18.3 refreshes.
    { hz: 144, jitter: 0 }, { hz: 144, jitter: 0.7 },
];
for (const { hz, jitter } of cases) {
    const what = `${hz} Hz, jitter ${jitter} ms`;
    const shown = shownRefreshes(hz, jitter, 20, hz * 1000 + jitter * 10);
    const s = steps(shown);
    const rate = 70.086 / hz;
    if (rate > 1) {
        assert.ok(s.every((d) => d === 1 || d === 2), `${what}: steps ${[...new Set(s)]}`);
        const ideal = 1 / (rate - 1);
        for (const gap of gaps(s, (d) => d === 2))
            assert.ok(Math.abs(gap - ideal) <= 1, `${what}: double steps ${gap} redraws apart, ideal ${ideal.toFixed(2)}`);
    } else {
        assert.ok(s.every((d) => d === 0 || d === 1), `${what}: a refresh skipped (steps ${[...new Set(s)]})`);
        const perRefresh = 1 / rate;
        const lengths = runs(shown);
        const lo = Math.floor(perRefresh), hi = Math.ceil(perRefresh);
        assert.ok(lengths.every((n) => n === lo || n === hi), `${what}: shown ${[...new Set(lengths)]} times in a row`);
        // The longer holds are spread evenly too.
        const ideal = 1 / (perRefresh - lo);
        for (const gap of gaps(lengths, (n) => n === hi))
            assert.ok(Math.abs(gap - ideal) <= 1, `${what}: longer holds ${gap} refreshes apart, ideal ${ideal.toFixed(2)}`);
    }
    // In step with the display's clock: 20 s of redraws show about 20 s of refreshes.
    const covered = (shown[shown.length - 1] - shown[0]) * refreshMs / 1000;
    assert.ok(Math.abs(covered - 19.5) < 0.05, `${what}: ${covered.toFixed(3)} s of the show in 19.5 s`);
}

// A missed redraw (the browser busy) is made up in one step, and the steps go on evenly.
{
    const s = steps(shownRefreshes(60, 0.5, 10, 7, 97));
    assert.ok(s.every((d) => d >= 1 && d <= 3), `missed redraws: steps ${[...new Set(s)]}`);
}

// A stall (a long task) keeps the pacer in step with the timestamps; a clock that jumps
// (the page's clock reset after the machine fell far behind) starts it afresh there.
{
    const pacer = new PagePacer();
    for (let k = 0; k < 30; ++k) pacer.redraw(k * 1000 / 60);
    const stalled = 30 * 1000 / 60 + 700;
    assert.ok(Math.abs(pacer.redraw(stalled) - stalled) < 1, 'in step after a stall');
    for (let k = 1; k < 30; ++k) pacer.redraw(stalled + k * 1000 / 60);
    const jumped = stalled + 30 * 1000 / 60 + 250 + 8;  // not a whole number of periods
    pacer.redraw(jumped);
    assert.ok(Math.abs(pacer.redraw(jumped + 1000 / 60) - (jumped + 1000 / 60)) < 9, 'in step after a jump');
    // Set back: the next redraw shows its own moment at once, not the old one until it is reached again.
    const back = jumped - 300;
    assert.strictEqual(pacer.redraw(back), back);
    assert.ok(Math.abs(pacer.redraw(back + 1000 / 60) - (back + 1000 / 60)) < 1, 'in step after a clock set back');
}

// The newest refresh at or before the moment; none before the first.
assert.strictEqual(pacingPick([{ time: 10 }, { time: 20 }], 5), null);
assert.strictEqual(pacingPick([{ time: 10 }, { time: 20 }], 20).time, 20);
assert.strictEqual(pacingPick([{ time: 10 }, { time: 20 }], 19.9).time, 10);
console.log('pacing: ok');
