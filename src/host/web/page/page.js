// The page around the game: the monitor (a canvas at 4:3), the mouse and keyboard, the
// speakers (Web Audio), the game's folders (the data files, the stored "zarn.inst"), and the
// end of the program. zarn.js (the emulated PC and the program, built from src/) calls in here
// through page_calls.js; the page calls the host's exports (web_main.cpp) between its turns.
'use strict';

(() => {
  const PictureWidth = 320; // the pointer's units, in mode 13h and on the text screen alike
  const PictureHeight = 200;
  const SettingsFile = 'zarn.inst';
  const StorageKey = 'zarn:zarn.inst';
  // The game's DOS reads the data files from one folder and keeps what the game writes in
  // another, which the page keeps in the browser's storage.
  const DataFolder = '/zarn/data';
  const StorageFolder = '/zarn/storage';
  // The largest canvas a browser is sure to draw.
  const MaxSharpSize = 4096;

  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  const statusLine = document.getElementById('status');
  const endedBar = document.getElementById('ended');
  const againButton = document.getElementById('again');

  // ?setup, or any other word in the query, is a parameter on the game's command line.
  const query = new URLSearchParams(location.search);
  const gameParameters = [...query.keys()].filter((word) => word !== 'replay');
  // ?replay=URL: a recording (a zarn-sim script) played instead of the player's input.
  const replayAddress = query.get('replay');
  const ReplayFile = '/replay/recording.zsim';

  // What a test or a curious player can read: window.zarnPage.
  const state = {
    // Milliseconds since the page began to load.
    firstFrameAt: null, // the first frame on the canvas (the DOS prompt at power-on)
    firstPictureAt: null, // the first 320 x 200 picture on the canvas
    frames: 0,
    mode: null, // 'text' or 'graphics'
    pointerShown: false, // whether the driver shows its pointer
    pointerFrames: 0, // frames that showed it, since this run began
    pictureChanges: 0, // how often the picture (without the pointer) changed
    lastChangeAt: null, // when it last did, by the page's clock
    lastChangeMachineMillis: null, // and by the machine's
    running: false,
    exitCode: null,
    report: null,
    runs: 0,
    pictureSaves: 0,
    audio: null,
    replaying: false, // a recording is playing
    snapshots: {}, // its snapshots by name, as PNG data addresses
  };

  // --- the monitor ------------------------------------------------------------------------------
  // The picture fills the largest 4:3 area of the page, centred, black bars around it. It is
  // first enlarged by whole factors (every dot the same size), then fitted smoothly.
  const picture = document.createElement('canvas');
  const pictureContext = picture.getContext('2d');
  const sharp = document.createElement('canvas');
  const sharpContext = sharp.getContext('2d');
  const screenContext = screen.getContext('2d', { alpha: false });
  let frameImage = null;
  let frameDirty = false;
  let drawRequested = false;

  function placePicture(outputWidth, outputHeight) {
    outputWidth = Math.max(outputWidth, 1);
    outputHeight = Math.max(outputHeight, 1);
    let width;
    let height;
    if (outputWidth * 3 > outputHeight * 4) {
      height = outputHeight;
      width = Math.min(outputWidth, Math.max(1, Math.floor((outputHeight * 4 + 1) / 3)));
    } else {
      width = outputWidth;
      height = Math.min(outputHeight, Math.max(1, Math.floor((outputWidth * 3 + 2) / 4)));
    }
    return {
      x: Math.floor((outputWidth - width) / 2),
      y: Math.floor((outputHeight - height) / 2),
      width,
      height,
    };
  }

  function layOut() {
    const ratio = window.devicePixelRatio || 1;
    const area = placePicture(
      Math.round(stage.clientWidth * ratio),
      Math.round(stage.clientHeight * ratio),
    );
    if (screen.width !== area.width || screen.height !== area.height) {
      screen.width = area.width;
      screen.height = area.height;
    }
    screen.style.left = `${area.x / ratio}px`;
    screen.style.top = `${area.y / ratio}px`;
    screen.style.width = `${area.width / ratio}px`;
    screen.style.height = `${area.height / ratio}px`;
    draw();
  }

  function draw() {
    if (frameImage === null) return;
    if (frameDirty) {
      if (picture.width !== frameImage.width || picture.height !== frameImage.height) {
        picture.width = frameImage.width;
        picture.height = frameImage.height;
      }
      pictureContext.putImageData(frameImage, 0, 0);
      frameDirty = false;
    }
    const factorX = Math.max(
      1,
      Math.min(Math.ceil(screen.width / picture.width), Math.floor(MaxSharpSize / picture.width)),
    );
    const factorY = Math.max(
      1,
      Math.min(Math.ceil(screen.height / picture.height), Math.floor(MaxSharpSize / picture.height)),
    );
    if (sharp.width !== picture.width * factorX || sharp.height !== picture.height * factorY) {
      sharp.width = picture.width * factorX;
      sharp.height = picture.height * factorY;
    }
    sharpContext.imageSmoothingEnabled = false;
    sharpContext.drawImage(picture, 0, 0, sharp.width, sharp.height);
    screenContext.imageSmoothingEnabled = true;
    screenContext.imageSmoothingQuality = 'low'; // linear, as the window's last step
    screenContext.drawImage(sharp, 0, 0, screen.width, screen.height);
  }

  function requestDraw() {
    if (drawRequested) return;
    drawRequested = true;
    requestAnimationFrame(() => {
      drawRequested = false;
      draw();
      const now = performance.now();
      if (state.firstFrameAt === null) state.firstFrameAt = now;
      const isPicture = picture.width === PictureWidth && picture.height === PictureHeight;
      if (isPicture && state.firstPictureAt === null) state.firstPictureAt = now;
      state.mode = isPicture ? 'graphics' : 'text';
      speaker.meter();
      settings.keep();
    });
  }

  window.addEventListener('resize', layOut);
  document.addEventListener('fullscreenchange', layOut);

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch((error) => console.warn(`zarn: no full screen: ${error}`));
    }
  }

  // The picture as the card shows it (no pointer), as RGBA bytes with its size.
  function cardPicture() {
    const game = shownGame;
    if (game === null) return null;
    const pixels = game._zarn_picture();
    const width = game._zarn_picture_width();
    const height = game._zarn_picture_height();
    if (pixels === 0 || width <= 0 || height <= 0) return null;
    return {
      width,
      height,
      rgba: game.HEAPU8.subarray(pixels, pixels + width * height * 4),
      words: new Uint32Array(game.HEAPU8.buffer, pixels, width * height),
    };
  }

  // A hash of the picture (FNV-1a's steps over its 32-bit dots), so that a change shows
  // without keeping pictures.
  let lastFingerprint = null;
  function pictureFingerprint() {
    const shown = cardPicture();
    if (shown === null) return null;
    let hash = 0x811c9dc5;
    const words = shown.words;
    for (let i = 0; i < words.length; i += 1) {
      hash ^= words[i];
      hash = Math.imul(hash, 0x01000193);
    }
    return `${shown.width}x${shown.height}:${(hash >>> 0).toString(16)}`;
  }

  // The colour (0xRRGGBB) of the card's picture at (x, y), for a test or a curious player.
  state.pictureAt = (x, y) => {
    const shown = cardPicture();
    if (shown === null || x < 0 || y < 0 || x >= shown.width || y >= shown.height) return null;
    const at = (y * shown.width + x) * 4;
    return (shown.rgba[at] << 16) | (shown.rgba[at + 1] << 8) | shown.rgba[at + 2];
  };
  state.fingerprint = () => lastFingerprint;
  // How far the machine's clock has got, in milliseconds.
  state.machineMillis = () => (shownGame === null ? 0 : shownGame._zarn_machine_millis());
  // The session so far as a recording (a zarn-sim script): its inputs at the machine times the
  // program took them, and a snapshot wherever a picture was saved.
  state.recording = () =>
    shownGame === null ? '' : shownGame.UTF8ToString(shownGame._zarn_recording());
  // What the text screen says (UTF-8 lines); empty while a picture is shown.
  state.screenText = () => (shownGame === null ? '' : shownGame.UTF8ToString(shownGame._zarn_screen_text()));

  // F12: the picture as the card shows it, without the pointer, at its own size.
  function savePicture() {
    const shown = cardPicture();
    if (shown === null) return;
    const { width, height } = shown;
    const image = new ImageData(new Uint8ClampedArray(shown.rgba), width, height);
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(image, 0, 0);
    state.pictureSaves += 1;
    const base = `zarn${String(state.pictureSaves).padStart(4, '0')}`;
    const name = `${base}.png`;
    // The session's script takes the same picture at this moment, for zarn-sim to replay.
    if (current !== null) current.ccall('zarn_picture_saved', null, ['string'], [base]);
    canvas.toBlob((blob) => {
      if (blob !== null) download(blob, name);
    }, 'image/png');
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // --- the speakers -----------------------------------------------------------------------------
  // Each block the card starts plays at once and cuts off the one before, as single-cycle DMA
  // did. The browser lets a page make sound only after the player's first click or key: until
  // then blocks are only noted, and the one still playing by the card's clock is picked up at
  // the point it has reached.
  class Speaker {
    constructor() {
      this.context = null;
      this.meterNode = null;
      this.source = null;
      this.latest = null; // {rate, samples, startedAt}
      this.stats = {
        state: 'none',
        blocks: 0,
        played: 0,
        heard: 0,
        baseLatencySeconds: null,
        outputLatencySeconds: null,
      };
      this.meterBuffer = null;
    }

    // The player's first click or key.
    start() {
      if (this.context !== null) {
        if (this.context.state === 'suspended') this.context.resume().catch(() => {});
        return;
      }
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        this.context = new Context({ latencyHint: 'interactive' });
      } catch (error) {
        console.warn(`zarn: no sound: ${error}`);
        return;
      }
      this.meterNode = this.context.createAnalyser();
      this.meterNode.fftSize = 2048;
      this.meterNode.connect(this.context.destination);
      this.meterBuffer = new Float32Array(this.meterNode.fftSize);
      this.context.addEventListener('statechange', () => this.stateChanged());
      this.context.resume().catch(() => {});
      this.stateChanged();
    }

    stateChanged() {
      this.stats.state = this.context.state;
      this.stats.baseLatencySeconds = this.context.baseLatency || 0;
      this.stats.outputLatencySeconds = this.context.outputLatency || 0;
      if (this.context.state !== 'running' || this.latest === null || this.source !== null) return;
      const block = this.latest;
      const elapsed = (performance.now() - block.startedAt) / 1000;
      if (elapsed * block.rate < block.samples.length) this.play(block, elapsed);
    }

    block(rate, samples) {
      this.stats.blocks += 1;
      this.latest = { rate, samples, startedAt: performance.now() };
      if (this.context !== null && this.context.state === 'running') this.play(this.latest, 0);
    }

    stop() {
      if (this.source === null) return;
      try {
        this.source.stop();
      } catch (error) {
        // a source that never started
      }
      this.source.disconnect();
      this.source = null;
    }

    play(block, skipSeconds) {
      this.stop();
      if (block.rate <= 0 || block.samples.length === 0) return;
      // The card's 8-bit unsigned samples, centred on 80h, brought to the output's rate by
      // straight lines between them.
      const outputRate = this.context.sampleRate;
      const first = skipSeconds * block.rate;
      const count = Math.floor(((block.samples.length - first) * outputRate) / block.rate);
      if (count <= 0) return;
      const buffer = this.context.createBuffer(1, count, outputRate);
      const out = buffer.getChannelData(0);
      const samples = block.samples;
      const last = samples.length - 1;
      const step = block.rate / outputRate;
      for (let i = 0; i < count; ++i) {
        const at = first + i * step;
        const index = Math.floor(at);
        const next = index < last ? index + 1 : last;
        const fraction = at - index;
        const value = samples[index] + (samples[next] - samples[index]) * fraction;
        out[i] = (value - 128) / 128;
      }
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.connect(this.meterNode);
      source.onended = () => {
        if (this.source === source) this.source = null;
      };
      source.start();
      this.source = source;
      this.stats.played += 1;
    }

    // Whether anything is coming out: counted once a frame while a block plays.
    meter() {
      if (this.source === null || this.meterNode === null) return;
      this.meterNode.getFloatTimeDomainData(this.meterBuffer);
      let peak = 0;
      for (const value of this.meterBuffer) peak = Math.max(peak, Math.abs(value));
      if (peak > 0.01) this.stats.heard += 1;
    }

    silence() {
      this.stop();
      this.latest = null;
    }
  }
  const speaker = new Speaker();
  state.audio = speaker.stats;

  // --- the game's folder ------------------------------------------------------------------------
  // The setup choice lives in the browser's storage and is put back as "zarn.inst" in the storage
  // folder before the program starts; whenever the program has written the file there, the page
  // keeps the new one. A replay's setting is the recording's, held by the game's DOS.
  const settings = {
    seen: null,
    game: null,
    stored() {
      try {
        return localStorage.getItem(StorageKey);
      } catch (error) {
        return null;
      }
    },
    put(game) {
      this.game = game;
      this.seen = null;
      const text = this.stored();
      if (text === null) return;
      const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff);
      game.FS.writeFile(`${StorageFolder}/${SettingsFile}`, bytes);
      this.seen = this.stamp();
    },
    stamp() {
      try {
        const stat = this.game.FS.stat(`${StorageFolder}/${SettingsFile}`);
        return `${stat.mtime.getTime()}:${stat.size}`;
      } catch (error) {
        return null;
      }
    },
    keep() {
      // A recording's setup choice is the recording's, not the player's.
      if (this.game === null || replayAddress !== null) return;
      const stamp = this.stamp();
      if (stamp === null || stamp === this.seen) return;
      this.seen = stamp;
      const bytes = this.game.FS.readFile(`${StorageFolder}/${SettingsFile}`);
      try {
        localStorage.setItem(StorageKey, String.fromCharCode(...bytes));
      } catch (error) {
        console.warn(`zarn: the setup choice cannot be kept in this browser: ${error}`);
      }
    },
  };

  // The data files, named in data/files.txt beside them. A file that cannot be had is left out,
  // and the game says which one it misses, as it would in a folder without it.
  async function fetchDataFiles() {
    const list = await fetch('data/files.txt');
    if (!list.ok) throw new Error(`data/files.txt: ${list.status} ${list.statusText}`);
    const names = (await list.text()).split(/\s+/).filter((name) => /^[\w.-]+$/.test(name));
    const files = await Promise.all(
      names.map(async (name) => {
        const answer = await fetch(`data/${encodeURIComponent(name)}`);
        if (!answer.ok) return null;
        return { name, bytes: new Uint8Array(await answer.arrayBuffer()) };
      }),
    );
    return files.filter((file) => file !== null);
  }

  // --- the program's turns ----------------------------------------------------------------------
  let current = null; // the running game's module
  let shownGame = null; // the module whose picture is on the screen, running or ended
  const turn = new MessageChannel();
  let turnWaiter = null;
  turn.port1.onmessage = () => {
    const waiter = turnWaiter;
    turnWaiter = null;
    if (waiter !== null) waiter();
  };
  let inputWaiter = null;

  const calls = {
    // The program waits: the page runs until millis have passed (or, with wakeOnInput, until
    // the player does something). A negative time is the end: the program never comes back.
    sleep(millis, wakeOnInput, wakeUp) {
      if (millis < 0) return;
      let done = false;
      let timer = null;
      const wake = () => {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        if (inputWaiter === wake) inputWaiter = null;
        wakeUp();
      };
      if (wakeOnInput) {
        // An idle program: the time need not be kept to the millisecond, the CPU is better off.
        inputWaiter = wake;
        timer = setTimeout(wake, millis);
        return;
      }
      // Timers are late by a millisecond or more; the host sleeps again for what is left.
      if (millis >= 2) {
        timer = setTimeout(wake, millis - 1);
      } else {
        turnWaiter = wake;
        turn.port2.postMessage(0);
      }
    },
    frame(machineMillis, rgba, width, height, pointerShown) {
      if (frameImage === null || frameImage.width !== width || frameImage.height !== height) {
        frameImage = new ImageData(width, height);
        requestAnimationFrame(layOut);
      }
      frameImage.data.set(rgba);
      frameDirty = true;
      state.frames += 1;
      state.pointerShown = pointerShown;
      if (pointerShown) state.pointerFrames += 1;
      const fingerprint = pictureFingerprint();
      if (fingerprint !== lastFingerprint) {
        lastFingerprint = fingerprint;
        state.pictureChanges += 1;
        state.lastChangeAt = performance.now();
        state.lastChangeMachineMillis = machineMillis;
      }
      requestDraw();
    },
    audioBlock(rate, samples) {
      speaker.block(rate, samples);
    },
    snapshot(name, rgba, width, height) {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
      state.snapshots[name] = canvas.toDataURL('image/png');
    },
    // The recording has no more input, or the player pressed Esc: the game is the player's.
    replayEnded(byThePlayer) {
      state.replaying = false;
      state.replayEnd = byThePlayer ? 'esc' : 'over';
      statusLine.textContent = byThePlayer
        ? 'The replay was ended with Esc: the game is yours.'
        : 'The recording is over: the game is yours.';
    },
    ended(code, report) {
      state.running = false;
      state.replaying = false;
      state.exitCode = code;
      state.report = report;
      speaker.silence();
      settings.keep();
      if (code !== 0) {
        console.error(`zarn: the program ended with exit code ${code}\n${report}`);
      } else {
        console.info('zarn: the program ended with exit code 0');
      }
      current = null;
      endedBar.hidden = false;
      againButton.focus();
    },
  };

  function wakeForInput() {
    if (inputWaiter !== null) inputWaiter();
  }

  // --- the mouse --------------------------------------------------------------------------------
  // Over the picture only the driver's pointer shows; over the bars the system's own, and the
  // driver's stays at the picture's edge, as in the window.
  let buttonsDown = 0;
  function pointerPoint(event) {
    const rect = screen.getBoundingClientRect();
    const x = Math.floor(((event.clientX - rect.left) * PictureWidth) / rect.width);
    const y = Math.floor(((event.clientY - rect.top) * PictureHeight) / rect.height);
    return {
      x: Math.min(Math.max(x, 0), PictureWidth - 1),
      y: Math.min(Math.max(y, 0), PictureHeight - 1),
    };
  }

  function pointerEvent(event) {
    if (event.target.closest && event.target.closest('button')) return;
    if (event.type === 'pointerdown') speaker.start();
    if (current === null) return;
    event.preventDefault();
    const point = pointerPoint(event);
    current._zarn_pointer(point.x, point.y);
    // Left is the first button, right the second, as the driver counts them.
    const buttons = event.buttons & 3;
    if (buttons !== buttonsDown) {
      buttonsDown = buttons;
      current._zarn_buttons(buttons);
    }
    if (event.type === 'pointerdown' && stage.setPointerCapture) {
      try {
        stage.setPointerCapture(event.pointerId);
      } catch (error) {
        // a pointer the page no longer has
      }
    }
    wakeForInput();
  }
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
    stage.addEventListener(type, pointerEvent);
  }
  stage.addEventListener('contextmenu', (event) => event.preventDefault());
  stage.addEventListener('dragstart', (event) => event.preventDefault());
  stage.addEventListener('wheel', (event) => event.preventDefault(), { passive: false });

  // --- the keyboard -----------------------------------------------------------------------------
  function modifiers(event) {
    return (
      (event.shiftKey ? 1 : 0) |
      (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) |
      (event.metaKey ? 8 : 0) |
      (event.getModifierState && event.getModifierState('NumLock') ? 16 : 0)
    );
  }

  window.addEventListener('keydown', (event) => {
    const alone = !event.ctrlKey && !event.altKey && !event.shiftKey && !event.metaKey;
    // The page's own keys: the game never sees them.
    if ((event.key === 'Enter' && event.altKey) || (event.code === 'F11' && alone)) {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
      return;
    }
    if (event.code === 'F12' && alone) {
      event.preventDefault();
      if (!event.repeat) savePicture();
      return;
    }
    if (event.target.closest && event.target.closest('button')) return;
    speaker.start();
    if (current === null || event.metaKey) return;
    const taken = current.ccall(
      'zarn_key',
      'number',
      ['string', 'string', 'number'],
      [event.code, event.key, modifiers(event)],
    );
    // A game key does nothing else; the browser keeps its shortcuts with Ctrl and Alt.
    if (taken && !event.ctrlKey && !event.altKey) event.preventDefault();
    wakeForInput();
  });

  document.getElementById('full').addEventListener('click', toggleFullScreen);
  document.getElementById('shot').addEventListener('click', savePicture);
  // The session so far as a recording: zarn-sim, the window and this page replay it.
  document.getElementById('recording').addEventListener('click', () => {
    const recording = state.recording();
    if (recording === '') return;
    download(new Blob([recording], { type: 'text/plain' }), 'zarn-recording.zsim');
  });

  // --- a run of the program ---------------------------------------------------------------------
  // A time of day as a recording's clock line has it: HH:MM:SS.cc.
  function localClockWord(date) {
    const two = (n) => String(n).padStart(2, '0');
    const hundredths = Math.floor(date.getMilliseconds() / 10);
    return `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}.${two(hundredths)}`;
  }

  async function run() {
    endedBar.hidden = true;
    state.exitCode = null;
    state.report = null;
    state.pointerFrames = 0;
    state.replayEnd = null;
    buttonsDown = 0;
    statusLine.textContent = 'Loading\u2026';
    let files;
    let recording = null;
    try {
      files = await fetchDataFiles();
    } catch (error) {
      statusLine.textContent = `The game's files could not be loaded: ${error.message}`;
      console.error(`zarn: ${error.message}`);
      return;
    }
    if (replayAddress !== null) {
      try {
        const answer = await fetch(new URL(replayAddress, location.href));
        if (!answer.ok) throw new Error(`${answer.status} ${answer.statusText}`);
        recording = new Uint8Array(await answer.arrayBuffer());
      } catch (error) {
        statusLine.textContent = `The recording ${replayAddress} could not be loaded: ${error.message}`;
        console.error(`zarn: the recording ${replayAddress} could not be loaded: ${error.message}`);
        return;
      }
    }
    state.runs += 1;
    state.running = true;
    const game = {
      zarnPage: calls,
      arguments: gameParameters,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      preRun: [
        () => {
          game.FS.mkdir('/zarn');
          game.FS.mkdir(DataFolder);
          game.FS.mkdir(StorageFolder);
          for (const file of files) game.FS.writeFile(`${DataFolder}/${file.name}`, file.bytes);
          game.ENV.ZARN_DATA = DataFolder;
          game.ENV.ZARN_STORAGE = StorageFolder;
          settings.put(game);
          // The PC's clock at power-on: the browser's local time of day, as a PC's real-time
          // clock had the time at boot.
          game.ENV.ZARN_CLOCK = localClockWord(new Date());
          if (recording !== null) {
            game.FS.mkdir('/replay');
            game.FS.writeFile(ReplayFile, recording);
            game.ENV.ZARN_REPLAY = ReplayFile;
            state.replaying = true;
            state.snapshots = {};
          }
          current = game;
          shownGame = game;
          statusLine.textContent =
            recording !== null ? 'Replaying a recording: Esc makes the game yours.' : '';
        },
      ],
      onAbort: (what) => {
        state.running = false;
        current = null;
        statusLine.textContent = 'The game stopped with an error (see the console).';
        console.error(`zarn: ${what}`);
      },
    };
    try {
      await createZarn(game);
    } catch (error) {
      state.running = false;
      current = null;
      statusLine.textContent = `The game could not start: ${error.message || error}`;
      console.error(`zarn: ${error.message || error}`);
    }
  }

  againButton.addEventListener('click', () => {
    if (current === null) run();
  });

  window.zarnPage = state;
  layOut();
  run();
})();
