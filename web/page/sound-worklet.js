// Plays the OPL2's 49,716 Hz samples at the context's rate. The machine's 5 ms blocks
// arrive over the port, in bursts between the page's waits, into a ring. Playback starts
// once `prefill` is queued; the step is nudged by a fraction of a percent to hold the
// queue between `low` and `high`, so the delay stays short whatever the two clocks do.
// When the queue runs dry the output fades to silence and back in on refill: no click.
class Opl2Output extends AudioWorkletProcessor {
    constructor(options) {
        super();
        this.sourceRate = options.processorOptions.sourceRate;
        this.step = this.sourceRate / sampleRate;
        this.ring = new Float32Array(1 << 15);
        this.mask = this.ring.length - 1;
        this.written = 0;   // samples ever queued
        this.position = 0;  // read position in samples ever queued (fractional)
        this.playing = false;
        this.gain = 0;
        this.last = 0;
        this.consumed = 0;
        this.underruns = 0;
        this.sinceReport = 0;
        const ms = (n) => Math.round(this.sourceRate * n / 1000);
        this.prefill = ms(16);
        this.low = ms(9);
        this.high = ms(24);
        this.max = ms(60);
        this.port.onmessage = (e) => this.queue(e.data);
    }

    queue(block) {
        for (let i = 0; i < block.length; ++i) this.ring[(this.written + i) & this.mask] = block[i];
        this.written += block.length;
        // Too far behind (a hidden tab, a stall): drop the oldest, keeping the prefill.
        if (this.written - this.position > this.max) this.position = this.written - this.prefill;
    }

    process(inputs, outputs) {
        const out = outputs[0];
        const left = out[0];
        const queued = this.written - this.position;
        if (!this.playing && queued >= this.prefill) this.playing = true;
        const step = this.step * (queued > this.high ? 1.003 : queued < this.low ? 0.997 : 1);
        const fade = 1 / 128;
        for (let i = 0; i < left.length; ++i) {
            const index = Math.floor(this.position);
            if (this.playing && index + 1 < this.written) {
                const f = this.position - index;
                const a = this.ring[index & this.mask], b = this.ring[(index + 1) & this.mask];
                this.last = a + (b - a) * f;
                this.position += step;
                this.gain = Math.min(1, this.gain + fade);
                this.consumed += step;
            } else {
                if (this.playing) this.underruns++;
                this.playing = false;
                this.gain = Math.max(0, this.gain - fade);
            }
            left[i] = this.last * this.gain;
        }
        for (let c = 1; c < out.length; ++c) out[c].set(left);
        this.sinceReport += left.length;
        if (this.sinceReport >= sampleRate / 10) {
            this.sinceReport = 0;
            this.port.postMessage({
                consumed: Math.floor(this.consumed), underruns: this.underruns,
                queuedMs: (this.written - this.position) * 1000 / this.sourceRate,
            });
        }
        return true;
    }
}

registerProcessor('opl2-output', Opl2Output);
