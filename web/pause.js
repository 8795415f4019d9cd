// SPDX-License-Identifier: GPL-2.0-or-later
'use strict';

// The page's pause: the Pause key, or F9 (laptops often have no Pause key, and
// the game has no use for F9), toggles it; so does a gamepad's Guide button
// (web/gamepad.js). The page pauses by itself when it is hidden or loses the
// focus, unless the player turned that off (the help's setting, kept in the
// browser). While paused the module holds virtual time and the sound, and no
// press reaches the game; the page dims the picture and says so over it.
// The pause key never reaches the module's keyboard (this listener, registered
// before the module's, stops it), and the click or tap that resumes is taken
// by the overlay over the picture, so neither reaches the game or its recording.

(() => {
  const page = tumblexPage;
  const overlay = document.getElementById('paused');
  const hint = document.getElementById('paused-hint');
  const kAwayKey = 'tumblex.pauseWhenAway';

  page.paused = false;
  page.pauses = 0; // how many times the page has paused, for tests
  page.pauseWhenAway = localStorage.getItem(kAwayKey) !== '0';
  page.setPauseWhenAway = (on) => {
    page.pauseWhenAway = on;
    localStorage.setItem(kAwayKey, on ? '1' : '0');
  };

  // Asks the module; it pauses only a session under way behind no overlay, and
  // answers through pausedShown.
  page.setPaused = (on) => {
    if (page.ready && on !== page.paused) Module._tumblex_pause(on ? 1 : 0);
  };
  page.togglePause = () => page.setPaused(!page.paused);

  // Called by the module.
  let statusBefore = null;
  page.pausedShown = (on) => {
    page.paused = on;
    if (on) {
      page.pauses += 1;
      statusBefore = [page.statusText(), document.getElementById('status').classList.contains('problem')];
      page.setStatus('Paused');
    } else if (statusBefore && page.statusText() === 'Paused') {
      page.setStatus(...statusBefore);
    }
    hint.textContent = matchMedia('(pointer: coarse)').matches
      ? 'or tap the picture' : 'F9 too, or a click on the picture';
    overlay.hidden = !on;
    // Paused, the sound rests; pads are not looked for (a pad connected before
    // is still polled, so its Guide button goes on).
    const inPlay = page.wait === '' && (page.state === 'play' || page.state === 'replay');
    page.audio?.rest(on || !inPlay);
    page.padsInPlay?.(on || inPlay);
  };

  const isPauseKey = (event) => (event.code === 'Pause' || event.code === 'F9') &&
    !event.ctrlKey && !event.altKey && !event.metaKey;
  window.addEventListener('keydown', (event) => {
    if (!isPauseKey(event) || page.gateShown()) return; // on the start overlay, a key like any other
    event.preventDefault();
    event.stopImmediatePropagation();
    page.tookKey();
    if (!event.repeat) page.togglePause();
  }, true);
  window.addEventListener('keyup', (event) => {
    if (isPauseKey(event)) event.stopImmediatePropagation();
  }, true);

  // The press that resumes is the overlay's: it goes no further (web/touch.js
  // would make a tap on the picture a Space).
  overlay.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    event.stopPropagation();
    page.setPaused(false);
  });
  overlay.addEventListener('contextmenu', (event) => event.preventDefault());

  const away = () => {
    if (page.pauseWhenAway) page.setPaused(true);
  };
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') away();
  });
  window.addEventListener('blur', away);
})();
