/*
 * Checks a folder of game files against a table of required names by reading them with the
 * engine's own loaders, and gathers whatever is wrong as lines of text. run parses the built-in
 * table, passes it to checkAssets, and turns the report into output and an exit code. checkAssets
 * drives one Checker, which remembers the atlases, scenes and pages it has met so that repeated
 * names cost little. Atlases must go first, because the sprite frame cache they fill later decides
 * whether a picture name exists. That cache and the other engine singletons are shared by the
 * process, so they are reset before and after a run.
 */
#include "AssetCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "engine/BMFont.h"
#include "engine/FileService.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ParticleConfig.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/SceneLoader.h"
#include "engine/SceneLoaderFormat.h"
#include "engine/SkeletonAtlas.h"
#include "engine/SkeletonData.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "level/LevelManager.h"
#include "meta/Localization.h"
#include "meta/TextKeys.h"

namespace assetcheck {

namespace {

// A kind added here also needs a branch in checkAssets. parseRequirements accepts a line by this
// list alone, so a kind without a branch would go through with nothing checked.
const char* const kKinds[] = {"atlas", "font",   "frame", "image",   "levels",   "particle",
                              "scene", "shader", "sound", "strings", "skeleton", "ttf"};

// The length test must come first: for a text shorter than the tail the subtraction would wrap
// around, and substr would throw.
bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Empty pieces are dropped, so "a,,b" gives a and b, and an empty text gives no parts. Callers can
// therefore take runs of separators without further tests.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The pattern must hold exactly one floating-point conversion, since value is the only argument.
// Results beyond 63 characters are cut by the buffer.
std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Every check reports through here; the engine's own warnings and errors
// while a file is read are collected the same way.
class Checker {
public:
    explicit Checker(Report& report) : _report(report) {}

    void problem(const std::string& where, const std::string& what) {
        _report.problems.push_back(where + ": " + what);
    }
    void count(const std::string& what, int n = 1) { _report.counts[what] += n; }

    // Runs a read with the engine's diagnostics turned into problems.
    template <typename Read>
    auto reading(Read&& read) {
        // There is one sink for the whole engine, so calls to reading must follow one another: an
        // inner call would clear the outer one's sink when it finished. INFO lines are dropped;
        // the others enter the report as the engine wrote them, without the "where: " that problem
        // adds.
        engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::INFO) _report.problems.emplace_back(line);
        });
        // The result is held so that the sink, which captures this, is gone before the method
        // returns. It also means read must return a value; strings returns a dummy true for that
        // reason.
        auto result = read();
        engine::setLogSink({});
        return result;
    }

    bool exists(std::string_view name) const {
        return engine::FileService::getInstance()->isFileExist(name);
    }

    // A picture name is an atlas frame when the cache holds it, else a PNG file.
    bool pictureExists(const std::string& name) {
        if (engine::SpriteFrameCache::getInstance()->findSpriteFrame(name)) return true;
        // The size is thrown away; getting one only proves that the file reads as a picture.
        // Unlike pageSize this remembers nothing, so each call for a plain file reads it again.
        engine::Size size;
        return exists(name) && reading([&] { return engine::readImageSize(name, size); });
    }

    bool pageSize(const std::string& page, engine::Size& size) {
        auto known = _pages.find(page);
        if (known == _pages.end()) {
            engine::Size found;
            bool ok = exists(page) && reading([&] { return engine::readImageSize(page, found); });
            // Failures are remembered too, as -1 by -1. The engine's messages about a bad page
            // thus enter the report once, while each caller can still add its own problem for the
            // name it is checking.
            known = _pages.emplace(page, ok ? found : engine::Size(-1, -1)).first;
        }
        // The output is written even on failure, so callers may use it only when true comes back.
        size = known->second;
        return size.width >= 0;
    }

    void atlas(const std::string& name);
    void scene(const std::string& name, const std::vector<std::string>& options, bool required);
    void font(const std::string& name, const std::vector<std::string>& options);
    void particle(const std::string& name);
    void shader(const std::string& name, const std::vector<std::string>& options);
    void sound(const std::string& name);
    void truetype(const std::string& name);
    void levels(const std::string& name);
    void strings(const std::string& name);
    void skeleton(const std::string& name, const std::vector<std::string>& options);

private:
    void sceneNode(const engine::SceneDocument& doc, const engine::SceneNodeDesc& node);
    void sceneRequirements(const engine::SceneDocument& doc,
                           const std::vector<std::string>& options);
    void hiddenAt(const engine::SceneDocument& doc, const std::string& when, int frame);
    void buildAndPlay(const engine::SceneDocument& doc);
    void overlaps(const std::string& atlas,
                  std::vector<std::pair<engine::Rect, std::string>>& rects);

    // Held by reference: the report must outlive the checker, as it does in checkAssets, where it
    // is declared first.
    Report& _report;
    // Size of each page asked for so far, by file name; a negative width marks one that is missing
    // or does not read.
    std::map<std::string, engine::Size> _pages;
    // Frame name to the first atlas in which it was met, used to find names that two atlases
    // share.
    std::map<std::string, std::string> _frameAtlas;
    std::set<std::string> _atlasesRead;
    // Documents by file name. The pointer is null when the file was there but did not load, or was
    // missing and asked for again.
    std::map<std::string, std::shared_ptr<const engine::SceneDocument>> _scenes;
    // Names already handled, missing files included, so the costly part of scene runs once for a
    // name.
    std::set<std::string> _scenesRead;
};

