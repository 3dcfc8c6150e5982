// Any bytes as a language file: the table must come out without a crash or
// a hang, and every entry must obey the line rules: no line feed inside a key
// or a text, no blank right before the "=" in a key, no blank at the start of
// a text. Parsing the same file twice must give the same table.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "meta/Localization.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The keys a line of the input could define, found by the same cut the rules
// describe, so that the table can be read back without adding entries.
std::map<std::string, std::string> readBack(Localization* table, std::string_view text) {
    std::map<std::string, std::string> found;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            std::string key(line.substr(0, equals));
            while (!key.empty() && isBlank(key.back()))
                key.pop_back();
            if (key.size() >= 3 && key.compare(0, 3, "\xEF\xBB\xBF") == 0 && start == 0) {
                key.erase(0, 3);
            }
            if (table->hasString(key)) found[key] = table->getString(key);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return found;
}

void check(const std::map<std::string, std::string>& entries) {
    for (const auto& [key, text] : entries) {
        if (key.find('\n') != std::string::npos || text.find('\n') != std::string::npos) {
            __builtin_trap();
        }
        if (!key.empty() && isBlank(key.back())) __builtin_trap();
        if (!text.empty() && isBlank(text.front())) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        engine::setLogSink([](engine::LogLevel, std::string_view) {});
        engine::KeyValueStore::openInMemory();
        engine::FileService::getInstance()->setSearchPaths({"/nonexistent-sugarloom-texts/"});
        return true;
    }();
    (void)ready;

    std::string_view text(reinterpret_cast<const char*>(data), size);
    Localization::resetInstance();
    Localization* table = Localization::getInstance();
    table->parseTextData(text, "fuzz.txt");
    std::map<std::string, std::string> first = readBack(table, text);
    check(first);
    table->parseTextData(text, "fuzz.txt");
    if (readBack(table, text) != first) __builtin_trap();
    return 0;
}
