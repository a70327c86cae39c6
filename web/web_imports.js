// The host's imports from the page (page_imports.h). They hand over to the hooks that
// the page's script passes to the module factory as `page`.
mergeInto(LibraryManager.library, {
    web_frame: function (pixels, width, height, palette, number, timeMs, mode) {
        Module.page.frame(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                          HEAPU8.subarray(palette, palette + 768), number, timeMs, mode);
    },
    web_sound: function (samples, count) {
        Module.page.sound(HEAP16.subarray(samples >> 1, (samples >> 1) + count));
    },
    web_should_wait: function (timeMs) {
        return Module.page.shouldWait(timeMs) ? 1 : 0;
    },
    web_wait__deps: ['$Asyncify'],
    web_wait: function (timeMs) {
        return Asyncify.handleSleep(function (wakeUp) {
            Module.page.wait(timeMs, wakeUp);
        });
    },
    web_key: function () {
        return Module.page.key();
    },
    web_report: function (kind, json) {
        Module.page.report(UTF8ToString(kind), UTF8ToString(json));
    },
});
