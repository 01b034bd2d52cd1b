#include "sim/sim_driver.hpp"

#include <fstream>
#include <sstream>

#include "build_settings.hpp"
#include "platform/format.hpp"
#include "shell/game.hpp"

namespace morvane {
namespace {

std::string rest(std::istringstream& in) {
    std::string r;
    std::getline(in, r);
    if (!r.empty() && r[0] == ' ') r.erase(0, 1);
    return r;
}

constexpr std::int64_t kMostSteps = 100000000;

// A count written as plain decimal digits, no sign, fraction or exponent.
bool parseWhole(const std::string& s, std::int64_t most, std::int64_t& out) {
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoll(s);
    return out <= most;
}

bool parseNumber(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

Clip* findDepthFirst(Clip& from, const std::string& name) {
    for (Clip* c : from.children()) {
        if (!c->alive()) continue;
        if (c->name() == name) return c;
        if (Clip* d = findDepthFirst(*c, name)) return d;
    }
    return nullptr;
}


Point centreOf(const Clip& c) {
    Bounds b = c.bounds();
    return b.empty() ? c.toStage({0, 0}) : c.toStage({b.x + b.w / 2, b.y + b.h / 2});
}

}  // namespace

SimDriver::SimDriver(SimOptions opts, std::function<void(const std::string&)> out)
    : opts_(std::move(opts)),
      platform_(opts_.seed, trace_, opts_.descriptor),
      stage_(std::make_unique<Stage>(platform_.services())),
      editor_(stage_->textInput()) {
    trace_.sink = std::move(out);
    platform_.attach(*stage_);
    if (opts_.time)
        trace_.prefix = [this] {
            return "[t=" + formatNumber(stage_->now()) + " f=" + std::to_string(stage_->framesRun()) + "] ";
        };
    flow_ = &startGame(*stage_, [this](int screen) { trace_.line("screen " + std::to_string(screen)); });
    deliver();
}

SimDriver::~SimDriver() = default;

void SimDriver::error(const std::string& msg) {
    ++errors_;
    trace_.line("error " + msg);
}

void SimDriver::deliver() { stage_->deliverDownloads(); }

Clip* SimDriver::find(const std::string& path) {
    Clip* at = &stage_->root();
    std::istringstream parts(path);
    std::string seg;
    while (std::getline(parts, seg, '.')) {
        at = findDepthFirst(*at, seg);
        if (!at) return nullptr;
    }
    return at == &stage_->root() ? nullptr : at;
}

std::string SimDriver::resolveUrl(const std::string& url) const {
    if (url == "@prize") return settings::kPrizeFileUrl;
    if (url == "@adlinks") return std::string(settings::kAdServer) + "/images/reklama.xml";
    if (url.rfind("@adimage", 0) == 0) return std::string(settings::kAdServer) + "/images/reklama" + url.substr(8) + ".png";
    return url;
}

void SimDriver::pressAtCentre(Clip& c) {
    Point p = centreOf(c);
    pointerDown(p.x, p.y);
}

void SimDriver::pointerDown(double x, double y) {
    stage_->pointerDown(x, y);
}

// keys PATH KEY...: the field takes the focus, then each key in turn; +TEXT types TEXT.
void SimDriver::keys(std::istringstream& in) {
    std::string path;
    in >> path;
    Clip* c = path.empty() ? nullptr : find(path);
    auto* field = dynamic_cast<TextInput*>(c);
    if (!field) return error(c ? "not a text input: " + path : "no element " + (path.empty() ? std::string("named") : path));
    editor_.focus(field);
    if (!editor_.focused()) return error("not shown: " + path);
    for (std::string k; in >> k;) {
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

bool SimDriver::run(const std::string& raw) {
    if (ended()) return false;
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return true;
    std::istringstream in(line.substr(first));
    std::string cmd;
    in >> cmd;
    auto needClip = [&](const std::string& path) -> Clip* {
        Clip* c = path.empty() ? nullptr : find(path);
        if (!c) error("no element " + (path.empty() ? std::string("named") : path));
        return c;
    };
    auto needNumber = [&](const std::string& s, double& v) {
        if (parseNumber(s, v)) return true;
        error("not a number: " + s);
        return false;
    };

    if (cmd == "frames" || cmd == "ms") {
        std::string n;
        in >> n;
        std::int64_t v = 0;
        if (!parseWhole(n, kMostSteps, v)) {
            error(cmd + " needs a whole number from 0 to " + std::to_string(kMostSteps) + ", not " +
                  (n.empty() ? std::string("nothing") : n));
        } else if (cmd == "frames") {
            stage_->runFrames(v);
        } else {
            stage_->runUntilUs(stage_->nowUs() + v * 1000);
        }
    } else if (cmd == "press" || cmd == "down" || cmd == "up" || cmd == "click") {
        std::string path;
        in >> path;
        if (Clip* c = needClip(path)) {
            Point p = centreOf(*c);
            if (cmd != "up") pointerDown(p.x, p.y);
            if (cmd == "up" || cmd == "click") stage_->pointerUp(p.x, p.y);
        }
    } else if (cmd == "press-at" || cmd == "up-at") {
        std::string xs, ys;
        in >> xs >> ys;
        double x, y;
        if (needNumber(xs, x) && needNumber(ys, y)) {
            if (cmd == "press-at")
                pointerDown(x, y);
            else
                stage_->pointerUp(x, y);
        }
    } else if (cmd == "press-target" || cmd == "press-wrong") {
        auto lv = levelOnScreen(*flow_);
        Clip* pick = nullptr;
        if (lv)
            for (Clip* t : lv->tiles)
                if (t && (t->currentFrame() == lv->targetFigure) == (cmd == "press-target")) {
                    pick = t;
                    break;
                }
        if (!pick)
            error(cmd == "press-target" ? "no tile shows the target" : "every tile shows the target");
        else
            pressAtCentre(*pick);
    } else if (cmd == "key") {
        std::string k;
        in >> k;
        if (k == "back") stage_->deliverKey(Key::Back);
        else if (k == "menu") stage_->deliverKey(Key::Menu);
        else if (k == "search") stage_->deliverKey(Key::Search);
        else if (k == "other") stage_->deliverKey(Key::Other);
        else error("unknown key " + k);
    } else if (cmd == "deactivate") {
        stage_->deliverNotice(Notice::Deactivate);
    } else if (cmd == "activate") {
        stage_->deliverNotice(Notice::Activate);
    } else if (cmd == "accel") {
        std::string a, b, c;
        in >> a >> b >> c;
        double x, y, z;
        if (needNumber(a, x) && needNumber(b, y) && needNumber(c, z)) stage_->deliverAccel(x, y, z);
    } else if (cmd == "type") {
        std::string path;
        in >> path;
        std::string text = rest(in);
        if (Clip* c = needClip(path)) {
            if (auto* f = dynamic_cast<TextInput*>(c)) {
                editor_.focus(f);
                if (!editor_.replaceAll(text)) error("not shown: " + path);
            } else {
                error("not a text input: " + path);
            }
        }
    } else if (cmd == "keys") {
        keys(in);
    } else if (cmd == "goto") {
        std::string n;
        in >> n;
        std::int64_t v = 0;
        if (!parseWhole(n, kambariai_1::kScreens, v) || v < 1)
            error("goto needs a screen number from 1 to " + std::to_string(kambariai_1::kScreens) + ", not " +
                  (n.empty() ? std::string("nothing") : n));
        else
            stage_->runStep([&] { flow_->showScreen(int(v)); });
    } else if (cmd == "serve" || cmd == "serve-text") {
        std::string url;
        in >> url;
        std::string arg = rest(in);
        if (url.empty()) {
            error(cmd + " needs a URL");
        } else if (cmd == "serve-text") {
            platform_.serve(resolveUrl(url), arg);
        } else {
            std::ifstream f(opts_.baseDir + "/" + arg, std::ios::binary);
            if (!f) {
                error("cannot read " + arg);
            } else {
                std::ostringstream s;
                s << f.rdbuf();
                platform_.serve(resolveUrl(url), s.str());
            }
        }
    } else if (cmd == "fail" || cmd == "hold" || cmd == "release") {
        std::string url;
        in >> url;
        if (url.empty()) error(cmd + " needs a URL");
        else if (cmd == "fail") platform_.fail(resolveUrl(url));
        else if (cmd == "hold") platform_.hold(resolveUrl(url));
        else platform_.release(resolveUrl(url));
    } else if (cmd == "query") {
        query(rest(in));
    } else {
        error("unknown command " + cmd);
    }
    if (!ended()) deliver();
    return !ended();
}

void SimDriver::query(const std::string& what) {
    std::istringstream in(what);
    std::string key, arg;
    in >> key >> arg;
    auto answer = [&](const std::string& v) { trace_.line("= " + what + " " + v); };
    auto clip = [&]() -> Clip* {
        Clip* c = arg.empty() ? nullptr : find(arg);
        if (!c) error("no element " + arg);
        return c;
    };
    if (key == "screen") {
        answer(std::to_string(flow_->currentFrame()));
    } else if (key == "level") {
        auto lv = levelOnScreen(*flow_);
        answer(lv ? lv->level->className() : "none");
    } else if (key == "frame") {
        if (Clip* c = clip()) answer(std::to_string(c->currentFrame()));
    } else if (key == "visible") {
        if (Clip* c = clip()) answer(c->visible() ? "1" : "0");
    } else if (key == "pos") {
        if (Clip* c = clip()) answer(formatNumber(c->x()) + " " + formatNumber(c->y()));
    } else if (key == "rotation") {
        if (Clip* c = clip()) answer(formatNumber(c->rotation()));
    } else if (key == "text") {
        if (Clip* c = clip()) {
            if (auto* f = dynamic_cast<TextField*>(c)) answer(f->text());
            else error("not a text field: " + arg);
        }
    } else if (key == "member") {
        if (auto v = flow_->member(arg)) answer(*v);
        else error("no member " + arg);
    } else if (key == "target" || key == "board") {
        auto lv = levelOnScreen(*flow_);
        if (!lv) {
            error("no level on screen");
        } else if (key == "target") {
            answer(std::to_string(lv->targetFigure));
        } else {
            std::string b;
            for (Clip* t : lv->tiles) b += (b.empty() ? "" : " ") + std::to_string(t ? t->currentFrame() : 0);
            answer(b);
        }
    } else if (key == "rate") {
        answer(formatNumber(stage_->frameRate()));
    } else if (key == "clipboard") {
        answer(platform_.clipboard());
    } else if (key == "time") {
        answer(formatNumber(stage_->now()));
    } else {
        error("unknown query " + what);
    }
}

}  // namespace morvane
