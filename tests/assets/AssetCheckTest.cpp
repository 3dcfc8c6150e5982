// The asset checker: a small folder that passes, and one fault at a time put
// into it, each of which must be reported by name.

#include "AssetCheck.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using assetcheck::Requirement;

// Only the header: the engine reads a picture's size without decoding it.
std::string pngHeader(unsigned width, unsigned height) {
    // The explicit length of 16 keeps the embedded zero bytes, at which a plain C string would
    // end: 8 bytes of PNG signature, 4 of chunk length (13), 4 of chunk name.
    std::string out("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {width, height}) {
        // PNG stores numbers with the high byte first, so a width of 64 becomes 00 00 00 40.
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((v >> shift) & 0xFF);
    }
    // Bit depth 8 and colour type 6 (RGBA), then three zero bytes for compression, filter and
    // interlace. With the two sizes that makes the 13 bytes the chunk length promises. The file
    // stops here, 29 bytes long, with no checksum and no pixels.
    return out + std::string("\x08\x06\0\0\0", 5);
}

// One key and dict pair for the "frames" dict of an atlas, so results can simply be joined with +.
// The source size equals the frame size and the offset is zero: an untrimmed, unrotated picture.
// With (20, 0, 16, 16) the frame string reads {{20,0},{16,16}}.
std::string frameEntry(const std::string& name, int x, int y, int w, int h) {
    std::ostringstream s;
    s << "<key>" << name << "</key><dict><key>frame</key><string>{{" << x << "," << y << "},{" << w
      << "," << h << "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
      << "<key>sourceColorRect</key><string>{{0,0},{" << w << "," << h << "}}</string>"
      << "<key>sourceSize</key><string>{" << w << "," << h << "}</string></dict>";
    return s.str();
}

// The page is named without a folder and is looked for beside the plist, so "atlas.png" in
// images/atlas.plist means images/atlas.png. The size is only what the metadata declares. It has
// to agree with the size in the picture's header, which is why the default fits pngHeader(64, 64).
std::string atlas(const std::string& frames, const std::string& page = "atlas.png",
                  const std::string& size = "{64,64}") {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
           "<string>" +
           size + "</string><key>textureFileName</key><string>" + page +
           "</string></dict></dict></plist>";
}

// The two frames cover x 0 to 15 and 20 to 35 on a 64x64 page, so they neither touch nor reach an
// edge. The scene needs both: a.png as the sprite's picture and b.png as the value of its frame
// track.
const std::string kGoodFrames =
    frameEntry("images/a.png", 0, 0, 16, 16) + frameEntry("images/b.png", 20, 0, 16, 16);

// Codes 48, 49 and 50 are the digits 0, 1 and 2, just the ones "chars=012" asks for in required().
// The last glyph ends at x 28, well inside the 64 wide page.
const char* const kFont =
    "info face=\"Test\" size=16\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\n"
    "page id=0 file=\"font.png\"\n"
    "char id=48 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0\n"
    "char id=49 x=10 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0\n"
    "char id=50 x=20 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0\n";

// No picture is embedded, so the texture has to be the file dot.png beside the plist. Removing
// that file is therefore enough to break the effect.
const char* const kParticle =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
    "<key>maxParticles</key><integer>10</integer><key>duration</key><real>-1</real>"
    "<key>emitterType</key><integer>0</integer><key>particleLifespan</key><real>1</real>"
    "<key>startParticleSize</key><real>8</real><key>finishParticleSize</key><real>2</real>"
    "<key>angle</key><real>90</real><key>speed</key><real>10</real>"
    "<key>textureFileName</key><string>dot.png</string></dict></plist>";

// Declares the two uniforms that required() lists and no #version line, which the checker refuses.
// "blurRadius" occurs once, so renaming it removes the only declaration.
const char* const kShader =
    "uniform vec2 resolution;\nuniform float blurRadius;\nvoid main() { gl_FragColor = vec4(1.0); "
    "}\n";

