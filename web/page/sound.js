// The OPL2's output through an AudioWorklet (sound-worklet.js, carried in the page's
// script as text and started from a data: address, so a page from disk has it too), which
// resamples it from 49,716 Hz to the context's rate, then a gain for the volume.
// Samples go over the worklet's message port: no SharedArrayBuffer, no cross-origin
// isolation. Browsers allow sound only after a gesture: start() runs from the first key
// or tap.
class PageSound {
    constructor(settings) {
        this.settings = settings;
        this.context = null;
        this.node = null;
        this.gain = null;
        this.problem = '';  // why there is no sound, for the page to say
        this.onReport = null;
        this.stats = { state: 'off', consumed: 0, underruns: 0, queuedMs: 0, deviceMs: 0, latencyMs: 0, rate: 0 };
    }

    start() {
        if (this.context) return;
        const AudioContextClass = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextClass) {
            this.problem = 'No sound: this browser has no Web Audio.';
            return;
        }
        this.context = new AudioContextClass({ latencyHint: 'interactive' });
        // Worklets exist only in a secure context: https, or a page from this computer.
        if (!this.context.audioWorklet) {
            this.problem = 'No sound here: browsers play it only over https or from this computer.';
            return;
        }
        this.context.resume();
        this.gain = this.context.createGain();
        this.applyVolume();
        this.gain.connect(this.context.destination);
        // A data: address: Chromium refuses a Blob URL's worklet on a page from disk.
        const url = 'data:text/javascript;charset=utf-8,' + encodeURIComponent(globalThis.lunagroveWorkletSource);
        this.context.audioWorklet.addModule(url).then(() => {
            this.node = new AudioWorkletNode(this.context, 'opl2-output', {
                numberOfInputs: 0, outputChannelCount: [2],
                processorOptions: { sourceRate: 49716 },
            });
            this.node.port.onmessage = (e) => this.report(e.data);
            this.node.connect(this.gain);
        }).catch((error) => {
            this.problem = 'No sound: the browser refused the sound worklet (' + error.message + ').';
            console.warn(this.problem);
        });
    }

    applyVolume() {
        if (this.gain) this.gain.gain.value = this.settings.gain;
    }

    get state() {
        return this.context ? this.context.state : 'off';
    }

    report(data) {
        const c = this.context;
        const deviceMs = ((c.baseLatency || 0) + (c.outputLatency || 0)) * 1000;
        this.stats = { ...data, state: c.state, rate: c.sampleRate, deviceMs, latencyMs: data.queuedMs + deviceMs };
        if (this.onReport) this.onReport(this.stats);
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
