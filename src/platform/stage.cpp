#include "platform/stage.hpp"

#include <algorithm>
#include <cmath>

namespace morvane {

// ---- Timer

Timer::Timer(Stage& s, const Clip& owner, double periodMs) : stage_(s), owner_(owner.life()), period_(periodMs) {}

void Timer::addListener(const std::string& key, Handler h) {
    for (const auto& l : listeners_)
        if (l.key == key) return;
    listeners_.push_back({key, std::make_shared<Handler>(std::move(h))});
}

void Timer::removeListener(const std::string& key) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const L& l) { return l.key == key; }),
                     listeners_.end());
}

void Timer::start() {
    if (running_) return;
    running_ = true;
    start_ = stage_.now();
    ticks_ = 0;
}

// ---- Stage

Stage::Stage(Services services, double frameRate) : services_(std::move(services)), rate_(frameRate) {
    root_ = std::make_unique<Clip>(*this, nullptr, 1);
    root_->setName("root");
    root_->current_ = 1;
    root_->playing_ = false;
}

Stage::~Stage() {
    regs_.clear();
    timers_.clear();
    root_.reset();
    graveyard_.clear();
}

void Stage::setFrameRate(double fps) {
    if (fps <= 0) return;
    // Frames already run stay where they were; the new period counts from the last frame.
    double last = segStart_ + double(segFrames_) * 1000.0 / rate_;
    segStart_ = last;
    segFrames_ = 0;
    rate_ = fps;
    if (services_.onRateChanged) services_.onRateChanged(fps);
}

double Stage::nextTimerAt() const {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& t : timers_)
        if (t->running_ && t->owner_->alive) best = std::min(best, t->nextDue());
    return best;
}

void Stage::runTimerTick() {
    Busy busy(*this);
    Timer* due = nullptr;
    for (const auto& t : timers_) {
        if (!t->running_ || !t->owner_->alive) continue;
        if (!due || t->nextDue() < due->nextDue() || (t->nextDue() == due->nextDue() && t->order_ < due->order_))
            due = t.get();
    }
    if (!due) return;
    now_ = std::max(now_, due->nextDue());
    ++due->ticks_;
    auto snapshot = due->listeners_;
    auto owner = due->owner_;
    for (const auto& l : snapshot) {
        if (!owner->alive) break;
        bool still = std::any_of(due->listeners_.begin(), due->listeners_.end(),
                                 [&](const Timer::L& k) { return k.fn == l.fn; });
        if (still) (*l.fn)();
    }
}

void Stage::runFrame() {
    Busy busy(*this);
    now_ = std::max(now_, nextFrameAt());
    ++segFrames_;
    ++frameCount_;
    ++advanceSerial_;
    inAdvance_ = true;
    advanceTree(*root_);
    inAdvance_ = false;
}

void Stage::advanceTree(Clip& c) {
    if (!c.alive() || c.bornInAdvance_ == advanceSerial_) return;
    c.advance();
    std::vector<Clip*> kids = c.childView_;
    for (Clip* k : kids)
        if (k->alive() && k->parent_ == &c) advanceTree(*k);
}

void Stage::runUntil(double t, const std::function<void()>& between) {
    for (;;) {
        if (between) between();
        if (services_.app && services_.app->exitRequested()) return;
        double tf = nextFrameAt(), tt = nextTimerAt();
        if (std::min(tf, tt) > t) break;
        // A tick due at the very instant of a frame comes after that frame: durations count whole frames.
        if (tt < tf)
            runTimerTick();
        else
            runFrame();
    }
    now_ = std::max(now_, t);
}

void Stage::runFrames(int n, const std::function<void()>& between) {
    for (int done = 0; done < n;) {
        if (between) between();
        if (services_.app && services_.app->exitRequested()) return;
        if (nextTimerAt() < nextFrameAt()) {
            runTimerTick();
        } else {
            runFrame();
            ++done;
        }
    }
    if (between) between();
}

// ---- Input

Clip* Stage::hitTree(Clip& c, double x, double y) {
    if (!c.alive() || !c.visible()) return nullptr;
    // Children drawn later lie on top.
    for (auto it = c.childView_.rbegin(); it != c.childView_.rend(); ++it)
        if (Clip* h = hitTree(**it, x, y)) return h;
    Bounds b = c.bounds();
    if (b.empty()) return nullptr;
    Point p = c.toLocal({x, y});
    return b.contains(p.x, p.y) ? &c : nullptr;
}

Clip* Stage::hitTest(double x, double y) { return hitTree(*root_, x, y); }

void Stage::pressClip(Clip& target) {
    Busy busy(*this);
    std::vector<Clip*> chain;
    for (Clip* c = &target; c; c = c->parent_) chain.push_back(c);
    for (Clip* c : chain)
        if (c->alive()) c->dispatch(PointerEvent::Press);
}

void Stage::pointerDown(double x, double y) {
    Clip* hit = hitTest(x, y);
    downClip_ = hit;
    downTarget_ = hit ? hit->life() : nullptr;
    if (hit) pressClip(*hit);
}

