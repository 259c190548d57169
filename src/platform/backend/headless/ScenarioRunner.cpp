/*
 * Drives the game from a text script, one command per line, and turns what happens into a
 * ScenarioResult. A script is read, split into lines and checked as a whole; the commands start
 * only when no line was rejected. They then run in order, and an empty Outcome means go on to the
 * next line. Commands that take game time all step the runtime through ScenarioRunner::Frame,
 * which also enforces the frame limit and counts down to a planned crash. The crash commands arm a
 * kill of the process at a chosen frame, commit or write, and can leave a report of the
 * preferences for a later comparison.
 */
#include "platform/backend/headless/ScenarioRunner.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <unistd.h>

#include "platform/core/Automation.h"
#include "platform/core/Backend.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Values.h"
#include "platform/prefs/Prefs.h"

namespace platform {
namespace {

constexpr int kTapPointerId = 90;  // out of the way of script pointers and real fingers

/// Splits on whitespace; "double quoted" parts may hold spaces, \" and \\.
bool Tokenize(const std::string& text, std::vector<std::string>& tokens, std::string& error) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= text.size()) break;
        std::string token;
        // A quote opens a quoted part only at the start of a token; inside a bare word it is an
        // ordinary character, so a"b c" gives the two tokens a"b and c".
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                // A backslash is dropped only before a quote or another backslash. Before any
                // other character it stays in the text, so \n remains two characters.
                if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\')) {
                    token += text[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    token += c;
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) token += text[i++];
        }
        // A pair of quotes with nothing between them still pushes an empty token, which counts as
        // an argument.
        tokens.push_back(std::move(token));
    }
    return true;
}

// The set has no \n because the lines come from getline, which removes it; \r is there for scripts
// with Windows line ends. Text of blanks alone gives an empty string.
std::string Trim(std::string s) {
    const auto b = s.find_first_not_of(" \t\r\v\f");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\v\f");
    return s.substr(b, e - b + 1);
}

/// A free-text argument: the rest of the line, unquoted when it is one quoted string.
std::string Unquote(const std::string& rest) {
    // Falls back to the raw text, quotes included, when it is not exactly one quoted token: "a"
    // "b" comes back unchanged, and so does a text whose quote is not closed.
    std::vector<std::string> tokens;
    std::string error;
    if (rest.size() >= 2 && rest.front() == '"' && Tokenize(rest, tokens, error) && tokens.size() == 1)
        return tokens.front();
    return rest;
}

// How many arguments a command takes, not counting the command word itself, and the text shown
// when the count is wrong.
struct Syntax {
    int minArgs;
    int maxArgs;  // -1: any
    const char* usage;
};

// The list of known commands. A command needs an entry here, or CheckLine rejects it, and a branch
// in Execute, or it ends there as unknown. The wider limits leave room for values of several words
// and for optional arguments.
const std::map<std::string, Syntax, std::less<>>& Commands() {
    static const std::map<std::string, Syntax, std::less<>> commands = {
        {"wait", {1, 1, "wait SECONDS"}},
        {"frames", {1, 1, "frames N"}},
        {"wait-until", {4, -1, "wait-until NAME OP VALUE TIMEOUT"}},
        {"key", {2, 2, "key NAME down|up|press"}},
        {"tap", {1, 1, "tap NAME"}},
        {"hold", {2, 2, "hold NAME SECONDS"}},
        {"pointer", {3, 4, "pointer down|move|up X Y [ID]"}},
        {"clock", {2, 3, "clock advance SECONDS | clock set DD/MM/YYYY HH:MM:SS"}},
        {"crash-after-commits", {1, 1, "crash-after-commits N"}},
        {"crash-after-frames", {1, 1, "crash-after-frames N"}},
        {"crash-inside-write", {1, 1, "crash-inside-write N"}},
        {"crash-report", {1, 1, "crash-report FILE"}},
        {"set", {2, -1, "set NAME VALUE"}},
        {"get", {1, 1, "get NAME"}},
        {"expect", {3, -1, "expect NAME OP VALUE"}},
        {"call", {1, -1, "call NAME [ARGS...]"}},
        {"expect-log", {1, -1, "expect-log TEXT"}},
        {"screenshot", {1, 1, "screenshot FILE"}},
        {"focus", {1, 1, "focus lost|gained"}},
        {"app", {1, 1, "app background|foreground"}},
        {"quit", {0, 0, "quit"}},
    };
    return commands;
}

