// The emulated VGA's refreshes on a canvas of the monitor's 4:3 shape. The canvas holds
// the frame repeated to the next whole multiple at or above its size on screen, and the
// browser only shrinks it from there: a shrink keeps pixel edges sharp where a stretch
// would blur them. The controls get a strip of their own beside or below the picture.
class PageDisplay {
    constructor(stage, canvas, controls) {
        this.stage = stage;
        this.canvas = canvas;
        this.controls = controls;
        this.context = canvas.getContext('2d', { alpha: false });
        this.source = document.createElement('canvas');
        this.sourceContext = this.source.getContext('2d', { alpha: false });
        this.frames = [];      // recent refreshes, oldest first, reused buffers
        this.spare = [];
        this.keep = 10;  // the machine runs up to 80 ms ahead of the picture
        this.drawnFrame = null;
        this.shown = { number: -1, time: 0, mode: 0, width: 0, height: 0 };
        this.latest = { number: -1, time: 0, mode: 0 };
        this.layoutKey = '';
        window.addEventListener('resize', () => { this.layoutKey = ''; this.redrawShown(); });
    }

    // Every refresh is kept a while: a redraw shows the one due at its own time.
    frame(pixels, width, height, palette, number, time, mode) {
        let f = this.frames.length >= this.keep ? this.frames.shift() : this.spare.pop();
        if (!f || f.pixels.length !== pixels.length) f = { pixels: new Uint8Array(pixels.length), palette: new Uint8Array(768) };
        f.pixels.set(pixels);
        f.palette.set(palette);
        Object.assign(f, { width, height, number, time, mode });
        this.frames.push(f);
        this.latest = { number, time, mode };
    }

    newest() {
        return this.frames.length ? this.frames[this.frames.length - 1] : null;
    }

    // Shows `frame` (one of this.frames); frames before it are let go.
    show(frame) {
        if (!frame) return;
        while (this.frames.length > 1 && this.frames[0] !== frame) this.spare.push(this.frames.shift());
        if (frame === this.drawnFrame && frame.number === this.shown.number && this.layoutState() === this.layoutKey) return;
        this.paint(frame);
    }

    redrawShown() {
        if (this.drawnFrame) this.paint(this.drawnFrame);
    }

    paint(frame) {
        const { width, height } = frame;
        if (this.source.width !== width || this.source.height !== height) {
            this.source.width = width;
            this.source.height = height;
            this.image = this.sourceContext.createImageData(width, height);
            this.layoutKey = '';
        }
        const rgba = new Uint32Array(this.image.data.buffer);
        const lut = new Uint32Array(256);
        const p = frame.palette;
        for (let i = 0; i < 256; ++i) lut[i] = 0xFF000000 | p[i * 3 + 2] << 16 | p[i * 3 + 1] << 8 | p[i * 3];
        const px = frame.pixels;
        for (let i = 0; i < px.length; ++i) rgba[i] = lut[px[i]];
        this.sourceContext.putImageData(this.image, 0, 0);
        this.layout(width, height);
        this.context.imageSmoothingEnabled = false;
        this.context.drawImage(this.source, 0, 0, this.canvas.width, this.canvas.height);
        this.drawnFrame = frame;
        this.shown = { number: frame.number, time: frame.time, mode: frame.mode, width, height };
    }

    // What the layout depends on: the stage, the frame's size and the controls.
    layoutState() {
        const c = this.controls;
        const controls = c && c.offsetParent !== null ? [c.className, c.offsetWidth, c.offsetHeight].join('x') : '';
        return [this.stage.clientWidth, this.stage.clientHeight, window.devicePixelRatio || 1,
                this.source.width, this.source.height, controls].join();
    }

    // The controls beside the picture where the side margin holds them, else in a strip
    // below it (none while they are hidden); the picture is the largest 4:3 rectangle in
    // the rest.
    layout(width, height) {
        if (this.layoutState() === this.layoutKey) return;
        const w = this.stage.clientWidth, h = this.stage.clientHeight, dpr = window.devicePixelRatio || 1;
        let area = { x: 0, y: 0, w, h };
        const c = this.controls;
        if (c && c.offsetParent !== null) {
            c.className = 'side';
            const side = c.offsetWidth + 16;
            if (w - side >= h * 4 / 3) {
                area = { x: 0, y: 0, w: w - side, h };
            } else {
                c.className = 'below';
                area = { x: 0, y: 0, w, h: Math.max(1, h - c.offsetHeight - 16) };
            }
        }
        const cssW = Math.min(area.w, area.h * 4 / 3), cssH = cssW * 3 / 4;
        const kx = Math.max(1, Math.ceil(Math.round(cssW * dpr) / width));
        const ky = Math.max(1, Math.ceil(Math.round(cssH * dpr) / height));
        if (this.canvas.width !== width * kx) this.canvas.width = width * kx;
        if (this.canvas.height !== height * ky) this.canvas.height = height * ky;
        Object.assign(this.canvas.style, {
            width: cssW + 'px', height: cssH + 'px',
            left: area.x + (area.w - cssW) / 2 + 'px', top: area.y + (area.h - cssH) / 2 + 'px',
        });
        this.layoutKey = this.layoutState();
    }
}
