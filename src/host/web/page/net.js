// Playing a friend over the net: the page's socket to the room on the server the page came
// from, the seat it holds, the other seats' news in words, and the other player's pointer as a
// second, outlined arrow over the picture. The machine (web_net_host.cpp) runs from the room's
// stream and sends what the player does; this file carries the messages both ways.
//
//   index.html?join=ROOM    a player's seat in room ROOM (a watcher's when both are taken)
//   "Play a friend"         makes a room of a random name and takes its first seat
'use strict';

window.zarnNet = (() => {
  const query = new URLSearchParams(location.search);
  const room = query.get('join');
  const RoomName = /^[a-z0-9]{6,32}$/;
  const RoomNameChars = 'abcdefghijklmnopqrstuvwxyz0123456789';
  const RoomNameLength = 12;
  // The server's words that are for the page, not for the machine's recording reader.
  const PageWords = new Set(['seat', 'peer', 'pointer', 'desync', 'pong', 'error', 'refused']);
  // Pointer moves go out at most this often: the server counts every line against a seat.
  const MoveIntervalMillis = 16;
  const ButtonGapMillis = 50;

  const tokenKey = (name) => `zarn:seat:${name}`;
  const createKey = (name) => `zarn:create:${name}`;
  function remembered(key) {
    try {
      return sessionStorage.getItem(key);
    } catch (error) {
      return null;
    }
  }
  function remember(key, value) {
    try {
      if (value === null) sessionStorage.removeItem(key);
      else sessionStorage.setItem(key, value);
    } catch (error) {
      console.warn(`zarn: ${key} cannot be kept in this browser: ${error}`);
    }
  }

  // What a test or a curious player can read: window.zarnPage.net.
  const state = {
    room: null,
    link: null,
    seat: null, // 1, 2, 0 for a watcher; null until the server has answered
    creating: false,
    peers: {}, // by seat: {state, holding, rtt}
    pointers: {}, // by seat: {x, y}, while that seat does not hold the mouse
    desyncAt: null,
    overAt: null,
    lost: null, // why the connection ended, when it ended before the game did
    refused: null,
    errors: [],
    received: 0, // messages from the server
    sent: 0, // lines to it
    words: '',
    connected: false, // the socket opened once
  };

  // The net log, as the window's ZARN_NET_LOG: every line the machine hands over for the server
  // but the digests (moves too close together go out as one, the last), and every input the
  // machine took, each after the page's clock in milliseconds, so that a click can be timed from
  // the player's moment to its effect. Kept out of state (read with zarnNet.log()): a test reads
  // state often, the log seldom. The last lines only, on a long evening.
  const NetLogLines = 20000;
  const log = [];
  function logLine(what) {
    log.push(`${performance.now().toFixed(3)} ${what}`);
    if (log.length > NetLogLines) log.splice(0, log.length - NetLogLines);
  }

  const active = room !== null;
  let page = null; // the page's side: {wake(), status(text), game()}
  let socket = null;
  let outgoing = []; // lines waiting for the socket to open
  let pendingMove = null;
  let moveTimer = null;
  let lastMoveAt = 0;
  let incoming = []; // messages waiting for the machine to start
  let game = null;
  let firstMessage = null; // what this page says first: 'create' (from the machine), 'join ...', 'watch'

  // --- the words ------------------------------------------------------------------------------
  const elements = {};
  function element(id) {
    if (!(id in elements)) elements[id] = document.getElementById(id);
    return elements[id];
  }

  function peerWords(seat, peer) {
    const who = state.seat === 0 ? `Seat ${seat}` : 'Your friend';
    if (peer === undefined || peer.state === 'gone') {
      return state.seat === 0 || seat !== 2 || state.seat === 2
        ? `${who} is not here.`
        : 'Waiting for your friend: send the link.';
    }
    if (peer.state === 'held') return `${who} lost the connection; the seat is kept.`;
    const mouse = peer.holding ? ', holding the mouse' : '';
    return `${who}: connected${mouse}, ${peer.rtt} ms round trip.`;
  }

  // The seats' state as words: on the page, and for a screen reader when more than the round
  // trip has changed.
  let spokenNews = '';
  function showWords() {
    let words;
    if (state.refused !== null) {
      words = state.refused;
    } else if (state.seat === null) {
      words = state.creating ? 'Making the room\u2026' : 'Joining the room\u2026';
    } else {
      const parts = [];
      if (state.seat === 0) parts.push('Watching: both seats are taken.');
      else parts.push(`You play seat ${state.seat}${iHold() ? ' and hold the mouse' : ''}.`);
      for (const seat of [1, 2]) {
        if (seat !== state.seat) parts.push(peerWords(seat, state.peers[seat]));
      }
      if (state.desyncAt !== null) {
        parts.push(
          `The machines went apart at ${(state.desyncAt / 1000).toFixed(1)} s (a desync): ` +
            'the screens may no longer show the same game.',
        );
      }
      if (state.overAt !== null) parts.push('The game is over.');
      else if (state.lost !== null) parts.push(state.lost);
      words = parts.join(' ');
    }
    state.words = words;
    const shown = element('room-state');
    if (shown.textContent !== words) shown.textContent = words;
    shown.hidden = false;
    // The round trip changes every second; the rest is news.
    const news = words.replace(/, \d+ ms round trip/g, '');
    if (news !== spokenNews) {
      spokenNews = news;
      element('room-news').textContent = news;
    }
  }

  // --- the seats and the mouse ----------------------------------------------------------------
  // The mouse is shared as at one table: at first seat 1 holds it; a seat takes it by pressing a
  // button.
  function holder() {
    for (const seat of [1, 2]) {
      const peer = state.peers[seat];
      if (peer !== undefined && peer.state !== 'gone' && peer.holding) return seat;
    }
    return state.seat === 1 || state.seat === 2 ? state.seat : 1;
  }
  function iHold() {
    return (state.seat === 1 || state.seat === 2) && holder() === state.seat;
  }
  state.holder = holder;

  // --- the other pointer ----------------------------------------------------------------------
  // Over the picture, never in it: F12 and the recording take the card's picture alone.
  let overlay = null;
  function placeOverlay() {
    const monitor = element('monitor');
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(monitor.clientWidth * ratio));
    const height = Math.max(1, Math.round(monitor.clientHeight * ratio));
    if (overlay.width !== width || overlay.height !== height) {
      overlay.width = width;
      overlay.height = height;
    }
    drawPointers();
  }

  // The driver's arrow as an outline, its tip on the hot spot, in the picture's 320 x 200 dots.
  const Arrow = [
    [0, 0], [0, 15], [4, 11], [7, 16], [9, 15], [6, 10], [11, 10],
  ];
  function drawPointers() {
    if (overlay === null) return;
    const context = overlay.getContext('2d');
    context.clearRect(0, 0, overlay.width, overlay.height);
    const screen = element('screen');
    const ratio = window.devicePixelRatio || 1;
    const left = screen.offsetLeft * ratio;
    const top = screen.offsetTop * ratio;
    const dotX = (screen.offsetWidth * ratio) / 320;
    const dotY = (screen.offsetHeight * ratio) / 200;
    const holding = holder();
    let drawn = 0;
    for (const [seatWord, point] of Object.entries(state.pointers)) {
      const seat = Number(seatWord);
      const peer = state.peers[seat];
      if (seat === state.seat || seat === holding || peer === undefined || peer.state === 'gone') continue;
      context.beginPath();
      Arrow.forEach(([x, y], i) => {
        const px = left + (point.x + x) * dotX;
        const py = top + (point.y + y) * dotY;
        if (i === 0) context.moveTo(px, py);
        else context.lineTo(px, py);
      });
      context.closePath();
      context.lineJoin = 'round';
      context.strokeStyle = '#000';
      context.lineWidth = Math.max(3, dotX * 1.2);
      context.stroke();
      context.strokeStyle = '#fff';
      context.lineWidth = Math.max(1.5, dotX * 0.5);
      context.stroke();
      drawn += 1;
    }
    state.otherPointerDrawn = drawn > 0;
  }

  // Where the player's own pointer is while the other one holds the mouse: the system's arrow,
  // as the game's follows the holder.
  function showOwnPointer() {
    const screen = element('screen');
    const own = (state.seat === 1 || state.seat === 2) && !iHold() ? 'default' : '';
    if (screen.style.cursor !== own) screen.style.cursor = own;
  }

  // --- the server's lines ---------------------------------------------------------------------
  function pageLine(line) {
    const words = line.split(' ');
    switch (words[0]) {
      case 'seat':
        state.seat = words[1] === 'watcher' ? 0 : Number(words[1]);
        if (words[2]) remember(tokenKey(room), words[2]);
        remember(createKey(room), null);
        break;
      case 'peer': {
        const holding = /holding=1/.test(line);
        const rtt = /rtt=(\d+)/.exec(line);
        state.peers[Number(words[1])] = { state: words[2], holding, rtt: rtt ? Number(rtt[1]) : null };
        break;
      }
      case 'pointer':
        state.pointers[Number(words[1])] = { x: Number(words[2]), y: Number(words[3]) };
        break;
      case 'desync':
        state.desyncAt = Number(words[1]);
        break;
      case 'error':
        state.errors.push(line.slice(6));
        console.warn(`zarn: the room's server: ${line}`);
        break;
      case 'refused':
        refused(line.slice(8));
        break;
      default:
        break;
    }
  }

  function refused(text) {
    // Both seats taken: the game can still be watched.
    if (firstMessage === 'join' && /full|taken/i.test(text)) {
      firstMessage = 'watch';
      connect();
      return;
    }
    if (firstMessage.startsWith('join ')) remember(tokenKey(room), null);
    state.refused =
      firstMessage === 'create'
        ? `The room could not be made: ${text}.`
        : `The room refused this page: ${text}. Ask your friend for a new link, or make a room with Play a friend.`;
    page.status(state.refused);
  }

  function received(text) {
    state.received += 1;
    const forMachine = [];
    for (const line of text.split('\n')) {
      if (line === '') continue;
      const word = line.split(' ', 1)[0];
      if (PageWords.has(word)) pageLine(line);
      else {
        if (word === 'over') state.overAt = Number(line.slice(5));
        forMachine.push(line);
      }
    }
    if (forMachine.length > 0) {
      const lines = `${forMachine.join('\n')}\n`;
      if (game === null) incoming.push(lines);
      else toMachine(lines);
    }
    showWords();
    drawPointers();
    showOwnPointer();
  }

  function toMachine(lines) {
    const bytes = new TextEncoder().encode(lines);
    const at = game._malloc(bytes.length);
    game.HEAPU8.set(bytes, at);
    game._zarn_net_receive(at, bytes.length);
    game._free(at);
    page.wake();
  }

  // --- the socket -----------------------------------------------------------------------------
  function connect() {
    if (socket !== null) {
      socket.onclose = null;
      socket.close();
    }
    const scheme = location.protocol === 'https:' ? 'wss' : 'ws';
    const opened = new WebSocket(`${scheme}://${location.host}/room/${room}`);
    socket = opened;
    opened.onopen = () => {
      state.connected = true;
      if (firstMessage !== 'create') {
        logLine(`send ${firstMessage}`);
        writeNow(`${firstMessage}\n`);
      }
      const waiting = outgoing;
      outgoing = [];
      for (const lines of waiting) writeNow(lines);
    };
    opened.onmessage = (event) => {
      if (typeof event.data === 'string') received(event.data);
    };
    opened.onclose = () => {
      if (socket !== opened) return;
      socket = null;
      if (state.refused !== null || state.overAt !== null) return;
      state.lost = !state.connected
        ? 'No room server answers at this address: to play a friend the page must come from ' +
          'zarn-server (zarn-server --site build-web/site).'
        : state.seat === 0
          ? 'The connection to the room was lost: reload the page to watch again.'
          : 'The connection to the room was lost: reload the page to take your seat back.';
      page.status(state.lost);
      if (game !== null) game.ccall('zarn_net_closed', null, ['string'], [state.lost]);
      showWords();
    };
  }

  function writeNow(lines) {
    state.sent += lines.split('\n').length - 1;
    socket.send(lines);
  }

  function write(lines) {
    if (socket !== null && socket.readyState === WebSocket.OPEN) writeNow(lines);
    else outgoing.push(lines);
  }

  // What goes out, in order. Button changes go at least ButtonGapMillis apart: the server stamps
  // each line as it comes, and a click whose press and release came in one packet would pass
  // the game's polls unseen, as a mouse of the day could not click that fast.
  const queue = [];
  let pumpTimer = null;
  let lastButtonsAt = -Infinity;
  function pump() {
    pumpTimer = null;
    while (queue.length > 0) {
      const lines = queue[0];
      if (lines.startsWith('buttons ')) {
        const wait = ButtonGapMillis - (performance.now() - lastButtonsAt);
        if (wait > 0) {
          pumpTimer = setTimeout(pump, wait);
          return;
        }
        lastButtonsAt = performance.now();
      }
      queue.shift();
      write(lines);
    }
  }
  function enqueue(lines) {
    queue.push(lines);
    if (pumpTimer === null) pump();
  }

  function flushMove() {
    if (moveTimer !== null) clearTimeout(moveTimer);
    moveTimer = null;
    if (pendingMove === null) return;
    const line = pendingMove;
    pendingMove = null;
    lastMoveAt = performance.now();
    enqueue(line);
  }

  // Lines from the machine: what the player did, the digests, the game's end.
  function send(lines) {
    if (state.overAt !== null) return;
    // A watcher's hands are off the game: the server would only refuse them line by line.
    if (state.seat === 0 && /^(move|buttons|keycode) /.test(lines)) return;
    // Logged as the machine hands them over, the player's moment: a line that waits here (a
    // button change behind the one before it) waits in the log's times too.
    for (const line of lines.split('\n')) {
      if (line !== '' && !line.startsWith('digest ')) logLine(`send ${line}`);
    }
    if (/^move \d+ \d+\n$/.test(lines)) {
      // Behind a button change that waits, the last position waits with it.
      if (queue.length > 0 && queue[queue.length - 1].startsWith('move ')) {
        queue[queue.length - 1] = lines;
        return;
      }
      pendingMove = lines;
      const wait = MoveIntervalMillis - (performance.now() - lastMoveAt);
      if (wait <= 0) flushMove();
      else if (moveTimer === null) moveTimer = setTimeout(flushMove, wait);
      return;
    }
    // A press follows the move that put the pointer where it is.
    flushMove();
    enqueue(lines);
  }

  // --- the page's side ------------------------------------------------------------------------
  function newRoomName() {
    const bytes = new Uint8Array(RoomNameLength);
    crypto.getRandomValues(bytes);
    return Array.from(bytes, (b) => RoomNameChars[b % RoomNameChars.length]).join('');
  }

  // The page is loaded again as the room's page: the same address as the link sent, and a
  // reload takes the seat back with the token this tab keeps.
  function playAFriend() {
    const name = newRoomName();
    remember(createKey(name), '1');
    location.assign(new URL(`index.html?join=${name}`, location.href).href);
  }

  function copyLink() {
    const field = element('room-link');
    field.focus();
    field.select();
    const done = () => {
      element('copy-link').textContent = 'Link copied';
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(state.link).then(done, () => document.execCommand('copy') && done());
    } else if (document.execCommand('copy')) {
      done();
    }
  }

  // The page starts: hooks are the page's own calls.
  function start(hooks) {
    page = hooks;
    element('play-friend').addEventListener('click', () => playAFriend());
    if (!active) return;
    element('play-friend').hidden = true;
    if (!RoomName.test(room)) {
      state.refused = `"${room}" is no room's name: a link to a room ends in ?join= and 6 to 32 letters and digits.`;
      return;
    }
    state.room = room;
    state.link = new URL(`index.html?join=${room}`, location.href).href;
    const field = element('room-link');
    field.value = state.link;
    field.hidden = false;
    element('copy-link').hidden = false;
    element('copy-link').addEventListener('click', copyLink);
    const token = remembered(tokenKey(room));
    state.creating = token === null && remembered(createKey(room)) !== null;
    firstMessage = token !== null ? `join ${token}` : state.creating ? 'create' : 'join';
    overlay = document.createElement('canvas');
    overlay.id = 'other-pointer';
    overlay.setAttribute('aria-hidden', 'true');
    element('monitor').appendChild(overlay);
    if (window.ResizeObserver) new ResizeObserver(placeOverlay).observe(element('monitor'));
    window.addEventListener('resize', placeOverlay);
    placeOverlay();
    showWords();
    showOwnPointer();
    connect();
  }

  return {
    active,
    state,
    start,
    // Whether the machine is the room's; a bad link plays no game.
    playable: () => active && state.refused === null,
    creating: () => state.creating,
    // The machine has started: the messages that came meanwhile go to it.
    attach(module) {
      game = module;
      const waiting = incoming;
      incoming = [];
      for (const lines of waiting) toMachine(lines);
    },
    send,
    // An input the machine took from the room's stream ("at MS LINE").
    taken: (line) => logLine(`take ${line}`),
    log: () => log.slice(),
    // The screen moved or changed size: the other pointer goes with it.
    placed: () => overlay !== null && placeOverlay(),
    // The program ended: the socket is the server's to close.
    ended() {
      flushMove();
      game = null;
    },
  };
})();