// The operator ~ means "contains". Compare takes whatever operator is left at the end of its
// number tests as >=, so an operator added here needs its own test there.
bool IsOp(const std::string& op) {
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=" || op == "~";
}

// A script waits at most a day of game time at once: anything longer is a slip of the pen that
// would keep the run going for ever.
constexpr double kLongestWait = 86400.0;
// 5184000, a day at 60 frames a second. CheckLine's message spells the number out, so the two must
// change together.
constexpr std::int64_t kMostFrames = 86400 * 60;
// How much of a script's own text an error message repeats.
constexpr std::size_t kEchoBytes = 400;

// Zero is allowed. The finite test is also what rejects NaN, since NaN < 0 is false.
std::optional<double> Seconds(const std::string& text) {
    auto v = Values::ParseNumber(text);
    if (!v || *v < 0 || !std::isfinite(*v)) return std::nullopt;
    return v;
}

/// Why a number of seconds cannot be waited for; empty when it can.
std::string WaitProblem(const std::string& text, const char* what) {
    const auto v = Seconds(text);
    if (!v) return "'" + text + "' is not a number of seconds";
    if (*v > kLongestWait) return std::string(what) + " '" + text + "' is longer than a day (86400 s) of game time";
    return {};
}

/// The text cut to a length an error line can carry, never inside a UTF-8 sequence.
std::string Cut(const std::string& text) {
    if (text.size() <= kEchoBytes) return text;
    // text[end] is the first byte to be left out. While it is a UTF-8 continuation byte (10xxxxxx)
    // the cut moves back, so a two-byte character in bytes 399 and 400 is dropped whole and 399
    // bytes remain.
    std::size_t end = kEchoBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Whole numbers from 0 to 1e12. The upper bound keeps the conversion to a 64-bit integer in range
// and exact; NaN fails the floor comparison, and infinity fails the bound.
std::optional<std::int64_t> Count(const std::string& text) {
    auto v = Values::ParseNumber(text);
    if (!v || *v < 0 || *v != std::floor(*v) || *v > 1e12) return std::nullopt;
    return std::int64_t(*v);
}

/// Checks what can be checked before anything runs; empty when the line is well formed.
std::string CheckLine(const ScenarioLine& l) {
    // Execute dereferences the results of Seconds, Count, KeyFromName and the other parsers
    // without testing them, so a check loosened here would make it read an empty optional. Names
    // of values, actions and interface objects are looked up only when their line runs.
    const auto& a = l.args;
    auto it = Commands().find(l.command);
    if (it == Commands().end()) return "unknown command '" + l.command + "'";
    const Syntax& s = it->second;
    // Must come before the tests below, which index the arguments without looking at the size
    // again.
    if (int(a.size()) < s.minArgs || (s.maxArgs >= 0 && int(a.size()) > s.maxArgs))
        return std::string("expected: ") + s.usage;
    const std::string& c = l.command;
    if (c == "wait") {
        if (std::string why = WaitProblem(a[0], "wait"); !why.empty()) return why;
    }
    if (c == "frames") {
        if (!Count(a[0])) return "'" + a[0] + "' is not a frame count";
        if (*Count(a[0]) > kMostFrames) return "'" + a[0] + "' frames is more than a day (5184000 frames) of game time";
    }
    if (c == "wait-until") {
        // The value may be several words, so the timeout is found as the last argument and not by
        // a fixed index.
        if (!IsOp(a[1])) return "'" + a[1] + "' is not one of == != < <= > >= ~";
        if (!Seconds(a.back())) return "timeout '" + a.back() + "' is not a number of seconds";
        if (std::string why = WaitProblem(a.back(), "timeout"); !why.empty()) return why;
    }
    if (c == "expect" && !IsOp(a[1])) return "'" + a[1] + "' is not one of == != < <= > >= ~";
    if (c == "key") {
        if (!KeyFromName(a[0])) return "unknown key '" + a[0] + "'";
        if (a[1] != "down" && a[1] != "up" && a[1] != "press") return "expected down, up or press, not '" + a[1] + "'";
    }
    if (c == "hold") {
        if (std::string why = WaitProblem(a[1], "hold"); !why.empty()) return why;
    }
    if (c == "pointer") {
        if (a[0] != "down" && a[0] != "move" && a[0] != "up") return "expected down, move or up, not '" + a[0] + "'";
        if (!Values::ParseNumber(a[1]) || !Values::ParseNumber(a[2])) return "pointer position must be numbers";
        if (a.size() == 4 && !Count(a[3])) return "pointer id '" + a[3] + "' is not a whole number";
    }
    if (c == "clock") {
        // The table allows two or three arguments for clock, so each form checks its own exact
        // count. The seconds to advance have neither the sign test nor the one-day limit of a
        // wait.
        if (a[0] == "advance") {
            if (a.size() != 2 || !Values::ParseNumber(a[1])) return "expected: clock advance SECONDS";
        } else if (a[0] == "set") {
            if (a.size() != 3 || !DateTime::TryParse(a[1] + " " + a[2]))
                return "expected: clock set DD/MM/YYYY HH:MM:SS";
        } else {
            return "expected: clock advance SECONDS | clock set DD/MM/YYYY HH:MM:SS";
        }
    }
    if (c == "focus" && a[0] != "lost" && a[0] != "gained") return "expected: focus lost|gained, not '" + a[0] + "'";
    if (c == "app" && a[0] != "background" && a[0] != "foreground")
        return "expected: app background|foreground, not '" + a[0] + "'";
    // The crash counts start at 1. For frames, a count of 0 is the disarmed state in
    // ScenarioRunner::Frame and would do nothing.
    if (c == "crash-after-commits") {
        auto n = Count(a[0]);
        if (!n || *n < 1) return "'" + a[0] + "' is not a commit count of 1 or more";
    }
    if (c == "crash-after-frames") {
        auto n = Count(a[0]);
        if (!n || *n < 1) return "'" + a[0] + "' is not a frame count of 1 or more";
    }
    if (c == "crash-inside-write") {
        auto n = Count(a[0]);
        if (!n || *n < 1) return "'" + a[0] + "' is not a write count of 1 or more";
    }
    return {};
}

}  // namespace

