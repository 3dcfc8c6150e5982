"""Particle systems in the Particle Designer property-list layout.

The texture is named by "textureFileName" (a PNG beside the plist) and also
embedded as "textureImageData" (the PNG, gzip-compressed, base64), so a
reader that prefers either finds it.
"""

import base64
import gzip
import io
from xml.sax.saxutils import escape

# star.plist: stars that drift and twinkle over the whole board during bonus
# time; it runs until it is removed.
STAR = {
    "maxParticles": 60, "duration": -1.0, "emitterType": 0,
    "angle": 90.0, "angleVariance": 180.0,
    "speed": 40.0, "speedVariance": 30.0,
    "gravityx": 0.0, "gravityy": -20.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "sourcePositionx": 0.0, "sourcePositiony": 0.0,
    "sourcePositionVariancex": 320.0, "sourcePositionVariancey": 320.0,
    "particleLifespan": 1.6, "particleLifespanVariance": 0.6,
    "startParticleSize": 34.0, "startParticleSizeVariance": 14.0,
    "finishParticleSize": 6.0, "finishParticleSizeVariance": 4.0,
    "rotationStart": 0.0, "rotationStartVariance": 180.0,
    "rotationEnd": 180.0, "rotationEndVariance": 180.0,
    "startColorRed": 1.0, "startColorGreen": 0.95, "startColorBlue": 0.6, "startColorAlpha": 1.0,
    "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.05, "startColorVarianceBlue": 0.3,
    "startColorVarianceAlpha": 0.0,
    "finishColorRed": 1.0, "finishColorGreen": 0.6, "finishColorBlue": 0.9, "finishColorAlpha": 0.0,
    "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.2, "finishColorVarianceBlue": 0.1,
    "finishColorVarianceAlpha": 0.0,
    "blendFuncSource": 770, "blendFuncDestination": 1,
    "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
}

# particle_efx_star_done_large.plist: one burst of stars out of an earned
# star on the success dialog; it ends by itself after about a second.
STAR_DONE_LARGE = dict(STAR)
STAR_DONE_LARGE.update({
    # All of them at once: without a rate a reader would emit maxParticles
    # per lifespan, a handful in so short a burst.
    "maxParticles": 48, "duration": 0.12, "emissionRate": 400.0,
    "angle": 90.0, "angleVariance": 180.0,
    "speed": 260.0, "speedVariance": 90.0,
    "gravityx": 0.0, "gravityy": -320.0,
    "sourcePositionVariancex": 10.0, "sourcePositionVariancey": 10.0,
    "particleLifespan": 0.8, "particleLifespanVariance": 0.25,
    "startParticleSize": 46.0, "startParticleSizeVariance": 16.0,
    "finishParticleSize": 10.0, "finishParticleSizeVariance": 6.0,
    "rotationEnd": 360.0,
    "startColorGreen": 0.92, "startColorBlue": 0.45,
    "finishColorRed": 1.0, "finishColorGreen": 0.8, "finishColorBlue": 0.3, "finishColorAlpha": 0.0,
})

SYSTEMS = {
    "effects/particle/star.plist": STAR,
    "effects/particle/particle_efx_star_done_large.plist": STAR_DONE_LARGE,
}
TEXTURE = "particle_star.png"


def _value(v):
    if isinstance(v, bool):
        return "<true/>" if v else "<false/>"
    if isinstance(v, int):
        return "<integer>%d</integer>" % v
    if isinstance(v, float):
        return "<real>%s</real>" % repr(v)
    return "<string>%s</string>" % escape(str(v))


def plist_text(values, texture_png):
    values = dict(values)
    values["textureFileName"] = TEXTURE
    packed = io.BytesIO()
    with gzip.GzipFile(fileobj=packed, mode="wb", mtime=0) as zipped:
        zipped.write(texture_png)
    values["textureImageData"] = base64.b64encode(packed.getvalue()).decode("ascii")
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    for key in sorted(values):
        lines.append('    <key>%s</key>' % key)
        lines.append('    %s' % _value(values[key]))
    lines += ['</dict>', '</plist>', '']
    return "\n".join(lines)
