// SPDX-License-Identifier: GPL-2.0-or-later
'use strict';

// Playing on a touch screen: a touch (or pen) on the picture, or on the pad
// that fills the space below it when the screen stands upright, is Space
// (held, it repeats as the key does); the Esc button is Esc. While the start
// overlay shows, a touch only lifts it, as the overlay's own click does; while
// the game is paused, a touch only goes on.

(() => {
  const kSpace = tumblexHid.Space;
  const kEscape = tumblexHid.Escape;
  const kTapId = 256;
  const kEscId = 257;
  const kPadId = 258;
  const page = tumblexPage;
  const monitor = document.getElementById('monitor');
  const pad = document.getElementById('pad');
  const escKey = document.getElementById('esc-key');

  // A button held by one or more pointers, let go when the last one lifts.
  function holdable(element, id, usage, touchOnly) {
    const pointers = new Set();
    element.addEventListener('pointerdown', (event) => {
      if (page.gateShown()) return; // the overlay's click lifts it, with sound allowed
      if (touchOnly && event.pointerType === 'mouse') return; // a click to come back is no shot
      event.preventDefault();
      if (page.paused) {
        page.setPaused(false); // the press that goes on is no key
        return;
      }
      if (pointers.size === 0) page.button(id, usage, true);
      pointers.add(event.pointerId);
      element.setPointerCapture?.(event.pointerId);
    });
    const lift = (event) => {
      if (!pointers.delete(event.pointerId)) return;
      if (pointers.size === 0) page.button(id, usage, false);
    };
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) element.addEventListener(type, lift);
  }
  holdable(monitor, kTapId, kSpace, true);
  holdable(pad, kPadId, kSpace, true);
  // The pad lifts the start overlay as the overlay does (a click, inside the
  // gesture), when the overlay was there as the touch began.
  let padOnGate = false;
  pad.addEventListener('pointerdown', () => {
    padOnGate = page.gateShown();
  });
  pad.addEventListener('click', () => {
    if (padOnGate && page.gateShown() && page.ready) Module._tumblex_gate_press();
    padOnGate = false;
  });
  holdable(escKey, kEscId, kEscape, false);

  // The Esc button used from the keyboard (Enter or Space on it in the page's
  // controls), or a tap while the overlay shows: one press.
  escKey.addEventListener('click', (event) => {
    if (page.gateShown()) {
      if (page.ready) Module._tumblex_gate_press();
    } else if (event.detail === 0) {
      page.button(kEscId, kEscape, true);
      page.button(kEscId, kEscape, false);
    }
    escKey.blur();
  });
  // No menu on a long press of the picture or the button.
  for (const element of [monitor, pad, escKey]) element.addEventListener('contextmenu', (e) => e.preventDefault());
})();