// Atlases ----------------------------------------------------------------

void Checker::atlas(const std::string& name) {
    // The name is marked before the existence test, so a missing atlas is reported once, and the
    // folder sweep in checkAssets passes over the atlases the table already named.
    if (!_atlasesRead.insert(name).second) return;
    auto* cache = engine::SpriteFrameCache::getInstance();
    if (!exists(name)) return problem(name, "is missing");
    // The cache has to hold the frames before the loop below looks them up. A failed read just
    // returns, since reading has already put the engine's messages in the report.
    if (!reading([&] { return cache->addSpriteFramesWithFile(name); })) return;
    // The file is read again as a plain plist because the checks below need its own list of frame
    // names and the size it declares.
    engine::PlistValue plist;
    if (!reading([&] { return engine::readPlistFile(name, plist); })) return;
    const engine::PlistValue* frames = plist.find("frames");
    if (!frames) return;

    std::vector<std::pair<engine::Rect, std::string>> rects;
    for (const auto& entry : frames->entries()) {
        const std::string& frameName = entry.first;
        engine::SpriteFramePtr frame = cache->findSpriteFrame(frameName);
        if (!frame || frame->textureFile.empty()) continue;  // the reader said why
        engine::Size page;
        // One bad page ends the whole atlas, so the same problem is not repeated for each frame on
        // it. Such an atlas is left out of the counts.
        if (!pageSize(frame->textureFile, page)) {
            problem(name, "page " + frame->textureFile + " is missing or not a PNG");
            return;
        }
        // A frame off its page never reaches the cache; the reader has
        // reported it.
        const engine::Rect& r = frame->rect;
        // emplace leaves an existing entry alone, so the first atlas read keeps the name. A frame
        // met in A and then in B is reported under B, with A named as the other place.
        auto [other, fresh] = _frameAtlas.emplace(frameName, name);
        if (!fresh && other->second != name) {
            problem(name + ": frame " + frameName, "is also in " + other->second);
        }
        rects.emplace_back(r, frameName);
    }
    // The page size the metadata declares must be the page's.
    const engine::PlistValue* metadata = plist.find("metadata");
    // The declared size is compared with the page of the first frame kept above. "{512,1024}"
    // gives w 512 and h 1024; a text that does not yield two numbers is passed over.
    if (metadata && !rects.empty()) {
        float w = 0, h = 0;
        std::string declared = metadata->stringFor("size");
        engine::Size page;
        if (std::sscanf(declared.c_str(), "{%f,%f}", &w, &h) == 2 &&
            pageSize(cache->findSpriteFrame(rects.front().second)->textureFile, page) &&
            (w != page.width || h != page.height)) {
            problem(name, "metadata size " + declared + " but the page is " +
                              format("%.0f", page.width) + "x" + format("%.0f", page.height));
        }
    }
    overlaps(name, rects);
    count("atlases");
    count("frames", static_cast<int>(rects.size()));
}

void Checker::overlaps(const std::string& atlas,
                       std::vector<std::pair<engine::Rect, std::string>>& rects) {
    // A sweep along x keeps large atlases fast.
    std::sort(rects.begin(), rects.end(), [](const auto& a, const auto& b) {
        // Frames with the same left edge are ordered by name, which keeps the order of the
        // reported pairs the same from run to run.
        return a.first.origin.x < b.first.origin.x ||
               (a.first.origin.x == b.first.origin.x && a.second < b.second);
    });
    // Holds the frames whose right edge lies beyond the current left edge. The pointers lead into
    // rects, so the vector must not change while the sweep runs.
    std::vector<const std::pair<engine::Rect, std::string>*> active;
    for (const auto& item : rects) {
        const engine::Rect& r = item.first;
        // Frames ending at or before this left edge cannot meet this one or a later one, since the
        // list is sorted by x. A frame at x 0 with width 10 is dropped when the sweep reaches x
        // 10: touching edges do not count as an overlap.
        std::erase_if(active, [&](const auto* a) {
            return a->first.origin.x + a->first.size.width <= r.origin.x;
        });
        for (const auto* a : active) {
            const engine::Rect& o = a->first;
            bool cross =
                r.origin.x < o.origin.x + o.size.width && o.origin.x < r.origin.x + r.size.width &&
                r.origin.y < o.origin.y + o.size.height && o.origin.y < r.origin.y + r.size.height;
            // A frame without width or height covers no pixels, so it is not reported against the
            // active ones.
            if (cross && r.size.width > 0 && r.size.height > 0) {
                problem(atlas, "frames " + a->second + " and " + item.second + " overlap");
            }
        }
        active.push_back(&item);
    }
}

// Scene files ------------------------------------------------------------

