/*
 * Drives and checks the module's CDU for scenarios: key names become key codes, typed text goes to
 * the FMS one character at a time, and screen rows are read back as UTF-8 text and as one letter
 * per cell for size and inverse video. Every access goes through fmsOf, so each command throws
 * until the aircraft offers an FMS. Row checks decode the seen row and the expected text to code
 * points and map the entry box to a printed box on both sides. They then compare cell by cell with
 * '?' as a wildcard, and a failure on a partial match suggests a whole-row pattern.
 */
#include "host/CduCommands.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "fms/Cdu.h"
#include "fms/Fms.h"
#include "fms/IFms.h"
#include "host/Arguments.h"
#include "host/Scenario.h"
#include "host/Simulator.h"
#include "module/IAircraft.h"

namespace host {

namespace {

// Throws rather than returning null, so every command before the module's first tick fails with a
// message naming the likely cause.
IFms& fmsOf(Simulator& sim) {
    IAircraft* root = sim.aircraft();
    IFms* fms = root ? root->getFms() : nullptr;
    if (!fms) throw std::invalid_argument("there is no FMS (yet): has the module ticked?");
    return *fms;
}

// Encodes one code point in one to three bytes; the printed box U+25A1 becomes E2 96 A1.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// UTF-8 to code points; a byte that starts no sequence stands for itself.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte sets how many continuation bytes follow: 0xE2 means two, and the mask 0x3F
        // >> 2 = 0x0F keeps its low bits.
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // A sequence cut off by the end of the text is not decoded; its lead byte becomes a code
        // point of its own.
        if (i + size_t(extra) >= text.size()) extra = 0;
        char32_t c = extra == 0 ? b : char32_t(b & (0x3F >> extra));
        // Decoding E2 96 A1 gives 0x2, then (0x2 << 6) | 0x16 = 0x96, then (0x96 << 6) | 0x21 =
        // 0x25A1.
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
        out += c;
        i += size_t(extra) + 1;
    }
    return out;
}

std::string trimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A row's cells against a pattern in which '?' stands for any one cell (no
// page draws '?'); cells beyond the pattern must be blank.
bool matchesRow(const std::u32string& seen, const std::u32string& pattern) {
    // Runs to the longer of the two and pads with blanks. So "A?" fails against "ABC", because the
    // pattern's padding blank meets 'C', but "A?   " matches "AB".
    for (size_t i = 0; i < std::max(seen.size(), pattern.size()); ++i) {
        const char32_t s = i < seen.size() ? seen[i] : U' ';
        const char32_t p = i < pattern.size() ? pattern[i] : U' ';
        if (p != U'?' && p != s) return false;
    }
    return true;
}

// For a pattern that a stretch of the row matches but not the whole row:
// the row as a pattern that passes, the stretch as written and the other
// cells' letters and digits as '?' (what changes as the flight goes on),
// their blanks and marks kept; "" when no stretch matches.
std::string wholeRowPattern(const std::u32string& seen, const std::u32string& pattern) {
    // A pattern longer than the row can match no stretch of it.
    if (pattern.empty() || pattern.size() > seen.size()) return "";
    // Tries each start in turn and builds the suggestion from the first stretch that matches.
    for (size_t at = 0; at + pattern.size() <= seen.size(); ++at) {
        if (!matchesRow(seen.substr(at, pattern.size()), pattern)) continue;
        std::u32string row = seen;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i >= at && i < at + pattern.size()) continue;
            const char32_t c = row[i];
            if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) row[i] = U'?';
        }
        std::string text;
        for (char32_t c : row) appendUtf8(text, c);
        text = trimRight(text);
        return !text.empty() && text[0] == ' ' ? "|" + text + "|" : text;
    }
    return "";
}

// The failure's word on a pattern that a part of the row matches.
std::string wholeRowNote(const std::u32string& seen, const std::u32string& pattern) {
    const std::string passing = wholeRowPattern(seen, pattern);
    return passing.empty() ? "" : "; the whole row is matched: " + passing;
}

// Text written between two '|' keeps its blanks.
std::string unquoted(const std::string& text) {
    // Only a pair of bars at both ends is stripped; a lone bar, or one at a single end, stays part
    // of the text.
    if (text.size() >= 2 && text.front() == '|' && text.back() == '|') return text.substr(1, text.size() - 2);
    return text;
}

// The screen is row-major with CDU_COLUMNS cells a row, so row 1, column 0 is cell CDU_COLUMNS;
// the callers here bound the row through parseWhole.
DisplayPos& cell(Simulator& sim, int row, int column) { return fmsOf(sim).getScreen()[row * CDU_COLUMNS + column]; }