// A frame limit of 0 or less means no limit.
ScenarioRunner::ScenarioRunner(Runtime& runtime, std::ostream& out, std::ostream& err, std::int64_t frameLimit)
    : runtime_(runtime), out_(out), err_(err), frameLimit_(frameLimit) {}

ScenarioRunner::~ScenarioRunner() = default;

// Goes on after a bad line so that one run reports all of them, and returns false if there was at
// least one. It uses name_ in the messages, so that must be set first.
bool ScenarioRunner::Parse(const std::string& text, std::vector<ScenarioLine>& lines) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    bool ok = true;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so messages give the line number an
        // editor shows.
        ++number;
        const std::string line = Trim(raw);
        // A # starts a comment only as the first character after indentation; later in a line it
        // is part of the text.
        if (line.empty() || line.front() == '#') continue;
        ScenarioLine l;
        l.number = number;
        std::string error;
        std::vector<std::string> tokens;
        if (!Tokenize(line, tokens, error)) {
            err_ << name_ << ":" << number << ": " << Cut(error) << "\n";
            ok = false;
            continue;
        }
        if (tokens.empty()) continue;  // only unusual blanks
        l.command = tokens.front();
        l.args.assign(tokens.begin() + 1, tokens.end());
        // Keeps the raw text after the command, with its quotes and runs of blanks. expect, set
        // and expect-log take their free text from it, because the tokens no longer show how the
        // words were spaced.
        l.rest = Trim(line.substr(line.find(l.command) + l.command.size()));
        if (std::string why = CheckLine(l); !why.empty()) {
            err_ << name_ << ":" << number << ": " << Cut(why) << "\n";
            ok = false;
            continue;
        }
        lines.push_back(std::move(l));
    }
    return ok;
}