void Checker::scene(const std::string& name, const std::vector<std::string>& options,
                    bool required) {
    // The file is read, checked and played on the first call for its name only. Later calls go
    // straight to the options at the end, so several table lines can name one scene with different
    // options.
    if (_scenesRead.insert(name).second) {
        if (!exists(name)) {
            if (required) problem(name, "is missing");
            return;
        }
        auto doc = reading([&] { return engine::loadSceneDocument(name); });
        _scenes[name] = doc;
        count("scene files");
        // The count is a marker: if it has grown after sceneNode, something in the tree was
        // reported, engine warnings included, and the file is not built.
        size_t before = _report.problems.size();
        if (doc) sceneNode(*doc, doc->root);
        // Only a file whose pictures and files are all there can be built.
        if (doc && _report.problems.size() == before) buildAndPlay(*doc);
        if (doc) {
            // A FRAME track can bring in pictures that no node names at rest, so its keys are
            // looked up apart from the node tree.
            for (const auto& track : doc->timeline.tracks) {
                if (track.property != engine::TimelineProperty::FRAME) continue;
                for (const auto& key : track.keys) {
                    if (!pictureExists(key.text)) {
                        problem(name + ": timeline track of \"" + track.nodePath + "\"",
                                "picture \"" + key.text +
                                    "\" is neither an atlas frame nor an image file");
                    }
                }
            }
        }
    }
    // Null when the file was missing or did not load. That was dealt with on the first call, so
    // the options are skipped rather than reported one by one.
    auto doc = _scenes[name];
    if (doc && !options.empty()) sceneRequirements(*doc, options);
}

// Checks one node, then calls itself for the children and the stencil. It reports only what the
// node names, such as pictures, fonts and files; whether the tree can be built is left to
// buildAndPlay.
void Checker::sceneNode(const engine::SceneDocument& doc, const engine::SceneNodeDesc& node) {
    std::string where = doc.file + ": " + node.path;
    for (const std::string* picture :
         {&node.image, &node.imagePressed, &node.imageDisabled, &node.imageSelected}) {
        if (!picture->empty() && !pictureExists(*picture)) {
            problem(where,
                    "picture \"" + *picture + "\" is neither an atlas frame nor an image file");
        }
    }
    // A bitmap label must have a font file that loads. For other nodes only a name ending in .ttf
    // or .ttc is taken as a file and looked up, and only for being there; other font names are not
    // checked.
    if (node.kind == engine::SceneNodeKind::BITMAP_LABEL) {
        if (!exists(node.font)) {
            problem(where, "font \"" + node.font + "\" is missing");
        } else if (!reading([&] { return engine::BMFont::load(node.font); })) {
            problem(where, "font \"" + node.font + "\" does not read");
        }
    } else if (!node.font.empty() && (endsWith(node.font, ".ttf") || endsWith(node.font, ".ttc")) &&
               !exists(node.font)) {
        problem(where, "font \"" + node.font + "\" is missing");
    }
    if (node.kind == engine::SceneNodeKind::PARTICLES ||
        node.kind == engine::SceneNodeKind::SCENE_FILE) {
        // An included scene file is looked up but not opened here; the .csb sweep in checkAssets
        // reads it in its own right. A file naming itself must count as a problem, because that
        // stops scene from building a tree that would contain itself.
        if (!exists(node.file)) {
            problem(where, "file \"" + node.file + "\" is missing");
        } else if (node.file == doc.file) {
            problem(where, "includes its own file");
        } else if (node.kind == engine::SceneNodeKind::PARTICLES) {
            engine::ParticleConfig config;
            if (!reading([&] { return engine::loadParticleConfig(node.file, config); })) {
                problem(where, "particle system \"" + node.file + "\" does not read");
            }
        }
    }
    for (const auto& child : node.children)
        sceneNode(doc, child);
    // The stencil is held apart from the children, so the loop above does not reach it.
    if (node.stencil) sceneNode(doc, *node.stencil);
}

