#pragma once
// sugarloom-assets: checks a folder of game assets with the engine's own
// readers, so a file that passes here is a file the game can load.
//
// Sections: the table of required assets, the check, the command line.
//
// What is checked: every scene file reads (the engine's scene reader; its
// warnings count as problems too), is built into engine nodes by the scene
// loader, and plays each of its animations (or, without named ones, its whole
// timeline) to the last frame, whose call-back the game waits for; every
// picture, font, particle system and nested file a scene file names exists;
// every atlas reads, its page exists and matches the size it declares, its
// frames lie on the page and no two overlap, and no frame name is in two
// atlases; the table's fonts, particle systems, shader, sounds and TrueType
// fonts are there and sound; the nodes, node kinds and animations the code
// asks for are in their scene files, pooled effects end within the time they
// are shown, and effects that stay attached after playing leave nothing on
// screen; the level file gives none of the level loader's problems or
// warnings, and each string table reads without a skipped line and has a
// text for every key the game looks up, with the "%d" the game fills in.

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace assetcheck {

// The table of required assets

// One line of the table: "KIND NAME [OPTION ...]". Kinds: atlas, frame,
// image, font, ttf, sound, particle, shader, scene, levels, strings, skeleton.
// Options: for a scene
// node=PATH[:KIND|KIND], anim=NAME,NAME, timeline, maxseconds=S,
// hiddenafter=NAME,NAME (nothing shows once those animations have played; "*"
// stands for the whole timeline); for a font
// chars=TEXT (\d stands for the ten digits); for a shader uniforms=NAME,NAME;
// for a skeleton atlas=FILE (default: its name with ".atlas") and
// anim=NAME,NAME.
struct Requirement {
    std::string kind;
    std::string name;
    std::vector<std::string> options;
    int line = 0;
};

// Every name that "{a..b}" ranges stand for, in order, ranges expanded left
// to right ("x{1..2}_{5..6}" gives x1_5, x1_6, x2_5, x2_6). A range whose
// end is below its start, or a brace that is no range, is kept as written.
std::vector<std::string> expandRanges(std::string_view name);

// Reads a table; '#' starts a comment line. False, with the line named in
// `error`, on a line without a name or with an unknown kind.
bool parseRequirements(std::string_view text, std::vector<Requirement>& out, std::string& error);

// The table of what the game asks for, built into the program.
std::string_view builtinRequirements();

// The check

struct Report {
    std::vector<std::string> problems;  // "where: what", in the order found
    std::map<std::string, int> counts;  // what was checked, by kind
};

// Checks the folder `root` against the table. Uses the engine's shared file
// service, sprite-frame cache and loader caches, and leaves them reset.
Report checkAssets(const std::string& root, const std::vector<Requirement>& required);

// The command line

// "check [DIR]" (DIR defaults to "assets"): the problems one per line on
// `out`, then a summary. Returns 0 when there is none, 1 when there are
// problems or the folder is missing, 2 on bad usage.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace assetcheck
