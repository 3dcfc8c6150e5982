/*
 * Parses atlas text into page image names and sprite frames, giving up at the first problem.
 * parse() runs a reader made for that one text, and load() fetches the text and passes it to
 * parse(). The reader sorts lines into pages, regions and their properties by blank lines,
 * indentation and colons. A region's properties collect in a RawRegion until a later line or the
 * end of the text closes it, and only then does finishRegion() check them and build the frame.
 * Failures travel through the shared problem string and a false or null result.
 */
#include "engine/SkeletonAtlas.h"

#include <charconv>
#include <utility>

#include "engine/FileService.h"

namespace engine {

namespace {

// Returns a view into the same text, without copying. Dropping '\r' lets files with CRLF line ends
// work: a line holding only '\r' counts as blank.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The folder part of a resource name, with its '/' ("animation/").
std::string_view folderOf(std::string_view file) {
    // Without a slash the folder is empty and page names stay as written.
    size_t slash = file.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : file.substr(0, slash + 1);
}

// One region as read, before it becomes a frame.
struct RawRegion {
    std::string name;
    int line = 0;
    bool rotated = false;
    // These tell a missing key from one given as 0, since "xy: 0, 0" is a valid position.
    bool hasXy = false, hasSize = false, hasOrig = false;
    int x = 0, y = 0, w = 0, h = 0, origW = 0, origH = 0, offX = 0, offY = 0, index = -1;
};

}  // namespace

// Reads the text a line at a time; the first problem ends the reading.
class SkeletonAtlasReader {
public:
    // The reader keeps a reference to the caller's problem string, which must outlive it.
    SkeletonAtlasReader(std::string_view file, std::string& problem)
        : _file(file), _problem(problem) {
        _atlas = std::make_shared<SkeletonAtlas>();
        _atlas->_file = file;
    }

    std::shared_ptr<const SkeletonAtlas> read(std::string_view text) {
        bool newPage = true;  // the next line that says something names a page
        while (!text.empty() && _problem.empty()) {
            size_t end = text.find('\n');
            // On a last line without a newline, end is npos: substr takes all that is left, and
            // the emptied text ends the loop.
            std::string_view raw = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            ++_line;
            std::string_view line = trimmed(raw);
            if (line.empty()) {
                // Closing the region here also lets the next page's unindented "size: ..." be read
                // as a page property. Repeated blank lines do no harm, as no region is open by
                // then.
                if (!finishRegion()) return nullptr;
                newPage = true;
                continue;
            }
            // Tested on the raw line, because trimming has removed the indentation from the other.
            // The raw line cannot be empty here.
            bool indented = raw.front() == ' ' || raw.front() == '\t';
            size_t colon = line.find(':');
            // Comes before the colon tests, so a page name may hold a colon or be indented.
            if (newPage) {
                if (!finishRegion() || !startPage(line)) return nullptr;
                newPage = false;
            } else if (indented && colon != std::string_view::npos) {
                if (!_hasRegion) return fail("a property before any region");
                if (!regionProperty(trimmed(line.substr(0, colon)),
                                    trimmed(line.substr(colon + 1))))
                    return nullptr;
            } else if (!_hasRegion && colon != std::string_view::npos) {
                if (!pageProperty(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1))))
                    return nullptr;
            } else {
                // Everything else names a region. An unindented line with a colon, such as "a:b",
                // gets here only while a region is open; as the first after a page it is taken for
                // a page property.
                if (!finishRegion() || !startRegion(line)) return nullptr;
            }
        }
        // The last region has no following line to close it, so the end of the text does.
        if (!_problem.empty() || !finishRegion()) return nullptr;
        if (_atlas->_pages.empty()) {
            _line = 0;
            return fail("no page");
        }
        return _atlas;
    }