void Stage::pointerUp(double x, double y) {
    Clip* down = downTarget_ && downTarget_->alive ? downClip_ : nullptr;
    downTarget_.reset();
    downClip_ = nullptr;
    if (!down) return;
    if (hitTest(x, y) != down) return;
    Busy busy(*this);
    std::vector<Clip*> chain;
    for (Clip* c = down; c; c = c->parent_) chain.push_back(c);
    for (Clip* c : chain)
        if (c->alive()) c->dispatch(PointerEvent::Click);
}

// ---- Notices

void Stage::addNotice(Notice n, const Clip& owner, const std::string& key, Handler h) {
    auto fn = std::make_shared<std::function<void(KeyDownEvent*)>>([h = std::move(h)](KeyDownEvent*) { h(); });
    for (const auto& r : regs_)
        if (!r->removed && r->kind == n && r->ownerPtr == &owner && r->owner->alive && r->key == key) return;
    regs_.push_back(std::make_shared<Reg>(Reg{n, owner.life(), &owner, key, std::move(fn)}));
}

void Stage::addKeyDown(const Clip& owner, const std::string& key, std::function<void(KeyDownEvent&)> h) {
    auto fn = std::make_shared<std::function<void(KeyDownEvent*)>>([h = std::move(h)](KeyDownEvent* e) { h(*e); });
    for (const auto& r : regs_)
        if (!r->removed && r->kind == Notice::KeyDown && r->ownerPtr == &owner && r->owner->alive && r->key == key) return;
    regs_.push_back(std::make_shared<Reg>(Reg{Notice::KeyDown, owner.life(), &owner, key, std::move(fn)}));
}

void Stage::removeNotice(Notice n, const Clip& owner, const std::string& key) {
    for (auto& r : regs_)
        if (r->kind == n && r->ownerPtr == &owner && r->key == key) r->removed = true;
    regs_.erase(std::remove_if(regs_.begin(), regs_.end(), [](const auto& r) { return r->removed; }), regs_.end());
}

void Stage::deliverNotice(Notice n) {
    Busy busy(*this);
    auto snapshot = regs_;
    KeyDownEvent none;
    for (const auto& r : snapshot) {
        if (r->kind != n || r->removed || !r->owner->alive) continue;
        (*r->fn)(&none);
        if (services_.app && services_.app->exitRequested()) break;
    }
}

bool Stage::deliverKey(Key k) {
    Busy busy(*this);
    auto snapshot = regs_;
    KeyDownEvent ev{k, false};
    for (const auto& r : snapshot) {
        if (r->kind != Notice::KeyDown || r->removed || !r->owner->alive) continue;
        (*r->fn)(&ev);
        if (services_.app && services_.app->exitRequested()) break;
    }
    return ev.suppressed;
}

void Stage::addAccelListener(const Clip& owner, const std::string& key, std::function<void(double, double, double)> h) {
    for (const auto& r : accel_)
        if (!r->removed && r->ownerPtr == &owner && r->owner->alive && r->key == key) return;
    accel_.push_back(std::make_shared<AccelReg>(
        AccelReg{owner.life(), &owner, key, std::make_shared<std::function<void(double, double, double)>>(std::move(h))}));
}

void Stage::removeAccelListener(const Clip& owner, const std::string& key) {
    for (auto& r : accel_)
        if (r->ownerPtr == &owner && r->key == key) r->removed = true;
    accel_.erase(std::remove_if(accel_.begin(), accel_.end(), [](const auto& r) { return r->removed; }), accel_.end());
}

void Stage::deliverAccel(double x, double y, double z) {
    Busy busy(*this);
    auto snapshot = accel_;
    for (const auto& r : snapshot)
        if (!r->removed && r->owner->alive) (*r->fn)(x, y, z);
}

Timer* Stage::createTimer(const Clip& owner, double periodMs) {
    std::unique_ptr<Timer> t(new Timer(*this, owner, periodMs > 0 ? periodMs : 1));
    t->order_ = timerOrder_++;
    timers_.push_back(std::move(t));
    return timers_.back().get();
}

// ---- Rendering

void Stage::renderTree(Clip& c, Canvas& canvas) {
    if (!c.alive() || !c.visible()) return;
    canvas.save();
    canvas.translate(c.x(), c.y());
    if (c.rotation() != 0) canvas.rotate(c.rotation());
    if (c.art() && c.art()->draw) c.art()->draw(canvas, c);
    for (Clip* k : c.childView_) renderTree(*k, canvas);
    canvas.restore();
}

void Stage::render(Canvas& canvas) { renderTree(*root_, canvas); }

void Stage::collectGarbage() {
    if (depth_ > 0) return;
    if (!graveyard_.empty()) {
        // Clips freed here may own nothing the live tree still reaches.
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        dead.clear();
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->owner_->alive; }),
                  timers_.end());
    regs_.erase(std::remove_if(regs_.begin(), regs_.end(), [](const auto& r) { return !r->owner->alive; }),
                regs_.end());
    accel_.erase(std::remove_if(accel_.begin(), accel_.end(), [](const auto& r) { return !r->owner->alive; }),
                 accel_.end());
}

}  // namespace morvane
