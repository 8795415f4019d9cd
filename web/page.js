// SPDX-License-Identifier: GPL-2.0-or-later
'use strict';

// The page around the game module (tumblex.js / tumblex.wasm): the monitor and
// its overlay, fullscreen, the sound switch, saving, sharing and replaying sessions.
// The module calls tumblexPage; the page calls the module's exported functions.

const tumblexPage = (() => {
  const kWidth = 320;
  const kHeight = 200;
  const kAspect = 4 / 3; // a VGA monitor: each pixel 1.2 times as tall as wide

  const stage = document.getElementById('stage');
  const monitor = document.getElementById('monitor');
  const screen = document.getElementById('screen');
  const gate = document.getElementById('gate');
  const gateText = document.getElementById('gate-text');
  const statusLine = document.getElementById('status');
  const soundButton = document.getElementById('sound');
  const saveButton = document.getElementById('save');
  const shareButton = document.getElementById('share');
  const fileInput = document.getElementById('open-file');

  // The picture as the machine has it, one canvas pixel per screen pixel; the
  // compositor scales it to the monitor, once, each screen pixel its nearest
  // device pixels (style.css). Drawn offscreen where the browser can, so that a
  // new picture goes to the compositor without the page's own rendering.
  const drawn = screen.transferControlToOffscreen ? screen.transferControlToOffscreen() : screen;
  const screenContext = drawn.getContext('2d', {alpha: false});
  let pictureData = null; // an ImageData over the module's picture, while its memory stays

  const page = {
    ready: false,
    muted: localStorage.getItem('tumblex.muted') === '1',
    audio: null, // {ctx, gain, node} once the player has allowed sound
    audioPulls: 0, // blocks of sound pulled, and those not silent
    audioHeard: 0,
    // What the program is doing, for the status line and for tests.
    state: 'loading',
    wait: '',
    waits: 0,
    sessions: 0,
    titleAt: null, // performance.now() when the title screen first waited
    lastStatus: 0,
    // A replayed recording's claims when its replay ended: {text, holds}.
    claims: null,
    // The recording of the address's link, read as the page loads (a promise
    // of its text) and replayed when the start overlay is lifted.
    pendingLink: null,
  };

  function layout() {
    const box = stage.getBoundingClientRect();
    let width = box.width;
    let height = box.height;
    if (width / height > kAspect) width = height * kAspect;
    else height = width / kAspect;
    width = Math.max(1, Math.floor(width));
    height = Math.max(1, Math.floor(height));
    monitor.style.width = width + 'px';
    monitor.style.height = height + 'px';
  }

  function setStatus(text, problem = false) {
    statusLine.textContent = text;
    statusLine.title = text;
    statusLine.classList.toggle('problem', problem);
  }

  function applyMute() {
    soundButton.textContent = page.muted ? 'Sound: off' : 'Sound: on';
    soundButton.setAttribute('aria-pressed', String(!page.muted));
    if (page.audio) page.audio.gain.gain.value = page.muted ? 0 : 1;
  }

  // Strings into the module's memory for the length of one call.
  function withStrings(strings, call) {
    const pointers = strings.map((s) => {
      const size = Module.lengthBytesUTF8(s) + 1;
      const p = Module._malloc(size);
      Module.stringToUTF8(s, p, size);
      return p;
    });
    try {
      return call(...pointers);
    } finally {
      pointers.forEach((p) => Module._free(p));
    }
  }

  // What the status line says of each screen of a game being played.
  const playingText = 'Playing; the keys are recorded';
  const kScreenText = {
    title: 'The title screen; a key goes on (the keys are recorded)',
    instructions: 'The instructions; a key starts play',
    pause: 'Paused at the wall; a key goes on',
    win: 'You won; a key goes on',
    lose: 'You lost; a key goes on',
    credits: 'The credits; a key ends the game',
  };
  let screenText = '';
  function showScreen() {
    if (page.state === 'play' && gate.hidden && !page.paused) setStatus(screenText);
  }
  // On a touch screen the overlays ask for a tap.
  const touchScreen = () => matchMedia('(pointer: coarse)').matches;
  const forTouch = (text) => (touchScreen() ? text.replace('Click or press a key', 'Tap') : text);

  // A button standing for a key (a HID usage id) went down or up: a tap on the
  // picture, the Esc button, a gamepad's button (web/touch.js, web/gamepad.js).
  // Each has an id of its own, 256 and up; held, it repeats as a key does.
  page.button = (id, usage, down) => {
    if (page.ready) Module._tumblex_button(id, usage, down ? 1 : 0, performance.now());
  };
  page.gateShown = () => !gate.hidden;
  // A key going down that the page takes for itself: a Shift or Alt held with
  // it does not reach the game either.
  page.tookKey = () => {
    if (page.ready) Module._tumblex_page_key();
  };
  page.setStatus = setStatus;
  page.statusText = () => statusLine.textContent;

  // Called by the module.
  page.present = (rgba) => {
    if (pictureData === null || pictureData.data.buffer !== rgba.buffer ||
        pictureData.data.byteOffset !== rgba.byteOffset) {
      pictureData = new ImageData(rgba, kWidth, kHeight);
    }
    screenContext.putImageData(pictureData, 0, 0);
  };
  page.waitBegins = (what) => {
    page.wait = what;
    page.waits += 1;
    if (what === 'title' && page.titleAt === null) page.titleAt = performance.now();
    screenText = kScreenText[what] || playingText;
    showScreen();
    page.away(true);
  };
  page.playGoesOn = () => {
    page.wait = '';
    screenText = playingText;
    showScreen();
    page.away(false);
  };
  // The game waits or has ended (true), or frames of play run (false): new pads
  // are looked for only in the first case (web/gamepad.js), the sound rests in
  // silence (its rest).
  page.away = (on) => {
    page.padsInPlay?.(!on);
    page.audio?.rest(on);
  };
  page.sessionBegins = (kind, name) => {
    page.state = kind;
    page.wait = '';
    page.sessions += 1;
    if (kind === 'play') saveButton.disabled = shareButton.disabled = false;
    if (kind === 'replay') page.claims = null;
    // Play has started once the start overlay is gone.
    screenText = playingText;
    if (kind === 'replay') setStatus('Replaying ' + name + ' (Esc stops)');
    else if (gate.hidden) setStatus(playingText);
    else setStatus(keptProblem, keptProblem !== '');
  };
  page.sessionEnds = (kind, status, report) => {
    page.away(true);
    page.state = kind === 'replay' ? 'replay-ended' : 'ended';
    page.wait = '';
    if (report) setStatus(report, true);
    else if (status < 0) setStatus('');
    else setStatus(kind === 'replay' ? 'Replay finished' : 'Game over; Save recording keeps its keys');
  };
  let gateTextGiven = '';
  let keptProblem = ''; // what is wrong with the address's link, until the overlay is lifted
  page.showGate = (text) => {
    gateTextGiven = text;
    gateText.textContent = forTouch(page.pendingLink ? 'Click or press a key to watch the shared game' : text);
    gate.hidden = false;
  };
  page.gateOpened = () => {
    gate.hidden = true;
    keptProblem = '';
    showScreen();
    // An address with a recording replays it once the press has let the page play sound.
    if (page.pendingLink) {
      const reading = page.pendingLink;
      page.pendingLink = null;
      reading.then((text) => page.replay(text, 'the shared link'), () => {});
    }
  };
  page.message = (text) => setStatus(text, true);
  page.claimsShown = (text, holds) => {
    page.claims = {text, holds};
    setStatus('Replay finished. ' + text, !holds);
  };

  // The largest recording the page replays, as the native reader of links has it.
  const kLargestRecording = 64 * 1024 * 1024;

  // For the player and for tests.
  // The picture shown, as a PNG data address.
  page.pictureUrl = async () => {
    if (drawn === screen) return screen.toDataURL('image/png');
    const blob = await drawn.convertToBlob({type: 'image/png'});
    return new Promise((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result);
      reader.readAsDataURL(blob);
    });
  };
  page.trace = () => Module.UTF8ToString(Module._tumblex_trace());
  page.recording = () => Module.UTF8ToString(Module._tumblex_recording());
  page.replay = (text, name) => {
    if (text.length > kLargestRecording) {
      setStatus(`${name} is too large to replay (over 64 MiB)`, true);
      return;
    }
    withStrings([text, name], (t, n) => Module._tumblex_replay(t, n));
  };

  function saveRecording() {
    const text = page.recording();
    const stamp = new Date().toISOString().slice(0, 19).replace(/[-:]/g, '').replace('T', '-');
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    link.download = 'tumblex-' + stamp + '.keys';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // A recording in an address fragment: "#k=", then the text, raw deflate, base64url.
  async function linkOf(text) {
    const deflated = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const bytes = new Uint8Array(await new Response(deflated).arrayBuffer());
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return '#k=' + btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // The recording of a link, or an error that says, as the native reader
  // does, what is wrong with it; never more than the largest recording inflated.
  async function recordingOf(link) {
    const data = link.slice(link.indexOf('#k=') + 3).split(/[&#]/)[0];
    if (!/^[A-Za-z0-9_-]*$/.test(data) || data.length % 4 === 1) throw new Error("the link's data is not base64url");
    const binary = atob(data.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      let chunk;
      try {
        chunk = await reader.read();
      } catch (error) {
        throw new Error("the link's data is cut short or damaged");
      }
      if (chunk.done) break;
      size += chunk.value.length;
      if (size > kLargestRecording) {
        reader.cancel().catch(() => {});
        throw new Error("the link's recording is too large");
      }
      parts.push(chunk.value);
    }
    return new Blob(parts).text();
  }
  const linkProblem = (error) => error.message[0].toUpperCase() + error.message.slice(1);

  // An address with a recording is read at once, so that a damaged one says
  // what is wrong before the press is asked for.
  if (location.hash.startsWith('#k=')) {
    page.pendingLink = recordingOf(location.hash);
    page.pendingLink.catch((error) => {
      page.pendingLink = null;
      keptProblem = linkProblem(error);
      setStatus(keptProblem, true);
      if (!gate.hidden && gateTextGiven) gateText.textContent = forTouch(gateTextGiven);
    });
  }

  // The current or last session's recording into the address.
  async function share() {
    const text = page.recording();
    if (!text) {
      setStatus('Nothing to share yet', true);
      return;
    }
    const link = await linkOf(text);
    history.replaceState(null, '', location.pathname + location.search + link);
    let copied = false;
    try {
      await navigator.clipboard.writeText(location.href);
      copied = true;
    } catch (error) {
      // The address bar holds the link all the same.
    }
    setStatus(`The address replays this session (${link.length} characters)` +
              (copied ? '; copied' : ''));
  }

  function openLink(link) {
    if (!page.ready) return;
    recordingOf(link).then((text) => page.replay(text, 'the shared link'),
                           (error) => setStatus(linkProblem(error), true));
  }
  page.linkOf = linkOf;

  function replayFile(file) {
    if (!file || !page.ready) return;
    if (file.size > kLargestRecording) {
      setStatus(`${file.name} is too large to replay (over 64 MiB)`, true);
      return;
    }
    file.text().then((text) => page.replay(text, file.name),
                     () => setStatus('Cannot read ' + file.name, true));
  }

  // The whole page: on a touch screen its Esc button and the replay's controls
  // stay at hand; with a mouse only the monitor and a replay's controls show.
  function toggleFullscreen() {
    const root = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (root.requestFullscreen) root.requestFullscreen().catch(() => {});
  }

  // Buttons give the focus back, so that Space and Enter go to the game.
  function button(id, action) {
    const element = document.getElementById(id);
    element.addEventListener('click', (event) => {
      action(event);
      element.blur();
    });
  }
  button('fullscreen', toggleFullscreen);
  button('sound', () => {
    page.muted = !page.muted;
    localStorage.setItem('tumblex.muted', page.muted ? '1' : '0');
    applyMute();
  });
  button('save', saveRecording);
  button('open', () => fileInput.click());
  button('share', () => {
    share().catch((error) => setStatus('Cannot share: ' + error.message, true));
  });
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith('#k=')) openLink(location.hash);
  });
  fileInput.addEventListener('change', () => {
    replayFile(fileInput.files[0]);
    fileInput.value = '';
    fileInput.blur();
  });

  // Only a click that began on the overlay lifts it: not the end of the tap
  // that ended the game and brought it up.
  let gatePressed = false;
  gate.addEventListener('pointerdown', () => {
    gatePressed = true;
  });
  gate.addEventListener('click', () => {
    if (gatePressed && page.ready) Module._tumblex_gate_press();
    gatePressed = false;
  });

  window.addEventListener('keydown', (event) => {
    if (event.code === 'F11' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
    }
  }, true);

  // A page that was hidden, or a first press that the browser did not count as
  // a permission, gets its sound back at the next gesture.
  for (const type of ['keydown', 'pointerdown']) {
    window.addEventListener(type, () => {
      const audio = page.audio;
    if (audio && !audio.resting && audio.ctx.state === 'suspended') audio.ctx.resume().catch(() => {});
    }, true);
  }

  window.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  window.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    replayFile(event.dataTransfer && event.dataTransfer.files[0]);
  });

  // Kept for playing offline (service_worker.js). Browsers have service
  // workers only in a secure context (https, or this machine's own address);
  // elsewhere the page plays all the same, online.
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('service_worker.js').catch(() => {});

  new ResizeObserver(layout).observe(stage);
  document.addEventListener('fullscreenchange', () => {
    document.getElementById('fullscreen').textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
    layout();
  });
  window.addEventListener('resize', layout);
  layout();
  applyMute();
  return page;
})();

