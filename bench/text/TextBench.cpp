// Setting a label's text: FreeType (the web's text renderer) and SDL2_ttf
// (the desktop's) on the shipped fonts, a button's word and a dialog's
// wrapped paragraph, uncached (each iteration lays out and rasterises).
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <string>

#include <benchmark/benchmark.h>

#include "platform/gl/FreeTypeText.h"

namespace {

const std::string kAssets = std::string(SUGARLOOM_ASSETS_DIR) + "/";

// Plain joining, with no check that the file exists.
std::string resolve(std::string_view name) {
    return kAssets + std::string(name);
}

struct Text {
    const char* font;
    int size;
    const char* utf8;
    int wrap;
};

// Indexed by the benchmark argument, so a new entry also needs the DenseRange bounds below
// widened.
const Text kTexts[] = {
    {"fonts/DejaVuSans-Bold.ttf", 40, "Play", 0},
    {"fonts/DejaVuSans-Bold.ttf", 28,
     "Swap two neighbouring candies to make a line of three or more of one colour. Four in a "
     "line make a striped candy, five a colour bomb.",
     560},
    {"fonts/wqy-microhei.ttc", 28,
     "\xe4\xba\xa4\xe6\x8d\xa2\xe7\x9b\xb8\xe9\x82\xbb\xe7\x9a\x84\xe4\xb8\xa4\xe9\xa2\x97\xe7"
     "\xb3\x96\xe6\x9e\x9c\xef\xbc\x8c\xe8\xbf\x9e\xe6\x88\x90\xe4\xb8\x89\xe4\xb8\xaa\xe6\x88"
     "\x96\xe6\x9b\xb4\xe5\xa4\x9a\xe5\x90\x8c\xe8\x89\xb2\xe7\x9a\x84\xe7\xb3\x96\xe6\x9e\x9c"
     "\xe3\x80\x82",
     300},
};

void FreeTypeRasterize(benchmark::State& state) {
    const Text& t = kTexts[state.range(0)];
    // Renderer and bitmap are made once, outside the loop, so their construction is not timed and
    // each iteration writes into the same bitmap.
    platform::FreeTypeText text(resolve, resolve("fonts/wqy-microhei.ttc"));
    platform::TextBitmap out;
    for (auto _ : state) {
        text.rasterize(t.font, t.size, t.utf8, t.wrap, platform::TextAlign::CENTER, out);
        benchmark::DoNotOptimize(out.alpha.data());
    }
}

void SdlTtfRender(benchmark::State& state) {
    const Text& t = kTexts[state.range(0)];
    // Library start-up and font opening stay outside the timed loop; an iteration measures
    // rendering plus freeing the surface.
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(resolve(t.font).c_str(), t.size);
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    for (auto _ : state) {
        // A wrap length of 0 makes SDL_ttf break at newlines only, so "Play" stays on one line,
        // while 560 also breaks the paragraph at that pixel width.
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, t.utf8, SDL_Color{255, 255, 255, 255},
                                                        static_cast<Uint32>(t.wrap));
        benchmark::DoNotOptimize(s);
        // The caller owns the returned surface; freeing it here keeps memory from growing with the
        // iteration count.
        SDL_FreeSurface(s);
    }
    // The font must be closed while the library is still initialised, so before TTF_Quit().
    TTF_CloseFont(font);
    TTF_Quit();
}

// 0: a button's word, 1: an English paragraph, 2: a Chinese one.
BENCHMARK(FreeTypeRasterize)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlTtfRender)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
