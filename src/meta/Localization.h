#pragma once
// The string table: one text file per language, cut into key -> text, and
// the listeners that refill their labels when the language changes.
//
// File format, line by line (a line ends at a line feed; a carriage return
// right before it is dropped, elsewhere it stays):
//   - "//" in the first two columns makes a comment ("  //" is not one);
//   - a line without "=" is skipped;
//   - the key is everything before the first "=", minus the blanks right
//     before it (blanks at the start stay, an empty key is allowed);
//   - the text is everything after it, minus leading blanks; trailing blanks
//     and later "=" stay, and no escape is interpreted;
//   - a key seen again replaces the earlier text.
// A UTF-8 byte-order mark at the start of a file is dropped, so a file saved
// by an editor that writes one still defines its first key.
//
// Loading a language never empties the table: keys the new file lacks keep
// the text they had, and a missing file changes nothing.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "meta/ILocalized.h"

// The platform's language codes.
enum class Language : std::int32_t { ENGLISH = 0, CHINESE = 1 };

class Localization {
public:
    static constexpr int LANGUAGE_COUNT = 2;

    // Built on first use: reads the stored language and loads its file.
    static Localization* getInstance();
    // The table if one exists, else null (never builds one).
    static Localization* peekInstance() { return _instance; }
    static void resetInstance();
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // Languages
    // The platform code of table row index (rows 0 and 1; others English).
    static Language getSupportedLanguage(int index);
    // The text file of table row index ("texts/English.txt", ...).
    static const char* getLanguageFile(int index);
    Language getLanguage() const { return language; }
    int getLanguageIndex() const { return languageIndex; }
    // False, and nothing happens, for an index outside 0..1 or the current
    // one. Otherwise loads it, stores the choice and tells every listener.
    bool changeLanguage(int index);
    // The same by platform code; false for the current or an unknown code.
    bool changeLanguage(Language code);

    // Settings ("cur_lang_index" in the key-value store)
    // The stored choice; with none stored yet (a first run) the system's
    // locale chooses, without storing anything, so a player who never chose
    // follows the system.
    void readSettings();
    void saveSettings();
    // Stores index as the player's choice (the desktop's --language), and
    // switches a live table to it. False, and nothing stored, for an index
    // outside 0..1.
    static bool storeLanguageChoice(int index);

    // First run
    // Chinese (row 1) for a locale that begins with "zh" in any case
    // ("zh_CN.UTF-8", "zh-Hant", "ZH"), English (row 0) for anything else,
    // empty and "C" included.
    static int languageIndexForLocale(std::string_view locale);
    // The row of a short language code: "en" 0, "zh" 1, anything else -1.
    static int languageIndexForCode(std::string_view code);
    // The system's locale: from the locale source when one is set (a phone's
    // host, tests), else the first of LC_ALL, LC_MESSAGES and LANG that is set
    // and not empty, the order in which the C library lets them win.
    using LocaleSource = std::function<std::string()>;
    static std::string systemLocale();
    static void setLocaleSource(LocaleSource source) { _localeSource = std::move(source); }

    // Texts
    // Reads row index's file through the file service and parses it into
    // the table (without emptying it first).
    void loadData(int index);
    // Parses text into the table; source names the file in warnings.
    void parseTextData(std::string_view text, std::string_view source = "text");
    // The same parse into any table (the asset checker reads the files the
    // way the game does): later lines replace earlier ones, a line without
    // "=" is skipped with a warning naming source and the line.
    static void parseTextTable(std::string_view text, std::string_view source,
                               std::map<std::string, std::string>& into);
    // The text of key; an absent key is added with empty text (and reported
    // once), so a missing text shows as nothing, never as its key. The reference stays valid for
    // the whole run (the entry is updated in place by later loads).
    const std::string& getString(const std::string& key);
    bool hasString(const std::string& key) const { return strings.count(key) != 0; }
    // The text of key with each "%d" replaced by number ("Level %d" ->
    // "Level 12"). The texts come from a file, so they are never handed to
    // printf: "%%" gives "%", and any other "%" sequence stays as written.
    std::string getFormatted(const std::string& key, int number);
    static std::string formatNumber(std::string_view text, int number);

    // Listeners, told in registration order
    // Ignores null and one already registered.
    void registerLocalized(ILocalized* listener);
    // Keeps the order of the others; ignores one not registered.
    void unregisterLocalized(ILocalized* listener);
    // A listener may register or unregister listeners (itself included)
    // from inside the call: one unregistered before its turn is not called,
    // one registered is first told on the next change.
    void onLanguageChanged();
    std::size_t getListenerCount() const {
        return static_cast<std::size_t>(
            std::count_if(listeners.begin(), listeners.end(), [](ILocalized* l) { return l; }));
    }

private:
    Localization();

    Language language = Language::ENGLISH;
    int languageIndex = 0;
    std::string textData;
    std::map<std::string, std::string> strings;
    // Empty slots only while a walk is running.
    std::vector<ILocalized*> listeners;
    bool notifying = false;

    static Localization* _instance;
    static LocaleSource _localeSource;
};
