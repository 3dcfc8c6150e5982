/*
 * Turns a replay text into a run of the player and its output into a verdict. parseReplay fills a
 * Replay with the player's script, one Output entry for each line the script will print, and
 * claims tied to those entries by index. play feeds the script to simtool::run and captures both
 * streams. checkClaims and describeChange then read the output line by line, and both rest on one
 * rule: line i of a script's output belongs to outputs[i]. The comparing half walks two JSON
 * values side by side, so that a report can name one field instead of two whole dumps.
 */
#include "GoldenReplay.h"

#include <cstdlib>
#include <istream>
#include <map>
#include <sstream>

#include "SimTool.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace golden {

namespace {

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string word; in >> word;)
        w.push_back(word);
    return w;
}

// Takes a whole word as a decimal number from 0 to 1000000 and writes v on success alone. strtol
// stops at the first character it cannot use, so end must stand on the closing zero: "12x" is
// refused. A number too long for a long comes back as its limit and fails the range check.
bool toInt(const std::string& s, int& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long x = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || x < 0 || x > 1000000) return false;
    v = static_cast<int>(x);
    return true;
}

const std::map<std::string, int>& typeNames() {
    // These are the type numbers as a dump holds them, with 0 for no piece. They have a gap: five
    // is 11, and a type without a name here can still be claimed by its number.
    static const std::map<std::string, int> names = {
        {"none", 0},     {"simple", 1}, {"vertical", 2}, {"horizontal", 3},
        {"diagonal", 4}, {"cross", 5},  {"timebomb", 6}, {"five", 11},
    };
    return names;
}

bool toType(const std::string& s, int& type) {
    const auto it = typeNames().find(s);
    if (it != typeNames().end()) {
        type = it->second;
        return true;
    }
    // Not a name, so it may be a number; a word that is neither returns false and leaves type as
    // it was.
    return toInt(s, type);
}

bool isOp(const std::string& s) {
    return s == "=" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
}

// "expect FIELD... OP VALUE" into a claim; false with the reason.
bool parseClaim(const std::vector<std::string>& w, Claim& claim, std::string& why) {
    // The shortest claim has four words, "expect" included, as in "expect score > 1". The operator
    // is looked up from the end because the field before it may be one to three words long.
    if (w.size() < 4 || !isOp(w[w.size() - 2])) {
        why = "expected 'expect FIELD OP VALUE'";
        return false;
    }
    // "expect piece 3 3 = vertical" gives the field {piece, 3, 3}. With at least four words the
    // range holds one word or more, so field[0] below exists.
    claim.field.assign(w.begin() + 1, w.end() - 2);
    claim.op = w[w.size() - 2];
    claim.value = w.back();
    const std::string& f = claim.field[0];
    const size_t n = claim.field.size();
    int x = 0;
    // The value in x is not kept: this only proves that the words can be read, and fieldValue
    // converts them again without a check of its own.
    if (f == "piece" && n == 3 && toInt(claim.field[1], x) && toInt(claim.field[2], x)) return true;
    if (f == "count" && n == 2 && toType(claim.field[1], x)) return true;
    if (f == "target" && n == 2 && toInt(claim.field[1], x)) return true;
    // Any other single word passes, since the names in a dump are not known here. A misspelt one
    // comes to light in checkClaims, as a field the dump does not have.
    if (n == 1 && f != "piece" && f != "count" && f != "target") return true;
    why = "expected a dump field, 'piece R C', 'count TYPE' or 'target CODE'";
    return false;
}

