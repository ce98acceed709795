// Where the keyboard's focus goes on the page. Tab and Shift+Tab go round the game's screen and
// the buttons beside or under it, in the order they are shown, and never on into the words
// below the game: that would scroll the picture off the screen. The words come up over the page
// with "Rules and keys" instead, the game staying where it is, and go with Esc or Close, the
// keys then the game's again.
'use strict';

(() => {
  const screen = document.getElementById('screen');
  const controls = document.getElementById('controls');
  const about = document.getElementById('about');
  const dialog = document.getElementById('words-dialog');
  const place = document.getElementById('words-place');
  const wordsButton = document.getElementById('words');
  const closeButton = document.getElementById('words-close');
  if (!screen || !controls || !about || !dialog || typeof dialog.showModal !== 'function') return;

  // The stops of the round: the screen, then every control that is shown and can be used.
  function stops() {
    const shown = [...controls.querySelectorAll('button, input, select, a[href]')].filter(
      (element) => !element.disabled && element.tabIndex >= 0 && element.getClientRects().length > 0,
    );
    return [screen, ...shown];
  }

  document.addEventListener(
    'keydown',
    (event) => {
      if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey || dialog.open) return;
      const round = stops();
      const at = round.indexOf(document.activeElement);
      // From the words (reached with the mouse, or a screen reader's own moves) the browser's order.
      if (at < 0) return;
      event.preventDefault();
      const next = (at + (event.shiftKey ? round.length - 1 : 1)) % round.length;
      round[next].focus({ preventScroll: true });
    },
    true,
  );

  // The words stay in the page for whoever scrolls to them, and move into the dialog while it is
  // up, so that there is one copy of them.
  const home = about.parentNode;
  const after = about.nextSibling;
  function showWords() {
    if (dialog.open) return;
    place.append(about);
    for (const fold of about.querySelectorAll('details')) fold.open = true;
    dialog.showModal();
    about.querySelector('summary')?.focus({ preventScroll: true });
  }
  dialog.addEventListener('close', () => {
    home.insertBefore(about, after);
    screen.focus({ preventScroll: true });
  });
  wordsButton.addEventListener('click', showWords);
  closeButton.addEventListener('click', () => dialog.close());
  // A click beside the words, on the dimmed page, puts them away too.
  dialog.addEventListener('click', (event) => {
    if (event.target === dialog) dialog.close();
  });
  // While the words are up no key is the game's: Esc puts them away, Tab goes round them.
  window.addEventListener(
    'keydown',
    (event) => {
      if (dialog.open) event.stopPropagation();
    },
    true,
  );
})();