void Checker::sceneRequirements(const engine::SceneDocument& doc,
                                const std::vector<std::string>& options) {
    const engine::TimelineData& timeline = doc.timeline;
    for (const std::string& option : options) {
        // An option is KEY or KEY=VALUE. Without "=" the position is npos, so substr takes the
        // whole option as the key and the value stays empty, as for "timeline".
        size_t equals = option.find('=');
        std::string key = option.substr(0, equals);
        std::string value = equals == std::string::npos ? std::string() : option.substr(equals + 1);
        if (key == "node") {
            // The value is PATH or PATH:KIND|KIND. "panel/ok:A|B" asks for a node at panel/ok
            // whose kind name is A or B; without a colon the node only has to exist.
            size_t colon = value.find(':');
            std::string path = value.substr(0, colon);
            const engine::SceneNodeDesc* node = doc.root.find(path);
            if (!node) {
                problem(doc.file, "has no node \"" + path + "\"");
            } else if (colon != std::string::npos) {
                std::vector<std::string> kinds = split(value.substr(colon + 1), '|');
                std::string kind = engine::sceneNodeKindName(node->kind);
                if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
                    std::string wanted;
                    for (const auto& k : kinds)
                        wanted += (wanted.empty() ? "" : " or ") + k;
                    problem(doc.file, "node \"" + path + "\" is a " + kind + ", not a " + wanted);
                }
            }
        } else if (key == "anim") {
            for (const std::string& name : split(value, ',')) {
                if (!timeline.findAnimation(name)) {
                    problem(doc.file, "has no animation \"" + name + "\"");
                }
            }
        } else if (key == "hiddenafter") {
            for (const std::string& name : split(value, ',')) {
                // "*" stands for the last frame of the whole timeline, and a name for the last
                // frame of that animation. A name the timeline lacks is passed over here; the anim
                // option is the one that reports it.
                if (name == "*") {
                    hiddenAt(doc, "the timeline", timeline.duration);
                } else if (const engine::TimelineAnimation* a = timeline.findAnimation(name)) {
                    hiddenAt(doc, "\"" + name + "\"", a->endFrame);
                }
            }
        } else if (key == "timeline") {
            if (timeline.tracks.empty()) problem(doc.file, "animates nothing");
        } else if (key == "maxseconds") {
            double limit = std::atof(value.c_str());
            // Duration is in frames, so 90 frames at 60 a second is 1.5 s. The cast keeps the
            // division from dropping the fraction, and the small margin lets a scene that runs
            // exactly as long as its limit pass.
            double seconds = static_cast<double>(timeline.duration) / timeline.frameRate;
            if (seconds > limit + 1e-6) {
                problem(doc.file, "runs " + format("%.2f", seconds) + " s, longer than the " +
                                      value + " s it is shown for");
            }
        }
    }
}

// Builds the file into engine nodes, as the game does, and plays every
// animation (or the whole timeline) to its end: the game waits for the
// last-frame call-back to remove an effect, start bonus time or go on.
void Checker::buildAndPlay(const engine::SceneDocument& doc) {
    engine::RefPtr<engine::Node> root =
        reading([&] { return engine::SceneLoader::createNode(doc.file); });
    if (!root) return;  // the loader said why
    count("scene trees built");
    const engine::TimelineData& data = doc.timeline;
    if (data.tracks.empty() && data.animations.empty()) return;
    engine::RefPtr<engine::Timeline> timeline =
        reading([&] { return engine::SceneLoader::createTimeline(doc.file); });
    if (!timeline) return;
    // The timeline moves the nodes of the tree built above. root is declared first and so is
    // released after timeline.
    timeline->startWithTarget(root.get());
    float dt = 1.0f / static_cast<float>(data.frameRate);
    // Plays one run to its end. The callback is set before start, so an end reached at once is
    // seen as well, and each call replaces the callback of the run before it.
    auto playOut = [&](const std::string& what, const std::function<bool()>& start) {
        bool ended = false;
        timeline->setLastFrameCallFunc([&ended] { ended = true; });
        if (!start()) return problem(doc.file, what + " does not start");
        // A frame of slack per second for rounding, and never an endless loop.
        int limit = data.duration + data.frameRate + 2;
        // The bound uses the whole timeline's length, which also covers a single animation. With
        // 120 frames at 60 a second the limit is 182 steps of one frame each, a little over a
        // second more than needed.
        for (int i = 0; i < limit && !ended; ++i)
            timeline->step(dt);
        if (!ended) return problem(doc.file, what + " never reaches its last frame");
        count("animations played to the end");
    };
    // A timeline without named animations is played as a whole from frame 0. With names, only the
    // animations themselves are played. The false in both calls asks for no looping, without which
    // the end might not be reported.
    if (data.animations.empty()) {
        playOut("the timeline", [&] {
            timeline->gotoFrameAndPlay(0, false);
            return true;
        });
    }
    for (const auto& animation : data.animations) {
        playOut("animation \"" + animation.name + "\"",
                [&] { return timeline->play(animation.name, false); });
    }
    // The last callback still refers to the ended flag of a playOut call that has returned. It is
    // removed before stop, so nothing can write to that dead variable.
    timeline->clearCallbacks();
    timeline->stop();
}

