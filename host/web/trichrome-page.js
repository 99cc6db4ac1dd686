// The page around the emulated PC: it answers the setup menu from the URL,
// loads the machine (trichrome.js and its .wasm), fits the screen at 4:3,
// offers full screen and says how the show runs. window.trichrome tells
// what is on the screen and lets a test hold the machine at a display frame.
'use strict';

(() => {
  const menuOffers = {
    device: ['none', 'sb', 'sbpro', 'gus'],
    port: ['210', '220', '230', '240', '250', '260'],
    irq: ['2', '3', '5', '7', '11', '15'],
  };
  const deviceNames = {
    none: 'no sound', sb: 'the Sound Blaster', sbpro: 'the Sound Blaster Pro', gus: 'the Gravis UltraSound',
  };

  // ?device=gus&port=240&irq=5: only these three, and only answers the menu
  // offers, become the machine's arguments; anything else is said and left.
  function menuArguments(search, notices) {
    const params = new URLSearchParams(search);
    const device = params.get('device');
    if (device === null) {
      if (params.has('port') || params.has('irq')) notices.push('port and irq answer the menu only after a device.');
      return [];
    }
    if (!menuOffers.device.includes(device)) {
      notices.push(`device must be one of ${menuOffers.device.join(', ')}: the menu asks instead.`);
      return [];
    }
    const args = ['--device', device];
    for (const name of ['port', 'irq']) {
      const value = params.get(name);
      if (value === null) continue;
      if (device === 'none') {
        notices.push(`no sound needs no ${name}.`);
      } else if (!menuOffers[name].includes(value)) {
        notices.push(`${name} must be one of ${menuOffers[name].join(', ')}: the card's own is taken.`);
      } else {
        args.push(`--${name}`, value);
      }
    }
    return args;
  }

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const status = document.getElementById('status');
  const stats = document.getElementById('stats');

  function fit() {
    const width = Math.min(stage.clientWidth, stage.clientHeight * 4 / 3);
    canvas.style.width = `${Math.floor(width)}px`;
    canvas.style.height = `${Math.floor(width * 3 / 4)}px`;
  }
  new ResizeObserver(fit).observe(stage);

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }
  const fullScreenButton = document.getElementById('fullscreen');
  fullScreenButton.addEventListener('click', () => {
    fullScreenButton.blur();  // keys go to the machine, not to the button
    toggleFullScreen();
  });

  const notices = [];
  const args = menuArguments(window.location.search, notices);
  document.getElementById('notice').textContent = notices.join(' ');

  function percent(share) {
    return `${Math.round(share * 100)}%`;
  }
  function showStats() {
    const parts = [];
    const m = trichrome.measurement;
    if (m) {
      parts.push(`display ${m.displayFramesPerSecond.toFixed(1)} frames/s`,
                 `show ${m.showFramesPerSecond.toFixed(1)} frames/s`,
                 `machine ${percent(m.meanShare)} of the time (${percent(m.maxShare)} of the busiest animation frame)`);
    }
    if (trichrome.fellBehind) parts.push(`fell behind the clock ${trichrome.fellBehind} times`);
    const audio = trichrome.audio;
    if (audio) {
      parts.push(`sound ${audio.sampleRate} Hz, ${audio.underruns} underruns`);
    } else if (!trichrome.ended) {
      parts.push(args.length ? 'click for sound' : 'sound starts with your first key or click');
    }
    stats.textContent = parts.join(' · ');
  }

  const trichrome = window.trichrome = {
    frame: null,        // the display frame on the canvas
    view: null,         // 'mixed' or 'scanlines'
    paused: null,       // the display frame the machine is held at
    ended: false,
    returnCode: null,
    message: '',
    measurement: null,  // the page's measure of the machine, once a second
    measurements: [],   // and the last ten minutes of them
    fellBehind: 0,      // times the machine fell behind the clock and jumped ahead
    get audio() {
      const a = Module.audio;
      return a ? { state: a.context.state, sampleRate: a.context.sampleRate, framesPlayed: a.framesPlayed,
                   peak: a.peak, underruns: a.underruns } : null;
    },
    // Holds the machine at the first retrace from display frame `frame` on.
    pauseAt(frame) {
      Module._trichrome_pause_at(frame);
    },
    resume() {
      trichrome.paused = null;
      Module._trichrome_resume();
    },
  };

  const Module = window.Module = {
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onRuntimeInitialized: () => {
      status.textContent = args.length ? `Playing with ${deviceNames[args[1]]}, as the link answered the menu.`
                                       : 'Playing.';
    },
    onAbort: (what) => {
      status.textContent = `The machine stopped: ${what}`;
    },
    page: {
      frameDrawn: (number) => { trichrome.frame = number; },
      paused: (number) => { trichrome.paused = number; },
      measured: (displayFramesPerSecond, showFramesPerSecond, meanShare, maxShare) => {
        trichrome.measurement = { displayFramesPerSecond, showFramesPerSecond, meanShare, maxShare };
        trichrome.measurements.push(trichrome.measurement);
        if (trichrome.measurements.length > 600) trichrome.measurements.shift();
        showStats();
      },
      ended: (code, message) => {
        trichrome.ended = true;
        trichrome.returnCode = code;
        trichrome.message = message;
        status.textContent = `The show has ended with return code ${code}${message ? ` (${message})` : ''}.` +
                             ' Reload the page to play it again.';
        showStats();
      },
      viewChosen: (name) => { trichrome.view = name; },
      fellBehind: (times) => {
        trichrome.fellBehind = times;
        showStats();
      },
      toggleFullScreen,
    },
  };

  const script = document.createElement('script');
  script.src = 'trichrome.js';
  script.onerror = () => { status.textContent = 'trichrome.js could not be loaded.'; };
  document.body.appendChild(script);
  showStats();
})();
