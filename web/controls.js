// The page's controls: the bar's buttons, its menu on a small screen, the
// program list, the overlays' checkboxes, the file input and dropped
// files, the help line's words, and the page's own keys (F, F11 or
// Alt+Enter for full screen, Enter or a click to start again once a run is
// over).
import { NextCollision, ProgramTitles, Programs, Right, Space } from './constants.js';
import { copyLink, downloadScene } from './links.js';
import { toggleFullscreen } from './stage.js';
import { stopped } from './status.js';
import { showHelp } from './touch.js';

const byId = (id) => document.getElementById(id);

export function wireControls(page) {
  const { stage, view, runner, editing, comparing, overlays, scene } = page;
  const filesInput = byId('files');
  const programSelect = byId('program');
  const fullscreen = () => toggleFullscreen(stage, view);

  // The pause, step and next-collision keys' presses, for the buttons,
  // and the overlays' keys, for the checkboxes.
  function press(code) {
    const run = runner.live();
    if (comparing.view) comparing.view.press(code);
    else if (run && run.side.press) run.side.press(code);
  }

  // The files given go to the editor while it is open, else take their
  // places and run.
  async function choose(fileList) {
    if (editing.open) {
      await editing.takeFiles(fileList);
      return;
    }
    if (await scene.take(fileList)) runner.start();
  }

  document.addEventListener('keydown', (event) => {
    const target = event.target;
    const inControl = target instanceof HTMLInputElement || target instanceof HTMLSelectElement ||
      target instanceof HTMLButtonElement;
    const plain = !event.ctrlKey && !event.metaKey && !event.altKey;
    const altEnter = event.key === 'Enter' && event.altKey && !event.ctrlKey && !event.metaKey;
    if (event.key === 'F11' || altEnter ||
        ((event.key === 'f' || event.key === 'F') && plain && !inControl)) {
      event.preventDefault();
      fullscreen();
    } else if (event.key === 'Enter' && !inControl && stopped() && !editing.open) {
      event.preventDefault();
      runner.again();
    }
  });
  stage.addEventListener('click', () => {
    if (editing.open) return;
    if (stopped()) runner.again();
    else view.focus();
  });
  // On a small screen the bar shows the program, Pause, Step and Menu, and
  // Menu the rest (the stylesheet decides); a button among the rest closes
  // it again, the overlays' boxes do not, so that several can be ticked.
  const bar = byId('bar');
  const menu = byId('menu');
  const showMenu = (open) => {
    bar.classList.toggle('open', open);
    menu.setAttribute('aria-expanded', String(open));
  };
  menu.addEventListener('click', () => showMenu(!bar.classList.contains('open')));
  bar.addEventListener('click', (event) => {
    if (event.target.closest('button.more')) showMenu(false);
  });
  showHelp();
  byId('fullscreen').addEventListener('click', fullscreen);
  byId('pause').addEventListener('click', () => press(Space));
  byId('step').addEventListener('click', () => press(Right));
  byId('next').addEventListener('click', () => press(NextCollision));
  for (const box of overlays.boxes) {
    box.addEventListener('change', () => {
      if (runner.live() || (comparing.view && comparing.view.running())) {
        press(Number(box.dataset.key)); // the program says what it shows
      } else if (box.checked) {
        overlays.shown.add(box.dataset.overlay);
      } else {
        overlays.shown.delete(box.dataset.overlay);
      }
    });
  }
  overlays.showBoxes();
  byId('choose').addEventListener('click', () => filesInput.click());
  byId('defaults').addEventListener('click', async () => {
    if (editing.open) {
      await editing.useDefaults();
      return;
    }
    scene.choose(new Map(), []);
    runner.start();
  });
  byId('compare').addEventListener('click', () => comparing.set(!comparing.view));
  byId('copy-link').addEventListener('click', () => copyLink(scene));
  byId('edit').addEventListener('click', () => {
    // During a run from the editor, Edit goes back to it as Escape does.
    const run = runner.live();
    if (editing.open && run && run.fromEditor) runner.close(run);
    else editing.toggle(!editing.open);
  });
  byId('download').addEventListener('click', () => downloadScene(scene));
  // A link pasted over this page's address is opened as a new page would.
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith('#scene=')) location.reload();
  });
  filesInput.addEventListener('change', () => {
    const files = Array.from(filesInput.files);
    filesInput.value = '';
    choose(files);
  });
  for (const name of Programs) {
    const option = document.createElement('option');
    option.value = name;
    option.title = ProgramTitles[name];
    option.textContent = name;
    programSelect.append(option);
  }
  programSelect.value = page.program;
  programSelect.addEventListener('change', () => {
    page.program = programSelect.value;
    page.address.forget('program');
    page.address.set('program', page.program, { keepHash: false });
    page.address.showNotes(byId('address-notes'));
    if (!editing.open) runner.start(); // the editor's next Run takes it
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    choose(event.dataTransfer.files);
  });
  if (!document.fullscreenEnabled) {
    byId('fullscreen').disabled = true;
    byId('fullscreen').title = 'This browser cannot show the page full screen';
  }
}
