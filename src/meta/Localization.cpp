/*
 * Keeps the current language's texts as a key-to-text map and refills it when the language
 * changes. The constructor picks a language row from the stored setting or, with none stored, from
 * the system locale, then reads that row's file into the map. A change of language loads the
 * texts, updates the index and code, stores the choice and only then tells the listeners, so a
 * listener that asks for a string inside its callback already gets the new text.
 */
#include "meta/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/FileService.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace {

const char* const kLanguageKey = "cur_lang_index";

struct LanguageRow {
    const char* file;
    Language code;
};

// The row number is what the settings store keeps, so swapping rows would change the meaning of
// choices already saved. languageIndexForLocale and languageIndexForCode return 0 and 1 as plain
// numbers and depend on the same order.
const LanguageRow kLanguages[Localization::LANGUAGE_COUNT] = {
    {"texts/English.txt", Language::ENGLISH},
    {"texts/Chinese.txt", Language::CHINESE},
};

// Room for the listeners the game usually has alive at once (the map and a
// few dialogs); more simply grow the array.
constexpr std::size_t kListenerRoom = 8;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// An empty line counts as blank too. The carriage return is accepted because the parser leaves one
// in place on a last line that has no line feed.
bool isBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return isBlank(c) || c == '\r'; });
}

engine::KeyValueStore* settingsStore() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    if (store == nullptr) store = engine::KeyValueStore::openInMemory();
    return store;
}

}  // namespace

Localization* Localization::_instance = nullptr;
Localization::LocaleSource Localization::_localeSource;

Localization* Localization::getInstance() {
    if (_instance == nullptr) _instance = new Localization();
    return _instance;
}

// The destructor clears _instance, so the next getInstance builds a fresh table from the settings.
// References handed out by getString and all registrations end here; the listeners themselves are
// not owned and not deleted.
void Localization::resetInstance() {
    delete _instance;
}

Localization::Localization() {
    listeners.reserve(kListenerRoom);
    // Must come first, since the next two lines use the index it sets. _instance is still null
    // until the constructor returns, so calling getInstance from in here would start a second
    // construction.
    readSettings();
    language = getSupportedLanguage(languageIndex);
    loadData(languageIndex);
}

Localization::~Localization() {
    if (_instance == this) _instance = nullptr;
}

// Languages

Language Localization::getSupportedLanguage(int index) {
    if (index < 0 || index >= LANGUAGE_COUNT) return Language::ENGLISH;
    return kLanguages[index].code;
}

const char* Localization::getLanguageFile(int index) {
    if (index < 0 || index >= LANGUAGE_COUNT) return kLanguages[0].file;
    return kLanguages[index].file;
}

bool Localization::changeLanguage(int index) {
    if (index < 0 || index >= LANGUAGE_COUNT || index == languageIndex) return false;
    loadData(index);
    languageIndex = index;
    language = kLanguages[index].code;
    saveSettings();
    onLanguageChanged();
    return true;
}

bool Localization::changeLanguage(Language code) {
    if (code == language) return false;
    for (int index = 0; index < LANGUAGE_COUNT; ++index) {
        if (kLanguages[index].code == code) return changeLanguage(index);
    }
    return false;
}

// Settings

void Localization::readSettings() {
    engine::KeyValueStore* store = settingsStore();
    if (!store->hasKey(kLanguageKey)) {
        languageIndex = languageIndexForLocale(systemLocale());
        return;
    }
    int index = store->getIntegerForKey(kLanguageKey, 0);
    // A stored number without a row, such as 5, falls back to row 0 and not to the locale, which
    // counts only when the key is absent.
    languageIndex = (index >= 0 && index < LANGUAGE_COUNT) ? index : 0;
}

bool Localization::storeLanguageChoice(int index) {
    if (index < 0 || index >= LANGUAGE_COUNT) {
        engine::logWarning("language %d: no such language; choice not stored", index);
        return false;
    }
    engine::KeyValueStore* store = settingsStore();
    store->setIntegerForKey(kLanguageKey, index);
    store->flush();
    // The choice is written above even when the live table already shows that language. On a first
    // run with a Chinese locale the table is at 1 with nothing stored; storing 1 saves it, and
    // this call then returns false without reloading.
    if (_instance != nullptr) _instance->changeLanguage(index);
    return true;
}

// First run

