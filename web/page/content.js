// A board's own content for the page: lunagrove-kit pack writes this file with the
// board's content image in base64, as globalThis.lunagroveContent. A classic script, so
// it loads from disk as well as over http. Without it the page shows its own content.
