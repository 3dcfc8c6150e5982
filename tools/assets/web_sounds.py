"""MP3 twins of the Ogg Vorbis sounds, for the web version.

Older Safari versions decode no Ogg Vorbis in Web Audio. The game keeps
asking for the file names it always uses ("sounds/GameFailed.ogg"); the web
sound engine plays "sounds/web/GameFailed.mp3" instead where the browser says
it cannot play Ogg Vorbis, or when decoding the Ogg file fails. Each twin is
synthesised from the same recipe as its Ogg file (not transcoded from it, so
it loses nothing twice) and encoded like the other MP3 sounds.
"""

import os


def twin_name(name):
    """"GameFailed.ogg" -> "web/GameFailed.mp3"."""
    return "web/" + os.path.splitext(name)[0] + ".mp3"


def twin_jobs(jobs):
    """The Ogg sounds among the sound stage's jobs (root, name, is_music)."""
    return [job for job in jobs if job[1].endswith(".ogg")]


def make_twin(job):
    import sounds

    root, name, is_music = job
    recipes = sounds.music_recipes() if is_music else sounds.effect_recipes()
    track = recipes[name]()
    track.normalise(0.8)  # the same headroom as the shipped file
    sounds.encode(track, os.path.join(root, "assets", "sounds", twin_name(name)))
    return twin_name(name)