// The screen keeps the entry box as the letter the CDU's font draws as a box;
// a scenario reads and writes it as a box (the letter still matches one).
constexpr char32_t CDU_PRINTED_BOX = U'\u25A1';

char32_t printedCduChar(char32_t c) { return c == CDU_BOX ? CDU_PRINTED_BOX : c; }

// Applied to expected text, so that a pattern written with the font's box letter and one written
// with U+25A1 both match the printed row.
std::u32string withPrintedBoxes(std::u32string text) {
    for (char32_t& c : text) c = printedCduChar(c);
    return text;
}

}  // namespace

int cduKeyCode(const std::string& name) {
    std::string n;
    // Upper-cased first, so "3r" and "3R" name the same key.
    for (char c : name) n += char(std::toupper(static_cast<unsigned char>(c)));
    if (n.size() == 2 && n[0] >= '1' && n[0] <= '6' && (n[1] == 'L' || n[1] == 'R'))
        return (n[1] == 'L' ? KEY_1L : KEY_1R) + (n[0] - '1');
    static const struct {
        const char* name;
        int code;
    } keys[] = {
        {"INIT_REF", KEY_INIT_REF}, {"RTE", KEY_RTE},       {"CLB", KEY_CLB},
        {"CRZ", KEY_CRZ},           {"DES", KEY_DES},       {"DIR_INTC", KEY_DIR_INTC},
        {"LEGS", KEY_LEGS},         {"DEP_ARR", KEY_DEP_ARR}, {"HOLD", KEY_HOLD},
        {"PROG", KEY_PROG},         {"EXEC", KEY_EXEC},     {"N1_LIMIT", KEY_N1_LIMIT},
        {"FIX", KEY_FIX},           {"PREV_PAGE", KEY_PREV_PAGE}, {"NEXT_PAGE", KEY_NEXT_PAGE},
        {"DEL", KEY_DEL},           {"CLR", KEY_CLR},
    };
    // A name not in the table falls through to the error that lists every accepted name.
    for (const auto& k : keys)
        if (n == k.name) return k.code;
    throw std::invalid_argument("no CDU key '" + name +
                                "' (1L..6L, 1R..6R, INIT_REF, RTE, CLB, CRZ, DES, DIR_INTC, LEGS, DEP_ARR, HOLD, "
                                "PROG, EXEC, N1_LIMIT, FIX, PREV_PAGE, NEXT_PAGE, DEL, CLR)");
}

std::string cduRowText(Simulator& sim, int row) {
    std::string text;
    for (int column = 0; column < CDU_COLUMNS; ++column)
        appendUtf8(text, printedCduChar(cell(sim, row, column).getChar()));
    return text;
}

std::string cduRowLook(Simulator& sim, int row) {
    std::string look;
    for (int column = 0; column < CDU_COLUMNS; ++column) {
        DisplayPos& c = cell(sim, row, column);
        // Any size other than CDU_SMALL counts as large, and any nonzero attribute counts as
        // inverse video.
        const bool large = c.getSize() != CDU_SMALL;
        if (c.getAttribute() != 0)
            look += large ? 'I' : 'i';
        else
            look += large ? 'L' : 's';
    }
    return look;
}

void printCdu(Simulator& sim, std::ostream& out) {
    // An unpowered FMC leaves the screen blank: fourteen blank rows would
    // say nothing of why.
    if (!static_cast<Fms&>(fmsOf(sim)).powered) {
        out << "cdu: unpowered (the FMC runs on the transformer-rectifiers, from AC power on the buses; the battery "
               "alone does not power it)\n";
        return;
    }
    // Each row is bracketed so that its trailing blanks show, and its look letters follow it.
    for (int row = 0; row < CDU_ROWS; ++row) out << "|" << cduRowText(sim, row) << "| " << cduRowLook(sim, row) << "\n";
}

void expectCduRow(Scenario& scenario, Simulator& sim, const std::vector<std::string>& args) {
    // Checked first, because "look" would otherwise fail parseWhole as a row number.
    if (args.size() >= 2 && args[1] == "look") {
        expectCduLook(scenario, sim, args);
        return;
    }
    if (args.size() < 2) throw std::invalid_argument("usage: expect cdu ROW TEXT | expect cdu look ROW LETTERS");
    const int row = int(parseWhole(args[1], 0, CDU_ROWS - 1));
    // restOfLine(2) keeps the inner blanks that splitting into words would lose; trailing blanks
    // are dropped from both sides before the comparison.
    const std::string expected = trimRight(unquoted(scenario.restOfLine(2)));
    const std::string seen = trimRight(cduRowText(sim, row));
    // A match through '?' reports the pattern as seen, so that only a failure
    // shows the cells it stood for.
    const std::u32string pattern = withPrintedBoxes(decodeUtf8(expected));
    const bool match = matchesRow(decodeUtf8(seen), pattern);
    scenario.expectText("cdu row " + args[1], match ? expected : seen, expected,
                        match ? "" : wholeRowNote(decodeUtf8(seen), pattern));
}