// One header line; false with the reason.
bool parseHeader(const std::vector<std::string>& w, Replay& r, std::string& why) {
    const std::string& key = w[0];
    int n = 0;
    if (key == "levels" && w.size() == 2) {
        r.levels = w[1];
        return true;
    }
    // "level 0" is a readable number but fits neither branch inside, so it drops through to the
    // reason at the end. Seed 0 is accepted.
    if ((key == "level" || key == "seed") && w.size() == 2 && toInt(w[1], n)) {
        if (key == "level" && n >= 1) {
            r.level = n;
            return true;
        }
        if (key == "seed") {
            r.seed = static_cast<unsigned>(n);
            return true;
        }
    }
    if (key == "assets" && w.size() == 1) {
        r.assets = true;
        return true;
    }
    if (key == "bot" && w.size() == 3 && w[1] == "greedy" && toInt(w[2], n) && n >= 1) {
        r.botRuns = n;
        return true;
    }
    why = "expected 'levels FILE', 'level N', 'seed S', 'assets', 'bot greedy RUNS' or 'script'";
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading and playing

bool parseReplay(std::istream& in, Replay& r, std::string& why) {
    std::string text;
    int lineNo = 0;
    bool inScript = false;
    int printed = 0;  // output lines the script has printed so far
    // The new text is complete before why is assigned, so fail(why) can put the line number in
    // front of the reason already stored there.
    auto fail = [&](const std::string& what) {
        why = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, text)) {
        ++lineNo;
        // The comment goes before the line is split, so "swap 3 3 up  # the gap" is a plain
        // command; the blanks before the '#' stay in the script.
        if (const size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        const std::vector<std::string> w = words(text);
        // The player reads a blank line for every line that is not its own,
        // so that the line numbers in its messages are the replay's.
        const bool command = inScript && !w.empty() && w[0] != "expect";
        r.script += (command ? text : "") + "\n";
        if (w.empty()) continue;
        if (!inScript) {
            if (w[0] == "script" && w.size() == 1) {
                // Checking here is enough to keep the two apart: once the script has begun, no
                // line is read as a header, so a bot line cannot follow.
                if (r.botRuns > 0) return fail("a replay has a bot or a script, not both");
                inScript = true;
                continue;
            }
            if (!parseHeader(w, r, why)) return fail(why);
            continue;
        }
        if (w[0] == "expect") {
            // The search below runs backwards past hints. After "dump", "hint" and then a claim,
            // printed is 2, entry 1 is a hint, and the claim gets dumpIndex 0.
            Claim claim;
            claim.line = lineNo;
            // Only a dump prints a board; a hint line cannot answer a claim.
            for (int i = printed - 1; i >= 0 && claim.dumpIndex < 0; --i)
                if (r.outputs[static_cast<size_t>(i)].dump) claim.dumpIndex = i;
            if (claim.dumpIndex < 0) return fail("a claim needs a dump above it");
            if (!parseClaim(w, claim, why)) return fail(why);
            r.claims.push_back(claim);
            continue;
        }
        // A command that prints a line must be listed here, or the later indexes slip against the
        // real output. Other commands go into the script unjudged; refusing them is left to the
        // player.
        if (w[0] == "dump" || w[0] == "hint") {
            r.outputs.push_back({lineNo, w[0] == "dump"});
            ++printed;
        }
    }
    // What is absent shows only at the end of the text, so these two reasons carry no line number.
    // Level 0 means that none was given, as parseHeader takes 1 and up.
    if (r.levels.empty() || r.level < 1) {
        why = "a replay needs 'levels FILE' and 'level N'";
        return false;
    }
    if (r.botRuns == 0 && !inScript) {
        why = "a replay needs 'bot greedy RUNS' or a 'script' section";
        return false;
    }
    if (inScript) {
        // The last word is always the board as the script left it.
        r.script += "dump\n";
        // The entry matches the command just added. No claim points at it, because claims were
        // tied to earlier dumps while reading.
        r.outputs.push_back({0, true});
    }
    return true;
}

Played play(const Replay& r, const std::string& root) {
    std::vector<std::string> args = {"--levels", root + "/" + r.levels,
                                     "--level",  std::to_string(r.level),
                                     "--seed",   std::to_string(r.seed)};
    if (r.assets) args.insert(args.end(), {"--assets", root + "/assets"});
    if (r.botRuns > 0)
        args.insert(args.end(),
                    {"--bot", "greedy", "--runs", std::to_string(r.botRuns), "--record"});
    else
        args.insert(args.end(), {"--script", "-"});
    // For a bot the script is nothing but line feeds, and "--script" is not among the arguments.
    std::istringstream in(r.script);
    std::ostringstream out;
    std::ostringstream err;
    Played p;
    p.code = simtool::run(args, out, err, in);
    // Standard output must come first: its lines then keep the positions that outputs and
    // dumpIndex count on, which warnings mixed in between would shift.
    p.output = out.str();
    p.errors = err.str();
    // Warnings belong to the outcome too (a booster refused, a board that
    // never came to rest); they go last, in the order they came.
    for (const std::string& line : splitLines(p.errors))
        p.output += "stderr: " + line + "\n";
    return p;
}

// ---------------------------------------------------------------------------
// Claims

namespace {

// The claim's field in one dump, as text ("" when it is not there).
std::string fieldValue(const Claim& c, const rapidjson::Document& d) {
    // Relies on parseClaim for the shape of the field and on checkClaims for the presence of
    // board.cells. Numbers come back as text, for holds to read again.
    const std::string& f = c.field[0];
    if (f == "piece") {
        const int row = std::atoi(c.field[1].c_str());
        const int col = std::atoi(c.field[2].c_str());
        const auto& cells = d["board"]["cells"];
        // A place outside the board gives "", which is not the same as an empty cell: that one
        // gives "0", the number of "none".
        if (row >= static_cast<int>(cells.Size()) ||
            col >= static_cast<int>(cells[static_cast<unsigned>(row)].Size()))
            return "";
        const auto& piece = cells[static_cast<unsigned>(row)][static_cast<unsigned>(col)]["piece"];
        return std::to_string(piece.IsObject() ? piece["type"].GetInt() : 0);
    }
    if (f == "count") {
        int type = 0;
        toType(c.field[1], type);
        int n = 0;
        // A cell without a piece object counts towards type 0, so "count none" is the number of
        // such cells.
        for (const auto& row : d["board"]["cells"].GetArray())
            for (const auto& cell : row.GetArray())
                if (cell["piece"].IsObject() ? cell["piece"]["type"].GetInt() == type : type == 0)
                    ++n;
        return std::to_string(n);
    }
    if (f == "target") {
        if (!d.HasMember("targets") || !d["targets"].IsArray()) return "";
        for (const auto& t : d["targets"].GetArray())
            if (std::to_string(t["code"].GetInt()) == c.field[1])
                return std::to_string(t["count"].GetInt());
        return "";
    }
    // Only a bool, an int or a string can answer; a field that holds an array, an object or null
    // is treated like an absent one.
    if (!d.HasMember(f.c_str())) return "";
    const auto& v = d[f.c_str()];
    if (v.IsBool()) return v.GetBool() ? "true" : "false";
    if (v.IsInt()) return std::to_string(v.GetInt());
    if (v.IsString()) return v.GetString();
    return "";
}

bool holds(const std::string& actual, const std::string& op, const std::string& wanted) {
    int a = 0;
    int b = 0;
    // Both sides must pass toInt to be compared as numbers, so "07" equals "7". Otherwise = and !=
    // compare the text, and the ordering operators do not hold.
    const bool numbers = toInt(actual, a) && toInt(wanted, b);
    if (op == "=") return numbers ? a == b : actual == wanted;
    if (op == "!=") return numbers ? a != b : actual != wanted;
    if (!numbers) return false;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    // Only ">=" is left here, since parseClaim lets no other operator through.
    return a >= b;
}

}  // namespace

std::string checkClaims(const Replay& r, const std::vector<std::string>& lines) {
    std::string failures;
    for (const Claim& c : r.claims) {
        std::string field;
        for (const std::string& w : c.field)
            field += (field.empty() ? "" : " ") + w;
        const std::string where =
            "line " + std::to_string(c.line) + ": " + field + " " + c.op + " " + c.value + ": ";
        rapidjson::Document d;
        if (static_cast<size_t>(c.dumpIndex) < lines.size())
            d.Parse(lines[static_cast<size_t>(c.dumpIndex)].c_str());
        // The order matters, as each test makes the next one possible: a member may be looked up
        // only in an object. If the line is absent, d was never parsed and the first test ends the
        // chain.
        if (static_cast<size_t>(c.dumpIndex) >= lines.size() || d.HasParseError() ||
            !d.IsObject() || !d.HasMember("board") || !d["board"].IsObject() ||
            !d["board"].HasMember("cells")) {
            failures += where + "the dump it looks at was not printed\n";
            continue;
        }
        std::string wanted = c.value;
        int type = 0;
        // fieldValue gives a piece as its number, so "vertical" has to become "2" before the
        // comparison. For other fields the wanted text stays as written; the type in a "count"
        // claim is translated in fieldValue.
        if ((c.field[0] == "piece") && toType(wanted, type)) wanted = std::to_string(type);
        const std::string actual = fieldValue(c, d);
        // An absent field fails the claim under every operator, "!=" included, so a misspelt name
        // cannot pass unnoticed.
        if (actual.empty())
            failures += where + "the dump has no such field\n";
        else if (!holds(actual, c.op, wanted))
            failures += where + "actual " + actual + "\n";
    }
    return failures;
}

// ---------------------------------------------------------------------------
// Comparing

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    // getline yields no empty line after a closing line feed, so "a\n" and "a" both give one line,
    // and an empty text gives none.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

namespace {

std::string shortText(const rapidjson::Value& v) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    std::string s = buffer.GetString();
    // 57 characters and the three dots make 60, the longest text let through uncut.
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

std::string shortText(const std::string& s) {
    return "\"" + (s.size() > 100 ? s.substr(0, 97) + "..." : s) + "\"";
}

// The first path where the two values differ, with both sides; "" when equal.
std::string firstValueDifference(const rapidjson::Value& a, const rapidjson::Value& b,
                                 const std::string& path) {
    const std::string at = path.empty() ? "the line" : path;
    if (a.IsObject() && b.IsObject()) {
        // Members are matched by name, so their order does not matter. The walk goes depth first
        // in the order of the expected side, and that order decides which difference is "first".
        for (auto m = a.MemberBegin(); m != a.MemberEnd(); ++m) {
            const std::string name = m->name.GetString();
            const std::string sub = path.empty() ? name : path + "." + name;
            if (!b.HasMember(m->name))
                return sub + ": expected " + shortText(m->value) + ", missing";
            if (std::string d = firstValueDifference(m->value, b[m->name], sub); !d.empty())
                return d;
        }
        // Members found only on the actual side are looked for last, once all the expected ones
        // have proved equal.
        for (auto m = b.MemberBegin(); m != b.MemberEnd(); ++m)
            if (!a.HasMember(m->name)) {
                const std::string name = m->name.GetString();
                return (path.empty() ? name : path + "." + name) + ": not expected, actual " +
                       shortText(m->value);
            }
        return "";
    }
    if (a.IsArray() && b.IsArray()) {
        // Shared entries are compared before the lengths, so a changed entry is named even when
        // the arrays also differ in size.
        const unsigned n = a.Size() < b.Size() ? a.Size() : b.Size();
        for (unsigned i = 0; i < n; ++i)
            if (std::string d =
                    firstValueDifference(a[i], b[i], path + "[" + std::to_string(i) + "]");
                !d.empty())
                return d;
        if (a.Size() != b.Size())
            return at + ": expected " + std::to_string(a.Size()) + " entries, actual " +
                   std::to_string(b.Size());
        return "";
    }
    // Reached by plain values and by two values of different kinds, such as a piece object against
    // null; the latter are reported whole.
    if (a == b) return "";
    return at + ": expected " + shortText(a) + ", actual " + shortText(b);
}

// What printed output line i (0-based): a script command or a bot's game.
std::string originOf(const Replay& r, const std::vector<std::string>& lines, size_t i) {
    if (r.botRuns > 0) {
        // Walks back from line i itself to the nearest "# level " header, which opens a game in
        // the bot's record. The test lowers k before the body runs, so the unsigned index visits 0
        // and then stops.
        for (size_t k = i + 1; k-- > 0;)
            if (k < lines.size() && lines[k].rfind("# level ", 0) == 0)
                return "game '" + lines[k].substr(2) + "'";
        return "";
    }
    // Lines past the recorded outputs, such as the "stderr: " ones, have no command behind them
    // and get no origin.
    if (i < r.outputs.size()) {
        const Replay::Output& o = r.outputs[i];
        if (o.line == 0) return "the final dump";
        return std::string(o.dump ? "the dump" : "the hint") + " at replay line " +
               std::to_string(o.line);
    }
    return "";
}

}  // namespace

std::string firstDifference(const std::string& expected, const std::string& actual) {
    if (expected == actual) return "";
    rapidjson::Document a;
    rapidjson::Document b;
    a.Parse(expected.c_str());
    b.Parse(actual.c_str());
    // Both sides must parse, and the expected one must be an object or an array; a bare JSON
    // number or string is quoted as text below.
    if (!a.HasParseError() && !b.HasParseError() && (a.IsObject() || a.IsArray())) {
        std::string d = firstValueDifference(a, b, "");
        // Equal values written differently (spacing, key order) still count.
        return d.empty() ? "the same values, written differently" : d;
    }
    return "expected " + shortText(expected) + ", actual " + shortText(actual);
}

std::string describeChange(const Replay& r, const std::string& expected, const std::string& actual,
                           int maxLines) {
    if (expected == actual) return "";
    const std::vector<std::string> want = splitLines(expected);
    const std::vector<std::string> got = splitLines(actual);
    std::string report;
    int shown = 0;
    int differing = 0;
    const size_t n = want.size() > got.size() ? want.size() : got.size();
    // Lines are paired by position with no attempt to realign, so one inserted line can make all
    // the later ones differ. Texts that part only in the closing line feed end with "0 of N lines
    // differ".
    for (size_t i = 0; i < n; ++i) {
        const std::string* w = i < want.size() ? &want[i] : nullptr;
        const std::string* g = i < got.size() ? &got[i] : nullptr;
        if (w && g && *w == *g) continue;
        // Counted before the limit is checked, so the closing sum covers the lines that are not
        // shown as well.
        ++differing;
        if (shown >= maxLines) continue;
        ++shown;
        // The origin is read from the actual output while it has a line i, and from the expected
        // one after it has ended, so i always lies inside the list passed on.
        const std::string origin = originOf(r, g ? got : want, i);
        report +=
            "  line " + std::to_string(i + 1) + (origin.empty() ? "" : " (" + origin + ")") + ": ";
        if (!g)
            report += "missing, expected " + shortText(*w) + "\n";
        else if (!w)
            report += "not expected, actual " + shortText(*g) + "\n";
        else
            report += firstDifference(*w, *g) + "\n";
    }
    report += "  " + std::to_string(differing) + " of " + std::to_string(n) + " lines differ";
    if (want.size() != got.size())
        report += " (expected " + std::to_string(want.size()) + " lines, actual " +
                  std::to_string(got.size()) + ")";
    return report + "\n";
}

}  // namespace golden