// The last key is at frame 30, which is half a second at 60 frames a second and within
// "maxseconds=1.0". Nothing here hides a node, so both are still visible at the end, which the
// hiddenafter test relies on. The faults replace exact pieces of this text, so a change of spacing
// or key order here must be repeated in their search strings.
const char* const kScene = R"({
  "version": 1,
  "root": {"kind": "node", "name": "top", "children": [
    {"kind": "sprite", "name": "img", "image": "images/a.png"},
    {"kind": "bitmapLabel", "name": "txt", "text": "12", "font": "fonts/f.fnt"}
  ]},
  "timeline": {"animations": [{"name": "pop", "start": 0, "end": 30}],
    "tracks": [
      {"node": "img", "property": "scale", "keys": [{"frame": 0, "value": 1}, {"frame": 30, "value": 2, "ease": "sineOut"}]},
      {"node": "img", "property": "frame", "keys": [{"frame": 0, "value": "images/b.png"}]}
    ]}
})";

// What the small folder must satisfy. Only images/a.png is required as a frame; images/b.png is
// reached through the scene's track alone. The order matters to one test, which takes the scene
// entry as element 7, so new entries belong at the end.
std::vector<Requirement> required() {
    return {
        {"atlas", "images/atlas.plist", {}, 1},
        {"frame", "images/a.png", {}, 2},
        {"font", "fonts/f.fnt", {"chars=012"}, 3},
        {"sound", "sounds/click.mp3", {}, 4},
        {"sound", "sounds/music.ogg", {}, 5},
        {"particle", "effects/particle/p.plist", {}, 6},
        {"shader", "effects/blur.fsh", {"uniforms=resolution,blurRadius"}, 7},
        {"scene",
         "effects/pop.csb",
         {"node=img:sprite", "node=txt:bitmapLabel", "anim=pop", "timeline", "maxseconds=1.0"},
         8},
        {"ttf", "fonts/t.ttf", {}, 9},
        {"levels", "levels.txt", {}, 10},
        {"strings", "texts/English.txt", {}, 11},
    };
}

// Changes the first match only, so the search string must be long enough to hit the intended
// place. Without a match the text comes back unchanged; a fault built on it then leaves the folder
// healthy and its test fails for want of the expected problem. The text is taken by value, so the
// shared fixtures stay as they are.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Owns a temporary folder that holds a complete, healthy set of assets from construction on. A
// test changes it through write() and remove(), then checks it; the destructor deletes the folder
// with whatever was added.
class Folder {
public:
    Folder() {
        // mkdtemp overwrites the six X in place to make a unique name, so it needs a writable
        // string and not a literal.
        std::string pattern = ::testing::TempDir() + "sugarloom-assets-XXXXXX";
        char* made = ::mkdtemp(pattern.data());
        // The root ends in a slash, so file names are appended to it directly. If no folder could
        // be made it stays empty.
        if (made) _root = std::string(made) + "/";
        write("images/atlas.plist", atlas(kGoodFrames));
        write("images/atlas.png", pngHeader(64, 64));
        write("fonts/f.fnt", kFont);
        write("fonts/font.png", pngHeader(64, 64));
        // A TrueType file starts with the bytes 00 01 00 00. The length of 4 is given because the
        // first byte is already a zero; the padding brings the file to 64 bytes.
        write("fonts/t.ttf", std::string("\0\1\0\0", 4) + std::string(60, '\0'));
        // The two sounds carry only the opening marks of their formats, "ID3" and "OggS", followed
        // by zeros. There is no audio in them, so these checks pass on the start of the file.
        write("sounds/click.mp3", "ID3\x03" + std::string(200, '\0'));
        write("sounds/music.ogg", "OggS" + std::string(200, '\0'));
        write("effects/particle/p.plist", kParticle);
        write("effects/particle/dot.png", pngHeader(4, 4));
        write("effects/blur.fsh", kShader);
        write("effects/pop.csb", kScene);
        // The levels and the texts are copies of the shipped files, since the checker runs the
        // real level loader and looks up the game's own text keys. The faults edit these copies
        // and leave the shipped files alone.
        write("levels.txt", shipped("levels.txt"));
        write("texts/English.txt", shipped("texts/English.txt"));
    }
    // Reads the whole file in binary, so line ends arrive unchanged. A file that cannot be opened
    // gives an empty string. Static, because the faults also call it to build an altered text.
    static std::string shipped(const std::string& name) {
        std::ifstream in(std::string(SUGARLOOM_ASSETS_DIR) + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The error_code form keeps remove_all from throwing out of a destructor. The test for an
    // empty root skips the removal when no folder was made.
    ~Folder() {
        std::error_code ec;
        if (!_root.empty()) std::filesystem::remove_all(_root, ec);
    }
    // A copy would share the root, and the first of the two to be destroyed would delete the
    // folder under the other.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Makes the parent folders first, so a test can add a file in a new folder such as scene/. An
    // existing file is replaced entirely, which is how a fault overwrites a healthy file.
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(_root + name).parent_path());
        // The stream is a temporary and closes at the end of this statement, so the text is in the
        // file before check() reads it.
        std::ofstream(_root + name, std::ios::binary) << text;
    }
    // Removing a name that does not exist is no error, so a misspelt name shows only in the check
    // that follows.
    void remove(const std::string& name) const { std::filesystem::remove(_root + name); }
    // Checks the files as they are now against the full required() table. Tests that need another
    // table or the counts call checkAssets with root() instead.
    std::vector<std::string> check() const {
        return assetcheck::checkAssets(_root, required()).problems;
    }
    const std::string& root() const { return _root; }

private:
    // Either empty or a path ending in a slash.
    std::string _root;
};