// An effect that stays attached after it has played (a pooled effect until
// its time is up, the victory over bonus time, a banner, the board's
// flourishes over the pieces) must leave nothing on screen: every picture or
// text is hidden, or fully faded, itself or through a parent.
void Checker::hiddenAt(const engine::SceneDocument& doc, const std::string& when, int frame) {
    // Tracks are grouped by node path, so the walk can look up a node's tracks without going
    // through the whole list each time.
    std::map<std::string, std::vector<const engine::TimelineTrack*>> byNode;
    for (const auto& track : doc.timeline.tracks)
        byNode[track.nodePath].push_back(&track);
    auto valueAt = [&](const std::string& path, engine::TimelineProperty property,
                       engine::TimelineKey& out) {
        for (const auto* track : byNode[path]) {
            if (track->property != property) continue;
            // Finds the two keys around the frame and how far it lies between them, then blends
            // them. False means the node has no track for this property, and the caller keeps the
            // value from the node itself.
            engine::TimelineTrack::Span span = track->locate(static_cast<float>(frame));
            out = engine::blendKeys(property, *span.from, *span.to, span.t);
            return true;
        }
        return false;
    };
    std::function<void(const engine::SceneNodeDesc&, const std::string&)> walk =
        [&](const engine::SceneNodeDesc& node, const std::string& path) {
            engine::TimelineKey key;
            // The node's own settings come first, with visible and full opacity 255 as defaults,
            // and a track for the property replaces them.
            bool visible = node.visible.value_or(true);
            if (valueAt(path, engine::TimelineProperty::VISIBLE, key)) visible = key.flag;
            float opacity = node.opacity ? static_cast<float>(*node.opacity) : 255.0f;
            if (valueAt(path, engine::TimelineProperty::OPACITY, key)) opacity = key.number;
            // Opacity passes down unless the node says otherwise.
            if (!visible || (opacity < 0.5f && node.cascadeOpacity.value_or(true))) return;
            // These kinds count as drawing nothing themselves, so only nodes below them can be
            // reported.
            bool draws = node.kind != engine::SceneNodeKind::NODE &&
                         node.kind != engine::SceneNodeKind::LAYER &&
                         node.kind != engine::SceneNodeKind::SCROLL_VIEW &&
                         node.kind != engine::SceneNodeKind::CLIPPING_NODE &&
                         node.kind != engine::SceneNodeKind::SCENE_FILE;
            // Opacity runs from 0 to 255, and less than half a step counts as fully faded. A faded
            // node that does not pass its opacity down gets this far, is not reported itself, and
            // still has its children walked.
            if (draws && opacity >= 0.5f) {
                problem(doc.file, "node \"" + (path.empty() ? node.path : path) +
                                      "\" still shows at the end of " + when);
            }
            for (const auto& child : node.children) {
                // Paths are built the way the tracks name them: the root is empty, its child "a"
                // is "a", and a child "b" of that is "a/b". A different spelling would miss the
                // tracks and judge the node by its resting state.
                walk(child, path.empty() ? child.name : path + "/" + child.name);
            }
        };
    walk(doc.root, "");
}

// Fonts, particles, shader, sounds ------------------------------------------

void Checker::font(const std::string& name, const std::vector<std::string>& options) {
    if (!exists(name)) return problem(name, "is missing");
    auto font = reading([&] { return engine::BMFont::load(name); });
    count("bitmap fonts");
    if (!font) return;
    for (const std::string& page : font->pages()) {
        engine::Size size;
        if (!pageSize(page, size)) problem(name, "page " + page + " is missing or not a PNG");
    }
    // Several chars= options add up. parseRequirements splits a line at spaces, so a space cannot
    // be asked for this way.
    std::string wanted;
    for (const std::string& option : options) {
        if (option.rfind("chars=", 0) == 0) wanted += option.substr(6);
    }
    // "\d" is short for the ten digits, so "\d+" becomes "0123456789+". The replacement holds no
    // backslash, so the loop comes to an end.
    for (size_t at = wanted.find("\\d"); at != std::string::npos; at = wanted.find("\\d")) {
        wanted.replace(at, 2, "0123456789");
    }
    // A glyph off its page was dropped, with a warning, by the reader, and
    // so counts as missing here too.
    std::set<char> missing;
    for (char c : wanted) {
        // The cast keeps characters above 127 from turning into negative codes where char is
        // signed. The text is taken byte by byte.
        if (!font->glyph(static_cast<unsigned char>(c))) missing.insert(c);
    }
    if (!missing.empty()) {
        std::string list;
        for (char c : missing)
            list += std::string(list.empty() ? "'" : " '") + c + "'";
        problem(name, "has no glyph for " + list);
    }
}

void Checker::particle(const std::string& name) {
    if (!exists(name)) return problem(name, "is missing");
    engine::ParticleConfig config;
    count("particle systems");
    if (!reading([&] { return engine::loadParticleConfig(name, config); })) return;
    if (config.maxParticles <= 0) problem(name, "emits no particle (maxParticles is 0)");
    // Either source of the picture is enough: a texture file that exists, or image data inside the
    // particle file. A named but missing file is therefore accepted when a picture is embedded.
    bool file = !config.textureFile.empty() && exists(config.textureFile);
    if (!file && config.textureImageData.empty()) {
        problem(name, "texture " + (config.textureFile.empty() ? "(none)" : config.textureFile) +
                          " is missing and no picture is embedded");
    }
}

void Checker::shader(const std::string& name, const std::vector<std::string>& options) {
    std::string source;
    if (!engine::FileService::getInstance()->readText(name, source, engine::FileKind::SHADER)) {
        return problem(name, "is missing");
    }
    count("shaders");
    if (!std::regex_search(source, std::regex(R"(\bvoid\s+main\s*\()"))) {
        problem(name, "has no main()");
    }
    if (source.find("#version") != std::string::npos) {
        problem(name, "must not carry a #version line (the renderer adds one)");
    }
    for (const std::string& option : options) {
        if (option.rfind("uniforms=", 0) != 0) continue;
        for (const std::string& uniform : split(option.substr(9), ',')) {
            // Looks for a declaration with one type word between "uniform" and the name, such as
            // "uniform vec4 u_tint;". The name goes into the pattern as it stands, so it should be
            // a plain identifier.
            if (!std::regex_search(source,
                                   std::regex("\\buniform\\s+\\w+\\s+" + uniform + "\\s*;"))) {
                problem(name, "declares no uniform \"" + uniform + "\"");
            }
        }
    }
}

