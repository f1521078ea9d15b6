// The page's side of the scene editor (editor.js, loaded when first
// opened), shown in place of the program's canvas by Edit or edit=1 in the
// address. While it is open no program runs but the one its Run starts; the
// files the user gives go to it, it keeps the chosen files equal to its
// scene, and the end of its run (Escape) comes back to it.
import { loadShare } from './links.js';
import { loadProgram } from './program_start.js';
import { show, showPaused } from './status.js';

export function openEditing(page) {
  const button = document.getElementById('edit');
  const editTitle = button.title;
  let editor = null; // Promise of the editor, once opened
  const host = {
    stage: page.stage,
    view: page.view,
    program: () => page.program,
    loadProgram,
    loadShare,
    defaultFiles: () => page.scene.folderFiles,
    chosenFiles: () => new Map(page.scene.chosen),
    setChosenFiles: (files) => page.scene.choose(files, null),
    run: async () => {
      (await editor).hide();
      button.textContent = 'Back to the editor';
      button.title = 'Escape';
      editing.runAsked = true;
      page.runner.start();
    },
  };

  const editing = {
    open: false,
    runAsked: false, // the next start is the editor's Run
    // The editor shown (open) or left, which the address then keeps.
    async toggle(open) {
      if (open === editing.open) return;
      editing.open = open;
      button.setAttribute('aria-pressed', String(open));
      page.address.set('edit', open ? '1' : null);
      if (!open) {
        (await editor).hide();
        page.runner.start();
        return;
      }
      page.runner.stop();
      // Nothing runs to pause until the editor's Run.
      showPaused(false);
      document.getElementById('pause').disabled = true;
      document.getElementById('next').disabled = true;
      if (!editor) editor = import('./editor.js').then((code) => code.openEditor(host));
      try {
        (await editor).show();
      } catch (error) {
        editor = null;
        editing.open = false;
        button.setAttribute('aria-pressed', 'false');
        show('refused', `The editor cannot open: ${error.message}`, 'Press Enter or click to run the polygons.');
      }
    },
    // The editor's run has ended: back to the editor.
    async runEnded() {
      button.textContent = 'Edit';
      button.title = editTitle;
      (await editor).show();
    },
    takeFiles: async (files) => (await editor).takeFiles(files),
    useDefaults: async () => (await editor).useDefaults(),
  };
  return editing;
}
