// The page: runs the intro on the emulated PC (the module factory above), shows its
// refreshes, plays its sound, passes keys and taps, and reports on `window.lunagrove`
// for tests: state, the frame shown, the digests, the sound's figures, the benchmark.
const page = (() => {
    const params = pageParams(location.search);
    const stage = document.getElementById('stage');
    const display = new PageDisplay(stage, document.getElementById('screen'));
    const sound = new PageSound();
    const clock = new PageClock();
    const again = document.getElementById('again');
    const keys = [];
    const report = {
        params, state: 'loading', exitCode: null, digest: null, errors: [],
        get shown() { return display.shown; },
        get latest() { return display.latest; },
        get audio() { return { ...sound.stats, state: sound.state }; },
        bench: null,
    };
    window.lunagrove = report;

    // ---- pacing: the host gives control back at refreshes (web_should_wait, web_wait) ----
    let lastYield = performance.now();
    let pausedWake = null;  // the wait to go on with when a hidden tab shows again
    const bench = { busyMs: 0, frames: 0, from: 5000, allFrames: 0, startMs: 0 };
    const channel = new MessageChannel();
    let wakeNext = null;
    channel.port1.onmessage = () => { const w = wakeNext; wakeNext = null; if (w) w(); };

    function resumed() { lastYield = performance.now(); }

    const hooks = {
        frame(pixels, width, height, palette, number, time, mode) {
            display.frame(pixels, width, height, palette, number, time, mode);
            bench.allFrames++;
            if (params.bench && time >= bench.from) bench.frames++;
        },
        sound(samples) { sound.push(samples); },
        shouldWait(time) {
            const ranMs = performance.now() - lastYield;
            if (params.deterministic) return ranMs > 12;
            return clock.paused || ranMs > 40 || clock.delayTo(time) > 0;
        },
        wait(time, wakeUp) {
            const now = performance.now();
            if (params.bench && time >= bench.from) bench.busyMs += now - lastYield;
            const wake = () => { resumed(); wakeUp(); };
            if (params.deterministic) {
                wakeNext = wake;
                channel.port2.postMessage(0);
                return;
            }
            // Always through a task, so that the browser draws and handles input between.
            const check = () => {
                if (clock.paused) { pausedWake = check; return; }
                const delay = clock.delayTo(time);
                if (delay <= 0) wake(); else setTimeout(check, delay);
            };
            setTimeout(check, Math.max(0, clock.delayTo(time)));
        },
        key() { return keys.length ? keys.shift() : -1; },
        report(kind, json) {
            if (kind === 'digest') report.digest = JSON.parse(json);
            if (kind === 'end') report.exitCode = Number(json);
        },
    };

    // ---- hidden tab: machine and music stop together and go on in step ----
    document.addEventListener('visibilitychange', () => {
        if (document.hidden) {
            clock.pause();
            sound.pause();
        } else {
            clock.resume();
            sound.resume();
            const w = pausedWake;
            pausedWake = null;
            if (w) w();
        }
    });

    // ---- keys, taps and fullscreen ----
    function toggleFullscreen() {
        if (document.fullscreenElement) document.exitFullscreen();
        else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    }
    function press(code) {
        sound.start();
        if (report.state === 'running') keys.push(code);
    }
    window.addEventListener('keydown', (e) => {
        // The window's fullscreen keys: F11, Alt+Enter.
        if (e.code === 'F11' || (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter'))) {
            e.preventDefault();
            toggleFullscreen();
            return;
        }
        const code = pageKeyCode(e);
        if (code === null) return;
        if (!e.ctrlKey) e.preventDefault();
        press(code);
    });
    // A tap or click is Space, unless a second one makes it a double-click (fullscreen).
    let tapTimer = null;
    stage.addEventListener('click', (e) => {
        if (e.target !== stage && e.target.id !== 'screen') return;
        sound.start();
        if (tapTimer) { clearTimeout(tapTimer); tapTimer = null; return; }
        tapTimer = setTimeout(() => { tapTimer = null; press(kSpaceKey); }, 250);
    });
    stage.addEventListener('dblclick', (e) => { e.preventDefault(); toggleFullscreen(); });
    document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

    // ---- one run of the machine; "Watch again" starts a fresh one ----
    let refusal = '';
    function useContent(module) {
        const text = globalThis.lunagroveContent;
        if (typeof text !== 'string') return true;
        let bytes;
        try {
            bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
        } catch (error) {
            refusal = 'content.js: image: is not base64';
            return false;
        }
        const at = module._malloc(bytes.length);
        module.HEAPU8.set(bytes, at);
        const ok = module.ccall('lg_content', 'number', ['number', 'number'], [at, bytes.length]);
        module._free(at);
        return ok === 1;
    }
    function start(module) {
        report.state = 'running';
        clock.restart();
        resumed();
        bench.startMs = performance.now();
        const p = params;
        return module.ccall('lg_run', 'number',
            ['number', 'string', 'string', 'number', 'string', 'number', 'number'],
            [p.adlib ? 1 : 0, p.ticks, p.tail, p.deterministic ? 1 : 0, p.keys, p.stop, p.digest],
            { async: true });
    }
    async function run() {
        report.state = 'loading';
        again.hidden = true;
        keys.length = 0;
        const module = await createLunagrove({
            page: hooks,
            print: (text) => console.log(text),
            printErr: (text) => { refusal = text; console.warn(text); },
        });
        // A board's image from content.js, checked before the show: a refused one is
        // said in the page as a refused parameter is.
        const code = useContent(module) ? await start(module) : 2;
        report.exitCode = code;
        report.state = 'ended';
        if (code === 2) {
            // An address parameter or the image refused, as the native program refuses it.
            const message = document.getElementById('message');
            message.textContent = 'The show did not start: ' + refusal;
            message.hidden = false;
        }
        if (params.bench) {
            report.bench = { frames: bench.frames, msPerFrame: bench.busyMs / Math.max(1, bench.frames),
                             frameMs: 1000 / 70.086, wallMsPerFrame: (performance.now() - bench.startMs) / bench.allFrames };
        }
        again.hidden = false;
    }
    again.addEventListener('click', (e) => { e.stopPropagation(); sound.start(); run(); });
    window.addEventListener('error', (e) => report.errors.push(String(e.message)));
    run().catch((error) => {
        report.state = 'failed';
        report.errors.push(String(error));
        const message = document.getElementById('message');
        message.textContent = 'The show could not start in this browser (it needs WebAssembly): ' + error;
        message.hidden = false;
        console.error(error);
    });
    return report;
})();
