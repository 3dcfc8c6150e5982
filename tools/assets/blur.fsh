// Softens a sprite while a board-wide flourish plays over it.
//
// Runs on the standard vertex shader, which passes v_color (premultiplied)
// and v_texCoord (0..1 over the whole texture, v down); the result is
// premultiplied too.
//   resolution  the sprite's content size in pixels
//   blurRadius  how far the farthest tap reaches, in quarters of
//               1 / resolution of the texture coordinates
//   sampleNum   taps on each side of the centre, per axis (1 to 4)
// The reach is a fraction of the whole texture, so on an atlas page it covers
// blurRadius x page size / (4 x sprite size) page pixels: 6 for a candy on
// its 1024 px page. The candy page is square, so the blur stays round, and
// the candies keep a clear margin that wide inside their frames (a sprite
// draws only inside its own rectangle) and a wider gap between frames. The
// taps are weighted by a tent, so the blur has no hard box edge.

#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;

uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;

const int MAX_TAPS = 4;
// Quarters: the game's radius of 2 then softens a candy without smearing it.
const float REACH_SCALE = 0.25;

void main() {
    vec2 unit = 1.0 / max(resolution, vec2(1.0));
    float taps = clamp(floor(sampleNum), 1.0, float(MAX_TAPS));
    vec2 step = unit * (max(blurRadius, 0.0) * REACH_SCALE / taps);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -MAX_TAPS; i <= MAX_TAPS; ++i) {
        float fi = float(i);
        if (abs(fi) > taps) continue;
        for (int j = -MAX_TAPS; j <= MAX_TAPS; ++j) {
            float fj = float(j);
            if (abs(fj) > taps) continue;
            float weight = (taps + 1.0 - abs(fi)) * (taps + 1.0 - abs(fj));
            sum += texture2D(u_texture, v_texCoord + vec2(fi, fj) * step) * weight;
            total += weight;
        }
    }
    gl_FragColor = v_color * (sum / total);
}