// For failure messages: a line for each problem, or " (none)" so that an empty list is still
// visible in the output.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += "\n  " + line;
    return out.empty() ? " (none)" : out;
}

// True when some problem contains the expected text. Other problems are allowed, because one
// change can cause several: an atlas without images/b.png also breaks the track that shows it.
bool mentions(const std::vector<std::string>& problems, const std::string& expected) {
    for (const auto& p : problems) {
        if (p.find(expected) != std::string::npos) return true;
    }
    return false;
}

// The baseline for the fault tests: if the untouched folder had a problem of its own, a fault
// could appear to be reported when it was not.
TEST(AssetCheck, HealthyFolderPasses) {
    Folder folder;
    assetcheck::Report report = assetcheck::checkAssets(folder.root(), required());
    EXPECT_TRUE(report.problems.empty()) << "problems:" << joined(report.problems);
    // The scene file was built into nodes and its one animation played out.
    EXPECT_EQ(report.counts["scene trees built"], 1);
    EXPECT_EQ(report.counts["animations played to the end"], 1);
    // Both atlas frames count, although only one of them is required by name.
    EXPECT_EQ(report.counts["frames"], 2);
}

// One row of the table: a label for the trace, the change made to a healthy folder, and a part of
// the message that must follow.
struct Fault {
    const char* what;
    std::function<void(const Folder&)> breakIt;
    const char* expected;
};

// Starts from the healthy scene text and not from the file in the folder, so a second call would
// undo the first.
void scene(const Folder& f, const std::string& from, const std::string& to) {
    f.write("effects/pop.csb", replaced(kScene, from, to));
}

