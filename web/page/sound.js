// The OPL2's output through an AudioWorklet (sound-worklet.js), which resamples it from
// 49,716 Hz to the context's rate. Samples go over the worklet's message port, so no
// SharedArrayBuffer (and no cross-origin isolation) is needed. Browsers allow sound
// only after a gesture: start() runs from the first key or tap.
class PageSound {
    constructor() {
        this.context = null;
        this.node = null;
        this.stats = { state: 'off', consumed: 0, underruns: 0, queuedMs: 0, deviceMs: 0, latencyMs: 0, rate: 0 };
    }

    start() {
        if (this.context) return;
        const AudioContextClass = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextClass) return;
        this.context = new AudioContextClass({ latencyHint: 'interactive' });
        // Worklets exist only in a secure context: https, or a page from this computer.
        if (!this.context.audioWorklet) {
            console.warn('no sound: the page needs https (or localhost) for its audio worklet');
            return;
        }
        this.context.resume();
        this.context.audioWorklet.addModule('sound-worklet.js').then(() => {
            this.node = new AudioWorkletNode(this.context, 'opl2-output', {
                numberOfInputs: 0, outputChannelCount: [2],
                processorOptions: { sourceRate: 49716 },
            });
            this.node.port.onmessage = (e) => this.report(e.data);
            this.node.connect(this.context.destination);
        }).catch((error) => console.warn('no sound: ' + error));
    }

    get state() {
        return this.context ? this.context.state : 'off';
    }

    report(data) {
        const c = this.context;
        const deviceMs = ((c.baseLatency || 0) + (c.outputLatency || 0)) * 1000;
        this.stats = { ...data, state: c.state, rate: c.sampleRate, deviceMs, latencyMs: data.queuedMs + deviceMs };
    }

    // Samples of the machine (a view into its memory: copied here).
    push(samples) {
        if (!this.node || this.context.state !== 'running') return;
        const block = new Float32Array(samples.length);
        for (let i = 0; i < samples.length; ++i) block[i] = samples[i] / 32768;
        this.node.port.postMessage(block, [block.buffer]);
    }

    pause() {
        if (this.context) this.context.suspend();
    }

    resume() {
        if (this.context) this.context.resume();
    }
}