ScenarioResult ScenarioRunner::RunFile(const std::filesystem::path& file) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on some systems, so it is ruled out first. With the
    // error code overload a missing path does not throw; it gives false and is reported by the
    // open test below.
    if (std::filesystem::is_directory(file, ec)) {
        err_ << file.string() << ": is a folder, not a script\n";
        return ScenarioResult::BadScript;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err_ << file.string() << ": cannot be read\n";
        return ScenarioResult::BadScript;
    }
    std::ostringstream text;
    // An empty file sets the fail bit of text, not of in, so it goes on as an empty script, which
    // passes.
    text << in.rdbuf();
    if (in.bad()) {
        err_ << file.string() << ": cannot be read\n";
        return ScenarioResult::BadScript;
    }
    return RunText(text.str(), file.string());
}

ScenarioResult ScenarioRunner::RunText(const std::string& text, const std::string& name) {
    name_ = name;
    std::vector<ScenarioLine> lines;
    // Editors on some systems start a UTF-8 file with a byte order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // The mark would otherwise stick to the first line's command and make it unknown.
    const bool marked = std::string_view(text).starts_with(kByteOrderMark);
    if (!Parse(marked ? text.substr(kByteOrderMark.size()) : text, lines)) return ScenarioResult::BadScript;
    // expect-log reads this capture, so it must exist before the first line runs.
    log_ = std::make_unique<LogCapture>();
    for (const ScenarioLine& line : lines) {
        if (Outcome end = Execute(line)) {
            // Leaves the loop instead of returning, so that a quit after a failed expect still
            // ends as CheckFailed.
            if (*end == ScenarioResult::Passed) break;  // quit
            return *end;
        }
    }
    return failed_ ? ScenarioResult::CheckFailed : ScenarioResult::Passed;
}

std::string ScenarioRunner::Where(const ScenarioLine& line) const {
    return name_ + ":" + std::to_string(line.number) + ": ";
}

// Ends the run as a mistake in the script, as opposed to a check the game did not meet.
ScenarioRunner::Outcome ScenarioRunner::Bad(const ScenarioLine& line, const std::string& what) {
    err_ << Where(line) << Cut(what) << "\n";
    return ScenarioResult::BadScript;
}

// Records the failure, which decides the final result even when the script goes on. Callers pass
// stop when the lines that follow depend on this one, as after a wait that timed out or a tap that
// found nothing.
ScenarioRunner::Outcome ScenarioRunner::Fail(const ScenarioLine& line, const std::string& what, bool stop) {
    err_ << Where(line) << Cut(what) << "\n";
    failed_ = true;
    if (stop) return ScenarioResult::CheckFailed;
    return std::nullopt;
}

// Explains why Frame or RunSeconds returned false. A game that quits by itself is no failure,
// though earlier failed checks still count; reaching the frame limit is one.
ScenarioRunner::Outcome ScenarioRunner::Stopped(const ScenarioLine& line) {
    if (runtime_.quitRequested()) {
        err_ << Where(line) << "the game quit before the script ended\n";
        return failed_ ? ScenarioResult::CheckFailed : ScenarioResult::Passed;
    }
    return Fail(line, "frame limit of " + std::to_string(frameLimit_) + " frames reached", true);
}

bool ScenarioRunner::Frame() {
    // Tested before the frame runs: with a limit of 100, the hundredth frame runs and the next
    // call returns false.
    if ((frameLimit_ > 0 && framesRun_ >= frameLimit_) || runtime_.quitRequested()) return false;
    runtime_.Frame();
    ++framesRun_;
    // The crash comes after the frame has finished: a count of 1 lets one more frame run and then
    // kills the process. At 0 nothing is armed.
    if (framesToCrash_ > 0 && --framesToCrash_ == 0) Crash(crashReport_);
    return true;
}

// SIGKILL runs no destructors or exit handlers, so the store gets no chance to save on the way
// out. For the same reason the report and buffered C output must be written before it.
void ScenarioRunner::Crash(const std::string& report) {
    if (!report.empty()) WriteStoreReport(report);
    std::fflush(nullptr);
    ::kill(::getpid(), SIGKILL);
    std::abort();  // not reached: SIGKILL cannot be caught
}

void ScenarioRunner::WriteStoreReport(const std::string& path) {
    std::ofstream out(path, std::ios::trunc);
    out << "unsaved " << (Prefs::HasUnsavedChanges() ? 1 : 0) << "\n" << StoreLines();
}