TEST(AssetCheck, EachFaultIsReportedByName) {
    const Fault faults[] = {
        {"overlapping frames",
         [](const Folder& f) {
             // Frame a covers 0 to 15 and frame b covers 8 to 23 on both axes, so they share an
             // 8x8 square.
             f.write("images/atlas.plist", atlas(frameEntry("images/a.png", 0, 0, 16, 16) +
                                                 frameEntry("images/b.png", 8, 8, 16, 16)));
         },
         "frames images/a.png and images/b.png overlap"},
        {"frame past the page edge",
         [](const Folder& f) {
             // The right edge is 56 + 16 = 72 on a page 64 wide.
             f.write("images/atlas.plist", atlas(frameEntry("images/a.png", 56, 0, 16, 16)));
         },
         "frame \"images/a.png\" (56,0 16x16) lies outside its 64x64 page \"images/atlas.png\""},
        {"frame far past the page edge",
         [](const Folder& f) {
             // The width is the largest 32-bit int. The nearest float is 2147483648, the number
             // the message gives, which no longer fits an int; the edge test has to cope with such
             // a value.
             f.write("images/atlas.plist",
                     atlas(kGoodFrames + frameEntry("images/c.png", 0, 20, 2147483647, 8)));
         },
         "frame \"images/c.png\" (0,20 2147483648x8) lies outside its 64x64 page"},
        {"page missing", [](const Folder& f) { f.remove("images/atlas.png"); },
         "page images/atlas.png is missing"},
        {"page of another size than declared",
         [](const Folder& f) { f.write("images/atlas.png", pngHeader(32, 64)); },
         "metadata size {64,64} but the page is 32x64"},
        {"atlas not XML", [](const Folder& f) { f.write("images/atlas.plist", "<plist><dict>"); },
         "images/atlas.plist"},
        {"required frame in no atlas",
         [](const Folder& f) {
             // The atlas stays valid and still holds b; only the required name is gone.
             f.write("images/atlas.plist", atlas(frameEntry("images/b.png", 20, 0, 16, 16)));
         },
         "images/a.png: is in no atlas"},
        {"scene not JSON", [](const Folder& f) { f.write("effects/pop.csb", "{\"root\": "); },
         "effects/pop.csb"},
        {"scene picture missing",
         [](const Folder& f) {
             scene(f, "\"image\": \"images/a.png\"", "\"image\": \"images/zz.png\"");
         },
         "picture \"images/zz.png\" is neither an atlas frame nor an image file"},
        {"scene font missing", [](const Folder& f) { scene(f, "fonts/f.fnt", "fonts/none.fnt"); },
         "font \"fonts/none.fnt\" is missing"},
        {"unknown node kind", [](const Folder& f) { scene(f, "\"sprite\"", "\"sprit\""); },
         "unknown kind \"sprit\""},
        {"key a kind does not read",
         [](const Folder& f) { scene(f, "\"text\": \"12\"", "\"text\": \"12\", \"percent\": 50"); },
         "\"percent\" is not read for a bitmapLabel"},
        {"track on a missing node",
         [](const Folder& f) {
             // The search string begins at the track's opening brace and includes the property, so
             // it hits the scale track and leaves the node itself and the frame track alone.
             scene(f, "{\"node\": \"img\", \"property\": \"scale\"",
                   "{\"node\": \"nothing\", \"property\": \"scale\"");
         },
         "names no node of the file"},
        {"unknown easing", [](const Folder& f) { scene(f, "sineOut", "wobble"); },
         "is no easing curve"},
        {"animated picture missing",
         [](const Folder& f) {
             // The values of a "frame" track are picture names and are looked up like a sprite's
             // own image.
             scene(f, "\"value\": \"images/b.png\"", "\"value\": \"images/zz.png\"");
         },
         "picture \"images/zz.png\""},
        {"required animation missing",
         [](const Folder& f) { scene(f, "\"name\": \"pop\"", "\"name\": \"other\""); },
         "has no animation \"pop\""},
        {"required node missing",
         [](const Folder& f) { scene(f, "\"name\": \"txt\"", "\"name\": \"label\""); },
         "has no node \"txt\""},
        {"required node of the wrong kind",
         [](const Folder& f) { scene(f, "\"bitmapLabel\"", "\"textLabel\""); },
         "node \"txt\" is a textLabel, not a bitmapLabel"},
        {"effect longer than it is shown",
         [](const Folder& f) {
             // Moves the last key to frame 90, and 90 / 60 = 1.5 s. The animation's "end" stays at
             // 30, so the reported length follows the keys.
             scene(f, "{\"frame\": 30, \"value\": 2", "{\"frame\": 90, \"value\": 2");
         },
         "runs 1.50 s, longer than the 1.0 s"},
        {"scene file missing", [](const Folder& f) { f.remove("effects/pop.csb"); },
         "effects/pop.csb: is missing"},
        {"font glyph missing",
         [](const Folder& f) {
             // The font now has glyphs for 0, 1 and 3, while "chars=012" still asks for 2.
             f.write("fonts/f.fnt", replaced(kFont, "char id=50", "char id=51"));
         },
         "has no glyph for '2'"},
        {"font glyph past its page",
         [](const Folder& f) { f.write("fonts/f.fnt", replaced(kFont, "x=20 y=0", "x=60 y=0")); },
         "font \"fonts/f.fnt\": char 50 (60,0 8x12) lies outside its 64x64 page"},
        {"font glyph of a huge width that no text asks for",
         [](const Folder& f) {
             // Code 65 is not among the required characters, so this shows that glyph rectangles
             // are tested whether or not a text asks for them. The message gives the width as
             // 100000, not as the number written, so the value is limited before the edge test.
             f.write("fonts/f.fnt", std::string(kFont) +
                                        "char id=65 x=0 y=0 width=2147483647 "
                                        "height=12 xadvance=9 page=0\n");
         },
         "font \"fonts/f.fnt\": char 65 (0,0 100000x12) lies outside its 64x64 page"},
        {"font page missing", [](const Folder& f) { f.remove("fonts/font.png"); },
         "page fonts/font.png is missing"},
        {"particle texture missing", [](const Folder& f) { f.remove("effects/particle/dot.png"); },
         "is missing and no picture is embedded"},
        {"shader uniform missing",
         [](const Folder& f) {
             f.write("effects/blur.fsh", replaced(kShader, "blurRadius", "radius"));
         },
         "declares no uniform \"blurRadius\""},
        {"shader with its own version line",
         [](const Folder& f) {
             // The line is put in front, which leaves both uniforms declared and the version line
             // as the only thing wrong.
             f.write("effects/blur.fsh", std::string("#version 100\n") + kShader);
         },
         "must not carry a #version line"},
        {"sound that is not MP3",
         [](const Folder& f) { f.write("sounds/click.mp3", "RIFF" + std::string(200, '\0')); },
         "sounds/click.mp3: is not a playable .mp3 file"},
        {"sound missing", [](const Folder& f) { f.remove("sounds/music.ogg"); },
         "sounds/music.ogg: is missing"},
        {"level the loader rejects",
         [](const Folder& f) {
             // A test file takes the place of the shipped levels. The empty braces are the end
             // iterator, so the whole file is read.
             std::ifstream in(std::string(SUGARLOOM_TEST_DATA_DIR) + "/levels/broken.txt");
             f.write("levels.txt", std::string(std::istreambuf_iterator<char>(in), {}));
         },
         "levels.txt: level 2: \"cells\" row 2 column 4: code -1 is negative"},
        {"level the loader plays with a warning",
         [](const Folder& f) {
             // Slips an extra key in before the first "Height", which belongs to level 1. The
             // level still loads, but the checker lists the loader's warnings as problems too.
             f.write("levels.txt", replaced(Folder::shipped("levels.txt"), "\"Height\"",
                                            "\"conveyer\": 5, \"Height\""));
         },
         "levels.txt: level 1: warning: \"conveyer\": is not an array of 9 rows"},
        {"level file not JSON", [](const Folder& f) { f.write("levels.txt", "{\"levels\": [}"); },
         "levels.txt:1:"},
        {"level file missing", [](const Folder& f) { f.remove("levels.txt"); },
         "levels.txt: is missing"},
        {"level file far too large",
         [](const Folder& f) {
             // Growing the file fills it with zero bytes without writing 100 MiB from the test.
             // 100 * 1024 * 1024 is 104857600 bytes, against a cap of 8388608.
             std::filesystem::resize_file(f.root() + "levels.txt", 100u * 1024 * 1024);
         },
         "104857600 bytes, past the cap of 8 MiB for a level file"},
        {"string table line without a key",
         [](const Folder& f) {
             // The added line has no "=", so there is nothing to take as a key.
             f.write("texts/English.txt", Folder::shipped("texts/English.txt") + "Oops\n");
         },
         "texts/English.txt:"},
        {"string table without a key the game looks up",
         [](const Folder& f) {
             // The search string includes " =", so a longer key that merely begins with UIExit
             // does not match.
             f.write("texts/English.txt",
                     replaced(Folder::shipped("texts/English.txt"), "UIExit =", "UIExits ="));
         },
         "texts/English.txt: no text for \"UIExit\""},
        {"string table text without its number",
         [](const Folder& f) {
             // Only the number is dropped; the key and a text for it remain, so a check for
             // missing keys alone would not notice.
             f.write("texts/English.txt", replaced(Folder::shipped("texts/English.txt"),
                                                   "UILevel = Level %d", "UILevel = Level"));
         },
         "\"UILevel\" holds 0 \"%d\", but the game fills in 1"},
        {"string table text with a conversion the game does not fill in",
         [](const Folder& f) {
             // A format with %s would read an argument that the game does not pass.
             f.write("texts/English.txt", replaced(Folder::shipped("texts/English.txt"),
                                                   "UIExit = Exit", "UIExit = Exit %s"));
         },
         "\"UIExit\" holds a \"%\" conversion other than %d and %%"},
        {"string table missing", [](const Folder& f) { f.remove("texts/English.txt"); },
         "texts/English.txt: is missing"},
        {"TrueType font that is not one",
         [](const Folder& f) { f.write("fonts/t.ttf", "<html>" + std::string(60, ' ')); },
         "fonts/t.ttf: is not a TrueType font"},
    };
    // Each fault gets a new healthy folder, deleted at the end of its turn, so faults cannot add
    // up. EXPECT lets the remaining rows run after a failure, and the trace tells which row it
    // was.
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        Folder folder;
        fault.breakIt(folder);
        auto problems = folder.check();
        EXPECT_TRUE(mentions(problems, fault.expected))
            << "expected a problem containing \"" << fault.expected
            << "\"; got:" << joined(problems);
    }
}

