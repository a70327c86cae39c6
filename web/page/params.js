// The page's address parameters, mirroring the native command line where it makes sense:
//   tail=/NS        the DOS command tail
//   adlib=no        no AdLib card
//   ticks=N         the BIOS tick count at power-on (seeds the random source), 0 to
//                   1573039 as --ticks takes it; another value is refused
//   deterministic=1 the native headless runner's clock; keys only from keys=T1,T2,...
//   keys=1,40       key presses at these virtual seconds (deterministic mode)
//   stop=S          end the run at S virtual seconds and keep that frame (deterministic)
//   digest=S        digests of the first S seconds of frames and sound (deterministic)
//   bench=1         measure the emulation's cost per frame (deterministic, unpaced)
function pageParams(search) {
    const q = new URLSearchParams(search);
    const number = (name, fallback) => {
        const v = Number(q.get(name));
        return q.has(name) && Number.isFinite(v) && v >= 0 ? v : fallback;
    };
    const bench = q.get('bench') === '1';
    const params = {
        tail: (q.get('tail') || '').slice(0, 125),
        adlib: !['no', '0', 'off'].includes((q.get('adlib') || '').toLowerCase()),
        ticks: q.has('ticks') ? q.get('ticks') : String(hostTicks()),
        deterministic: bench || q.get('deterministic') === '1',
        keys: q.get('keys') || (bench ? '1' : ''),
        stop: number('stop', bench ? 31 : 0),
        digest: number('digest', 0),
        bench,
    };
    if (!/^[0-9.,]*$/.test(params.keys)) params.keys = '';
    return params;
}

// The BIOS tick count of the local time of day (18.2065 ticks a second), as the
// native program uses when no tick count is given.
function hostTicks() {
    const d = new Date();
    const seconds = d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds();
    return Math.floor(seconds * 1193182 / 65536);
}
