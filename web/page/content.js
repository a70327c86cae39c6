// The content compiled into the page is used as it is; a board's own content image,
// when one is made for this folder, replaces this file (globalThis.lunagroveContent),
// with the name of the board's EXE for the DOS prompt line (globalThis.lunagroveProgram).