TEST(AssetCheck, FrameInTwoAtlasesIsReported) {
    Folder folder;
    // required() does not list this plist, so the clash is found only if the checker looks at
    // atlases beyond the table. The page is written as well, to keep the second atlas valid.
    folder.write("images/other.plist", atlas(frameEntry("images/a.png", 0, 0, 8, 8), "other.png"));
    folder.write("images/other.png", pngHeader(64, 64));
    auto problems = folder.check();
    EXPECT_TRUE(mentions(problems, "frame images/a.png: is also in")) << joined(problems);
}

TEST(AssetCheck, PictureFileCountsWhenNoAtlasHasIt) {
    Folder folder;
    folder.write("images/loose.png", pngHeader(8, 8));
    // The sprite now uses a picture that is in no atlas. images/a.png stays in its atlas, so the
    // required frame is still met and no problem is expected.
    folder.write("effects/pop.csb", replaced(kScene, "\"image\": \"images/a.png\"",
                                             "\"image\": \"images/loose.png\""));
    auto problems = folder.check();
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(AssetCheck, UnlistedSceneFilesAreCheckedToo) {
    Folder folder;
    // The file is not in required() and its picture does not exist, so a report naming it proves
    // that the folder itself was searched for scenes.
    folder.write("scene/extra.csb",
                 R"({"root": {"kind": "sprite", "name": "x", "image": "images/none.png"}})");
    auto problems = folder.check();
    EXPECT_TRUE(mentions(problems, "scene/extra.csb")) << joined(problems);
}

// Adds the option to a copy of the table. It is not part of required() because the healthy scene
// leaves its nodes visible and would fail it.
std::vector<std::string> checkHiddenAfterPop(const Folder& folder) {
    auto table = required();
    for (auto& r : table) {
        if (r.kind == "scene") r.options.push_back("hiddenafter=pop");
    }
    return assetcheck::checkAssets(folder.root(), table).problems;
}

TEST(AssetCheck, EffectThatStaysVisibleAfterPlayingIsReported) {
    Folder folder;
    auto problems = checkHiddenAfterPop(folder);
    // The sprite ends at scale 2 with another picture, which changes it but does not hide it.
    EXPECT_TRUE(mentions(problems, "node \"img\" still shows at the end of \"pop\""))
        << joined(problems);
    // The label has no track at all, so it is reported for simply staying as it was.
    EXPECT_TRUE(mentions(problems, "node \"txt\" still shows at the end of \"pop\""))
        << joined(problems);
}

TEST(AssetCheck, HiddenOrFadedNodesAndTheirChildrenPass) {
    Folder folder;
    // The sprite is switched off at the last frame; the label fades out
    // through its parent group, whose opacity passes down.
    folder.write("effects/pop.csb", R"({
      "root": {"name": "top", "children": [
        {"kind": "sprite", "name": "img", "image": "images/a.png"},
        {"name": "group", "children": [
          {"kind": "bitmapLabel", "name": "txt", "text": "12", "font": "fonts/f.fnt"}]}]},
      "timeline": {"animations": [{"name": "pop", "start": 0, "end": 30}],
        "tracks": [
          {"node": "img", "property": "visible", "keys": [{"frame": 0, "value": true}, {"frame": 30, "value": false}]},
          {"node": "group", "property": "opacity", "keys": [{"frame": 0, "value": 255}, {"frame": 30, "value": 0}]}]}
    })");
    auto table = required();
    // Element 7 is the scene entry of required(). Its options are replaced, not extended, which
    // leaves the node, timeline and length demands out of this test.
    table[7].options = {"anim=pop", "hiddenafter=pop"};
    auto problems = assetcheck::checkAssets(folder.root(), table).problems;
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(AssetCheck, SkeletonsReadWithTheirAtlasAndAnimations) {
    // A 16x16 page with one 8x8 region. The region has the name of the skeleton's attachment,
    // which is how the two files are tied together.
    const std::string atlasText = "hero.png\nsize: 16, 16\nbody\n  xy: 0, 0\n  size: 8, 8\n";
    const std::string json = R"({"bones": [{"name": "root"}],
        "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
        "skins": {"default": {"body": {"body": {}}}},
        "animations": {"start": {"bones": {"root": {"rotate": [{"time": 1, "angle": 5}]}}}}})";
    // The files of one skeleton and the outcome. pageSize is the size of the picture actually
    // written, independent of the "size" line in the atlas text.
    struct Case {
        const char* what;
        std::string atlas, json;
        int pageSize;
        const char* expected;  // null: passes
    };
    // In the last row the atlas text still declares 16x16 while the picture is 4x4. The 8x8 region
    // fits the first and not the second, so the check must use the picture's own size.
    const Case cases[] = {
        {"healthy", atlasText, json, 16, nullptr},
        {"animation missing", atlasText, replaced(json, "\"start\"", "\"idle\""), 16,
         "animation/hero.json: has no animation \"start\""},
        {"region not in the atlas", replaced(atlasText, "body\n", "torso\n"), json, 16,
         "the atlas animation/hero.atlas has no region \"body\""},
        {"page smaller than its regions", atlasText, json, 4,
         "animation/hero.atlas: region \"body\" lies outside its page"},
    };
    // Only the skeleton is required here. The folder's usual healthy files are still present and
    // must add no problems for the first case to pass.
    const std::vector<Requirement> table = {{"skeleton", "animation/hero.json", {"anim=start"}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        folder.write("animation/hero.atlas", c.atlas);
        folder.write("animation/hero.json", c.json);
        folder.write("animation/hero.png", pngHeader(c.pageSize, c.pageSize));
        assetcheck::Report report = assetcheck::checkAssets(folder.root(), table);
        if (!c.expected) {
            EXPECT_TRUE(report.problems.empty()) << joined(report.problems);
            EXPECT_EQ(report.counts["skeletons"], 1);
        } else {
            EXPECT_TRUE(mentions(report.problems, c.expected))
                << "expected " << c.expected << "\ngot" << joined(report.problems);
        }
    }
}

