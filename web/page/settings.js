// The sound's setting, kept between visits (localStorage, where the browser allows it):
// F6 mute and unmute, F7 and F8 10 % quieter and louder, as in the native window.
class PageSettings {
    constructor() {
        this.volume = 100;
        this.muted = false;
        try {
            const kept = JSON.parse(localStorage.getItem('lunagrove.sound') || '{}');
            if (Number.isInteger(kept.volume) && kept.volume >= 0 && kept.volume <= 100) this.volume = kept.volume;
            this.muted = kept.muted === true;
        } catch (e) {
            // No storage here (a private window, a page from disk in some browsers): the defaults.
        }
    }

    // What F6, F7 or F8 does; the note to show, or null for another key.
    key(code, repeat) {
        if (code === 'F6') { if (!repeat) this.muted = !this.muted; }
        else if (code === 'F7') { this.volume = Math.max(0, this.volume - 10); this.muted = false; }
        else if (code === 'F8') { this.volume = Math.min(100, this.volume + 10); this.muted = false; }
        else return null;
        this.keep();
        return this.note();
    }

    toggleMute() {
        this.muted = !this.muted;
        this.keep();
        return this.note();
    }

    note() {
        return this.muted ? 'Sound off (F6 for on)' : `Volume ${this.volume} %`;
    }

    get gain() {
        return this.muted ? 0 : this.volume / 100;
    }

    keep() {
        try {
            localStorage.setItem('lunagrove.sound', JSON.stringify({ volume: this.volume, muted: this.muted }));
        } catch (e) {
            // Not kept where storage is refused; the setting still holds for this visit.
        }
    }
}
