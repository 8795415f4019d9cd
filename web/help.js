// SPDX-License-Identifier: GPL-2.0-or-later
'use strict';

// The help: ? or F1 (or the Keys button) shows the keys over the page, with the
// page's settings. It pauses the game while it shows (and goes on when it is
// closed, unless the game was paused before); it draws nothing into the game's
// picture, and no key pressed while it shows reaches the game.

(() => {
  const page = tumblexPage;
  const help = document.getElementById('help');
  const pauseAway = document.getElementById('pause-away');
  let pausedByHelp = false;

  const isHelpKey = (event) => !event.ctrlKey && !event.altKey && !event.metaKey &&
    (event.key === '?' || event.code === 'F1');

  page.helpShown = () => help.open;
  page.showHelp = () => {
    if (help.open) return;
    pauseAway.checked = page.pauseWhenAway;
    const was = page.paused;
    page.setPaused(true);
    pausedByHelp = !was && page.paused;
    help.showModal();
  };
  page.closeHelp = () => {
    if (help.open) help.close();
  };
  help.addEventListener('close', () => {
    if (pausedByHelp) page.setPaused(false);
    pausedByHelp = false;
  });
  pauseAway.addEventListener('change', () => page.setPauseWhenAway(pauseAway.checked));
  document.getElementById('help-close').addEventListener('click', page.closeHelp);
  document.getElementById('help-button').addEventListener('click', (event) => {
    page.showHelp();
    event.currentTarget.blur();
  });
  // A click outside the panel closes it.
  help.addEventListener('click', (event) => {
    if (event.target === help) page.closeHelp();
  });

  // Before the game's keyboard and the page's other keys (the pause's too):
  // while the help shows, every key is its own (Tab moves within it, Esc
  // closes it). Releases go on to the game's keyboard, which only forgets held
  // keys with them.
  window.addEventListener('keydown', (event) => {
    if (help.open) {
      event.stopImmediatePropagation();
      page.tookKey();
      if (isHelpKey(event) || event.code === 'Escape') {
        event.preventDefault();
        page.closeHelp();
      } else if (event.code === 'Tab') {
        // Round within the help, never out of it.
        event.preventDefault();
        const list = [...help.querySelectorAll('button, input')];
        const at = list.indexOf(document.activeElement);
        list[at < 0 ? 0 : (at + (event.shiftKey ? -1 : 1) + list.length) % list.length].focus();
      }
      return;
    }
    if (isHelpKey(event)) {
      event.preventDefault();
      event.stopImmediatePropagation();
      page.tookKey();
      if (!event.repeat) page.showHelp();
    }
  }, true);
})();
