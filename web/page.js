// The page around polyhit's programs, its one entry module: starts the
// chosen program on the polygon files (the user's own where given, the
// folder's elsewhere), says when it has ended or refused a file and starts
// it again, scales the page to the stage, and goes full screen, with the
// scene editor, share links and the side by side beside it. Everything
// stays in the browser.
//
// Its parts share one object, `page`: the address, the shown canvas and its
// stage, the program's host (program_host.js), the scene's files, the
// overlays, the runs, the editor and the side by side, and the name of the
// program chosen.
import { readAddress } from './address.js';
import { openComparing } from './comparing.js';
import { wireControls } from './controls.js';
import { openEditing } from './editing.js';
import { openLink } from './links.js';
import { openOverlays } from './overlays.js';
import { openProgramHost } from './program_host.js';
import { openRunner } from './run.js';
import { openPolygonFiles } from './polygon_files.js';
import { fitStage } from './stage.js';
import { show } from './status.js';
import { testHook } from './test_hook.js';

const address = readAddress();
const view = document.getElementById('screen');
const page = {
  address,
  program: address.program,
  view,
  stage: document.getElementById('stage'),
};
page.host = openProgramHost(view, address.served, () => page.runner.current());
// The program loads while the page is laid out (start says why where it
// cannot).
if (address.served) page.host.load(page.program).catch(() => {});
testHook.canvas = { size: page.host.size, pixels: page.host.pixels };
page.scene = openPolygonFiles(address);
page.overlays = openOverlays(address.overlaysShown);
// The why overlay's words, listed beside the canvas while it is shown.
page.why = document.getElementById('why');
page.runner = openRunner(page);
page.editing = openEditing(page);
page.comparing = openComparing(page);
wireControls(page);
address.showNotes(document.getElementById('address-notes'));
fitStage({ stage: page.stage, view, host: page.host, wholeScale: address.wholeScale });

const begin = async () => {
  if (!address.linked || await openLink(page.scene)) page.runner.start();
};
if (address.edit) {
  (address.linked ? openLink(page.scene) : Promise.resolve()).then(() => page.editing.toggle(true));
} else if (address.compare) {
  page.comparing.set(true, false).then(begin,
    (error) => show('refused', `The page cannot compare: ${error.message}`, 'Reload the page to try again.'));
} else {
  begin();
}