std::string ScenarioRunner::StoreLines() {
    // One line per key: type, key and value, the texts in hex so that any byte survives.
    auto hex = [](std::string_view bytes) {
        static const char digits[] = "0123456789abcdef";
        std::string out;
        // Taken as unsigned so that bytes from 0x80 up do not become negative indexes into digits.
        for (unsigned char c : bytes) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    };
    std::string out;
    // An int 5 under the key hp gives the line "int 6870 35". Types other than int and float are
    // read as strings.
    for (const std::string& key : Prefs::Keys()) {
        const std::string type = Prefs::TypeOf(key);
        std::string value;
        if (type == "int") value = std::to_string(Prefs::GetInt(key));
        else if (type == "float") value = Values::Text(Prefs::GetFloat(key));
        else value = Prefs::GetString(key);
        out += type + ' ' + hex(key) + ' ' + hex(value) + '\n';
    }
    return out;
}

bool ScenarioRunner::RunSeconds(double seconds) {
    // Game time; while the game stands still (time scale 0) real time is counted instead,
    // so a wait in a paused game still ends.
    const double startGame = Time::time(), startReal = Time::unscaledTime();
    // The small slack keeps rounding in the summed frame times from costing an extra frame. A wait
    // of 0 runs no frame.
    while (Time::time() - startGame + 1e-9 < seconds) {
        // Real time is counted from the start of the wait, not of the pause: if a 5 s wait is
        // paused after 2 s at normal speed, 3 more real seconds end it.
        if (Time::timeScale() == 0.0f && Time::unscaledTime() - startReal + 1e-9 >= seconds) break;
        if (!Frame()) return false;
    }
    return true;
}

std::optional<bool> ScenarioRunner::Compare(const std::string& actual, const std::string& op,
                                            const std::string& expected, std::string& reason) {
    // Compares as text even when both sides are numbers, so 12 contains 2. An empty expected text
    // is contained in everything.
    if (op == "~") return actual.find(expected) != std::string::npos;
    const auto a = Values::ParseNumber(actual), e = Values::ParseNumber(expected);
    // Two numbers are compared by value, without tolerance, so 1.0 == 1 holds although the texts
    // differ.
    if (a && e) {
        if (op == "==") return *a == *e;
        if (op == "!=") return *a != *e;
        if (op == "<") return *a < *e;
        if (op == "<=") return *a <= *e;
        if (op == ">") return *a > *e;
        return *a >= *e;
    }
    if (op == "==") return actual == expected;
    if (op == "!=") return actual != expected;
    // Ordering a text is a mistake in the script, not a failed check, so there is no answer to
    // give.
    reason = "'" + op + "' compares numbers, and '" + actual + "' / '" + expected + "' are not both numbers";
    return std::nullopt;
}

