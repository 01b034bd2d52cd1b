/*
 * Turns script lines into calls on a headless stage and writes what happens as trace lines. The
 * first word of a line is looked up in one static table, and the entry found there reads its own
 * arguments from the same line; the query command repeats that lookup among the queries. After a
 * command has run, downloads that are due are delivered, so their effects come before the next
 * line. A line that cannot be carried out is written as an error and counted, and the script goes
 * on. The help is built from the same table, so an entry added there can be run and is listed at
 * once.
 */
#include "sim/sim_driver.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "build_settings.hpp"
#include "platform/format.hpp"
#include "shell/game.hpp"

namespace morvane {

// One line while it is being read. The constructor takes the first word, and each later next() or
// rest() goes on from where the stream stands, so a handler has to read its arguments in the order
// they are written.
struct SimLine {
    explicit SimLine(const std::string& text) : asked(text), in(text) { word = next(); }
    std::string asked;  // a query as the script wrote it, repeated in the answer
    std::istringstream in;
    std::string word;  // the command or query word
    // An empty result means that no word is left, which the handlers treat as a missing argument.
    std::string next() {
        std::string w;
        in >> w;
        return w;
    }
    // The rest of the line, less the blank after the last word read.
    std::string rest() {
        std::string r;
        std::getline(in, r);
        // Reading a word stops in front of the blank that ends it, so getline still sees that
        // blank. Just one is dropped: with two blanks between the path and `x`, the text keeps one
        // of them in front of the x.
        if (!r.empty() && r[0] == ' ') r.erase(0, 1);
        return r;
    }
};

namespace {

// The upper limit for one frames or ms command. Turned into microseconds it is 100000000 * 1000,
// or 10^11, far inside the 64-bit range.
constexpr std::int64_t kMostSteps = 100000000;

// A count written as plain decimal digits, no sign, fraction or exponent.
bool parseWhole(const std::string& s, std::int64_t most, std::int64_t& out) {
    // Eighteen nines are still below the 64-bit limit of about 9.2 * 10^18, so stoll cannot throw
    // here. Leading zeros count towards the 18 digits.
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    // Set even when the value turns out to be above `most`, so a caller may use it only after a
    // true result.
    out = std::stoll(s);
    return out <= most;
}

// stod stops at the first character it cannot use, so the comparison with the length refuses
// trailing text: "12px" uses 2 of 4 characters. It throws on text without a number and on a value
// out of range, and both become false.
bool parseNumber(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// A child is compared before its descendants, and its whole branch before the next sibling, so a
// deep match in an early branch wins over a direct child further on. The starting clip itself is
// not compared, and a clip that is no longer alive hides everything below it.
Clip* findDepthFirst(Clip& from, const std::string& name) {
    for (Clip* c : from.children()) {
        if (!c->alive()) continue;
        if (c->name() == name) return c;
        if (Clip* d = findDepthFirst(*c, name)) return d;
    }
    return nullptr;
}

// The middle is found in the clip's own units and then taken to the stage: bounds from x 10 with
// width 40 give a local x of 30. A clip with empty bounds is represented by its origin.
Point centreOf(const Clip& c) {
    Bounds b = c.bounds();
    return b.empty() ? c.toStage({0, 0}) : c.toStage({b.x + b.w / 2, b.y + b.h / 2});
}


// Replaces the log in a copy of the services, so that the stage's log lines pass through the
// listings filter. The copy keeps a pointer, so the log has to outlive the stage; log_ is declared
// before stage_ and is therefore destroyed after it.
Services withLog(Services s, DebugLog& log) {
    s.log = &log;
    return s;
}

// The names that the key command accepts. Its argument text in the table repeats them and has to
// be kept in step by hand.
const std::pair<const char*, Key> kHardwareKeys[] = {
    {"back", Key::Back}, {"menu", Key::Menu}, {"search", Key::Search}, {"other", Key::Other}};

}  // namespace

// Built on the first call and shared by every driver. The handlers are plain function pointers, so
// their lambdas capture nothing and reach the driver and the line through their parameters. A
// lookup takes the first entry of the right kind and name, so a name must be unique among the
// commands and among the queries.
const std::vector<SimCommand>& SimDriver::commands() {
    using K = SimCommand::Kind;
    // Defined here so that the handlers reach the driver's parts.
    static const std::vector<SimCommand> table = {
        {K::Command, "frames", "N", "run N stage frames, with the timer ticks that fall due between them",
         [](SimDriver& d, SimLine& l) {
             // On a bad count needSteps has already written the error, and no frame runs.
             if (std::int64_t n = 0; d.needSteps(l, n)) d.stage_->runFrames(n);
         }},
        {K::Command, "ms", "N", "advance virtual time by N ms, running the frames and ticks that fall due",
         [](SimDriver& d, SimLine& l) {
             // The end is counted from the present time: at 2000 microseconds, `ms 5` runs until
             // 7000.
             if (std::int64_t n = 0; d.needSteps(l, n)) d.stage_->runUntilUs(d.stage_->nowUs() + n * 1000);
         }},
        {K::Command, "press", "PATH", "pointer-down at the centre of element PATH, hit-tested like a real press",
         [](SimDriver& d, SimLine& l) { d.pointerAtPath(l, true); }},
        {K::Command, "press-at", "X Y", "pointer-down at stage coordinates",
         [](SimDriver& d, SimLine& l) { d.pointerAtPoint(l, true); }},
        {K::Command, "down", "PATH", "the first half of a click on PATH, as press",
         [](SimDriver& d, SimLine& l) { d.pointerAtPath(l, true); }},
        {K::Command, "up", "PATH", "pointer-up at the centre of PATH",
         [](SimDriver& d, SimLine& l) { d.pointerAtPath(l, false); }},
        {K::Command, "up-at", "X Y", "pointer-up at stage coordinates",
         [](SimDriver& d, SimLine& l) { d.pointerAtPoint(l, false); }},
        {K::Command, "click", "PATH", "down and up at the centre of PATH",
         [](SimDriver& d, SimLine& l) {
             if (Clip* c = d.needClip(l.next())) {
                 Point p = centreOf(*c);  // where the down was, whatever it moved
                 d.stage_->pointerDown(p.x, p.y);
                 d.stage_->pointerUp(p.x, p.y);
             }
         }},
        {K::Command, "press-target", "", "press the tile that shows the target's figure; error if none does",
         [](SimDriver& d, SimLine&) { d.pressTile(true); }},
        {K::Command, "press-wrong", "", "press the lowest-numbered tile that does not show the target's figure",
         [](SimDriver& d, SimLine&) { d.pressTile(false); }},
        {K::Command, "key", "back|menu|search|other", "a hardware key-down",
         [](SimDriver& d, SimLine& l) {
             std::string k = l.next();
             auto it = std::find_if(std::begin(kHardwareKeys), std::end(kHardwareKeys),
                                    [&](const auto& e) { return k == e.first; });
             // error returns nothing, so `return error(...)` reports and leaves the handler in one
             // statement; other handlers do the same.
             if (it == std::end(kHardwareKeys)) return d.error("unknown key " + k);
             d.stage_->deliverKey(it->second);
         }},
        {K::Command, "deactivate", "", "the application notice that the game lost the focus",
         [](SimDriver& d, SimLine&) { d.stage_->deliverNotice(Notice::Deactivate); }},
        {K::Command, "activate", "", "the application notice that the game has the focus again",
         [](SimDriver& d, SimLine&) { d.stage_->deliverNotice(Notice::Activate); }},
        {K::Command, "accel", "X Y Z", "one accelerometer update, in g",
         [](SimDriver& d, SimLine& l) {
             double x, y, z;
             // The chain stops at the first bad number, so a line gives one error at most, and no
             // update is sent unless all three numbers were read.
             if (d.needNumber(l.next(), x) && d.needNumber(l.next(), y) && d.needNumber(l.next(), z))
                 d.stage_->deliverAccel(x, y, z);
         }},
        {K::Command, "type", "PATH TEXT", "the text input PATH now holds TEXT (the rest of the line, may be empty)",
         [](SimDriver& d, SimLine& l) { d.type(l); }},
        {K::Command, "keys", "PATH KEY...",
         "PATH takes the focus, then each KEY: backspace delete left right home end paste space +TEXT",
         [](SimDriver& d, SimLine& l) { d.keys(l); }},
        {K::Command, "goto", "N", "the screen flow shows screen N and stops",
         [](SimDriver& d, SimLine& l) {
             std::string n = l.next();
             std::int64_t v = 0;
             // parseWhole checks the upper limit alone, so 0 has to be refused here.
             if (!parseWhole(n, kambariai_1::kScreens, v) || v < 1)
                 return d.error("goto needs a screen number from 1 to " + std::to_string(kambariai_1::kScreens) +
                                ", not " + (n.empty() ? std::string("nothing") : n));
             d.stage_->runStep([&] { d.flow_->showScreen(int(v)); });
         }},
        {K::Command, "serve", "URL FILE", "a GET of URL answers 200 with FILE's bytes (relative to the script)",
         [](SimDriver& d, SimLine& l) { d.serveFile(l); }},
        {K::Command, "serve-text", "URL TEXT", "the same with the rest of the line as the body",
         [](SimDriver& d, SimLine& l) {
             // The URL has been taken off the line by the time rest() is called, so the body is
             // what follows it and may be empty.
             if (std::string url = d.needUrl(l); !url.empty()) d.platform_.serve(url, l.rest());
         }},
        {K::Command, "fail", "URL", "a GET of URL fails",
         [](SimDriver& d, SimLine& l) {
             if (std::string url = d.needUrl(l); !url.empty()) d.platform_.fail(url);
         }},
        {K::Command, "hold", "URL", "a GET of URL stays in flight until released",
         [](SimDriver& d, SimLine& l) {
             if (std::string url = d.needUrl(l); !url.empty()) d.platform_.hold(url);
         }},
        {K::Command, "release", "URL", "the held GETs of URL end at the next delivery point",
         [](SimDriver& d, SimLine& l) {
             if (std::string url = d.needUrl(l); !url.empty()) d.platform_.release(url);
         }},
        {K::Command, "listings", "off|on", "leave the levels' debug listings out of the trace from here on, or not",
         [](SimDriver& d, SimLine& l) {
             std::string v = l.next();
             if (v != "off" && v != "on") return d.error("listings needs off or on, not " + (v.empty() ? "nothing" : v));
             // Only the log's listing() looks at this flag; ordinary log lines pass in either
             // state.
             d.log_.listings = v == "on";
         }},
        {K::Command, "query", "WHAT", "prints = WHAT VALUE, for one of the queries below",
         [](SimDriver& d, SimLine& l) { d.query(l.rest()); }},

        {K::Query, "screen", "", "the screen the flow shows",
         [](SimDriver& d, SimLine& l) { d.answer(l, std::to_string(d.flow_->currentFrame())); }},
        {K::Query, "level", "", "the class name of the level on screen, or none",
         [](SimDriver& d, SimLine& l) {
             // Having no level on screen is an ordinary answer here, while target and board report
             // it as an error.
             auto lv = levelOnScreen(*d.flow_);
             d.answer(l, lv ? lv->level->className() : "none");
         }},
        {K::Query, "frame", "PATH", "the element's current frame",
         [](SimDriver& d, SimLine& l) {
             if (Clip* c = d.queried(l.next())) d.answer(l, std::to_string(c->currentFrame()));
         }},
        {K::Query, "visible", "PATH", "the element's own visibility, 1 or 0",
         [](SimDriver& d, SimLine& l) {
             if (Clip* c = d.queried(l.next())) d.answer(l, c->visible() ? "1" : "0");
         }},
        {K::Query, "pos", "PATH", "the element's position, x y",
         [](SimDriver& d, SimLine& l) {
             if (Clip* c = d.queried(l.next())) d.answer(l, formatNumber(c->x()) + " " + formatNumber(c->y()));
         }},
        {K::Query, "rotation", "PATH", "the element's rotation in degrees",
         [](SimDriver& d, SimLine& l) {
             if (Clip* c = d.queried(l.next())) d.answer(l, formatNumber(c->rotation()));
         }},
        {K::Query, "text", "PATH", "a text field's text",
         [](SimDriver& d, SimLine& l) {
             std::string path = l.next();
             // queried reports a missing element itself, so the message about text fields below is
             // for an element that exists but is of another type.
             Clip* c = d.queried(path);
             if (!c) return;
             if (auto* f = dynamic_cast<TextField*>(c)) d.answer(l, f->text());
             else d.error("not a text field: " + path);
         }},
        {K::Query, "member", "NAME", "a member of the screen flow, such as garsas, go123 or version",
         [](SimDriver& d, SimLine& l) {
             std::string name = l.next();
             if (auto v = d.flow_->member(name)) d.answer(l, *v);
             else d.error("no member " + name);
         }},
        {K::Query, "target", "", "the target's figure number",
         [](SimDriver& d, SimLine& l) {
             if (auto lv = levelOnScreen(*d.flow_)) d.answer(l, std::to_string(lv->targetFigure));
             else d.error("no level on screen");
         }},
        {K::Query, "board", "", "the 63 tile frames in tile order, space-separated",
         [](SimDriver& d, SimLine& l) {
             auto lv = levelOnScreen(*d.flow_);
             if (!lv) return d.error("no level on screen");
             std::string b;
             // A missing tile is written as 0, so that the tiles after it keep their places in the
             // list.
             for (Clip* t : lv->tiles) b += (b.empty() ? "" : " ") + std::to_string(t ? t->currentFrame() : 0);
             d.answer(l, b);
         }},
        {K::Query, "rate", "", "the stage frame rate",
         [](SimDriver& d, SimLine& l) { d.answer(l, formatNumber(d.stage_->frameRate())); }},
        {K::Query, "clipboard", "", "the clipboard's text",
         [](SimDriver& d, SimLine& l) { d.answer(l, d.platform_.clipboard()); }},
        {K::Query, "time", "", "virtual time in ms",
         [](SimDriver& d, SimLine& l) { d.answer(l, formatNumber(d.stage_->now())); }},
    };
    return table;
}

// Descriptions for the help only. The lines themselves are written where the events happen, so a
// new kind of trace line needs its entry added here by hand.
const std::vector<SimTraceLine>& SimDriver::traceLines() {
    static const std::vector<SimTraceLine> lines = {
        {"screen N", "the screen flow entered screen N"},
        {"log TEXT", "a debug log line, its controls escaped"},
        {"sound ASSET", "a play of a sound started; \" from=MS\" and \" loops=N\" follow when not 0"},
        {"stopall", "all sounds were stopped"},
        {"open URL TARGET", "a link was handed to the system"},
        {"refused URL", "a link was not opened: its scheme is not allowed where it was asked for; an empty link writes nothing"},
        {"clipboard TEXT", "text was written to the clipboard"},
        {"fetch URL", "a download started"},
        {"rate FPS", "the stage frame rate was set"},
        {"exit", "the application ended"},
        {"= WHAT VALUE", "a query's answer"},
        {"error MESSAGE", "a command was not understood or could not be carried out"},
    };
    return lines;
}

// Works in two passes: the first finds the widest left column among commands, queries and trace
// forms, the second writes the rows, so that all three sections line up.
std::string SimDriver::help() {
    auto synopsis = [](const SimCommand& c) {
        return std::string(c.name) + (c.args.empty() ? "" : " ") + std::string(c.args);
    };
    std::size_t width = 0;
    for (const auto& c : commands()) width = std::max(width, synopsis(c).size());
    for (const auto& t : traceLines()) width = std::max(width, t.form.size());
    // width is at least the length of any left text, so the subtraction cannot wrap and at least
    // two blanks follow. With a width of 20, a left text of 8 characters gets 14 blanks.
    auto row = [&](const std::string& left, std::string_view right) {
        return "  " + left + std::string(width + 2 - left.size(), ' ') + std::string(right) + "\n";
    };
    std::string out =
        "usage: morvane-sim [--seed N] [--time] [SCRIPT]\n"
        "Runs the game on the headless backend from SCRIPT (or standard input), one command a line, and writes\n"
        "the trace to standard output; exit status 2 after any error line. docs/scenario-driver.md tells more.\n"
        "\nCommands (blank lines and lines starting with # are skipped):\n";
    for (const auto& c : commands())
        if (c.kind == SimCommand::Kind::Command) out += row(synopsis(c), c.help);
    out += "\nQueries (query WHAT writes = WHAT VALUE; numbers as the debug log writes them):\n";
    for (const auto& c : commands())
        if (c.kind == SimCommand::Kind::Query) out += row(synopsis(c), c.help);
    out += "\nTrace lines (--time starts each with [t=MS f=FRAME]; control characters are escaped):\n";
    for (const auto& t : traceLines()) out += row(std::string(t.form), t.when);
    return out;
}

// The order of the members in the class matters, because each is built from earlier ones: the
// platform from the options and the trace, the log from the platform, the stage from both, and the
// editor reference from the stage.
SimDriver::SimDriver(SimOptions opts, std::function<void(const std::string&)> out)
    : opts_(std::move(opts)),
      platform_(opts_.seed, trace_, opts_.descriptor),
      stage_(std::make_unique<Stage>(withLog(platform_.services(), log_))),
      editor_(stage_->textInput()) {
    // Set before the game starts, so that lines written during the start already have somewhere to
    // go.
    trace_.sink = std::move(out);
    platform_.attach(*stage_);
    if (opts_.time)
        trace_.prefix = [this] {
            // Worked out when the function is called, so the stamp follows the stage's time and
            // frame count.
            return "[t=" + formatNumber(stage_->now()) + " f=" + std::to_string(stage_->framesRun()) + "] ";
        };
    flow_ = &startGame(*stage_, [this](int screen) { trace_.line("screen " + std::to_string(screen)); });
    // The start is followed by the same delivery that run makes after a command.
    deliver();
}

SimDriver::~SimDriver() = default;

// Neither throws nor stops the script. The count only feeds exitStatus, which is 2 from the first
// error on.
void SimDriver::error(const std::string& msg) {
    ++errors_;
    trace_.line("error " + msg);
}

void SimDriver::deliver() { stage_->deliverDownloads(); }

// Each segment is searched at any depth below the clip the last one found, so a path may leave out
// the clips in between. There is no going back: if the first `a` holds no `b`, then `a.b` gives
// null even when another `a` does hold one.
Clip* SimDriver::find(const std::string& path) {
    Clip* at = &stage_->root();
    std::istringstream parts(path);
    std::string seg;
    while (std::getline(parts, seg, '.')) {
        at = findDepthFirst(*at, seg);
        if (!at) return nullptr;
    }
    // An empty path has no segments and leaves `at` on the root, which is not given out as an
    // element.
    return at == &stage_->root() ? nullptr : at;
}

// Short names for addresses taken from the build settings, so that a script need not repeat them.
// What follows @adimage goes into the file name: @adimage3 ends in reklama3.png. Any other text is
// returned as it is.
std::string SimDriver::resolveUrl(const std::string& url) const {
    if (url == "@prize") return settings::kPrizeFileUrl;
    if (url == "@adlinks") return std::string(settings::kAdServer) + "/images/reklama.xml";
    if (url.rfind("@adimage", 0) == 0) return std::string(settings::kAdServer) + "/images/reklama" + url.substr(8) + ".png";
    return url;
}

// The pointer leads into the static table and so stays valid. Null means no entry of that kind has
// the name, and the caller writes the error.
const SimCommand* SimDriver::lookup(SimCommand::Kind kind, const std::string& name) const {
    for (const auto& c : commands())
        if (c.kind == kind && c.name == name) return &c;
    return nullptr;
}

// The result says whether the game still runs, not whether the line worked: an unknown command
// also gives true. Blank and comment lines return before the delivery at the end.
bool SimDriver::run(const std::string& raw) {
    if (ended()) return false;
    std::string text = raw;
    // A script with CRLF line ends leaves a carriage return here. Reading words would skip it, but
    // rest() would keep it at the end of a text or file name.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] == '#') return true;
    SimLine line(text.substr(first));
    if (const SimCommand* c = lookup(SimCommand::Kind::Command, line.word)) c->handle(*this, line);
    else error("unknown command " + line.word);
    // The command may have ended the game, and then nothing more is delivered to it.
    if (!ended()) deliver();
    return !ended();
}

// The word `query` is already gone from `what`, so the answer repeats the query alone: `query pos
// a` is answered with `= pos a` and the two numbers.
void SimDriver::query(const std::string& what) {
    SimLine line(what);
    if (const SimCommand* q = lookup(SimCommand::Kind::Query, line.word)) q->handle(*this, line);
    else error("unknown query " + what);
}

void SimDriver::answer(const SimLine& line, const std::string& value) { trace_.line("= " + line.asked + " " + value); }

Clip* SimDriver::needClip(const std::string& path) {
    Clip* c = path.empty() ? nullptr : find(path);
    if (!c) error("no element " + (path.empty() ? std::string("named") : path));
    return c;
}

TextInput* SimDriver::needInput(const std::string& path) {
    Clip* c = needClip(path);
    // The cast of a null clip is null again, so a missing element gives needClip's error alone and
    // an element of another type gives the one below.
    auto* f = dynamic_cast<TextInput*>(c);
    if (c && !f) error("not a text input: " + path);
    return f;
}

Clip* SimDriver::queried(const std::string& path) {
    Clip* c = path.empty() ? nullptr : find(path);
    if (!c) error("no element " + path);
    return c;
}

bool SimDriver::needNumber(const std::string& s, double& v) {
    if (parseNumber(s, v)) return true;
    error("not a number: " + s);
    return false;
}

// Takes a single word, so that serve and serve-text can still read the rest of the line.
std::string SimDriver::needUrl(SimLine& line) {
    std::string url = line.next();
    if (url.empty()) error(line.word + " needs a URL");
    return url.empty() ? url : resolveUrl(url);
}

// The count of frames N and ms N.
bool SimDriver::needSteps(SimLine& line, std::int64_t& v) {
    std::string n = line.next();
    if (parseWhole(n, kMostSteps, v)) return true;
    error(line.word + " needs a whole number from 0 to " + std::to_string(kMostSteps) + ", not " +
          (n.empty() ? std::string("nothing") : n));
    return false;
}

// press, down and up: at the element's centre.
void SimDriver::pointerAtPath(SimLine& line, bool down) {
    Clip* c = needClip(line.next());
    if (!c) return;
    // The element only supplies the point. The stage decides what lies there, so something shown
    // above the element can take the press.
    Point p = centreOf(*c);
    if (down) stage_->pointerDown(p.x, p.y);
    else stage_->pointerUp(p.x, p.y);
}

// press-at and up-at.
void SimDriver::pointerAtPoint(SimLine& line, bool down) {
    double x, y;
    if (!needNumber(line.next(), x) || !needNumber(line.next(), y)) return;
    if (down) stage_->pointerDown(x, y);
    else stage_->pointerUp(x, y);
}

// press-target and press-wrong: a press at the tile's centre, taken by whatever is shown above it.
void SimDriver::pressTile(bool showingTarget) {
    auto lv = levelOnScreen(*flow_);
    // The first match in tile order is taken, and one comparison serves both commands. With target
    // 7, a tile on frame 7 gives true == true for press-target, and a tile on frame 9 gives false
    // == false for press-wrong.
    Clip* pick = nullptr;
    if (lv)
        for (Clip* t : lv->tiles)
            if (t && (t->currentFrame() == lv->targetFigure) == showingTarget) {
                pick = t;
                break;
            }
    // pick is also null when no level is on screen, so that case ends here too.
    if (!pick) return error(showingTarget ? "no tile shows the target" : "every tile shows the target");
    Point p = centreOf(*pick);
    stage_->pointerDown(p.x, p.y);
}

void SimDriver::type(SimLine& line) {
    std::string path = line.next();
    std::string text = line.rest();
    TextInput* f = needInput(path);
    if (!f) return;
    // The editor works on the focused input, so the focus has to be set before the text is
    // replaced.
    editor_.focus(f);
    if (!editor_.replaceAll(text)) error("not shown: " + path);
}

// keys PATH KEY...: the field takes the focus, then each key in turn; +TEXT types TEXT.
void SimDriver::keys(SimLine& line) {
    std::string path = line.next();
    TextInput* field = needInput(path);
    if (!field) return;
    editor_.focus(field);
    // Whether the field took the focus is read back here, before any key is sent.
    if (!editor_.focused()) return error("not shown: " + path);
    // Keys take effect as they are read, so an unknown one ends the line but leaves the earlier
    // edits in place. In an empty field, `+ab left +c` gives acb.
    for (std::string k; line.in >> k;) {
        // A +TEXT key is one word of the line, so a blank inside the text has to be sent as the
        // key `space`.
        if (k[0] == '+') editor_.insert(k.substr(1));
        else if (k == "space") editor_.insert(" ");
        else if (k == "backspace") editor_.backspace();
        else if (k == "delete") editor_.deleteForward();
        else if (k == "left") editor_.left();
        else if (k == "right") editor_.right();
        else if (k == "home") editor_.home();
        else if (k == "end") editor_.end();
        else if (k == "paste") editor_.paste(platform_.clipboard());
        else return error("unknown key " + k + " (backspace, delete, left, right, home, end, paste, space or +TEXT)");
    }
}

// serve URL FILE.
void SimDriver::serveFile(SimLine& line) {
    std::string url = needUrl(line);
    if (url.empty()) return;
    // Read with rest(), so a file name may contain blanks.
    std::string file = line.rest();
    // Binary mode keeps the bytes unchanged on systems that would otherwise convert line ends.
    std::ifstream f(opts_.baseDir + "/" + file, std::ios::binary);
    // Leaves before serve is called, so an unreadable file does not change what the URL answers.
    if (!f) return error("cannot read " + file);
    std::ostringstream s;
    s << f.rdbuf();
    platform_.serve(url, s.str());
}

}  // namespace morvane