void Checker::sound(const std::string& name) {
    std::vector<std::uint8_t> bytes;
    if (!engine::FileService::getInstance()->readBytes(name, bytes, engine::FileKind::SOUND)) {
        return problem(name, "is missing");
    }
    count("sounds");
    // The length is tested before the bytes are compared, so a file shorter than the magic is
    // refused rather than read past its end.
    auto starts = [&](std::string_view magic) {
        return bytes.size() >= magic.size() &&
               std::equal(magic.begin(), magic.end(), bytes.begin(),
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    };
    // Only the first bytes are tested, against the format the file name promises; nothing is
    // decoded. For an MP3 without a tag, 0xFF 0xFB passes, since 0xFB & 0xE0 is 0xE0.
    bool ok = false;
    if (endsWith(name, ".ogg")) {
        ok = starts("OggS");
    } else if (endsWith(name, ".mp3")) {
        // An ID3 tag, or straight into an MPEG frame header (11 sync bits).
        ok = starts("ID3") || (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0);
    } else {
        ok = starts("RIFF");
    }
    if (!ok || bytes.size() < 64) {
        problem(name, "is not a playable " + name.substr(name.rfind('.')) + " file");
    }
}

void Checker::truetype(const std::string& name) {
    std::vector<std::uint8_t> bytes;
    if (!engine::FileService::getInstance()->readBytes(name, bytes, engine::FileKind::TRUETYPE)) {
        return problem(name, "is missing");
    }
    count("TrueType fonts");
    // Takes at most four bytes, so a shorter or empty file gives a short head that matches none of
    // the signatures.
    std::string head(bytes.begin(),
                     bytes.begin() + static_cast<long>(std::min<size_t>(4, bytes.size())));
    // The explicit length 4 is needed because the signature starts with a zero byte: without it
    // the string would be empty.
    if (head != std::string("\0\1\0\0", 4) && head != "OTTO" && head != "true" && head != "ttcf") {
        problem(name, "is not a TrueType font");
    }
}

// Level file and string tables ---------------------------------------------

// The level loader's verdict on every level, in the level checker's words.
void Checker::levels(const std::string& name) {
    if (!exists(name)) return problem(name, "is missing");
    std::string text;
    if (!reading([&] {
            return engine::FileService::getInstance()->readText(name, text,
                                                                engine::FileKind::LEVELS);
        })) {
        return problem(name, "cannot be read");
    }
    LevelManager manager;
    // When the text as a whole does not load there are no levels to go through, so the manager's
    // own error is passed on unchanged and the count is skipped.
    if (!manager.loadFromText(text, name)) {
        _report.problems.push_back(manager.getError());
        return;
    }
    for (int index = 0; index < manager.getLevelCount(); ++index) {
        LevelProblems problems;
        manager.getLevel(index, &problems);
        // Indexes start at 0 and the reported level numbers at 1. Warnings are marked as such but
        // enter the same list, so a warning alone also makes run return 1.
        for (const LevelProblem& p : problems) {
            problem(name + ": level " + std::to_string(index + 1),
                    (p.warning ? "warning: " : "") + p.toString());
        }
    }
    count("levels", manager.getLevelCount());
}

namespace {

// "%d" in a text, or -1 when it holds any other conversion: the game fills
// in numbers only ("%%" is a plain "%").
int numbersIn(const std::string& text) {
    int numbers = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // A "%" at the very end gets '\0' as its next character, which is neither "d" nor "%", so
        // the text is refused with -1.
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == 'd') {
            ++numbers;
        } else if (next != '%') {
            return -1;
        }
        // Skips the character after the "%", so the second half of "%%" is not taken as a new
        // conversion: "50%% of %d" gives 1, and "%%d" gives 0.
        ++i;
    }
    return numbers;
}

}  // namespace

