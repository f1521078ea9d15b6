// The page's state as it is shown: the body's data-state (loading, running,
// ended or refused) with the notice's message and hint, data-paused while
// the motion is paused (the title says so too), and the Pause, Step and
// Next buttons that go with them.
const byId = (id) => document.getElementById(id);
const title = document.title;

export function showPaused(paused) {
  document.title = paused ? `${title} (paused)` : title;
  if (paused) document.body.dataset.paused = '';
  else delete document.body.dataset.paused;
  byId('pause').textContent = paused ? 'Resume' : 'Pause';
  byId('pause').setAttribute('aria-pressed', String(paused));
  byId('step').disabled = !paused;
}

export function show(state, text, hintText) {
  showPaused(false); // a new state is a new run, or none
  document.body.dataset.state = state;
  byId('pause').disabled = state !== 'running'; // nothing to pause
  byId('next').disabled = state !== 'running';
  byId('message').textContent = text;
  byId('hint').textContent = hintText;
}

// Whether the last run is over, by its end or a refusal.
export function stopped() {
  const state = document.body.dataset.state;
  return state === 'ended' || state === 'refused';
}
