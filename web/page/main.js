// The page: runs the intro on the emulated PC (the module factory above), shows its
// refreshes at the display's redraws, plays its sound, passes keys and taps while the
// show owns the screen, and reports on `window.lunagrove` for tests: state, the frame
// shown, the redraws' refreshes, the keys the program took, the digests, the sound's figures,
// the benchmark.
const page = (() => {
    const $ = (id) => document.getElementById(id);
    const stage = $('stage'), again = $('again'), muteButton = $('mute'), fullscreenButton = $('fullscreen');
    const controls = $('controls'), status = $('status'), message = $('message');
    const display = new PageDisplay(stage, $('screen'), controls);
    const settings = new PageSettings();
    const sound = new PageSound(settings);
    const clock = new PageClock();
    const pacer = new PagePacer();
    // The machine runs ahead of the picture by the sound's way to the speaker (the
    // worklet's queue and the device), so that what is heard goes with what is seen.
    sound.onReport = (stats) => { clock.lead = Math.min(80, Math.max(20, 16 + stats.deviceMs)); };
    const touch = (window.matchMedia && matchMedia('(pointer: coarse)').matches) || navigator.maxTouchPoints > 0;
    const keys = [];
    let params = null;
    const report = {
        state: 'loading', live: false, exitCode: null, digest: null, errors: [], bench: null,
        draws: [],  // {stamp, number} of each redraw while the show runs live (the last few thousand)
        keysTaken: [],  // {key, ms} of each key passed on that the program took, in order
        get params() { return params; },
        get shown() { return display.shown; },
        get latest() { return display.latest; },
        get audio() { return { ...sound.stats, state: sound.state }; },
        get settings() { return { volume: settings.volume, muted: settings.muted }; },
        get leadMs() { return clock.lead; },
    };
    window.lunagrove = report;

    // ---- one line of state beside the picture: a passing note, else what holds ----
    let note = '', noteTimer = null, pressed = false;
    function lasting() {
        if (sound.problem) return sound.problem;
        if (!window.isSecureContext) return 'No sound here: browsers play it only over https or from this computer.';
        if (report.bench) return benchText(report.bench);
        if (touch && report.state === 'running' && !pressed && display.shown.mode === 3) return 'Press any key or tap';
        return '';
    }
    function updateStatus() {
        const text = note || lasting();
        if (status.textContent !== text) {
            status.textContent = text;
            display.layoutKey = '';
            display.redrawShown();
        }
    }
    function showNote(text) {
        note = text;
        clearTimeout(noteTimer);
        noteTimer = setTimeout(() => { note = ''; updateStatus(); }, 1500);
        updateStatus();
    }
    function muteLabel() {
        muteButton.textContent = settings.muted ? 'Unmute' : 'Mute';
        muteButton.setAttribute('aria-pressed', String(settings.muted));
    }
    muteLabel();

    // ---- the loading indicator, drawn by the page itself ----
    const loading = $('loading'), loadingText = $('loading-text'), loadingBar = $('loading-bar');
    function progress(text, share) {
        loading.hidden = false;
        loadingText.textContent = text;
        if (share === null) loadingBar.removeAttribute('value');
        else loadingBar.value = share;
    }

    // ---- the machine gives control back at its grants (web_should_wait, web_wait) ----
    let lastYield = performance.now();
    let waiting = null;      // {time, wake} while the machine waits for the page's clock
    let pausedWake = null;   // the wait to go on with when a hidden tab shows again
    const bench = { busyMs: 0, frames: 0, from: 5000, allFrames: 0, startMs: 0 };
    const channel = new MessageChannel();
    let wakeNext = null;
    channel.port1.onmessage = () => { const w = wakeNext; wakeNext = null; if (w) w(); };
    function fast() { return params.deterministic || !report.live; }

    function goLive(time) {
        report.live = true;
        loading.hidden = true;
        clock.startAt(time);
        pacer.reset();
    }

    const hooks = {
        frame(pixels, width, height, palette, number, time, mode) {
            if (!report.live && !params.deterministic) goLive(time);
            if (params.deterministic) loading.hidden = true;
            display.frame(pixels, width, height, palette, number, time, mode);
            bench.allFrames++;
            if (params.bench && time >= bench.from) bench.frames++;
        },
        sound(samples) { sound.push(samples); },
        shouldWait(time) {
            const ranMs = performance.now() - lastYield;
            if (fast()) return ranMs > 12;
            return clock.paused || ranMs > 40 || clock.delayTo(time) > 0;
        },
        wait(time, wakeUp) {
            const now = performance.now();
            if (params.bench && time >= bench.from) bench.busyMs += now - lastYield;
            const wake = () => { lastYield = performance.now(); wakeUp(); };
            if (fast()) {
                if (!report.live && params.showFrom > 0)
                    progress(`Going to ${(params.showFrom - 0.5).toFixed(1)} s into the show…`, time / (params.showFrom * 1000));
                wakeNext = wake;
                channel.port2.postMessage(0);
                return;
            }
            // Woken by the clock (a task, so the browser draws and handles input between)
            // or by a redraw that needs the machine further on.
            waiting = { time, wake };
            const check = () => {
                if (!waiting || waiting.wake !== wake) return;
                if (clock.paused) { pausedWake = check; return; }
                const delay = clock.delayTo(time);
                if (delay <= 0) resume(); else setTimeout(check, delay);
            };
            setTimeout(check, Math.max(0, clock.delayTo(time)));
        },
        key() { return keys.length ? keys.shift() : -1; },
        report(kind, json) {
            if (kind === 'digest') report.digest = JSON.parse(json);
            if (kind === 'end') report.exitCode = Number(json);
            if (kind === 'key-taken') report.keysTaken.push(JSON.parse(json));
        },
    };
    function resume() {
        const w = waiting;
        waiting = null;
        if (w) w.wake();
    }

    // ---- each redraw shows the refresh that was on the emulated screen at its time ----
    function redraw(stamp) {
        requestAnimationFrame(redraw);
        if (report.live && !params.deterministic && report.state === 'running' && !clock.paused) {
            const moment = pacer.redraw(clock.at(stamp));
            if (waiting && waiting.time < moment + clock.lead) resume();
            const frame = pacingPick(display.frames, moment) || display.frames[0];
            display.show(frame);
            if (frame) {
                report.draws.push({ stamp, number: frame.number });
                if (report.draws.length > 4000) report.draws.splice(0, 1000);
            }
        } else {
            display.show(display.newest());
        }
        updateStatus();
    }
    requestAnimationFrame(redraw);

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

    // ---- keys, taps, buttons and fullscreen ----
    function toggleFullscreen() {
        if (document.fullscreenElement) document.exitFullscreen();
        else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    }
    document.addEventListener('fullscreenchange', () => {
        fullscreenButton.textContent = document.fullscreenElement ? 'Exit fullscreen' : 'Fullscreen';
    });
    function press(code) {
        sound.start();
        // Keys while the machine runs ahead to a moment would end the show on arrival.
        if (report.state === 'running' && report.live) { pressed = true; keys.push(code); }
    }
    function volumeKey(e) {
        const text = settings.key(e.code, e.repeat);
        if (text === null) return false;
        sound.applyVolume();
        muteLabel();
        showNote(text);
        return true;
    }
    window.addEventListener('keydown', (e) => {
        // The window's own keys: F11 and Alt+Enter fullscreen, F6 to F8 the sound.
        if (e.code === 'F11' || (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter'))) {
            e.preventDefault();
            toggleFullscreen();
            return;
        }
        if (volumeKey(e)) {
            e.preventDefault();
            return;
        }
        sound.start();
        // Only the running show takes keys; otherwise Tab, Enter and Space work the page.
        if (report.state !== 'running') return;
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
    stage.addEventListener('dblclick', (e) => {
        if (e.target !== stage && e.target.id !== 'screen') return;
        e.preventDefault();
        toggleFullscreen();
    });
    // While the show runs a button gives the keyboard back to it once clicked.
    function button(element, action) {
        element.addEventListener('click', (e) => {
            e.stopPropagation();
            action();
            if (report.state === 'running') element.blur();
        });
    }
    button(fullscreenButton, toggleFullscreen);
    button(muteButton, () => {
        sound.start();
        showNote(settings.toggleMute());
        sound.applyVolume();
        muteLabel();
    });
    button(again, () => { sound.start(); run(); });

    // ---- the WebAssembly: from its classic script on disk, fetched with progress elsewhere ----
    function wasmScript() {
        return new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = 'lunagrove-wasm.js';
            script.onload = () => resolve(globalThis.lunagroveWasm);
            script.onerror = () => reject(new Error('lunagrove-wasm.js could not be loaded'));
            document.head.appendChild(script);
        });
    }
    function wasmFetched() {
        return new Promise((resolve, reject) => {
            const request = new XMLHttpRequest();
            request.open('GET', 'lunagrove-wasm.js');
            request.onprogress = (e) => progress('Loading the show…', e.lengthComputable ? e.loaded / e.total : null);
            request.onload = () => {
                const text = request.responseText;
                if (request.status !== 200 && request.status !== 0) reject(new Error('lunagrove-wasm.js: ' + request.status));
                else resolve(text.slice(text.indexOf('"') + 1, text.lastIndexOf('"')));
            };
            request.onerror = () => reject(new Error('lunagrove-wasm.js could not be loaded'));
            request.send();
        });
    }
    let wasmBytes = null;
    async function wasm() {
        if (wasmBytes) return wasmBytes;
        const base64 = location.protocol === 'file:' ? await wasmScript() : await wasmFetched().catch(wasmScript);
        const text = atob(base64);
        wasmBytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) wasmBytes[i] = text.charCodeAt(i);
        return wasmBytes;
    }

    function benchText(b) {
        return `emulation ${b.msPerFrame.toFixed(2)} ms a ${b.frameMs.toFixed(1)} ms frame (${b.frames} frames)`;
    }

    // ---- a board's content image from content.js (lunagrove-kit pack writes it) ----
    let lastError = '';
    function contentRefusal(module) {
        const text = globalThis.lunagroveContent;
        if (typeof text !== 'string') return '';
        let bytes;
        try {
            bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
        } catch (error) {
            return 'content.js: image: is not base64';
        }
        const at = module._malloc(bytes.length);
        module.HEAPU8.set(bytes, at);
        const ok = module.ccall('lg_content', 'number', ['number', 'number'], [at, bytes.length]);
        module._free(at);
        return ok === 1 ? '' : lastError;
    }
    // The board's EXE name for the DOS prompt line, where content.js gives one.
    function programRefusal(module) {
        const name = globalThis.lunagroveProgram;
        if (typeof name !== 'string') return '';
        return module.ccall('lg_program', 'number', ['string'], [name]) === 1 ? '' : lastError;
    }

    // ---- one run of the machine; "Watch again" starts a fresh one ----
    async function run() {
        report.state = 'loading';
        report.live = false;
        report.draws = [];
        again.hidden = true;
        keys.length = 0;
        pressed = false;
        progress('Loading the show…', null);
        const module = await createLunagrove({
            wasmBinary: await wasm(),
            page: hooks,
            print: (text) => console.log(text),
            printErr: (text) => { lastError = text; console.warn(text); },
        });
        for (const [name, value] of pageParamEntries(location.search))
            module.ccall('lg_param', null, ['string', 'string'], [name, value]);
        params = JSON.parse(module.ccall('lg_params', 'string', ['number'], [hostTicks()]));
        const refusal = params.error || contentRefusal(module) || programRefusal(module);
        if (refusal) {
            // Refused as the native command line refuses a bad option or content: nothing runs.
            loading.hidden = true;
            message.textContent = 'The show did not start: ' + refusal;
            message.hidden = false;
            report.exitCode = 2;
            report.state = 'ended';
            return;
        }
        report.state = 'running';
        if (params.showFrom === 0 && !params.deterministic) goLive(0);
        lastYield = performance.now();
        bench.startMs = performance.now();
        const code = await module.ccall('lg_run', 'number', [], [], { async: true });
        report.exitCode = code;
        report.state = 'ended';
        if (params.bench) {
            report.bench = { frames: bench.frames, msPerFrame: bench.busyMs / Math.max(1, bench.frames),
                             frameMs: 1000 / 70.086, wallMsPerFrame: (performance.now() - bench.startMs) / bench.allFrames };
        }
        again.hidden = false;
        display.layoutKey = '';
        display.redrawShown();
        again.focus();
    }
    window.addEventListener('error', (e) => report.errors.push(String(e.message)));

    // ---- installed and offline: only for a page from a web server ----
    if (location.protocol === 'https:' || location.protocol === 'http:') {
        const link = document.createElement('link');
        link.rel = 'manifest';
        link.href = 'manifest.webmanifest';
        document.head.appendChild(link);
        if ('serviceWorker' in navigator && window.isSecureContext)
            navigator.serviceWorker.register('sw.js').catch((error) => console.warn('no offline copy: ' + error));
    }

    run().catch((error) => {
        report.state = 'failed';
        report.errors.push(String(error));
        loading.hidden = true;
        message.textContent = 'The show could not start in this browser (it needs WebAssembly): ' + error;
        message.hidden = false;
        console.error(error);
    });
    return report;
})();
