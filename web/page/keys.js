// Browser keys to what the host's key table (host/core/keymap.cpp, compiled into the page)
// takes: the key's USB HID usage, which is SDL's scan code, with the modifiers.
const kUsbUsage = (() => {
    const usage = {
        Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
        BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53,
        Comma: 54, Period: 55, Slash: 56, CapsLock: 57, Insert: 73, Home: 74, PageUp: 75,
        Delete: 76, End: 77, PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81,
        ArrowUp: 82, NumLock: 83, NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86,
        NumpadAdd: 87, NumpadEnter: 88, Numpad0: 98, NumpadDecimal: 99, IntlBackslash: 100,
    };
    for (let i = 0; i < 26; ++i) usage['Key' + String.fromCharCode(65 + i)] = 4 + i;
    for (let i = 1; i <= 9; ++i) usage['Digit' + i] = 29 + i;
    usage.Digit0 = 39;
    for (let i = 1; i <= 10; ++i) usage['F' + i] = 57 + i;
    for (let i = 1; i <= 9; ++i) usage['Numpad' + i] = 88 + i;
    return usage;
})();

const kSpaceKey = 44;

// usage | modifiers << 16 (1 Shift, 2 Ctrl, 4 Alt, 8 Num Lock on, 16 Caps Lock on), or
// null for keys the page keeps for itself or the PC has no code for.
function pageKeyCode(event) {
    const usage = kUsbUsage[event.code];
    if (usage === undefined || event.metaKey) return null;
    const state = (name) => (event.getModifierState && event.getModifierState(name)) ? 1 : 0;
    const mods = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                 (state('NumLock') << 3) | (state('CapsLock') << 4);
    return usage | mods << 16;
}
