// The editor's undo history: the scenes before each change (undone back to)
// and the ones undone (redone forward to). A scene is the array of eight
// places, never changed in place, so each step keeps the whole scene at no
// cost.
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

  // The scene before `places`, which can then be redone; null when there is
  // none.
  undo(places) {
    return History.travel(this.done, this.undone, places);
  }

  // The scene undone last from `places`; null when there is none.
  redo(places) {
    return History.travel(this.undone, this.done, places);
  }

  // The scene on top of `from`, the one shown going onto `to`.
  static travel(from, to, places) {
    if (!from.length) return null;
    to.push(places);
    return from.pop();
  }
}
