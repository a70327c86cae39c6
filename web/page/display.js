// The emulated VGA's newest refresh on a canvas of the monitor's 4:3 shape: scaled by
// nearest neighbour to the largest whole multiple that fits, then smoothly (by the
// browser) to the final size, so pixels stay crisp at any window size.
class PageDisplay {
    constructor(stage, canvas) {
        this.stage = stage;
        this.canvas = canvas;
        this.context = canvas.getContext('2d', { alpha: false });
        this.source = document.createElement('canvas');
        this.sourceContext = this.source.getContext('2d', { alpha: false });
        this.pixels = new Uint8Array(0);
        this.palette = new Uint8Array(768);
        this.width = 0;
        this.height = 0;
        this.dirty = false;
        this.shown = { number: -1, time: 0, mode: 0, width: 0, height: 0 };
        this.latest = { number: -1, time: 0, mode: 0 };
        this.onDrawn = null;
        const tick = () => {
            this.draw();
            requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
        window.addEventListener('resize', () => { this.layoutKey = ''; this.dirty = true; });
    }

    // Called for every refresh; only the newest is drawn at the display's next frame.
    frame(pixels, width, height, palette, number, time, mode) {
        if (this.pixels.length !== pixels.length) this.pixels = new Uint8Array(pixels.length);
        this.pixels.set(pixels);
        this.palette.set(palette);
        this.width = width;
        this.height = height;
        this.latest = { number, time, mode };
        this.dirty = true;
    }

    draw() {
        if (!this.dirty || this.width === 0) return;
        this.dirty = false;
        const { width, height } = this;
        if (this.source.width !== width || this.source.height !== height) {
            this.source.width = width;
            this.source.height = height;
            this.image = this.sourceContext.createImageData(width, height);
            this.layoutKey = '';
        }
        const rgba = new Uint32Array(this.image.data.buffer);
        const lut = new Uint32Array(256);
        const p = this.palette;
        for (let i = 0; i < 256; ++i) lut[i] = 0xFF000000 | p[i * 3 + 2] << 16 | p[i * 3 + 1] << 8 | p[i * 3];
        const px = this.pixels;
        for (let i = 0; i < px.length; ++i) rgba[i] = lut[px[i]];
        this.sourceContext.putImageData(this.image, 0, 0);
        this.layout();
        this.context.imageSmoothingEnabled = false;
        this.context.drawImage(this.source, 0, 0, this.canvas.width, this.canvas.height);
        this.shown = { ...this.latest, width, height };
        if (this.onDrawn) this.onDrawn(this.shown);
    }

    // The largest 4:3 rectangle in the stage; the canvas holds the whole multiple of the
    // frame below it in device pixels, and the style sheet stretches it to the rectangle.
    layout() {
        const w = this.stage.clientWidth, h = this.stage.clientHeight, dpr = window.devicePixelRatio || 1;
        const key = [w, h, dpr, this.width, this.height].join();
        if (key === this.layoutKey) return;
        this.layoutKey = key;
        const cssW = Math.min(w, h * 4 / 3), cssH = cssW * 3 / 4;
        const kx = Math.max(1, Math.floor(Math.round(cssW * dpr) / this.width));
        const ky = Math.max(1, Math.floor(Math.round(cssH * dpr) / this.height));
        this.canvas.width = this.width * kx;
        this.canvas.height = this.height * ky;
        Object.assign(this.canvas.style, {
            width: cssW + 'px', height: cssH + 'px',
            left: (w - cssW) / 2 + 'px', top: (h - cssH) / 2 + 'px',
        });
    }
}
