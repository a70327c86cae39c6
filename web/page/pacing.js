// Which moment of the emulated screen a display redraw shows. Redraw timestamps jitter;
// the moment each redraw stands for is kept on an even grid of the display's own
// period, fitted to the timestamps, so that the refreshes shown advance by
// evenly spread steps (70.086 Hz on 60 Hz: a double step every 6th redraw or so, no
// repeat; on 144 Hz: each refresh for two redraws, now and then three).
class PagePacer {
    constructor() {
        this.reset();
    }

    reset() {
        this.moment = null;   // what the last redraw stood for (virtual ms)
        this.stamp = null;
    }

    // A redraw at `stamp` (virtual ms, from its timestamp): the moment it shows. The
    // moments lie on the straight line fitted (least squares) through the timestamps
    // against the count of display periods since the pacer started.
    redraw(stamp) {
        if (this.moment === null) return this.restart(stamp);
        const elapsed = stamp - this.stamp;
        if (elapsed === 0) return this.moment;
        // The page's clock set back (the machine fell far behind): start again there.
        if (!(elapsed > 0)) return this.restart(stamp);
        this.stamp = stamp;
        const period = this.count > 1 ? this.slope : elapsed;
        if (!(period > 0.5 && period < 100)) return this.restart(stamp);
        // Missed redraws count as whole periods.
        this.periods += Math.max(1, Math.round(elapsed / period));
        this.add(this.periods, stamp - this.origin);
        const moment = this.origin + this.intercept + this.slope * this.periods;
        // A stall or a jump of the clock: start again from the timestamp.
        if (Math.abs(stamp - moment) > 2 * period) return this.restart(stamp);
        return (this.moment = moment);
    }

    add(x, y) {
        this.count++;
        this.sx += x; this.sy += y; this.sxx += x * x; this.sxy += x * y;
        const d = this.count * this.sxx - this.sx * this.sx;
        this.slope = d > 0 ? (this.count * this.sxy - this.sx * this.sy) / d : 0;
        this.intercept = (this.sy - this.slope * this.sx) / this.count;
    }

    restart(stamp) {
        this.stamp = stamp;
        this.origin = stamp;
        this.periods = 0;
        this.count = 0;
        this.sx = this.sy = this.sxx = this.sxy = 0;
        this.slope = 0;
        this.intercept = 0;
        this.add(0, 0);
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