private:
    // Returns null so that read() can return the call itself; the bool methods ignore the result
    // and return false.
    std::nullptr_t fail(std::string_view what) {
        _problem = _file + (_line > 0 ? ":" + std::to_string(_line) : std::string()) + ": " +
                   std::string(what);
        return nullptr;
    }

    // "12" or "12, 34": exactly `count` whole numbers from lo to hi.
    bool numbers(std::string_view key, std::string_view value, int count, int* out, int lo,
                 int hi) {
        // The loop eats value from the front, so the message quotes this copy, cut to 40
        // characters.
        const std::string_view whole = value;
        for (int i = 0; i < count; ++i) {
            size_t comma = value.find(',');
            std::string_view part = trimmed(value.substr(0, comma));
            const char* first = part.data();
            const char* last = part.data() + part.size();
            // from_chars reports overflow through ec, and ptr short of last means trailing
            // characters, as in "12px". The range test comes after both, so out[i] is compared
            // only once it has been set.
            auto [ptr, ec] = std::from_chars(first, last, out[i]);
            // The last number must have no comma after it and the others must have one, so for a
            // count of 2 both "12" and "1, 2, 3" are refused.
            bool lastOne = i + 1 == count;
            if (part.empty() || ec != std::errc() || ptr != last || out[i] < lo || out[i] > hi ||
                lastOne != (comma == std::string_view::npos)) {
                fail(std::string(key) + ": \"" + std::string(whole.substr(0, 40)) + "\" is not " +
                     (count == 1 ? "a whole number" : std::to_string(count) + " whole numbers") +
                     " from " + std::to_string(lo) + " to " + std::to_string(hi));
                return false;
            }
            value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        }
        return true;
    }

    // The name is never empty, since read() skips blank lines, so front() is valid. Two dots in a
    // row are refused anywhere, even in "a..b.png", while a subfolder is accepted.
    bool startPage(std::string_view name) {
        if (static_cast<int>(_atlas->_pages.size()) >= SkeletonAtlas::kMaxPages) {
            fail("more than " + std::to_string(SkeletonAtlas::kMaxPages) + " pages");
            return false;
        }
        // Pages lie beside the atlas; a name that leaves its folder would
        // reach outside the assets.
        if (name.front() == '/' || name.find("..") != std::string_view::npos) {
            fail("page \"" + std::string(name) + "\" is not a file beside the atlas");
            return false;
        }
        _atlas->_pages.push_back(std::string(folderOf(_file)) + std::string(name));
        // 0 stands for a size not given, and finishRegion() then skips the page bounds check. The
        // reset keeps the previous page's size from being applied to this page.
        _pageW = _pageH = 0;
        return true;
    }

    bool pageProperty(std::string_view key, std::string_view value) {
        if (key != "size") return true;  // format, filter, repeat: the renderer decides
        int size[2];
        if (!numbers(key, value, 2, size, 1, SkeletonAtlas::kMaxPixels)) return false;
        _pageW = size[0];
        _pageH = size[1];
        return true;
    }

    bool startRegion(std::string_view name) {
        if (static_cast<int>(_atlas->_regions.size()) >= SkeletonAtlas::kMaxRegions) {
            fail("more than " + std::to_string(SkeletonAtlas::kMaxRegions) + " regions");
            return false;
        }
        // Starts from defaults, so nothing carries over from the region before, which read() has
        // already finished.
        _region = RawRegion();
        _region.name = name;
        // Kept because the region is checked only after later lines have been read.
        _region.line = _line;
        _hasRegion = true;
        return true;
    }

    // Unknown keys are accepted unread, and a repeated key overwrites the earlier value.
    bool regionProperty(std::string_view key, std::string_view value) {
        constexpr int big = SkeletonAtlas::kMaxPixels;
        RawRegion& r = _region;
        int v[2];
        if (key == "rotate") {
            // 90 is the only angle besides 0 that is accepted; 180 or 270 is refused.
            if (value == "true" || value == "90") {
                r.rotated = true;
            } else if (value == "false" || value == "0") {
                r.rotated = false;
            } else {
                fail("rotate: \"" + std::string(value.substr(0, 40)) + "\" is not true or false");
                return false;
            }
        } else if (key == "xy") {
            if (!numbers(key, value, 2, v, 0, big)) return false;
            r.x = v[0], r.y = v[1], r.hasXy = true;
        } else if (key == "size") {
            // Sizes start at 1, so no region is empty, while positions and offsets may be 0.
            if (!numbers(key, value, 2, v, 1, big)) return false;
            r.w = v[0], r.h = v[1], r.hasSize = true;
        } else if (key == "orig") {
            if (!numbers(key, value, 2, v, 1, big)) return false;
            r.origW = v[0], r.origH = v[1], r.hasOrig = true;
        } else if (key == "offset") {
            if (!numbers(key, value, 2, v, 0, big)) return false;
            r.offX = v[0], r.offY = v[1];
        } else if (key == "index") {
            if (!numbers(key, value, 1, v, -1, 1 << 20)) return false;
            r.index = v[0];
        }
        return true;
    }

    // Checks the region read last and makes its frame.
    bool finishRegion() {
        // Having no open region is a success, so callers need not check first.
        if (!_hasRegion) return true;
        _hasRegion = false;
        RawRegion& r = _region;
        // While the checks run, _line points at the region's name so that messages cite it. It is
        // put back only on success, because a failure ends the reading.
        int keep = _line;
        _line = r.line;
        std::string named = "region \"" + r.name + "\": ";
        if (!r.hasXy || !r.hasSize) {
            fail(named + "needs both xy and size");
            return false;
        }
        // Without orig the picture fills its box, so the next check then refuses any offset but 0,
        // 0.
        if (!r.hasOrig) r.origW = r.w, r.origH = r.h;
        // With width 60, x offset 10 and orig width 64, 70 exceeds 64 and the region is refused.
        // The cap on each number keeps these sums far from int overflow.
        if (r.offX + r.w > r.origW || r.offY + r.h > r.origH) {
            fail(named + "its picture and offset do not fit in its orig size");
            return false;
        }
        // On the page a rotated picture lies on its side.
        int pageW = r.rotated ? r.h : r.w, pageH = r.rotated ? r.w : r.h;
        // The size key gives the upright picture: 30 x 50 rotated covers 50 x 30 on the page, so
        // at x 20 it reaches 70 and does not fit a page 64 wide.
        if (_pageW > 0 && (r.x + pageW > _pageW || r.y + pageH > _pageH)) {
            fail(named + "reaches outside its " + std::to_string(_pageW) + " x " +
                 std::to_string(_pageH) + " page");
            return false;
        }
        _line = keep;

        auto frame = std::make_shared<SpriteFrame>();
        frame->name = r.name;
        // A region belongs to the page named last. There is one, because the first line that is
        // not blank is taken as a page.
        frame->textureFile = _atlas->_pages.back();
        frame->rect = Rect(static_cast<float>(r.x), static_cast<float>(r.y),
                           static_cast<float>(pageW), static_cast<float>(pageH));
        // The rect uses the size as it lies on the page, but offset and originalSize are upright.
        // For orig 64 x 64, size 40 x 50 and offset 10, 4 the offset is (10 + 20 - 32, 4 + 25 -
        // 32) = (-2, -3).
        frame->rotated = r.rotated;
        // The atlas measures the trim from the box's lower-left corner; a
        // frame measures it from centre to centre.
        frame->offset =
            Vec2(r.offX + r.w / 2.0f - r.origW / 2.0f, r.offY + r.h / 2.0f - r.origH / 2.0f);
        frame->originalSize = Size(static_cast<float>(r.origW), static_cast<float>(r.origH));
        _atlas->_regions.push_back(frame);
        _atlas->_byName.emplace(r.name, frame);  // the first of a name stays
        return true;
    }

    std::string _file;
    std::string& _problem;
    std::shared_ptr<SkeletonAtlas> _atlas;
    int _line = 0;
    int _pageW = 0, _pageH = 0;
    bool _hasRegion = false;
    RawRegion _region;
};

std::shared_ptr<const SkeletonAtlas> SkeletonAtlas::parse(std::string_view text,
                                                          std::string_view file,
                                                          std::string& problem) {
    // Required, not just tidy: read() loops only while problem is empty, so an old message would
    // stop it before the first line.
    problem.clear();
    SkeletonAtlasReader reader(file, problem);
    return reader.read(text);
}

std::shared_ptr<const SkeletonAtlas> SkeletonAtlas::load(std::string_view file,
                                                         std::string& problem) {
    std::string text;
    if (!FileService::getInstance()->readText(file, text, FileKind::ATLAS)) {
        problem = std::string(file) + ": cannot be read";
        return nullptr;
    }
    return parse(text, file, problem);
}

SpriteFramePtr SkeletonAtlas::findRegion(std::string_view name) const {
    // The map's key type needs a std::string, so each lookup makes a copy of the name. The result
    // shares ownership of the frame and stays valid after the atlas is gone.
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : it->second;
}

}  // namespace engine
