// The editor's undo history: the scenes before each change (undone back to)
// and the ones undone (redone forward to). A scene is the array of eight
// places, never changed in place, so each step keeps the whole scene at no
// cost. A polygon being drawn keeps its own vertices' undo (editor.js);
// one undone down to no vertex, or left unclosed, is put aside here among
// the steps undone, so that redo takes it up again in its turn.
export class History {
  constructor() {
    this.done = [];
    this.undone = [];
  }

  // A change from `places`: it can be undone, and nothing undone can be
  // redone any more.
  changed(places) {
    this.done.push(places);
    this.undone.length = 0;
  }

  get canUndo() {
    return this.done.length > 0;
  }

  get canRedo() {
    return this.undone.length > 0;
  }

  // Whether the next redo draws a polygon again rather than a scene.
  get drawingNext() {
    return this.canRedo && !Array.isArray(this.undone[this.undone.length - 1]);
  }

  // A polygon no longer drawn, redone next: `drawing` is { place,
  // vertices, removed }, its vertices and those undone (the last undone
  // on top).
  putAside(drawing) {
    this.undone.push(drawing);
  }

  // The scene before `places`, which can then be redone; null when there is
  // none.
  undo(places) {
    return History.travel(this.done, this.undone, places);
  }

  // The scene undone last from `places`; null when there is none. Where a
  // drawing was put aside last, that instead, as { drawing }.
  redo(places) {
    if (this.drawingNext) return { drawing: this.undone.pop() };
    const scene = History.travel(this.undone, this.done, places);
    return scene && { places: scene };
  }

  // The scene on top of `from`, the one shown going onto `to`.
  static travel(from, to, places) {
    if (!from.length) return null;
    to.push(places);
    return from.pop();
  }
}