// Read as the game reads it, then every key the game looks up.
void Checker::strings(const std::string& name) {
    if (!exists(name)) return problem(name, "is missing");
    std::string text;
    if (!reading([&] {
            return engine::FileService::getInstance()->readText(name, text,
                                                                engine::FileKind::STRINGS);
        })) {
        return problem(name, "cannot be read");
    }
    std::map<std::string, std::string> table;
    // Parsing runs inside reading so that whatever the engine logs about a line of the table ends
    // up in the report.
    reading([&] {
        Localization::parseTextTable(text, name, table);
        return true;
    });
    // One list for both sources: the key table with its own number counts, then the booster names
    // and descriptions, whose texts may hold no "%d" and so ask for 0.
    std::vector<TextKey> wanted(gTextKeys, gTextKeys + gTextKeyCount);
    for (const char* key : gBoosterNameKeys)
        wanted.push_back({key, 0});
    for (const char* key : gBoosterDescKeys)
        wanted.push_back({key, 0});
    for (const TextKey& key : wanted) {
        auto found = table.find(key.key);
        if (found == table.end() || found->second.empty()) {
            problem(name, std::string("no text for \"") + key.key + "\"");
            continue;
        }
        // The count must match exactly: text and arguments are joined at run time, so a "%d" too
        // many would have no number to show, and one too few would lose a number.
        int numbers = numbersIn(found->second);
        if (numbers < 0) {
            problem(name, std::string("\"") + key.key +
                              "\" holds a \"%\" conversion other than %d and %%");
        } else if (numbers != key.numbers) {
            problem(name, std::string("\"") + key.key + "\" holds " + std::to_string(numbers) +
                              " \"%d\", but the game fills in " + std::to_string(key.numbers));
        }
    }
    count("string tables");
}

// Skeletons ----------------------------------------------------------------

// Read as the title reads it (atlas=FILE, by default the same name with
// ".atlas"); each region lies on its page, and each animation listed in
// anim=NAME,NAME is there.
void Checker::skeleton(const std::string& name, const std::vector<std::string>& options) {
    // "title.json" leads to "title.atlas"; an atlas= option replaces this default.
    std::string atlasFile = name.substr(0, name.rfind('.')) + ".atlas";
    std::vector<std::string> animations;
    for (const std::string& option : options) {
        if (option.rfind("atlas=", 0) == 0) atlasFile = option.substr(6);
        if (option.rfind("anim=", 0) == 0) animations = split(option.substr(5), ',');
    }
    std::string why;
    // Called without reading, because load hands its reason back in why, and that becomes the
    // problem text.
    auto data = engine::SkeletonData::load(name, atlasFile, why);
    if (!data) return problem(name, why);
    for (const engine::SpriteFramePtr& region : data->atlas->regions()) {
        engine::Size page;
        // Stops at the first bad page, as atlas does, so one missing picture is not reported for
        // each region on it. The animations are still checked.
        if (!pageSize(region->textureFile, page)) {
            problem(atlasFile, "page " + region->textureFile + " is missing or not a PNG");
            break;
        }
        const engine::Rect& r = region->rect;
        if (r.maxX() > page.width || r.maxY() > page.height)
            problem(atlasFile, "region \"" + region->name + "\" lies outside its page");
    }
    for (const std::string& animation : animations)
        if (!data->findAnimation(animation))
            problem(name, "has no animation \"" + animation + "\"");
    count("skeletons");
}

// Lists the files below a folder whose names end in suffix, as paths relative to root with "/"
// between the parts, the form in which the names are looked up through the search path. A folder
// that does not exist gives an empty list.
std::vector<std::string> filesUnder(const std::string& root, const std::string& folder,
                                    std::string_view suffix) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code error;
    fs::path base = fs::path(root) / folder;
    if (!fs::is_directory(base, error)) return found;
    // Errors go into the error code instead of being thrown, and the first one seen by the loop
    // condition ends the listing with what was found so far.
    for (auto it = fs::recursive_directory_iterator(base, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error) && endsWith(it->path().string(), suffix)) {
            found.push_back(fs::relative(it->path(), root, error).generic_string());
        }
    }
    // Directory order depends on the file system; sorting makes the report come out in the same
    // order everywhere.
    std::sort(found.begin(), found.end());
    return found;
}

// Drops what the engine's shared caches hold. Frames, scenes or fonts left from another folder
// could otherwise make a missing name look present.
void resetEngine() {
    engine::AutoreleasePool::getInstance()->clear();
    engine::SceneLoader::reset();
    engine::SpriteFrameCache::resetInstance();
    engine::clearSceneDocumentCache();
    engine::BMFont::clearCache();
    engine::FileService::resetInstance();
}

}  // namespace

// Expands "{A..B}" in a name. The first range is filled in and the result expanded again, so
// "a{1..2}b{0..1}" gives a1b0, a1b1, a2b0 and a2b1. Leading zeros are not kept: "{01..03}" gives
// 1, 2 and 3.
std::vector<std::string> expandRanges(std::string_view name) {
    static const std::regex range(R"(\{(\d+)\.\.(\d+)\})");
    // The copy is needed: the match refers to positions in this string, so it has to live as long
    // as m is used.
    std::string text(name);
    std::smatch m;
    if (!std::regex_search(text, m, range)) return {text};
    long first = std::stol(m[1].str()), last = std::stol(m[2].str());
    // A backward or very long range is not expanded. The name keeps its braces and goes on as an
    // ordinary name.
    if (last < first || last - first > 10000) return {text};
    std::vector<std::string> out;
    for (long i = first; i <= last; ++i) {
        std::string one = m.prefix().str() + std::to_string(i) + m.suffix().str();
        for (auto& expanded : expandRanges(one))
            out.push_back(std::move(expanded));
    }
    return out;
}