TEST(AssetCheck, RangesExpandLeftToRight) {
    using V = std::vector<std::string>;
    // Both ends of a range are included.
    EXPECT_EQ(assetcheck::expandRanges("a_{1..3}.png"), (V{"a_1.png", "a_2.png", "a_3.png"}));
    // The leftmost range changes slowest: x1 is paired with 5 and 6 before x2 begins.
    EXPECT_EQ(assetcheck::expandRanges("x{1..2}_{5..6}"), (V{"x1_5", "x1_6", "x2_5", "x2_6"}));
    EXPECT_EQ(assetcheck::expandRanges("plain.png"), (V{"plain.png"}));
    // A range that runs downwards is not expanded; the name is kept with its braces.
    EXPECT_EQ(assetcheck::expandRanges("back{3..1}"), (V{"back{3..1}"}));
}

TEST(AssetCheck, TableRefusesBadLines) {
    std::vector<Requirement> out;
    std::string error;
    // The comment and the blank line add nothing, the range adds two entries and the scene one,
    // which makes three.
    EXPECT_TRUE(assetcheck::parseRequirements("# note\n\nframe a_{1..2}.png\nscene s.csb anim=x\n",
                                              out, error));
    // ASSERT stops the test here on a wrong count, since the next line reads element 2.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].options, std::vector<std::string>{"anim=x"});
    // A kind without a name is refused.
    EXPECT_FALSE(assetcheck::parseRequirements("frame\n", out, error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    EXPECT_FALSE(assetcheck::parseRequirements("\npicture a.png\n", out, error));
    EXPECT_NE(error.find("line 2: unknown kind \"picture\""), std::string::npos) << error;
}

TEST(AssetCheck, BuiltInTableNamesWhatTheGameLoads) {
    std::vector<Requirement> out;
    std::string error;
    ASSERT_TRUE(assetcheck::parseRequirements(assetcheck::builtinRequirements(), out, error))
        << error;
    // Compares names only, whatever the kind, after ranges have been expanded; a name still
    // holding braces would not match.
    auto has = [&](const std::string& name) {
        for (const auto& r : out) {
            if (r.name == name) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("images/candy/simple_6.png"));
    EXPECT_TRUE(has("images/board/target_five-five.png"));
    EXPECT_TRUE(has("sounds/clear_lev8.mp3"));
    EXPECT_TRUE(has("effects/convto_diagonal_6.csb"));
}

TEST(AssetCheck, CommandExitCodes) {
    std::ostringstream out, err;
    // Exit code 2 stands for a command that could not be understood, 1 for a check that failed.
    EXPECT_EQ(assetcheck::run({"inspect"}, out, err), 2);
    EXPECT_EQ(assetcheck::run({"check", ::testing::TempDir() + "no-such-assets-folder"}, out, err),
              1);
    EXPECT_NE(err.str().find("is not a folder"), std::string::npos) << err.str();

    // A folder without the game's own names lists each of them and fails.
    Folder folder;
    // A separate stream, so that the texts looked for below can come only from this run. Problems
    // go to the first stream; the message about the missing folder went to the second.
    std::ostringstream listed;
    // The command uses the built-in table and not required(), so a folder that is healthy for the
    // other tests fails here.
    EXPECT_EQ(assetcheck::run({"check", folder.root()}, listed, err), 1);
    EXPECT_NE(listed.str().find("images/candy/simple_1.png: is in no atlas"), std::string::npos);
    EXPECT_NE(listed.str().find("problem(s)"), std::string::npos);
}

TEST(AssetCheck, ShippedAssetsPass) {
    std::vector<Requirement> table;
    std::string error;
    ASSERT_TRUE(assetcheck::parseRequirements(assetcheck::builtinRequirements(), table, error));
    // Runs on the real assets in place, with the same table as the command. A change to the assets
    // or to the built-in table can make this test fail without any change to the checker.
    auto problems = assetcheck::checkAssets(SUGARLOOM_ASSETS_DIR, table).problems;
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

}  // namespace
