// SPDX-License-Identifier: GPL-2.0-or-later
'use strict';

// The page's controls from the keyboard. Every key the game takes stays the
// game's (Tab too), so the controls have a key the game never sees: Alt+M moves
// the keyboard to them (its Alt is held back from the game, as the desktop holds
// back the Alt of Alt+Enter). There Tab and Shift+Tab, or the arrow keys, move
// between them (round, never off them), Enter or Space uses one, and Esc (or
// Alt+M) gives the keyboard back to the game; using a control gives it back too.
// The controls are the bar's and, while a replay is watched, its strip's. No
// key pressed while the controls have the keyboard reaches the game.

(() => {
  const bar = document.getElementById('bar');
  const strip = () => document.getElementById('watch');
  const controls = () => [...bar.querySelectorAll('button'), ...(strip()?.querySelectorAll('button') || [])]
    .filter((b) => !b.disabled && b.offsetParent !== null);
  const inBar = () => bar.contains(document.activeElement) || Boolean(strip()?.contains(document.activeElement));

  function enter() {
    const first = controls()[0];
    if (first) first.focus();
  }

  function leave() {
    if (inBar()) document.activeElement.blur();
  }

  // Registered before the game module's own listener, so it sees keys first.
  window.addEventListener('keydown', (event) => {
    const altM = event.code === 'KeyM' && event.altKey && !event.ctrlKey && !event.metaKey;
    if (!inBar()) {
      if (altM) {
        event.preventDefault();
        enter();
      }
      return; // the game's
    }
    event.stopImmediatePropagation();
    if (event.code === 'Escape' || altM) {
      event.preventDefault();
      leave();
    } else if (['Tab', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End'].includes(event.code)) {
      event.preventDefault();
      const list = controls();
      const at = list.indexOf(document.activeElement);
      const back = event.code === 'ArrowLeft' || event.code === 'ArrowUp' || (event.code === 'Tab' && event.shiftKey);
      const next = event.code === 'Home' ? 0 : event.code === 'End' ? list.length - 1 : at + (back ? -1 : 1);
      list[(next + list.length) % list.length]?.focus();
    }
  }, true);
  // Releases go on to the game's keyboard, which only forgets held keys with them.

  // A click elsewhere gives the keyboard back to the game.
  document.addEventListener('pointerdown', (event) => {
    if (!bar.contains(event.target) && !strip()?.contains(event.target)) leave();
  }, true);
})();
