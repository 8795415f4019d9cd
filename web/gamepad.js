'use strict';

// Gamepads through the Gamepad API, with the desktop's mapping (the standard
// layout): the four face buttons and the two shoulder buttons are Space, Back
// (Select) is Esc, Start is Enter. Held, a button repeats as a key does. The
// Guide button (the pad's own, where a browser shows it) is the page's pause.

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
    }
  }

  window.addEventListener('gamepadconnected', () => {
    if (polling === null) polling = setInterval(poll, 8);
  });
  window.addEventListener('gamepaddisconnected', (event) => letGo(event.gamepad.index));
  page.pollGamepads = poll; // for tests
})();
