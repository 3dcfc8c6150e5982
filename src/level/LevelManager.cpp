#include "level/LevelManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "rapidjson/document.h"
#include "rapidjson/encodedstream.h"
#include "rapidjson/error/en.h"
#include "rapidjson/memorystream.h"
#include "rapidjson/reader.h"

namespace {

std::string tooLarge(std::uint64_t size) {
    return std::to_string(size) + " bytes, past the cap of " +
           std::to_string(LevelManager::MAX_FILE_BYTES / (1024 * 1024)) + " MiB for a level file";
}

// The recursive parser builds the document on the call stack, one frame per
// bracket: past this depth (far below what overflows a stack, far above any
// level file) it hands the text over to the iterative parser.
constexpr unsigned kRecursiveDepth = 128;

// The document's own handler, stopped at kRecursiveDepth.
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(rapidjson::Document& document) : _document(document) {}
    bool tooDeep() const { return _tooDeep; }

    bool Null() { return _document.Null(); }
    bool Bool(bool b) { return _document.Bool(b); }
    bool Int(int i) { return _document.Int(i); }
    bool Uint(unsigned u) { return _document.Uint(u); }
    bool Int64(std::int64_t i) { return _document.Int64(i); }
    bool Uint64(std::uint64_t u) { return _document.Uint64(u); }
    bool Double(double d) { return _document.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return _document.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        return _document.String(s, n, copy);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return _document.Key(s, n, copy); }
    bool StartObject() { return enter() && _document.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --_depth;
        return _document.EndObject(members);
    }
    bool StartArray() { return enter() && _document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --_depth;
        return _document.EndArray(elements);
    }

private:
    bool enter() {
        if (++_depth <= kRecursiveDepth) return true;
        _tooDeep = true;
        return false;
    }

    rapidjson::Document& _document;
    unsigned _depth = 0;
    bool _tooDeep = false;
};

// Parses text into document at the default parser's speed. Deep nesting
// and every error go to the iterative parser, whose stack is on the heap:
// it accepts exactly the documents the default parser accepts, so only
// where the text is refused, or too deep for the call stack, does the work
// happen twice, and the error the document reports is always its own.
void parseDocument(std::string_view text, std::unique_ptr<rapidjson::Document>& document) {
    const char* data = text.empty() ? "" : text.data();
    bool parsed = false;
    auto generate = [&](rapidjson::Document& target) {
        rapidjson::MemoryStream bytes(data, text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
        rapidjson::Reader reader;
        DepthLimitedHandler handler(target);
        parsed = !reader.Parse<rapidjson::kParseDefaultFlags>(in, handler).IsError();
        return parsed;
    };
    document->Populate(generate);
    if (parsed) return;
    document = std::make_unique<rapidjson::Document>();
    document->Parse<rapidjson::kParseIterativeFlag>(data, text.size());
}

std::unique_ptr<LevelManager>& instanceSlot() {
    static std::unique_ptr<LevelManager> instance;
    return instance;
}

// Reads the whole file at path; false with the reason in `problem`. Only a
// regular file is read, and never past the cap: /dev/zero never ends and a
// FIFO without a writer never answers. Opened non-blocking so that a FIFO is
// refused at once instead of waiting for a writer.
bool readPlainFile(const std::string& path, std::string& text, std::string& problem) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = "not a regular file";
        return false;
    }
    const std::uint64_t cap = LevelManager::MAX_FILE_BYTES;
    std::string bytes;
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    char buffer[65536];
    while (size <= cap) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            problem = std::strerror(errno);
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
        size = std::max<std::uint64_t>(size, bytes.size());
    }
    ::close(fd);
    if (size > cap) {
        problem = tooLarge(size);
        return false;
    }
    text = std::move(bytes);
    return true;
}

LevelManager::FileReader& fileReaderSlot() {
    static LevelManager::FileReader reader;
    return reader;
}

const LevelManager*& sharedSourceSlot() {
    static const LevelManager* source = nullptr;
    return source;
}

// Line and column (from 1) of a byte offset into text.
void lineAndColumn(std::string_view text, size_t offset, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

}  // namespace

