// The page's address parameters go to the host's C++ one by one (lg_param), which
// checks them as the native command line checks its options (web/page_params.cpp):
//   tail=/NS        the DOS command tail
//   adlib=no        no AdLib card (yes|no)
//   ticks=N         the BIOS tick count at power-on, 0 to 1573039
//   deterministic=1 the native headless runner's clock; keys only from keys=
//   keys=1,40       Space at these virtual seconds
//   stop=S          with deterministic: end the run at S virtual seconds
//   digest=S        with deterministic: digests of S seconds of frames and sound
//   bench=1         measure the emulation's cost per frame (deterministic)
//   at=S            start S seconds into the show (the page presses its key itself)
function pageParamEntries(search) {
    return [...new URLSearchParams(search)];
}

// The BIOS tick count of the local time of day (18.2065 ticks a second), as the
// native program uses when no tick count is given.
function hostTicks() {
    const d = new Date();
    const seconds = d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds();
    return Math.floor(seconds * 1193182 / 65536);
}
