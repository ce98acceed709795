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
  // The page's own choices, kept in the site's storage beside the game's zarn.inst.
  const PictureNumberKey = 'zarn:picture-number';
  const VolumeKey = 'zarn:volume';
  const MutedKey = 'zarn:muted';
  // A touch held this long without moving is the right button, as a long press is on a phone.
  const LongPressMillis = 500;
  const LongPressSlackPixels = 12;
  // How long a tap or a page button holds the mouse buttons down, by the machine's clock: the
  // game polls the buttons, so a press must last past one of its passes.
  const ButtonHoldMachineMillis = 80;
  const ButtonHoldPageMillis = 2000;

  function storedWord(key) {
    try {
      return localStorage.getItem(key);
    } catch (error) {
      return null;
    }
  }
  function keepWord(key, word) {
    try {
      localStorage.setItem(key, word);
    } catch (error) {
      console.warn(`zarn: ${key} cannot be kept in this browser: ${error}`);
    }
  }

  const stage = document.getElementById('stage');
  const monitor = document.getElementById('monitor');
  const spoken = document.getElementById('spoken');
  const screen = document.getElementById('screen');
  const statusLine = document.getElementById('status');
  const againButton = document.getElementById('again');

  // ?setup, or any other word in the query, is a parameter on the game's command line.
  const query = new URLSearchParams(location.search);
  const gameParameters = [...query.keys()].filter((word) => word !== 'replay' && word !== 'join');
  // ?join=ROOM: a game over the net (net.js).
  const net = window.zarnNet;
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
    picturesThisRun: false, // the program has shown a 320 x 200 picture since this run began
    lastInput: null, // 'mouse', 'touch' or 'key'
    longPresses: 0, // long presses taken as the right button
    spokenText: '', // what the live region last said
    audio: null,
    replaying: false, // a recording is playing
    snapshots: {}, // its snapshots by name, as PNG data addresses
    idleSleeps: 0, // how often the idle program has let the tab sleep (till input or a moment)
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
      Math.round(monitor.clientWidth * ratio),
      Math.round(monitor.clientHeight * ratio),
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
    net.placed();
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
      if (isPicture && state.firstPictureAt === null) {
        state.firstPictureAt = now;
        keepOfflineCopy();
      }
      if (isPicture) state.picturesThisRun = true;
      state.mode = isPicture ? 'graphics' : 'text';
      closingKeys.show();
      speakText();
      speaker.meter();
      settings.keep();
    });
  }

  window.addEventListener('resize', layOut);
  // The buttons beside or under the picture come and go (Play again, the closing message's
  // languages): the picture takes what they leave.
  if (window.ResizeObserver) new ResizeObserver(() => layOut()).observe(monitor);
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

  // A picture as a PNG download: width x height RGBA bytes.
  function downloadPicture(rgba, width, height, name) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    canvas.toBlob((blob) => {
      if (blob !== null) download(blob, name);
    }, 'image/png');
  }

  // F12: the picture as the card shows it, without the pointer, at its own size. While the
  // program runs, the machine takes it at its next moment and names that moment in the
  // recording, so that a replay's screenshot line gives this very picture (a dissolve's frame
  // shown a moment ago would not be it); once the program has ended, the last picture shown.
  function savePicture() {
    const shown = cardPicture();
    if (shown === null) return;
    state.pictureSaves += 1;
    // The numbering goes on from the last visit's, so that a second evening's pictures do not
    // come down under the first's names.
    const number = Number(storedWord(PictureNumberKey)) + 1 || 1;
    keepWord(PictureNumberKey, String(number));
    const base = `zarn${String(number).padStart(4, '0')}`;
    if (current !== null && state.running) {
      current.ccall('zarn_picture_asked', null, ['string'], [base]);
      wakeForInput();
      return;
    }
    downloadPicture(shown.rgba, shown.width, shown.height, `${base}.png`);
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
      this.volumeNode = null;
      this.volume = 0.8;
      this.muted = false;
    }

    // The page's volume (0 to 1) and mute, after the meter: the meter hears the card.
    setVolume(volume, muted) {
      this.volume = volume;
      this.muted = muted;
      this.stats.volume = volume;
      this.stats.muted = muted;
      if (this.volumeNode !== null) this.volumeNode.gain.value = muted ? 0 : volume;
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
      this.volumeNode = this.context.createGain();
      this.meterNode.connect(this.volumeNode);
      this.volumeNode.connect(this.context.destination);
      this.setVolume(this.volume, this.muted);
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

  // The program's code, fetched and compiled while the data files come (index.html has the
  // browser fetch it from the start), and kept for the next run. The browser compiles it as it
  // comes, from the moment it comes; a server that does not say application/wasm gets it
  // compiled from its bytes. A failure is tried again next run.
  let programCode = null;
  function compiledProgram() {
    if (programCode === null) {
      programCode = WebAssembly.compileStreaming(fetch('zarn.wasm')).catch(async () => {
        const answer = await fetch('zarn.wasm');
        if (!answer.ok) throw new Error(`zarn.wasm: ${answer.status} ${answer.statusText}`);
        return WebAssembly.compile(await answer.arrayBuffer());
      });
      programCode.catch(() => {
        programCode = null;
      });
    }
    return programCode;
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
  let netAttached = false;

  const calls = {
    // The program waits: the page runs until millis have passed (or, with wakeOnInput, until
    // the player does something). A negative time is the end: the program never comes back.
    sleep(millis, wakeOnInput, wakeUp) {
      if (millis < 0) return;
      if (wakeOnInput) state.idleSleeps += 1;
      // The room's messages go to the machine from its first wait on, once it is listening.
      if (net.active && !netAttached) {
        netAttached = true;
        const game = current;
        setTimeout(() => net.attach(game), 0);
      }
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
      // After a touch the finger is the pointer: the driver's would hide the stone just played.
      const plain = state.lastInput === 'touch' ? cardPicture() : null;
      frameImage.data.set(plain !== null && plain.rgba.length === rgba.length ? plain.rgba : rgba);
      frameDirty = true;
      state.frames += 1;
      state.pointerShown = pointerShown;
      state.pointerDrawn = pointerShown && plain === null;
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
    // Lines for the room's server.
    netSend(lines) {
      net.send(lines);
    },
    // An input the machine took from the room.
    netTaken(line) {
      net.taken(line);
    },
    audioBlock(rate, samples) {
      speaker.block(rate, samples);
    },
    // The picture F12 asked for, taken by the machine.
    picture(name, rgba, width, height) {
      downloadPicture(rgba, width, height, `${name}.png`);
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
      keepOfflineCopy();
      state.running = false;
      state.replaying = false;
      state.exitCode = code;
      state.report = report;
      speaker.silence();
      settings.keep();
      // Code 2 is the page's own refusal before the game starts (a recording that is none):
      // the reason goes on the page, not only to the console.
      if (code === 2) statusLine.textContent = `The recording cannot be played: ${report}`;
      if (code !== 0) {
        console.error(`zarn: the program ended with exit code ${code}\n${report}`);
      } else {
        console.info('zarn: the program ended with exit code 0');
      }
      current = null;
      if (net.active) net.ended();
      againButton.hidden = false;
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

  // Press mask on the mouse's buttons until the machine has seen it, then let go.
  let holding = 0;
  async function pressButtons(mask) {
    const game = current;
    if (game === null) return;
    holding += 1;
    buttonsDown = mask;
    game._zarn_buttons(mask);
    wakeForInput();
    const from = game._zarn_machine_millis();
    const began = performance.now();
    while (
      current === game &&
      game._zarn_machine_millis() - from < ButtonHoldMachineMillis &&
      performance.now() - began < ButtonHoldPageMillis
    ) {
      await new Promise((resolve) => setTimeout(resolve, 16));
    }
    holding -= 1;
    if (current !== game || holding > 0) return;
    buttonsDown = 0;
    game._zarn_buttons(0);
    wakeForInput();
  }

  // A touch moves the pointer at once and presses the left button when the finger lifts; held
  // still for a while it is the right button instead. The page's buttons are never the game's.
  const touch = { id: null, x: 0, y: 0, timer: null, long: false };
  function touchEvent(event) {
    if (event.type === 'pointerdown') {
      if (touch.id !== null) return; // a second finger: the first one plays
      touch.id = event.pointerId;
      touch.x = event.clientX;
      touch.y = event.clientY;
      touch.long = false;
      touch.timer = setTimeout(() => {
        touch.timer = null;
        touch.long = true;
        state.longPresses += 1;
        pressButtons(2);
      }, LongPressMillis);
    }
    if (event.pointerId !== touch.id) return;
    const point = pointerPoint(event);
    current._zarn_pointer(point.x, point.y);
    if (event.type === 'pointermove') {
      const moved = Math.hypot(event.clientX - touch.x, event.clientY - touch.y);
      if (moved > LongPressSlackPixels && touch.timer !== null) {
        clearTimeout(touch.timer);
        touch.timer = null;
      }
    } else if (event.type === 'pointerup' || event.type === 'pointercancel') {
      const tapped = event.type === 'pointerup' && !touch.long && touch.timer !== null;
      if (touch.timer !== null) clearTimeout(touch.timer);
      touch.timer = null;
      touch.id = null;
      if (tapped) pressButtons(1);
    }
    wakeForInput();
  }

  function pointerEvent(event) {
    if (event.target.closest && event.target.closest('button, input, label')) return;
    if (event.type === 'pointerdown') {
      speaker.start();
      backToTheGame();
    }
    if (current === null) return;
    event.preventDefault();
    const touched = event.pointerType === 'touch' || event.pointerType === 'pen';
    if (event.type === 'pointerdown' || touched) state.lastInput = touched ? 'touch' : 'mouse';
    if (touched) {
      touchEvent(event);
      return;
    }
    if (event.type === 'pointermove' && state.lastInput === 'touch') state.lastInput = 'mouse';
    const point = pointerPoint(event);
    current._zarn_pointer(point.x, point.y);
    // Left is the first button, right the second, as the driver counts them.
    const buttons = event.buttons & 3;
    if (buttons !== buttonsDown && holding === 0) {
      buttonsDown = buttons;
      current._zarn_buttons(buttons);
    }
    if (event.type === 'pointerdown' && stage.setPointerCapture) {
      try {
        monitor.setPointerCapture(event.pointerId);
      } catch (error) {
        // a pointer the page no longer has
      }
    }
    wakeForInput();
  }
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
    monitor.addEventListener(type, pointerEvent);
  }
  monitor.addEventListener('contextmenu', (event) => event.preventDefault());
  monitor.addEventListener('dragstart', (event) => event.preventDefault());
  monitor.addEventListener('wheel', (event) => event.preventDefault(), { passive: false });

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
    if (event.target.closest && event.target.closest('button, input, summary, a')) return;
    // Tab goes from the game to the page's buttons and back; the game has no use for it.
    if (event.key === 'Tab') return;
    speaker.start();
    state.lastInput = 'key';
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

  // --- the page's buttons ----------------------------------------------------------------------
  // After any of them the keys are the game's again: the focus goes back to the picture.
  function backToTheGame() {
    if (document.activeElement !== screen) screen.focus({ preventScroll: true });
  }
  function onButton(id, action) {
    document.getElementById(id).addEventListener('click', (event) => {
      speaker.start();
      action(event);
      backToTheGame();
    });
  }
  // A key of the PC's keyboard, pressed for the game by a page button.
  function gameKey(code, typed) {
    if (current === null) return;
    current.ccall('zarn_key', 'number', ['string', 'string', 'number'], [code, typed, 0]);
    wakeForInput();
  }

  onButton('full', toggleFullScreen);
  onButton('shot', savePicture);
  // The session so far as a recording: zarn-sim, the window and this page replay it.
  onButton('recording', () => {
    const recording = state.recording();
    if (recording === '') return;
    download(new Blob([recording], { type: 'text/plain' }), 'zarn-recording.zsim');
  });
  // The right button, for a phone that has none.
  onButton('new-game', () => pressButtons(2));
  onButton('escape', () => gameKey('Escape', 'Escape'));
  onButton('english', () => gameKey('KeyE', 'e'));
  onButton('dutch', () => gameKey('KeyN', 'n'));

  // E and N only mean something on the closing message: the text screen after the pictures.
  const closingKeys = {
    buttons: [document.getElementById('english'), document.getElementById('dutch')],
    show() {
      const shown = current !== null && state.mode === 'text' && state.picturesThisRun;
      for (const button of this.buttons) {
        if (button.hidden === shown) button.hidden = !shown;
      }
    },
  };

  // The text screen's words for a screen reader, once they have stopped changing.
  let spokenTimer = null;
  let spokenFingerprint = null;
  function speakText() {
    if (state.mode !== 'text') {
      if (spoken.textContent !== '') spoken.textContent = '';
      spokenFingerprint = null;
      return;
    }
    if (lastFingerprint === spokenFingerprint) return;
    spokenFingerprint = lastFingerprint;
    if (spokenTimer !== null) clearTimeout(spokenTimer);
    spokenTimer = setTimeout(() => {
      spokenTimer = null;
      const text = state.screenText().replace(/[ \t]+$/gm, '').replace(/\n{3,}/g, '\n\n').trim();
      if (text !== spoken.textContent) spoken.textContent = text;
      state.spokenText = text;
    }, 300);
  }

  // Volume and mute, kept in the site's storage.
  const muteButton = document.getElementById('mute');
  const volumeSlider = document.getElementById('volume');
  function soundChosen() {
    const volume = Number(volumeSlider.value) / 100;
    const muted = muteButton.getAttribute('aria-pressed') === 'true';
    speaker.setVolume(volume, muted);
    keepWord(VolumeKey, volumeSlider.value);
    keepWord(MutedKey, muted ? '1' : '0');
  }
  {
    const volume = Number(storedWord(VolumeKey));
    if (storedWord(VolumeKey) !== null && volume >= 0 && volume <= 100) volumeSlider.value = String(volume);
    muteButton.setAttribute('aria-pressed', storedWord(MutedKey) === '1' ? 'true' : 'false');
    speaker.setVolume(Number(volumeSlider.value) / 100, storedWord(MutedKey) === '1');
  }
  onButton('mute', () => {
    const muted = muteButton.getAttribute('aria-pressed') !== 'true';
    muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
    soundChosen();
  });
  volumeSlider.addEventListener('input', soundChosen);
  // Dragged with the mouse or a finger, the slider gives the keys back; with the arrow keys it
  // keeps them until Tab.
  volumeSlider.addEventListener('pointerup', backToTheGame);

  // --- a run of the program ---------------------------------------------------------------------
  // A time of day as a recording's clock line has it: HH:MM:SS.cc.
  function localClockWord(date) {
    const two = (n) => String(n).padStart(2, '0');
    const hundredths = Math.floor(date.getMilliseconds() / 10);
    return `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}.${two(hundredths)}`;
  }

  async function run() {
    againButton.hidden = true;
    state.exitCode = null;
    state.report = null;
    state.pointerFrames = 0;
    state.replayEnd = null;
    buttonsDown = 0;
    statusLine.textContent = 'Loading\u2026';
    state.picturesThisRun = false;
    if (net.active && !net.playable()) {
      statusLine.textContent = net.state.refused;
      return;
    }
    if (location.protocol === 'file:') {
      statusLine.textContent =
        'This page was opened from the disk: open it through a web server (any static server ' +
        'serving this folder), as the browser lets a page load its files only from a server.';
      return;
    }
    const code = compiledProgram();
    let files;
    let recording = null;
    // What the run needs besides the code: true once it is here, false once the page has said
    // what could not be had.
    const loaded = (async () => {
      try {
        files = await fetchDataFiles();
      } catch (error) {
        statusLine.textContent = `The game's files could not be loaded: ${error.message}`;
        console.error(`zarn: ${error.message}`);
        return false;
      }
      if (replayAddress !== null) {
        try {
          const answer = await fetch(new URL(replayAddress, location.href));
          if (!answer.ok) throw new Error(`${answer.status} ${answer.statusText}`);
          recording = new Uint8Array(await answer.arrayBuffer());
        } catch (error) {
          statusLine.textContent = `The recording ${replayAddress} could not be loaded: ${error.message}`;
          console.error(`zarn: the recording ${replayAddress} could not be loaded: ${error.message}`);
          return false;
        }
      }
      state.runs += 1;
      state.running = true;
      return true;
    })();
    const couldNotStart = (error) => {
      state.running = false;
      current = null;
      statusLine.textContent = `The game could not start: ${error.message || error}`;
      console.error(`zarn: ${error.message || error}`);
    };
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
          if (net.active) game.ENV.ZARN_NET = net.creating() ? 'create' : 'join';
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
      // The emulated PC is set up while the files come; it starts once they and the code are
      // here. Files that could not be had: the page has said so, and the PC never starts.
      instantiateWasm: (imports, receive) => {
        loaded
          .then((ready) =>
            ready
              ? code.then((module) =>
                  WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)),
                )
              : null,
          )
          .catch(couldNotStart);
        return {};
      },
    };
    try {
      await createZarn(game);
    } catch (error) {
      couldNotStart(error);
    }
  }

  onButton('again', () => {
    // After a game over the net, the next one is at this screen again.
    if (net.active) location.assign(new URL('index.html', location.href).href);
    else if (current === null) run();
  });

  // Installed or offline, the page comes from the browser's own copy (sw.js). The copy is made
  // once the game shows its first picture (or ends without one): on a first visit it fetches
  // the whole site again, which should not hold up the game's own files and start.
  let offlineCopyAsked = false;
  function keepOfflineCopy() {
    if (offlineCopyAsked) return;
    offlineCopyAsked = true;
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker
      .register('sw.js')
      .then(() => navigator.serviceWorker.ready)
      .then(() => {
        state.offlineReady = true;
      })
      .catch((error) => console.warn(`zarn: no offline copy: ${error}`));
  }

  window.zarnPage = state;
  state.net = net.state;
  net.start({
    wake: wakeForInput,
    status: (text) => {
      statusLine.textContent = text;
    },
  });
  layOut();
  run();
})();
