// The content compiled into the page is used as it is; a board's own content image,
// when one is made for this folder, replaces this file (globalThis.lunagroveContent).