// Watching a replay: while a replay runs, a strip of controls between the
// monitor and the bar (never over the game's picture) with where it stands.
// The module shows the readout through tumblexPage.watchShown; the same
// controls are on the keyboard (Space, ., Up, Down, Left, Right, Home, End).
(() => {
  const page = tumblexPage;
  // The module's numbers of the watch commands.
  const kCommands = {pause: 0, step: 1, faster: 2, slower: 3, back: 4, forward: 5, start: 6, end: 7};
  // Drawn, not a font's: not every browser's fonts have the media symbols.
  const toEdge = (flip) => '<svg viewBox="0 0 16 16" width="1.1em" height="1.1em" aria-hidden="true"' +
    (flip ? ' style="transform: scaleX(-1)"' : '') +
    '><path fill="currentColor" d="M2 2h2.5v12H2zM14 2v12L5 8z"/></svg>';
  const controls = [
    ['start', toEdge(false), 'To the start (Home)'],
    ['back', '\u22125 s', '5 seconds back (Left)'],
    ['pause', 'Pause', 'Pause or go on (Space)'],
    ['step', 'Step', 'One frame on, while paused (.)'],
    ['forward', '+5 s', '5 seconds forward (Right)'],
    ['end', toEdge(true), 'To the end (End)'],
    ['slower', 'Slower', 'Half the speed, down to 1/4x (Down)'],
    ['faster', 'Faster', 'Twice the speed, up to 16x (Up)'],
  ];
  const strip = document.createElement('div');
  strip.id = 'watch';
  strip.hidden = true;
  strip.setAttribute('role', 'toolbar');
  strip.setAttribute('aria-label', 'Replay controls');
  const buttons = {};
  for (const [name, text, title] of controls) {
    const element = document.createElement('button');
    element.type = 'button';
    element.id = 'watch-' + name;
    if (text.startsWith('<svg')) element.innerHTML = text;
    else element.textContent = text;
    element.title = title;
    element.setAttribute('aria-label', title);
    element.addEventListener('click', () => {
      if (page.ready) Module._tumblex_watch(kCommands[name]);
      element.blur();
    });
    strip.append(element);
    buttons[name] = element;
  }
  const readout = document.createElement('span');
  readout.id = 'watch-readout';
  readout.setAttribute('aria-live', 'off');
  strip.append(readout);
  document.getElementById('bar').before(strip);

  // Where the replay stands, for the strip and for tests: null when none is watched.
  page.watch = null;
  page.watchShown = (on, text, frame, paused, seeking) => {
    page.watch = on ? {text, frame, paused, seeking, at: performance.now()} : null;
    strip.hidden = !on;
    readout.textContent = text;
    buttons.pause.textContent = paused ? 'Go on' : 'Pause';
  };
})();

// The module reads its settings from this object when it loads.
var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized: () => {
    tumblexPage.ready = true;
  },
  onAbort: (what) => {
    tumblexPage.showGate('The game stopped: ' + what);
  },
};