// Runs one line that CheckLine has passed. Commands without a wait, such as key down or pointer,
// return without running a frame, so several of them can take effect together before the next one.
ScenarioRunner::Outcome ScenarioRunner::Execute(const ScenarioLine& l) {
    const auto& a = l.args;
    const std::string& c = l.command;

    if (c == "quit") return ScenarioResult::Passed;

    if (c == "wait") {
        if (!RunSeconds(*Seconds(a[0]))) return Stopped(l);
        return std::nullopt;
    }
    if (c == "frames") {
        for (std::int64_t i = 0, n = *Count(a[0]); i < n; ++i)
            if (!Frame()) return Stopped(l);
        return std::nullopt;
    }
    if (c == "wait-until" || c == "expect" || c == "get") {
        const std::string& name = a[0];
        auto value = Values::Get(name);
        if (!value) return Bad(l, "unknown value " + name);
        if (c == "get") {
            // std::endl flushes, so the line is out even if a later crash command kills the
            // process.
            out_ << name << " = " << *value << std::endl;
            return std::nullopt;
        }
        const std::string& op = a[1];
        std::string expected;
        if (c == "expect") {
            // The search starts behind the name, so operator characters inside the name are not
            // mistaken for the operator. For hp == "a  b" it starts at 2, finds == at 3, and the
            // rest unquotes to a  b with both blanks kept.
            expected = Unquote(Trim(l.rest.substr(l.rest.find(op, name.size()) + op.size())));
        } else {
            // Joins the words between the operator and the timeout with single spaces: state == in
            // race 10 gives "in race" and a timeout of 10.
            for (std::size_t i = 2; i + 1 < a.size(); ++i) expected += (i > 2 ? " " : "") + a[i];
        }
        std::string reason;
        if (c == "expect") {
            auto holds = Compare(*value, op, expected, reason);
            if (!holds) return Bad(l, reason);
            if (!*holds) return Fail(l, "expect " + name + " " + op + " " + expected + " failed: it is " + *value, false);
            return std::nullopt;
        }
        const double timeout = *Seconds(a.back());
        const double start = Time::time(), startReal = Time::unscaledTime();
        for (;;) {
            // The value is read and compared before the timeout is tested, so a condition that
            // already holds costs no frame, a timeout of 0 still checks once, and the last frame's
            // result is still seen.
            value = Values::Get(name);
            if (!value) return Bad(l, "unknown value " + name);
            auto holds = Compare(*value, op, expected, reason);
            if (!holds) return Bad(l, reason);
            if (*holds) return std::nullopt;
            // Like RunSeconds, counts real time while the game stands still, so a wait in a paused
            // game can time out.
            const bool timedOut = Time::timeScale() == 0.0f ? Time::unscaledTime() - startReal >= timeout
                                                             : Time::time() - start >= timeout;
            if (timedOut)
                return Fail(l,
                            "wait-until " + name + " " + op + " " + expected + " timed out after " + a.back() +
                                " s: it is " + *value,
                            true);
            if (!Frame()) return Stopped(l);
        }
    }
    if (c == "set") {
        const std::string text = Unquote(Trim(l.rest.substr(a[0].size())));
        std::string reason;
        switch (Values::Set(a[0], text, reason)) {
            case ValueError::None: return std::nullopt;
            case ValueError::Unknown: return Bad(l, "unknown value " + a[0]);
            case ValueError::ReadOnly: return Bad(l, "value " + a[0] + " cannot be set");
            case ValueError::BadValue: return Bad(l, "bad value '" + text + "' for " + a[0] + ": " + reason);
        }
        return std::nullopt;
    }
    if (c == "call") {
        std::vector<std::string> args(a.begin() + 1, a.end());
        std::string reason;
        const auto ran = Actions::Run(a[0], args, reason);
        // An unknown action, or a name the action does not know, is a mistake in the script; a
        // refusal is a failed check that stops the run.
        if (!ran) return Bad(l, "unknown action " + a[0]);
        if (*ran == ActionResult::UnknownName) return Bad(l, "call " + a[0] + ": " + reason);
        if (*ran == ActionResult::Refused) return Fail(l, "call " + a[0] + " failed: " + reason, true);
        return std::nullopt;
    }
    if (c == "expect-log") {
        const std::string text = Unquote(l.rest);
        if (!log_->Contains(text)) return Fail(l, "expect-log: no log line contains '" + text + "'", false);
        return std::nullopt;
    }
    if (c == "key") {
        // A press holds the key down for one frame and then releases it. After down alone the key
        // stays down through the following lines until an up.
        const Key key = *KeyFromName(a[0]);
        if (a[1] == "down" || a[1] == "press") Input::SetKey(key, true);
        if (a[1] == "press") {
            if (!Frame()) return Stopped(l);
        }
        if (a[1] == "up" || a[1] == "press") Input::SetKey(key, false);
        return std::nullopt;
    }
    if (c == "tap" || c == "hold") {
        auto& find = Automation::FindInterfaceObject();
        // A lookup that has not been installed is treated like an object that was not found.
        std::optional<Vec2> at = find ? find(a[0]) : std::nullopt;
        if (!at) return Fail(l, c + " " + a[0] + ": no active interface object named " + a[0], true);
        // Press and release each get a frame of their own, so a tap takes two frames and a hold
        // adds its seconds between them. The position is looked up once, so the release lands on
        // the same spot even if the object has moved.
        Input::PointerDown(kTapPointerId, *at);
        if (!Frame()) return Stopped(l);
        if (c == "hold" && !RunSeconds(*Seconds(a[1]))) return Stopped(l);
        Input::PointerUp(kTapPointerId, *at);
        if (!Frame()) return Stopped(l);
        return std::nullopt;
    }
    if (c == "pointer") {
        const Vec2 ref(float(*Values::ParseNumber(a[1])), float(*Values::ParseNumber(a[2])));
        const Vec2 at = Automation::ReferenceToScreen()(ref);
        const int id = a.size() == 4 ? int(*Count(a[3])) : 0;
        if (a[0] == "down") Input::PointerDown(id, at);
        if (a[0] == "move") Input::PointerMove(id, at);
        if (a[0] == "up") Input::PointerUp(id, at);
        return std::nullopt;
    }
    if (c == "clock") {
        if (a[0] == "advance")
            Clock::Advance(*Values::ParseNumber(a[1]));
        else
            Clock::SetNow(*DateTime::TryParse(a[1] + " " + a[2]));
        return std::nullopt;
    }
    if (c == "crash-after-commits") {
        // The count is shared because the observer may be copied, and all copies must count down
        // together. With N = 2 the first commit leaves 1 and the second kills the process.
        auto left = std::make_shared<std::int64_t>(*Count(a[0]));
        // Copied now, so crash-report must come before this line to have an effect.
        // crash-after-frames differs: it reads the path when it fires.
        const std::string report = crashReport_;
        // Drops the write observer of an earlier crash-inside-write; its commit observer is
        // replaced below, so one of these two crash commands is armed at a time.
        Prefs::SetWriteObserver({});
        Prefs::SetCommitObserver([left, report] {
            if (--*left > 0) return;
            Crash(report);
        });
        return std::nullopt;
    }
    if (c == "crash-after-frames") {
        framesToCrash_ = *Count(a[0]);
        return std::nullopt;
    }
    if (c == "crash-inside-write") {
        // The kill lands before the Nth write to the store's files reaches the disk: in the middle
        // of a commit (or a checkpoint). The report then holds what the last finished commit left,
        // and after an "in-flight" line what the commit under way would make of it.
        auto left = std::make_shared<std::int64_t>(*Count(a[0]));
        auto committed = std::make_shared<std::string>(StoreLines());
        // Takes the place of a crash-after-commits observer and refreshes the text after each
        // commit, ready for the report.
        Prefs::SetCommitObserver([committed] { *committed = StoreLines(); });
        const std::string report = crashReport_;
        Prefs::SetWriteObserver([left, committed, report] {
            if (--*left > 0) return;
            // The inner block closes the file before the kill, which would lose anything still
            // buffered.
            if (!report.empty()) {
                std::ofstream out(report, std::ios::trunc);
                out << "unsaved " << (Prefs::HasUnsavedChanges() ? 1 : 0) << "\n"
                    << *committed << "in-flight\n" << StoreLines();
            }
            // The empty path keeps Crash from overwriting the report just written with its shorter
            // form.
            Crash({});
        });
        return std::nullopt;
    }
    if (c == "crash-report") {
        crashReport_ = a[0];
        return std::nullopt;
    }
    // The notices a desktop window or a phone sends: focus moving to another window, the app sent
    // to the background and brought back. Every started behaviour hears them at once.
    if (c == "focus") {
        runtime_.NotifyFocus(a[0] == "gained");
        return std::nullopt;
    }
    if (c == "app") {
        runtime_.NotifyPause(a[0] == "background");
        return std::nullopt;
    }
    if (c == "screenshot") {
        // Without a renderer the command cannot work at all, so it ends the run as a bad script; a
        // failed save is recorded and the script goes on.
        if (!runtime_.backend().CanRender()) return Bad(l, "screenshot needs --render");
        const char* reason = "";
        if (!runtime_.backend().SaveScreenshot(a[0].c_str(), &reason))
            return Fail(l, "screenshot " + a[0] + " failed: " + reason, false);
        return std::nullopt;
    }
    // CheckLine has already refused unknown commands, so this is reached only by one that is
    // listed in Commands but has no branch above.
    return Bad(l, "unknown command '" + c + "'");
}

}  // namespace platform
