// The page around the player: it takes a file (picked, dropped, or from
// ?file=URL), hands it to the program on the virtual PC, passes keys on,
// and offers what the run leaves (frame hashes, a PNG of the screen).
//
// Scripts drive it through the address: ?clock=virtual runs the PC on its
// virtual clock; &hash=1 writes the framemd5 list into #hash-list when the
// run ends (COUNT 1 unless &count=N); &snapshot=N the picture at frame end
// N into #snapshot as a PNG data URL. document.body.dataset.run is "ended"
// then, with dataset.status the program's exit status and dataset.runMs
// the run's time on the page's clock.
import createPlayer from './player.js';
import { encodeIndexedPng, toDataUrl } from './png.js';

const $ = (id) => document.getElementById(id);
const params = new URLSearchParams(location.search);
const scripted = params.get('hash') === '1';
const options = {
  virtualClock: params.get('clock') === 'virtual',
  // The program's COUNT: without one it plays until Esc, as on DOS.
  count: params.get('count') ?? (scripted ? '1' : ''),
  snapshot: Math.max(0, Number.parseInt(params.get('snapshot') ?? '0', 10) || 0),
  speed: Number(params.get('speed') ?? '1') || 1,
  overlay: params.get('overlay') === '1',
};

function say(text, { problem = false } = {}) {
  $('status').textContent = text;
  $('status').classList.toggle('problem', problem);
}

const canvas = $('screen');
const player = await createPlayer({
  canvas,
  onPictureSize: () => fitPicture(),
  print: (line) => console.log(line),
  printErr: (line) => console.warn(line),
});

// ---- the picture's shape ----------------------------------------------------

// A CRT showed every mode at 4:3; square pixels show the adapter's own grid.
function fitPicture() {
  const square = $('square').checked;
  document.documentElement.style.setProperty('--aspect', square ? `${canvas.width} / ${canvas.height}` : '4 / 3');
}
$('square').addEventListener('change', fitPicture);

// In full screen the browser keeps Esc for itself unless the page may lock
// the keyboard; where it may not, an Esc button stands on the screen.
$('fullscreen').addEventListener('click', async () => {
  try {
    await $('screen-box').requestFullscreen();
  } catch {
    say('The browser did not allow full screen here.', { problem: true });
    return;
  }
  let locked = false;
  try {
    if (navigator.keyboard && navigator.keyboard.lock) {
      await navigator.keyboard.lock(['Escape']);
      locked = true;
    }
  } catch { /* not allowed: the button below stands in */ }
  $('screen-esc').hidden = locked;
});
document.addEventListener('fullscreenchange', () => {
  if (!document.fullscreenElement) {
    $('screen-esc').hidden = true;
    if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  }
});

// ---- keys -------------------------------------------------------------------

const keyName = player._page_key_name();
// True when the key types on the PC or steers the run.
function pressKey(name, { shift = false, ctrl = false } = {}) {
  const length = player.stringToUTF8(name, keyName, 32);
  return player._page_key(length, shift ? 1 : 0, ctrl ? 1 : 0) === 1;
}

window.addEventListener('keydown', (e) => {
  // The browser keeps its own shortcuts; form fields keep their typing.
  if (e.ctrlKey || e.altKey || e.metaKey) return;
  if (e.target instanceof HTMLInputElement && e.target.type !== 'checkbox') return;
  if (!running) return;
  if (pressKey(e.key, { shift: e.shiftKey })) e.preventDefault();
});
for (const button of document.querySelectorAll('button[data-key]')) {
  button.addEventListener('click', () => pressKey(button.dataset.key));
}
$('screen-esc').addEventListener('click', () => pressKey('Escape'));

// ---- runs -------------------------------------------------------------------

let running = null;   // the promise of the run in progress
let current = null;   // {name, bytes} of the file playing or played last
let startedAt = 0;    // when the run in progress started
let fileAt = 0;       // when the user gave the file

function baseName(name) {
  return name.replace(/\.[^.]*$/, '') || 'flicplay';
}

// Only one run may be in the player at a time: one that sleeps is asked to
// end, and its promise awaited, before the next one starts.
// `run`: this run's own settings in place of the address's ({count}).
async function play(bytes, name, run = {}) {
  const count = run.count ?? options.count;
  if (running) {
    player._page_abandon();
    await running;
  }
  current = { name, bytes };
  delete document.body.dataset.run;
  // The buffer first: making room may grow the memory, and with it HEAPU8.
  const at = player._page_animation_buffer(bytes.length);
  player.HEAPU8.set(bytes, at);
  $('info').textContent = player.ccall('page_info', 'string', ['string'], [name]);
  $('save-hashes').disabled = false;
  $('save-picture').disabled = false;
  say(`Playing ${name}` + (count === '' ? ' until Esc' : ''));
  startedAt = performance.now();
  player.firstPresentAt = 0;
  running = player.ccall('page_play', 'number', ['string', 'string', 'number', 'number', 'number', 'number'],
    [name, String(count), options.virtualClock ? 1 : 0, options.speed, options.overlay ? 1 : 0, options.snapshot],
    { async: true });
  showControls();
  const status = await running;
  running = null;
  document.body.dataset.runMs = String(performance.now() - startedAt);
  await ended(name, status);
  return status;
}

