// The one object the page's tests and measurements read,
// window.polyhitTest: measures (the flips' times and the programs' own
// times, see run.js), canvas (the shown canvas's size and pixels), editor
// (the text of each place's file) and compare (the side by side's logs and
// its disagreement), each set by the part of the page it belongs to once
// that part is there.
export const testHook = { measures: null, canvas: null, editor: null, compare: null };
globalThis.polyhitTest = testHook;