LevelManager* LevelManager::getInstance() {
    std::unique_ptr<LevelManager>& slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<LevelManager>();
        if (const LevelManager* source = sharedSourceSlot()) {
            slot->_document = source->_document;
            slot->_levelCount = source->_levelCount;
            slot->_error = source->_error;
            slot->_parseError = source->_parseError;
            slot->_fileName = "levels.txt";
        } else {
            slot->load();
        }
    }
    return slot.get();
}

void LevelManager::setSharedSource(const LevelManager* source) {
    sharedSourceSlot() = source;
}

void LevelManager::destroyInstance() {
    instanceSlot().reset();
}

void LevelManager::setFileReader(FileReader reader) {
    fileReaderSlot() = std::move(reader);
}

LevelManager::LevelManager() : _document(std::make_unique<rapidjson::Document>()) {}

LevelManager::~LevelManager() = default;

void LevelManager::clear() {
    _current.reset();
    _document = std::make_unique<rapidjson::Document>();
    _levelCount = 0;
    _error.clear();
    _parseError = false;
}

bool LevelManager::load() {
    const std::string name = "levels.txt";
    std::string text;
    std::string problem = "cannot be read";
    const FileReader& reader = fileReaderSlot();
    bool read = reader ? reader(name, text) : readPlainFile(name, text, problem);
    // A reader of the game's own may have no cap of its own.
    if (read && text.size() > MAX_FILE_BYTES) {
        problem = tooLarge(text.size());
        read = false;
    }
    if (!read) {
        clear();
        _fileName = name;
        _error = name + ": " + problem;
        return false;
    }
    return loadFromText(text, name);
}

bool LevelManager::loadFromFile(const std::string& path) {
    std::string text;
    std::string problem;
    if (!readPlainFile(path, text, problem)) {
        clear();
        _fileName = path;
        _error = path + ": cannot be read: " + problem;
        return false;
    }
    return loadFromText(text, path);
}

bool LevelManager::loadFromText(std::string_view text, const std::string& name) {
    clear();
    _fileName = name;
    // A file of deeply nested brackets must not overflow the call stack.
    auto parsed = std::make_unique<rapidjson::Document>();
    parseDocument(text, parsed);
    if (parsed->HasParseError()) {
        size_t line = 0;
        size_t column = 0;
        lineAndColumn(text, parsed->GetErrorOffset(), line, column);
        _parseError = true;
        _error = name + ":" + std::to_string(line) + ":" + std::to_string(column) + " (offset " +
                 std::to_string(parsed->GetErrorOffset()) +
                 "): " + rapidjson::GetParseError_En(parsed->GetParseError());
        return false;
    }
    _document = std::move(parsed);
    if (!_document->IsObject()) {
        _error = name + ": the top level is not an object with a \"levels\" array";
        return false;
    }
    // Looked up through a const view: clang in C++20 flags the mutable
    // member iterators' comparison as ambiguous.
    const rapidjson::Document& document = *_document;
    auto levels = document.FindMember("levels");
    if (levels == document.MemberEnd() || !levels->value.IsArray()) {
        _error = name + ": \"levels\" is missing or not an array";
        return false;
    }
    _levelCount = static_cast<int>(levels->value.Size());
    return true;
}

std::unique_ptr<Level> LevelManager::getLevel(int index, LevelProblems* problems) const {
    if (index < 0 || index >= _levelCount) return nullptr;
    const rapidjson::Value& levels = (*_document)["levels"];
    auto level = std::make_unique<Level>();
    if (!level->init(index + 1, levels[static_cast<rapidjson::SizeType>(index)], problems)) {
        return nullptr;
    }
    return level;
}

bool LevelManager::setCurrentLevel(int number) {
    if (_current && _current->getNumber() == number) {
        _current->reset();
        return true;
    }
    _current.reset();
    _current = getLevel(number - 1);
    return _current != nullptr;
}

bool LevelManager::gotoNextLevel() {
    if (!_current || _current->getNumber() >= _levelCount) return false;
    return setCurrentLevel(_current->getNumber() + 1);
}
