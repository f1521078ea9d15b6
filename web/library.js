// The browser half of the web backend (platform/web/backend_web.cpp), linked
// into each program: the canvas and the 60 Hz (or --fps) schedule its pages
// are shown on (or, in a run to the next collision, shown as soon as
// drawn), Escape, the presses of the pause, step and next-collision keys
// and of the overlays' C, X, I, H and W (from the keyboard, or from the
// page's buttons and checkboxes through polyhitPage.press), the primary
// pointer on the page (mouse, finger or pen), the overlays shown (to
// polyhitPage.overlays) and the why overlay's words (to polyhitPage.why),
// the cursor, the counter's glyphs, and the
// hand-over of failures, pages and the end to the page, which passes its
// side as Module.polyhitPage (see run.js). The picture is drawn on
// polyhitPage.view (or polyhitPage.canvas when there is none) at the size
// the page gives that canvas, and the keys, the pointer and the cursor
// belong to it. Each program started has its own copy.
mergeInto(LibraryManager.library, {
  $polyhitWeb: {
    period: 1000 / 60,
    canvas: null,
    view: null,
    context: null,
    start: 0,
    slot: 0,
    escapeHeld: false,
    escapeTapped: false,
    presses: {},
    onKey: null,
    onPointer: null,
    // held, pressed since the last read, and the place in page pixels
    pointer: [0, 0, 0, 0],
    pointerId: null,
    cursorShown: true,
    cursorTimer: 0,
    workFrom: -1,
    firstShown: false,
    glyphContext: null,
    // A run to the next collision: each page is shown in a task of its
    // own as soon as drawn, not in an animation frame.
    unpaced: false,
    turn: null,
  },

  polyhit_web_open__deps: ['$polyhitWeb'],
  polyhit_web_open: function (fps) {
    var web = polyhitWeb;
    var page = Module['polyhitPage'];
    var canvas = page.view || page.canvas;
    var context = canvas && canvas.getContext ? canvas.getContext('2d', { alpha: false }) : null;
    if (!context) return 0;
    web.canvas = canvas;
    // The element shown, on the page's own thread; in a worker (see
    // program_worker.js) there is none, and the page passes on the keys and
    // the pointer through page.listen and takes the cursor through
    // page.cursor.
    web.view = page.view || null;
    web.setCursor = function (value) {
      if (web.view) web.view.style.cursor = value;
      else if (page.cursor) page.cursor(value);
    };
    web.context = context;
    web.period = 1000 / fps;
    web.presses = {};
    // Space, Right and '.' (virtual-key codes 0x20, 0x27 and 0xBE) and the
    // letters N, C, X, I, H and W (their capitals' codes), without Ctrl, Alt
    // or Meta, and not repeated.
    var Keys = { ' ': 0x20, 'ArrowRight': 0x27, '.': 0xBE, 'n': 0x4E, 'c': 0x43, 'x': 0x58,
      'i': 0x49, 'h': 0x48, 'w': 0x57 };
    web.onKey = function (event) {
      var key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
      if (Keys.hasOwnProperty(key)) {
        if (event.ctrlKey || event.altKey || event.metaKey) return;
        if (event.type === 'keydown' && !event.repeat) {
          var code = Keys[key];
          web.presses[code] = (web.presses[code] || 0) + 1;
        }
        event.preventDefault();
        return;
      }
      if (event.key !== 'Escape') return;
      if (event.type === 'keydown') {
        if (!event.repeat) web.escapeTapped = true;
        web.escapeHeld = true;
      } else {
        web.escapeHeld = false;
      }
      event.preventDefault();
    };
    // The primary pointer is the left button: down on the shown canvas,
    // then followed (captured) until it is up, its place mapped from the
    // canvas's CSS pixels to the page's (or given in page pixels by the
    // page, from a worker). A move shows the cursor for two seconds where
    // the program hides it.
    web.pointer = [0, 0, 0, 0];
    web.pointerId = null;
    web.onPointer = function (event) {
      if (!event.isPrimary) return;
      var place = function () {
        // program_start.js, which started the program, gave the page's
        // mapping of the place.
        var at = event.page || page.pointerInPage(web.view, event).page;
        web.pointer[2] = Math.min(639, Math.max(0, at[0]));
        web.pointer[3] = Math.min(479, Math.max(0, at[1]));
      };
      if (event.type === 'pointerdown') {
        if (event.button !== 0 || web.pointerId !== null) return;
        web.pointerId = event.pointerId;
        if (web.view && web.view.setPointerCapture) web.view.setPointerCapture(event.pointerId);
        place();
        web.pointer[0] = 1;
        web.pointer[1] = 1;
      } else if (event.type === 'pointermove') {
        if (web.pointerId === null || event.pointerId === web.pointerId) place();
        if (!web.cursorShown) {
          web.setCursor('');
          clearTimeout(web.cursorTimer);
          web.cursorTimer = setTimeout(function () {
            if (!web.cursorShown && web.canvas) web.setCursor('none');
          }, 2000);
        }
      } else if (event.pointerId === web.pointerId) {
        if (event.type === 'pointerup') place();
        web.pointer[0] = 0;
        web.pointerId = null;
      }
    };
    if (web.view) {
      web.view.addEventListener('keydown', web.onKey);
      web.view.addEventListener('keyup', web.onKey);
      ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function (type) {
        web.view.addEventListener(type, web.onPointer);
      });
    } else if (page.listen) {
      page.listen(web.onKey, web.onPointer);
    }
    // The page's buttons and checkboxes count as presses of the same keys.
    page.press = function (code) {
      for (var name in Keys) {
        if (Keys[name] === code) web.presses[code] = (web.presses[code] || 0) + 1;
      }
    };
    // The schedule counts from here, so that rounding never accumulates.
    web.start = performance.now();
    web.slot = 0;
    web.firstShown = false;
    return 1;
  },

  polyhit_web_close__deps: ['$polyhitWeb'],
  polyhit_web_close: function () {
    var web = polyhitWeb;
    if (web.canvas) {
      if (web.view) {
        web.view.removeEventListener('keydown', web.onKey);
        web.view.removeEventListener('keyup', web.onKey);
        ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function (type) {
          web.view.removeEventListener(type, web.onPointer);
        });
      } else if (Module['polyhitPage'].listen) {
        Module['polyhitPage'].listen(null, null);
      }
      clearTimeout(web.cursorTimer);
      web.setCursor('');
      Module['polyhitPage'].press = null;
    }
    web.workFrom = -1;
  },

  polyhit_web_view_size__deps: ['$polyhitWeb'],
  polyhit_web_view_size: function (size) {
    HEAP32[size >> 2] = polyhitWeb.canvas.width;
    HEAP32[(size >> 2) + 1] = polyhitWeb.canvas.height;
  },

  // The program sleeps here (Asyncify) until an animation frame at or just
  // before the next slot (the first picture: the first animation frame);
  // on a display faster than the rate the frames before it are skipped.
  // The rectangles of the picture that changed go on the canvas in that
  // frame; a canvas resized since is left for the next flip, which draws
  // it whole.
  polyhit_web_present__deps: ['$polyhitWeb'],
  polyhit_web_present: function (rgba, width, height, rects, count, convertMs) {
    var web = polyhitWeb;
    var page = Module['polyhitPage'];
    return Asyncify.handleSleep(function (wakeUp) {
      if (web.workFrom >= 0) page.noteWork(performance.now() - web.workFrom, convertMs);
      function show() {
        var putting = performance.now();
        if (web.canvas.width === width && web.canvas.height === height) {
          var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
          var image = new ImageData(pixels, width, height);
          for (var i = 0; i < count; ++i) {
            var rect = (rects >> 2) + 4 * i;
            web.context.putImageData(image, 0, 0, HEAP32[rect], HEAP32[rect + 1],
              HEAP32[rect + 2], HEAP32[rect + 3]);
          }
        }
        page.flipped(performance.now(), performance.now() - putting);
        web.workFrom = performance.now();
        wakeUp();
      }
      // A clock the page shares between programs (its side by side) shows
      // the frame when every one of them has one ready.
      if (page.clock) {
        page.clock(show);
        return;
      }
      // Unpaced: after a turn of the tasks, which lets the keys, the
      // buttons and the worker's messages in. Paced again, the schedule is
      // behind and starts again from then.
      if (web.unpaced) {
        if (!web.turn) web.turn = new MessageChannel();
        web.turn.port1.onmessage = show;
        web.turn.port2.postMessage(0);
        return;
      }
      web.slot += 1;
      // In a worker the canvas shows what was drawn when the task ends, so
      // the first picture need not wait for an animation frame.
      if (web.firstShown === false && !web.view) {
        onFrame(performance.now());
        return;
      }
      function onFrame(time) {
        if (web.firstShown === false) {
          // The first picture is shown at once; the schedule counts from it.
          web.firstShown = true;
          web.start = time;
          web.slot = 0;
          show();
          return;
        }
        var due = web.start + web.slot * web.period;
        if (time < due - web.period / 2) {
          requestAnimationFrame(onFrame);
          return;
        }
        if (time > due + web.period) {
          web.start = time; // fell behind: start again from now, no burst
          web.slot = 0;
        }
        show();
      }
      requestAnimationFrame(onFrame);
    });
  },

  polyhit_web_escape_down__deps: ['$polyhitWeb'],
  polyhit_web_escape_down: function () {
    var web = polyhitWeb;
    var down = web.escapeHeld || web.escapeTapped;
    web.escapeTapped = false;
    return down ? 1 : 0;
  },

  polyhit_web_key_presses__deps: ['$polyhitWeb'],
  polyhit_web_key_presses: function (virtualKey) {
    var web = polyhitWeb;
    var count = web.presses[virtualKey] || 0;
    web.presses[virtualKey] = 0;
    return count;
  },

  polyhit_web_pointer__deps: ['$polyhitWeb'],
  polyhit_web_pointer: function (state) {
    var pointer = polyhitWeb.pointer;
    for (var i = 0; i < 4; ++i) HEAP32[(state >> 2) + i] = pointer[i];
    pointer[1] = 0;
  },

  polyhit_web_show_overlays: function (overlays) {
    var page = Module['polyhitPage'];
    if (page.overlays) page.overlays(overlays >>> 0);
  },

  polyhit_web_show_why: function (lines) {
    var page = Module['polyhitPage'];
    if (page.why) page.why(UTF8ToString(lines));
  },

  polyhit_web_show_paused: function (paused) {
    Module['polyhitPage'].paused(paused !== 0);
  },

  polyhit_web_run_unpaced__deps: ['$polyhitWeb'],
  polyhit_web_run_unpaced: function (unpaced) {
    polyhitWeb.unpaced = unpaced !== 0;
  },

  polyhit_web_close_requested: function () {
    return Module['polyhitPage'].closeRequested() ? 1 : 0;
  },

  polyhit_web_show_cursor__deps: ['$polyhitWeb'],
  polyhit_web_show_cursor: function (show) {
    polyhitWeb.cursorShown = show !== 0;
    if (polyhitWeb.canvas) polyhitWeb.setCursor(show ? '' : 'none');
  },

  polyhit_web_show_failure: function (line) {
    Module['polyhitPage'].failed(UTF8ToString(line));
  },

  polyhit_web_ended: function (failed) {
    Module['polyhitPage'].ended(failed !== 0);
  },

  polyhit_web_wants_pages: function () {
    return Module['polyhitPage'].takesPages ? 1 : 0;
  },

  polyhit_web_page_flipped: function (page, bytes) {
    Module['polyhitPage'].pageFlipped(HEAPU8.subarray(page, page + bytes));
  },

  polyhit_web_wants_scenes: function () {
    return Module['polyhitPage'].sceneDrawn ? 1 : 0;
  },

  // The rows of the scene, 640 bytes each, with the update's number.
  polyhit_web_scene_drawn: function (pixels, pitch, update) {
    Module['polyhitPage'].sceneDrawn(HEAPU8.subarray(pixels, pixels + pitch * 480), pitch, update);
  },

  // The glyph drawn in white on a transparent offscreen canvas, its ink
  // where the coverage is at least one half: sharp edges, as text on an
  // 8-bit page has. Only fonts the machine has are asked for.
  polyhit_web_glyph__deps: ['$polyhitWeb'],
  polyhit_web_glyph: function (character, ink, maxWidth, maxHeight, metrics) {
    var web = polyhitWeb;
    if (!web.glyphContext) {
      var canvas = typeof OffscreenCanvas !== 'undefined'
        ? new OffscreenCanvas(maxWidth, maxHeight)
        : document.createElement('canvas');
      canvas.width = maxWidth;
      canvas.height = maxHeight;
      web.glyphContext = canvas.getContext('2d', { willReadFrequently: true });
      if (!web.glyphContext) return 0;
    }
    var context = web.glyphContext;
    context.font = 'bold 16px "DejaVu Sans Mono", monospace';
    context.textBaseline = 'alphabetic';
    context.fillStyle = '#fff';
    var text = String.fromCharCode(character);
    var measure = context.measureText(text);
    var ascent = Math.ceil(measure.fontBoundingBoxAscent || 15);
    var descent = Math.ceil(measure.fontBoundingBoxDescent || 4);
    var advance = Math.round(measure.width);
    var width = Math.min(maxWidth, Math.max(advance, Math.ceil(measure.actualBoundingBoxRight)));
    var height = Math.min(maxHeight, ascent + descent);
    context.clearRect(0, 0, maxWidth, maxHeight);
    context.fillText(text, 0, ascent);
    var data = context.getImageData(0, 0, maxWidth, maxHeight).data;
    for (var y = 0; y < maxHeight; ++y) {
      for (var x = 0; x < maxWidth; ++x) {
        var inside = x < width && y < height && data[(y * maxWidth + x) * 4 + 3] >= 128;
        HEAPU8[ink + y * maxWidth + x] = inside ? 1 : 0;
      }
    }
    HEAP32[metrics >> 2] = width;
    HEAP32[(metrics >> 2) + 1] = height;
    HEAP32[(metrics >> 2) + 2] = advance;
    return 1;
  },
});
