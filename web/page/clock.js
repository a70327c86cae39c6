// The page's clock in virtual milliseconds: performance.now() from the start of the run,
// stopped while the tab is hidden. The machine runs a little ahead of it (`lead`), so
// that its sound reaches the output before it is due.
class PageClock {
    constructor() {
        this.lead = 20;
        this.lagReset = 100;  // a machine this far behind starts afresh, not racing to catch up
        this.restart();
    }
    restart() {
        this.startAt(0);
    }
    // Goes on from virtual time `ms` now (after running ahead to a moment of the show).
    startAt(ms) {
        this.origin = performance.now() - ms;
        this.pausedAt = null;
    }
    now() {
        return this.at(performance.now());
    }
    // The virtual time of a page timestamp (a redraw's).
    at(stamp) {
        return (this.pausedAt ?? stamp) - this.origin;
    }
    get paused() {
        return this.pausedAt !== null;
    }
    pause() {
        if (this.pausedAt === null) this.pausedAt = performance.now();
    }
    resume() {
        if (this.pausedAt === null) return;
        this.origin += performance.now() - this.pausedAt;
        this.pausedAt = null;
    }
    // How long until virtual time `t` is due; resets the origin when far behind.
    delayTo(t) {
        const late = this.now() - t;
        if (late > this.lagReset && !this.paused) this.origin += late;
        return t - this.lead - this.now();
    }
}
