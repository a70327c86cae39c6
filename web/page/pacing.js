// Which moment of the emulated screen a display redraw shows. Redraw timestamps jitter;
// the moment each redraw stands for is kept on an even grid of the display's own
// period, locked gently to the timestamps, so that the refreshes shown advance by
// evenly spread steps (70.086 Hz on 60 Hz: a double step every 6th redraw or so, no
// repeat; on 144 Hz: each refresh for two redraws, now and then three).
class PagePacer {
    constructor() {
        this.follow = 0.02;   // share of the timestamp's error taken in at each redraw
        this.adapt = 0.05;    // share of a period's error taken into the estimate
        this.reset();
    }

    reset() {
        this.period = 0;      // the display's period (ms), once two redraws are seen
        this.moment = null;   // what the last redraw stood for (virtual ms)
        this.stamp = null;
    }

    // A redraw at `stamp` (virtual ms, from its timestamp): the moment it shows.
    redraw(stamp) {
        if (this.moment === null) return this.restart(stamp);
        const elapsed = stamp - this.stamp;
        this.stamp = stamp;
        if (!(elapsed > 0)) return this.moment;
        if (this.period === 0) {
            if (elapsed < 100) this.period = elapsed;
            return (this.moment = stamp);
        }
        // Missed redraws count as whole periods.
        const periods = Math.max(1, Math.round(elapsed / this.period));
        if (periods === 1) this.period += this.adapt * (elapsed - this.period);
        const predicted = this.moment + periods * this.period;
        const error = stamp - predicted;
        // A stall or a jump of the clock: start again from the timestamp.
        if (Math.abs(error) > 2 * this.period) return this.restart(stamp);
        return (this.moment = predicted + this.follow * error);
    }

    restart(stamp) {
        this.stamp = stamp;
        return (this.moment = stamp);
    }
}

// The newest of `frames` (each with a `time`, in time order) on screen at `moment`,
// or null when all are later.
function pacingPick(frames, moment) {
    let chosen = null;
    for (const frame of frames) {
        if (frame.time > moment) break;
        chosen = frame;
    }
    return chosen;
}

if (typeof module !== 'undefined') module.exports = { PagePacer, pacingPick };
