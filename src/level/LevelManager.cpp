#include "level/LevelManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "rapidjson/document.h"
#include "rapidjson/error/en.h"

namespace {

std::unique_ptr<LevelManager>& instanceSlot() {
    static std::unique_ptr<LevelManager> instance;
    return instance;
}

bool readPlainFile(const std::string& path, std::string& text) {
    // A folder opens like a file on Linux and reads as nothing; saying it
    // cannot be read is clearer than calling it an empty document.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    text = buffer.str();
    return true;
}

LevelManager::FileReader& fileReaderSlot() {
    static LevelManager::FileReader reader;
    return reader;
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
        slot->load();
    }
    return slot.get();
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
    const FileReader& reader = fileReaderSlot();
    const bool read = reader ? reader(name, text) : readPlainFile(name, text);
    if (!read) {
        clear();
        _fileName = name;
        _error = name + ": cannot be read";
        return false;
    }
    return loadFromText(text, name);
}

bool LevelManager::loadFromFile(const std::string& path) {
    std::string text;
    if (!readPlainFile(path, text)) {
        clear();
        _fileName = path;
        _error = path + ": cannot be read";
        return false;
    }
    return loadFromText(text, path);
}

bool LevelManager::loadFromText(std::string_view text, const std::string& name) {
    clear();
    _fileName = name;
    // The iterative parser keeps its stack on the heap: a file of deeply
    // nested brackets must not overflow the call stack. It accepts exactly
    // the same documents as the default parser.
    _document->Parse<rapidjson::kParseIterativeFlag>(text.empty() ? "" : text.data(), text.size());
    if (_document->HasParseError()) {
        size_t line = 0;
        size_t column = 0;
        lineAndColumn(text, _document->GetErrorOffset(), line, column);
        _parseError = true;
        _error = name + ":" + std::to_string(line) + ":" + std::to_string(column) + " (offset " +
                 std::to_string(_document->GetErrorOffset()) +
                 "): " + rapidjson::GetParseError_En(_document->GetParseError());
        _document = std::make_unique<rapidjson::Document>();
        return false;
    }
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