int Localization::languageIndexForLocale(std::string_view locale) {
    // The casts matter because tolower is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    bool chinese = locale.size() >= 2 &&
                   std::tolower(static_cast<unsigned char>(locale[0])) == 'z' &&
                   std::tolower(static_cast<unsigned char>(locale[1])) == 'h';
    return chinese ? 1 : 0;
}

int Localization::languageIndexForCode(std::string_view code) {
    if (code == "en") return 0;
    if (code == "zh") return 1;
    return -1;
}

std::string Localization::systemLocale() {
    if (_localeSource) return _localeSource();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return std::string();
}

void Localization::saveSettings() {
    engine::KeyValueStore* store = settingsStore();
    store->setIntegerForKey(kLanguageKey, languageIndex);
    store->flush();
}

// Texts

void Localization::loadData(int index) {
    const char* file = getLanguageFile(index);
    std::string text;
    if (!engine::FileService::getInstance()->readText(file, text, engine::FileKind::STRINGS)) {
        engine::logWarning("%s: language file not found or unreadable; texts unchanged", file);
        return;
    }
    textData = std::move(text);
    parseTextData(textData, file);
}

void Localization::parseTextData(std::string_view text, std::string_view source) {
    parseTextTable(text, source, strings);
}

void Localization::parseTextTable(std::string_view text, std::string_view source,
                                  std::map<std::string, std::string>& into) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    int lineNumber = 0;
    while (!text.empty()) {
        // One line
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a line feed. npos + 1 would wrap to 0, remove nothing and loop
        // forever, so that case consumes all that is left.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.substr(0, 2) == "//") continue;

        // Only the first "=" splits: "Title =  A = B" gives the key "Title" and the text "A = B".
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            if (!isBlankLine(line)) {
                engine::logWarning("%.*s:%d: no \"=\" in the line; skipped",
                                   static_cast<int>(source.size()), source.data(), lineNumber);
            }
            continue;
        }

        // Key and text
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && isBlank(key.back()))
            key.remove_suffix(1);
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && isBlank(value.front()))
            value.remove_prefix(1);
        // Assigning into the existing entry keeps the string object in place, so references
        // returned earlier by getString see the new text.
        into[std::string(key)].assign(value.data(), value.size());
    }
}

const std::string& Localization::getString(const std::string& key) {
    auto found = strings.find(key);
    if (found != strings.end()) return found->second;
    // Added with empty text, so a missing text shows as nothing (never as
    // its key) and is reported once, for the translator, not every frame.
    engine::logWarning("%s: no text for \"%s\"; shown empty", getLanguageFile(languageIndex),
                       key.c_str());
    // From here on hasString answers true for this key as well. Map insertion moves no other
    // entry, so older references hold.
    return strings.emplace(key, std::string()).first->second;
}

std::string Localization::getFormatted(const std::string& key, int number) {
    return formatNumber(getString(key), number);
}

// One pass from left to right, with both characters of a recognised pair consumed together. With
// 7, "%d of 50%%" becomes "7 of 50%", while "%%d" becomes "%d" because its second "%" is already
// used up. A "%" at the very end has no partner and is copied.
std::string Localization::formatNumber(std::string_view text, int number) {
    const std::string digits = std::to_string(number);
    std::string out;
    out.reserve(text.size() + digits.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 'd') {
                out += digits;
                ++i;
                continue;
            }
            if (text[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Listeners

void Localization::registerLocalized(ILocalized* listener) {
    if (listener == nullptr) return;
    // A second entry for the same listener would make it refill twice per change, and
    // unregistering would remove only one of them.
    if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) return;
    listeners.push_back(listener);
}

void Localization::unregisterLocalized(ILocalized* listener) {
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found == listeners.end() || listener == nullptr) return;
    // During a walk the slot is only emptied, so the walk neither skips nor
    // calls a listener that is gone; the walk closes the gaps afterwards.
    if (notifying) {
        *found = nullptr;
    } else {
        listeners.erase(found);
    }
}

void Localization::onLanguageChanged() {
    // By index over the count at the start: a listener registered during
    // the walk is told next time, one unregistered is not called.
    bool outer = !notifying;
    notifying = true;
    const std::size_t count = listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (ILocalized* listener = listeners[i]) listener->onLanguageChanged();
    }
    // A listener may change the language again from its callback, which starts an inner walk. Only
    // the outermost walk removes the empty slots; if the inner one did, the outer index would skip
    // listeners or run past the end.
    if (outer) {
        notifying = false;
        listeners.erase(std::remove(listeners.begin(), listeners.end(), nullptr), listeners.end());
    }
}