// Reads lines of "KIND NAME [OPTION ...]", skipping blank ones and those starting with "#". It
// stops at the first bad line, sets error and leaves out untouched.
bool parseRequirements(std::string_view text, std::vector<Requirement>& out, std::string& error) {
    std::vector<Requirement> read;
    int number = 0;
    size_t start = 0;
    // Lines are counted one by one, blank ones too, so the error names the right one.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        ++number;
        // Trailing "\r" is removed so that tables with Windows line ends do not carry it into the
        // last word of a line.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::vector<std::string> words;
        for (std::string& w : split(line, ' ')) {
            if (!w.empty()) words.push_back(std::move(w));
        }
        if (words.size() < 2) {
            error = "line " + std::to_string(number) + ": \"KIND NAME [OPTION ...]\" expected";
            return false;
        }
        if (std::find(std::begin(kKinds), std::end(kKinds), words[0]) == std::end(kKinds)) {
            error = "line " + std::to_string(number) + ": unknown kind \"" + words[0] + "\"";
            return false;
        }
        // One line with a range becomes one requirement for each name, all with the same options
        // and line number.
        for (const std::string& name : expandRanges(words[1])) {
            read.push_back({words[0], name, {words.begin() + 2, words.end()}, number});
        }
    }
    out = std::move(read);
    return true;
}

Report checkAssets(const std::string& root, const std::vector<Requirement>& required) {
    Report report;
    Checker checker(report);
    // The reset must stay ahead of setSearchPaths, because it also resets the file service on
    // which the paths are set.
    resetEngine();
    std::string folder = root.empty() || root.back() == '/' ? root : root + "/";
    engine::FileService::getInstance()->setSearchPaths({folder});

    // Atlases first: their frames count as pictures everywhere after.
    for (const auto& r : required) {
        if (r.kind == "atlas") checker.atlas(r.name);
    }
    // Atlases the table does not name are read as well, since scenes may use their frames and a
    // frame name may clash with one in a listed atlas.
    for (const auto& name : filesUnder(root, "images", ".plist"))
        checker.atlas(name);

    std::set<std::string> requiredScenes;
    for (const auto& r : required) {
        if (r.kind == "atlas") continue;
        if (r.kind == "frame") {
            // Only the cache counts here. A loose picture file of that name does not satisfy a
            // frame requirement, though pictureExists would accept it.
            if (!engine::SpriteFrameCache::getInstance()->findSpriteFrame(r.name)) {
                checker.problem(r.name, "is in no atlas");
            }
        } else if (r.kind == "image") {
            engine::Size size;
            if (!checker.exists(r.name) || !checker.pageSize(r.name, size)) {
                checker.problem(r.name, "is missing or not a PNG");
            }
        } else if (r.kind == "font") {
            checker.font(r.name, r.options);
        } else if (r.kind == "ttf") {
            checker.truetype(r.name);
        } else if (r.kind == "sound") {
            checker.sound(r.name);
        } else if (r.kind == "particle") {
            checker.particle(r.name);
        } else if (r.kind == "shader") {
            checker.shader(r.name, r.options);
        } else if (r.kind == "levels") {
            checker.levels(r.name);
        } else if (r.kind == "strings") {
            checker.strings(r.name);
        } else if (r.kind == "skeleton") {
            checker.skeleton(r.name, r.options);
        } else if (r.kind == "scene") {
            requiredScenes.insert(r.name);
            checker.scene(r.name, r.options, true);
        }
    }
    // Scene files nobody listed still have to read and find what they name.
    for (const auto& name : filesUnder(root, "", ".csb")) {
        if (!requiredScenes.count(name)) checker.scene(name, {}, false);
    }
    resetEngine();
    return report;
}

// args starts at the command word, without the program's name. Returns 2 for wrong usage, 1 when
// the folder or table cannot be used or a problem was found, and 0 when the report is empty.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] != "check" || args.size() > 2) {
        err << "usage: sugarloom-assets check [DIR]   (DIR defaults to assets)\n";
        return 2;
    }
    std::string root = args.size() == 2 ? args[1] : "assets";
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        err << "sugarloom-assets: " << root << " is not a folder\n";
        return 1;
    }
    std::vector<Requirement> required;
    std::string tableError;
    // The table is part of the program, so an error here concerns the table and not the folder; it
    // is reported before a single asset is read.
    if (!parseRequirements(builtinRequirements(), required, tableError)) {
        err << "sugarloom-assets: the built-in table: " << tableError << "\n";
        return 1;
    }
    Report report = checkAssets(root, required);
    for (const auto& line : report.problems)
        out << "sugarloom-assets: " << line << "\n";
    std::string counts;
    for (const auto& [what, n] : report.counts) {
        counts += (counts.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    }
    // Problems go to out along with the summary; err is kept for the cases in which no check could
    // run.
    if (!report.problems.empty()) {
        out << "sugarloom-assets: " << root << ": " << report.problems.size()
            << " problem(s) (checked " << counts << ")\n";
        return 1;
    }
    out << "sugarloom-assets: " << root << ": all good (" << counts << ")\n";
    return 0;
}

}  // namespace assetcheck