async function ended(name, status) {
  const aborted = player._page_result_aborted() === 1;
  const hint = player.UTF8ToString(player._page_result_hint());
  showControls();
  if (aborted) {
    say(`${name}: stopped before the program ended.`);
  } else {
    say(`${name}: the program ended with status ${status}` + (hint ? ` (${hint})` : '.'), { problem: hint !== '' });
  }
  if (scripted && !aborted) {
    $('hash-list').textContent = player.UTF8ToString(player._page_hash_list());
    if (options.snapshot > 0) $('snapshot').textContent = await pictureUrl(player._page_take_snapshot());
  }
  document.body.dataset.status = String(status);
  document.body.dataset.run = aborted ? 'aborted' : 'ended';
}

// The program's pace and the run controls, as the session left them.
function showControls() {
  if (!running) {
    $('controls-state').textContent = '';
    return;
  }
  const state = player._page_controls();
  const speed = player._page_speed();
  const parts = [];
  if (state & 1) parts.push('paused');
  if (speed !== 1) parts.push(speed > 1 ? `×${speed}` : `×1/${1 / speed}`);
  if (state & 2) parts.push('overlay');
  $('controls-state').textContent = parts.join(', ');
}
setInterval(showControls, 250);

// ---- files ------------------------------------------------------------------

async function playFile(file) {
  delete document.body.dataset.run;
  fileAt = performance.now();
  return play(new Uint8Array(await file.arrayBuffer()), file.name);
}

$('pick').addEventListener('change', (e) => {
  const file = e.target.files[0];
  if (file) playFile(file);
  e.target.value = '';
});

let dragDepth = 0;
document.addEventListener('dragenter', (e) => {
  e.preventDefault();
  dragDepth++;
  $('drop-hint').hidden = false;
});
document.addEventListener('dragleave', () => {
  if (--dragDepth <= 0) {
    dragDepth = 0;
    $('drop-hint').hidden = true;
  }
});
document.addEventListener('dragover', (e) => e.preventDefault());
document.addEventListener('drop', (e) => {
  e.preventDefault();
  dragDepth = 0;
  $('drop-hint').hidden = true;
  const file = e.dataTransfer && e.dataTransfer.files[0];
  if (file) playFile(file);
});

// A file from an address: from this site, or from one that allows other
// sites to load its files (CORS). The browser does not say which it was
// when it refuses one, so the page says both.
async function playUrl(address, run = {}) {
  delete document.body.dataset.run;
  fileAt = performance.now();
  let url;
  try {
    url = new URL(address, location.href);
  } catch {
    say(`${address} is not an address the page can load.`, { problem: true });
    return;
  }
  say(`Loading ${url.href}…`);
  let response;
  try {
    response = await fetch(url);
  } catch {
    const elsewhere = url.origin !== location.origin;
    say(`The browser refused to load ${url.href}: ` +
      (elsewhere ? 'it is on another site, which does not allow other sites to load its files (CORS), ' +
        'or which could not be reached. Download the file and open it here instead.'
                 : 'it could not be reached.'), { problem: true });
    return;
  }
  if (!response.ok) {
    say(`${url.href} could not be loaded: the server answered ${response.status} ${response.statusText}.`,
      { problem: true });
    return;
  }
  const name = decodeURIComponent(url.pathname.split('/').pop() || '') || 'ANIM.FLC';
  await play(new Uint8Array(await response.arrayBuffer()), name, run);
}

// ---- what the run leaves ----------------------------------------------------

function save(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

function takenPicture() {
  const width = player._page_picture_width();
  const height = player._page_picture_height();
  const pixels = player.HEAPU8.slice(player._page_picture_pixels(), player._page_picture_pixels() + width * height);
  const palette = player.HEAPU8.slice(player._page_picture_palette(), player._page_picture_palette() + 768);
  return { width, height, pixels, palette };
}

// The picture the last page_take_* call handed over (0: none), as a PNG.
async function picturePng(taken) {
  if (!taken) return null;
  const p = takenPicture();
  return encodeIndexedPng(p.pixels, p.width, p.height, p.palette);
}

async function pictureUrl(taken) {
  const png = await picturePng(taken);
  return png ? toDataUrl(png) : '';
}

$('save-hashes').addEventListener('click', () => {
  if (!current) return;
  const list = player.UTF8ToString(player._page_hash_list());
  save(new Blob([list], { type: 'text/plain' }), baseName(current.name) + '.framemd5');
});
$('save-picture').addEventListener('click', async () => {
  if (!current) return;
  const png = await picturePng(player._page_take_screen());
  if (png) save(new Blob([png], { type: 'image/png' }), baseName(current.name) + '.png');
});

// ---- start ------------------------------------------------------------------

// For scripts and measurements: the page's own calls.
window.flicplay = {
  play, playUrl, pressKey,
  isRunning: () => running !== null,
  // From the file given (picked or dropped) to the first picture of its run.
  firstPictureMs: () => (player.firstPresentAt ? player.firstPresentAt - fileAt : null),
};
document.body.dataset.ready = '1';
say('Open a FLIC file, or drop one on the page.');
const address = params.get('file');
if (address) playUrl(address);
