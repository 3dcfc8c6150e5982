// The browser half of the web sound engine (WebAudio.h): one AudioContext
// with a gain for the music and one for the effects, and the decoded
// sounds by file path.
//
// Browsers start sound only after the player touched the page or pressed a
// key, so the context is made at the first such gesture; until then every
// call is accepted and nothing is heard (a track asked for starts at the
// gesture). The packaged files are decoded at once, without a context, by
// an OfflineAudioContext: decoding needs no gesture, and the buffers it
// makes play in any context.
//
// The browser checks read the state and the figures kept here
// (Module.sugarloomAudio).

mergeInto(LibraryManager.library, {
  $SugarAudio: {
    ctx: null,
    musicGain: null,
    effectsGain: null,
    decoder: null,
    buffers: {},  // path -> AudioBuffer; null while decoding or after a failure
    files: {},    // path -> the file its buffer was decoded from (an MP3 twin or itself)
    music: null,  // {path, loop, paused, offset, startedAt, source}
    effects: [],
    musicVolume: 1,
    effectsVolume: 1,
    suspended: false,  // the page is in the background
    started: false,    // the context has run once (after the first gesture)
    startedAt: 0,
    oggOk: true,
    // Figures: sounds decoded, failures, the time the last batch took.
    decoded: 0,
    failures: 0,
    pending: 0,
    batchStart: 0,
    lastBatchMs: 0,
    playedEffects: 0,
    MAX_EFFECTS: 16,
    GESTURES: ['pointerdown', 'pointerup', 'mousedown', 'touchend', 'keydown'],

    init: function () {
      Module.sugarloomAudio = SugarAudio;
      var probe = typeof Audio !== 'undefined' ? new Audio() : null;
      // Older Safari decodes no Ogg Vorbis: those sounds come from their MP3 twins.
      SugarAudio.oggOk = !!(probe && probe.canPlayType('audio/ogg; codecs="vorbis"'));
      var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      if (Offline) SugarAudio.decoder = new Offline(2, 1, 44100);
      SugarAudio.GESTURES.forEach(function (name) {
        window.addEventListener(name, SugarAudio.unlock, true);
      });
    },

    // The first gesture: the context is made (or resumed) inside it.
    unlock: function () {
      var A = SugarAudio;
      if (A.ctx && A.ctx.state === 'running') return;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      if (!A.ctx) {
        A.ctx = new Context();
        A.musicGain = A.ctx.createGain();
        A.effectsGain = A.ctx.createGain();
        A.musicGain.gain.value = A.musicVolume;
        A.effectsGain.gain.value = A.effectsVolume;
        A.musicGain.connect(A.ctx.destination);
        A.effectsGain.connect(A.ctx.destination);
        A.ctx.onstatechange = A.running;
      }
      if (!A.suspended) {
        var resumed = A.ctx.resume();
        if (resumed && resumed.catch) resumed.catch(function () {});
      }
      // A context made inside a gesture may run at once, without a change.
      A.running();
    },

    running: function () {
      var A = SugarAudio;
      if (!A.ctx || A.ctx.state !== 'running') return;
      // The gesture listeners stay: a phone may stop the context (a call,
      // another app's sound) and let only a later gesture start it again.
      if (!A.started) {
        A.started = true;
        A.startedAt = performance.now();
        console.log('sugarloom: sound on');
      }
      A.startMusic();
    },

    twinOf: function (path) {
      return path.replace(/\/([^\/]+)\.ogg$/, '/web/$1.mp3');
    },

    load: function (path) {
      var A = SugarAudio;
      if (path in A.buffers || !A.decoder) return;
      A.buffers[path] = null;
      var file = path;
      if (!A.oggOk && /\.ogg$/.test(path) && A.exists(A.twinOf(path))) file = A.twinOf(path);
      A.decode(path, file, true);
    },

    exists: function (file) {
      try {
        FS.stat(file);
        return true;
      } catch (e) {
        return false;
      }
    },

    decode: function (path, file, firstTry) {
      var A = SugarAudio;
      var data;
      try {
        data = FS.readFile(file);
      } catch (e) {
        A.failures++;
        console.warn('sugarloom: sound "' + file + '" cannot be read; played as silence');
        return;
      }
      if (A.pending++ === 0) A.batchStart = performance.now();
      var finish = function () {
        if (--A.pending === 0) {
          A.lastBatchMs = performance.now() - A.batchStart;
          console.log('sugarloom: ' + A.decoded + ' sounds decoded (last batch ' +
                      A.lastBatchMs.toFixed(0) + ' ms)');
        }
      };
      var ok = function (buffer) {
        A.buffers[path] = buffer;
        A.files[path] = file;
        A.decoded++;
        finish();
        if (A.music && A.music.path === path) A.startMusic();
      };
      var fail = function () {
        var twin = A.twinOf(path);
        if (firstTry && file !== twin && A.exists(twin)) {
          A.decode(path, twin, false);
        } else {
          A.failures++;
          console.warn('sugarloom: sound "' + file + '" cannot be decoded; played as silence');
        }
        finish();
      };
      var bytes = data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength);
      // The call-back form is the one every browser has; a promise it also
      // returns must not report the failure a second time.
      var promise = A.decoder.decodeAudioData(bytes, ok, fail);
      if (promise && promise.catch) promise.catch(function () {});
    },

    startMusic: function () {
      var A = SugarAudio, m = A.music;
      if (!m || m.paused || m.source || m.ended || !A.ctx) return;
      var buffer = A.buffers[m.path];
      if (!buffer) {
        A.load(m.path);  // starts when decoded
        return;
      }
      var source = A.ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = m.loop;
      source.connect(A.musicGain);
      source.onended = function () {
        if (m.source === source && !m.loop) {
          m.source = null;
          m.ended = true;
        }
      };
      var offset = m.loop ? m.offset % buffer.duration : Math.min(m.offset, buffer.duration);
      source.start(0, offset);
      m.startedAt = A.ctx.currentTime - offset;
      m.source = source;
    },

    stopSource: function (source) {
      try {
        source.stop();
      } catch (e) {
        /* already ended */
      }
      source.disconnect();
    },

    playMusic: function (path, loop) {
      var A = SugarAudio;
      A.stopMusic();
      A.music = {path: path, loop: loop, paused: false, ended: false, offset: 0, startedAt: 0,
                 source: null};
      A.load(path);
      A.startMusic();
    },

    // A paused track resumes where it was: Web Audio sources cannot pause,
    // so the place is kept and a new source starts from it.
    pauseMusic: function () {
      var A = SugarAudio, m = A.music;
      if (!m || m.paused) return;
      m.paused = true;
      if (m.source) {
        m.offset = A.ctx.currentTime - m.startedAt;
        var source = m.source;
        m.source = null;
        A.stopSource(source);
      }
    },

    resumeMusic: function () {
      var m = SugarAudio.music;
      if (!m) return;
      m.paused = false;
      SugarAudio.startMusic();
    },

    stopMusic: function () {
      var m = SugarAudio.music;
      SugarAudio.music = null;
      if (m && m.source) SugarAudio.stopSource(m.source);
    },

    playEffect: function (path, loop) {
      var A = SugarAudio;
      if (!A.ctx || A.ctx.state !== 'running') return 0;
      var buffer = A.buffers[path];
      // Not decoded yet: a late sound is worse than none.
      if (!buffer) {
        A.load(path);
        return 0;
      }
      if (A.effects.length >= A.MAX_EFFECTS) return 0;
      var source = A.ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(A.effectsGain);
      source.onended = function () {
        var i = A.effects.indexOf(source);
        if (i >= 0) A.effects.splice(i, 1);
      };
      source.start(0);
      A.effects.push(source);
      A.playedEffects++;
      return 1;
    },

    stopEffects: function () {
      var playing = SugarAudio.effects;
      SugarAudio.effects = [];
      playing.forEach(SugarAudio.stopSource);
    },
  },

  sugarloom_audio_init__deps: ['$SugarAudio'],
  sugarloom_audio_init: function () {
    SugarAudio.init();
  },
  sugarloom_audio_load__deps: ['$SugarAudio'],
  sugarloom_audio_load: function (path) {
    SugarAudio.load(UTF8ToString(path));
  },
  sugarloom_audio_play_music__deps: ['$SugarAudio'],
  sugarloom_audio_play_music: function (path, loop) {
    SugarAudio.playMusic(UTF8ToString(path), !!loop);
  },
  sugarloom_audio_pause_music__deps: ['$SugarAudio'],
  sugarloom_audio_pause_music: function () {
    SugarAudio.pauseMusic();
  },
  sugarloom_audio_resume_music__deps: ['$SugarAudio'],
  sugarloom_audio_resume_music: function () {
    SugarAudio.resumeMusic();
  },
  sugarloom_audio_stop_music__deps: ['$SugarAudio'],
  sugarloom_audio_stop_music: function () {
    SugarAudio.stopMusic();
  },
  sugarloom_audio_set_volumes__deps: ['$SugarAudio'],
  sugarloom_audio_set_volumes: function (music, effects) {
    var A = SugarAudio;
    A.musicVolume = music;
    A.effectsVolume = effects;
    if (A.musicGain) A.musicGain.gain.value = music;
    if (A.effectsGain) A.effectsGain.gain.value = effects;
  },
  sugarloom_audio_play_effect__deps: ['$SugarAudio'],
  sugarloom_audio_play_effect: function (path, loop) {
    return SugarAudio.playEffect(UTF8ToString(path), !!loop);
  },
  sugarloom_audio_stop_effects__deps: ['$SugarAudio'],
  sugarloom_audio_stop_effects: function () {
    SugarAudio.stopEffects();
  },
  // The page went to the background (suspend) or came back: the whole
  // context stops and goes on, so the track and effects resume in place.
  sugarloom_audio_suspend__deps: ['$SugarAudio'],
  sugarloom_audio_suspend: function (suspend) {
    var A = SugarAudio;
    A.suspended = !!suspend;
    if (!A.ctx) return;
    var done = suspend ? A.ctx.suspend() : A.ctx.resume();
    if (done && done.catch) done.catch(function () {});
  },
});
