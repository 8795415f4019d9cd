// SPDX-License-Identifier: GPL-2.0-or-later
'use strict';

// Gamepads through the Gamepad API, with the desktop's mapping (the standard
// layout): the four face buttons and the two shoulder buttons are Space, Back
// (Select) is Esc, Start is Enter. Held, a button repeats as a key does. The
// Guide button (the pad's own, where a browser shows it) is the page's pause.
// The browser looks for pads (many times a second, in a process of its own)
// for as long as the page listens for them: the page listens while the game
// waits (the title, every wait, between games) and while a pad is connected,
// not during play or a pause with none, so that a pad shows from its first
// press at a wait.

(() => {
  const kSpace = tumblexHid.Space;
  const kEscape = tumblexHid.Escape;
  const kEnter = tumblexHid.Enter;
  const kKeyOfButton = {0: kSpace, 1: kSpace, 2: kSpace, 3: kSpace, 4: kSpace, 5: kSpace, 8: kEscape, 9: kEnter};
  const kGuide = 16;
  const kFirstId = 512; // then 32 ids per pad
  const page = tumblexPage;
  const held = new Map(); // pad index -> Set of its buttons down
  let polling = null;

  const idOf = (pad, button) => kFirstId + pad * 32 + button;

  function letGo(index) {
    for (const button of held.get(index) || []) {
      if (button in kKeyOfButton) page.button(idOf(index, button), kKeyOfButton[button], false);
    }
    held.delete(index);
  }

  function poll() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    let any = false;
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      any = true;
      const down = held.get(pad.index) || new Set();
      held.set(pad.index, down);
      for (const [button, usage] of Object.entries(kKeyOfButton)) {
        const b = Number(button);
        const pressed = Boolean(pad.buttons[b] && pad.buttons[b].pressed);
        if (pressed === down.has(b)) continue;
        if (pressed) down.add(b);
        else down.delete(b);
        page.button(idOf(pad.index, b), usage, pressed);
      }
      const guide = Boolean(pad.buttons[kGuide] && pad.buttons[kGuide].pressed);
      if (guide && !down.has(kGuide) && !page.gateShown()) page.togglePause();
      if (guide) down.add(kGuide);
      else down.delete(kGuide);
    }
    if (!any && polling !== null) {
      clearInterval(polling);
      polling = null;
      listen();
    }
  }

  const connected = () => {
    if (polling === null) polling = setInterval(poll, 8);
  };
  const disconnected = (event) => letGo(event.gamepad.index);
  let listening = false;
  let inPlay = false;
  function listen() {
    const wanted = !inPlay || polling !== null;
    if (wanted === listening) return;
    listening = wanted;
    const change = wanted ? 'addEventListener' : 'removeEventListener';
    window[change]('gamepadconnected', connected);
    window[change]('gamepaddisconnected', disconnected);
  }
  // Frames of play run or the game is paused (true), or it waits or has ended (false).
  page.padsInPlay = (on) => {
    inPlay = on;
    listen();
  };
  listen();
  page.pollGamepads = poll; // for tests
  page.padsListened = () => listening; // for tests
})();