void checkWaitCduWords(const std::vector<std::string>& args) {
    if (args.size() < 4) throw std::invalid_argument("usage: wait cdu ROW SECONDS TEXT");
    // Called only for its throw on a row outside 0 to CDU_ROWS - 1; the row is parsed again when
    // the wait runs.
    parseWhole(args[1], 0, CDU_ROWS - 1);
    const double seconds = parseReal(args[2]);
    if (seconds < 0 || seconds > Scenario::MAX_RUN_SECONDS)
        throw std::invalid_argument("wait takes 0 to " + std::to_string(int(Scenario::MAX_RUN_SECONDS)) + " seconds");
}

void waitCduRow(Scenario& scenario, Simulator& sim, const std::vector<std::string>& args) {
    checkWaitCduWords(args);
    const int row = int(parseWhole(args[1], 0, CDU_ROWS - 1));
    const double seconds = parseReal(args[2]);
    const std::string expected = trimRight(unquoted(scenario.restOfLine(3)));
    const std::u32string pattern = withPrintedBoxes(decodeUtf8(expected));
    std::string seen;
    const auto reads = [&] {
        seen = trimRight(cduRowText(sim, row));
        return matchesRow(decodeUtf8(seen), pattern);
    };
    const double began = sim.simTime();
    // The row is read once before any time runs, so a row that already matches passes after 0 s
    // without calling runUntil.
    bool done = reads();
    // The predicate stores each result in done and leaves the last text read in seen, which the
    // failure message quotes.
    if (!done) scenario.runUntil(seconds, [&] { return done = reads(); });
    if (!done)
        throw std::invalid_argument("wait: cdu row " + args[1] + " did not read '" + expected + "' within " + args[2] +
                                    " s (it reads '" + seen + "')" + wholeRowNote(decodeUtf8(seen), pattern));
    // The time reported is simulated seconds since the wait began.
    scenario.output() << "ok: cdu row " << args[1] << " = '" << expected << "' after " << sim.simTime() - began
                      << " s\n";
}

void expectCduLook(Scenario& scenario, Simulator& sim, const std::vector<std::string>& args) {
    if (args.size() != 4) throw std::invalid_argument("usage: expect cdu look ROW LETTERS");
    const int row = int(parseWhole(args[2], 0, CDU_ROWS - 1));
    const std::string& expected = args[3];
    // Every column needs a letter, and an unknown letter is rejected before the row is read.
    if (expected.size() != size_t(CDU_COLUMNS) || expected.find_first_not_of("LsIi?") != std::string::npos)
        throw std::invalid_argument("expect cdu look: LETTERS are 24 of L, s, I, i and ? (any)");
    const std::string seen = cduRowLook(sim, row);
    bool match = true;
    // On a match the expected letters are passed as what was seen, so that '?' positions compare
    // equal in expectText.
    for (size_t i = 0; i < expected.size(); ++i) match = match && (expected[i] == '?' || expected[i] == seen[i]);
    scenario.expectText("cdu look of row " + args[2], match ? expected : seen, expected);
}

void addCduCommands(Scenario& scenario) {
    // The key names are a fixed list: a misspelt one is found before the run.
    const auto cduSyntax = [](const Scenario::Args& a) {
        // A key name is looked up only for its throw; "key" takes exactly one name, and "type"
        // takes at least one word.
        if (a.size() == 2 && a[0] == "key")
            cduKeyCode(a[1]);
        else if (a.size() < 2 || a[0] != "type")
            throw std::invalid_argument("usage: cdu type TEXT | cdu key NAME");
    };
    scenario.addCommand(
        "cdu",
        [&scenario, cduSyntax](Simulator& sim, const Scenario::Args& a) {
            // The same check runs again at run time, before a[0] or a[1] is used.
            cduSyntax(a);
            if (a[0] == "type") {
                IFms& fms = fmsOf(sim);
                // The text after "type" keeps its blanks, and between two '|' its leading ones
                // too. A character above U+FFFF throws after the ones before it have been entered.
                for (char32_t c : decodeUtf8(unquoted(scenario.restOfLine(1)))) {
                    if (c > 0xFFFF) throw std::invalid_argument("the CDU types 16-bit characters only");
                    fms.enterChar(static_cast<char16_t>(c));
                }
            } else {
                fmsOf(sim).pressKey(cduKeyCode(a[1]));
            }
        },
        cduSyntax);
}

}  // namespace host
