/*
 * Keeps the display tree's time and passes events to it: frames, timer ticks, downloads, presses,
 * notices and sensor readings are each handled as one step under a StepScope. What a step discards
 * stays in memory until the outermost step ends, when collectGarbage frees it and drops the
 * registrations of dead owners. Stage time is now_, which follows the due instants of frames and
 * ticks and the target of runUntilUs, not a real clock. runUntilUs and runFrames pick whichever of
 * the next frame and the next tick comes first, and take in finished downloads before each step.
 */
#include "platform/stage.hpp"

#include <algorithm>
#include <cmath>

namespace morvane {

// ---- Timer

Timer::Timer(Stage& s, const Clip& owner, Micros periodUs) : stage_(s), owner_(owner.life()), period_(periodUs) {}

void Timer::addListener(const std::string& key, Handler h) { listeners_.add(owner_, nullptr, key, std::move(h)); }

void Timer::removeListener(const std::string& key) { listeners_.remove(nullptr, key); }

// Starting a running timer leaves its phase alone. After a stop it counts afresh from now: with a
// 500 ms period started at 2000 ms, ticks fall due at 2500, 3000 and so on.
void Timer::start() {
    if (running_) return;
    running_ = true;
    start_ = stage_.nowUs();
    ticks_ = 0;
}

// ---- Stage

namespace {

// Never below 1, because frameInstant divides by the result.
std::int64_t milli(double fps) { return std::max<std::int64_t>(1, std::llround(fps * 1000.0)); }

Micros toMicros(double ms) { return Micros(std::llround(ms * 1000.0)); }

}  // namespace

// A rate that is zero, negative or NaN fails the comparison and becomes 12. rate_ must stay
// declared before rateMilli_, which is computed from it.
Stage::Stage(Services services, double frameRate)
    : services_(std::move(services)), rate_(frameRate > 0 ? frameRate : 12), rateMilli_(milli(rate_)) {
    root_ = std::make_unique<Clip>(*this, nullptr, 1);
    root_->setName("root");
    root_->current_ = 1;
    root_->playing_ = false;
}

Stage::~Stage() {
    // The ids come from downloads_, so the transfers are cancelled before it is cleared. Handlers
    // and timers go before the clips, so none is left registered while the tree is taken down.
    if (services_.network)
        for (RequestId id : pendingIds()) services_.network->cancel(id);
    activate_.clear();
    deactivate_.clear();
    keyDown_.clear();
    accel_.clear();
    downloads_.clear();
    timers_.clear();
    root_.reset();
    graveyard_.clear();
}

// At 12 frames a second rateMilli_ is 12000, so frames 1, 2 and 3 fall at 83333, 166666 and 250000
// us; adding up a rounded period would give 249999 for the third. The product needs 128 bits
// because n * 10^9 outgrows 64 signed bits once n passes about 9.2 * 10^9.
Micros Stage::frameInstant(std::uint64_t n) const {
    // One rounding, from the segment start: the same instant whatever happened before it.
    return segStart_ + Micros((__int128(n) * 1000000000) / rateMilli_);
}

void Stage::setFrameRate(double fps) {
    if (!(fps > 0)) return;
    // Frames already run stay where they were; the new period counts from the last frame.
    segStart_ = frameInstant(segFrames_);
    // The count and the rate may change only now, since frameInstant has just used the old ones.
    // Going from 12 to 24 after three frames puts the segment start at 250000 us and the next
    // frame at 291666.
    segFrames_ = 0;
    rate_ = fps;
    rateMilli_ = milli(fps);
    if (services_.onRateChanged) services_.onRateChanged(fps);
}

Micros Stage::nextTimerUs() const {
    Micros best = kNever;
    // A dead owner's timer stays in the list until the step ends, so it has to be passed over
    // here.
    for (const auto& t : timers_)
        if (t->running_ && t->owner_->alive) best = std::min(best, t->nextDueUs());
    return best;
}

double Stage::nextTimerAt() const {
    Micros t = nextTimerUs();
    return t == kNever ? std::numeric_limits<double>::infinity() : double(t) / 1000.0;
}

void Stage::runTimerTick() {
    StepScope step(*this);
    Timer* due = nullptr;
    for (const auto& t : timers_) {
        if (!t->running_ || !t->owner_->alive) continue;
        // Ticks due at the same instant run in the order their timers were created.
        if (!due || t->nextDueUs() < due->nextDueUs() || (t->nextDueUs() == due->nextDueUs() && t->order_ < due->order_))
            due = t.get();
    }
    if (!due) return;
    // A tick may already be overdue, as when runFrame was called directly past it; stage time
    // still never goes back.
    now_ = std::max(now_, due->nextDueUs());
    // Counted before the listeners run, so one that restarts the timer leaves ticks_ at 0. The
    // pointer stays good if a listener creates timers, since the vector holds them by unique_ptr
    // and erasing waits for the step's end.
    ++due->ticks_;
    due->listeners_.deliver();
}

void Stage::runFrame() {
    StepScope step(*this);
    now_ = std::max(now_, nextFrameUs());
    // Counted before the walk: a script that changes the rate during this frame starts the new
    // segment at this frame's own instant.
    ++segFrames_;
    ++frameCount_;
    ++advanceSerial_;
    inAdvance_ = true;
    advanceTree(*root_);
    inAdvance_ = false;
}

void Stage::advanceTree(Clip& c) {
    // A clip marked with the current serial was born during this very walk and first advances in
    // the next frame.
    if (!c.alive() || c.bornInAdvance_ == advanceSerial_) return;
    c.advance();
    // The children as they were, on one stack for the whole walk: scripts may add or discard children meanwhile,
    // and a copy per clip per frame was most of a frame's cost.
    const std::size_t base = advanceStack_.size();
    advanceStack_.insert(advanceStack_.end(), c.childView_.begin(), c.childView_.end());
    const std::size_t end = advanceStack_.size();
    // Indexes, not iterators: the nested calls push onto the same vector and may move its storage.
    for (std::size_t i = base; i < end; ++i) {
        Clip* k = advanceStack_[i];
        // An earlier sibling's script may have discarded this child or moved it to another parent.
        // Buried clips are not freed before the step ends, so the pointer can still be read.
        if (k->alive() && k->parent_ == &c) advanceTree(*k);
    }
    advanceStack_.resize(base);
}

void Stage::runUntilUs(Micros t, const std::function<void()>& atDeliveryPoint) {
    for (;;) {
        if (atDeliveryPoint) atDeliveryPoint();
        deliverDownloads();
        if (services_.app && services_.app->exitRequested()) return;
        Micros tf = nextFrameUs(), tt = nextTimerUs();
        // Both instants are read anew on each pass, because a step may change the frame rate or
        // start and stop timers.
        if (std::min(tf, tt) > t) break;
        // A tick due at the very instant of a frame comes after that frame: durations count whole frames.
        if (tt < tf)
            runTimerTick();
        else
            runFrame();
    }
    // Time reaches t even when nothing was due; an exit request returns earlier and leaves now_ at
    // the last step.
    now_ = std::max(now_, t);
}

void Stage::runUntil(double tMs, const std::function<void()>& atDeliveryPoint) { runUntilUs(toMicros(tMs), atDeliveryPoint); }

// Only frames count towards n. A tick due at the same instant as the last frame is left for a
// later call.
void Stage::runFrames(std::int64_t n, const std::function<void()>& atDeliveryPoint) {
    for (std::int64_t done = 0; done < n;) {
        if (atDeliveryPoint) atDeliveryPoint();
        deliverDownloads();
        if (services_.app && services_.app->exitRequested()) return;
        if (nextTimerUs() < nextFrameUs()) {
            runTimerTick();
        } else {
            runFrame();
            ++done;
        }
    }
    if (atDeliveryPoint) atDeliveryPoint();
    deliverDownloads();
}

// ---- Downloads

RequestId Stage::fetch(const Clip& owner, const std::string& url, FetchKind kind, DownloadDone done,
                       ImageWindow keep) {
    RequestId id = nextRequest_++;
    downloads_.add(owner.life(), &owner, id, std::move(done));
    // Without a network the failure is queued, so the completion still runs at a later delivery
    // point and not inside this call.
    if (services_.network && kind == FetchKind::Image)
        services_.network->startImage(id, url, keep);
    else if (services_.network)
        services_.network->start(id, url, kind);
    else
        arrived_.push_back({id, Download{false, 0, {}, "no network", {}}});
    return id;
}

RequestId Stage::fetchText(const Clip& owner, const std::string& url, DownloadDone done) {
    return fetch(owner, url, FetchKind::Text, std::move(done));
}

RequestId Stage::fetchImage(const Clip& owner, const std::string& url, DownloadDone done, ImageWindow keep) {
    return fetch(owner, url, FetchKind::Image, std::move(done), keep);
}

void Stage::cancelFetch(RequestId id) {
    if (!downloads_.hasKey(id)) return;
    downloads_.removeKey(id);
    if (services_.network) services_.network->cancel(id);
}

std::vector<RequestId> Stage::pendingIds() const {
    std::vector<RequestId> ids;
    downloads_.forEachKey([&](RequestId id) { ids.push_back(id); });
    return ids;
}

void Stage::deliverDownloads() {
    if (services_.network) services_.network->poll(arrived_);
    // With nothing arrived no step is opened, so nothing is collected either.
    if (arrived_.empty()) return;
    StepScope step(*this);
    // Completions may start downloads; those come at a later delivery point.
    auto ready = std::move(arrived_);
    arrived_.clear();
    for (auto& [id, d] : ready) {
        if (services_.app && services_.app->exitRequested()) return;
        // A request cancelled by an earlier completion of this batch has no entry left and is
        // skipped.
        if (auto e = downloads_.take(id)) e->fn(d);
    }
}

// ---- Input

Clip* Stage::hitTree(Clip& c, double x, double y) {
    if (!c.alive() || !c.visible()) return nullptr;
    // Children drawn later lie on top.
    for (auto it = c.childView_.rbegin(); it != c.childView_.rend(); ++it)
        if (Clip* h = hitTree(**it, x, y)) return h;
    // Children were tried first and without regard to these bounds, so a child lying outside its
    // parent can still be hit.
    Bounds b = c.bounds();
    if (b.empty()) return nullptr;
    Point p = c.toLocal({x, y});
    return b.contains(p.x, p.y) ? &c : nullptr;
}

Clip* Stage::hitTest(double x, double y) { return hitTree(*root_, x, y); }

void Stage::pressClip(Clip& target) {
    StepScope step(*this);
    // The ancestors are listed before any handler runs, since a handler may move or discard clips;
    // those dead by their turn are skipped.
    std::vector<Clip*> chain;
    for (Clip* c = &target; c; c = c->parent_) chain.push_back(c);
    for (Clip* c : chain)
        if (c->alive()) c->dispatch(PointerEvent::Press);
}

void Stage::pointerDown(double x, double y) {
    Clip* hit = hitTest(x, y);
    // Focus moves before the press handlers run, so they already see the new one.
    textInput_.pointerDown(hit);
    downClip_ = hit;
    downTarget_ = hit ? hit->life() : nullptr;
    if (hit) pressClip(*hit);
}

void Stage::pointerUp(double x, double y) {
    // downClip_ is a bare pointer and is used only while the life token kept with it says alive.
    Clip* down = downTarget_ && downTarget_->alive ? downClip_ : nullptr;
    downTarget_.reset();
    downClip_ = nullptr;
    if (!down) return;
    // The release must hit the very clip that was pressed: ending on its child or parent gives no
    // click.
    if (hitTest(x, y) != down) return;
    StepScope step(*this);
    std::vector<Clip*> chain;
    for (Clip* c = down; c; c = c->parent_) chain.push_back(c);
    for (Clip* c : chain)
        if (c->alive()) c->dispatch(PointerEvent::Click);
}

// ---- Notices

void Stage::addNotice(Notice n, const Clip& owner, const std::string& key, Handler h) {
    if (n == Notice::KeyDown) return;  // key-downs take the event: addKeyDown
    notices(n).add(owner.life(), &owner, key, std::move(h));
}

void Stage::addKeyDown(const Clip& owner, const std::string& key, std::function<void(KeyDownEvent&)> h) {
    keyDown_.add(owner.life(), &owner, key, std::move(h));
}

void Stage::removeNotice(Notice n, const Clip& owner, const std::string& key) {
    if (n == Notice::KeyDown)
        keyDown_.remove(&owner, key);
    else
        notices(n).remove(&owner, key);
}

void Stage::deliverNotice(Notice n) {
    // notices() maps everything but Activate to deactivate_, so without this check a KeyDown would
    // reach the deactivation handlers.
    if (n == Notice::KeyDown) return;
    StepScope step(*this);
    notices(n).deliverUntil([this] { return services_.app && services_.app->exitRequested(); });
}

bool Stage::deliverKey(Key k) {
    StepScope step(*this);
    KeyDownEvent ev{k, false};
    keyDown_.deliverUntil([this] { return services_.app && services_.app->exitRequested(); }, ev);
    return ev.suppressed;
}

void Stage::addAccelListener(const Clip& owner, const std::string& key, std::function<void(double, double, double)> h) {
    accel_.add(owner.life(), &owner, key, std::move(h));
}

void Stage::removeAccelListener(const Clip& owner, const std::string& key) { accel_.remove(&owner, key); }

void Stage::deliverAccel(double x, double y, double z) {
    StepScope step(*this);
    accel_.deliver(x, y, z);
}

Timer* Stage::createTimer(const Clip& owner, double periodMs) {
    Micros period = toMicros(periodMs);
    // A period that rounds to zero or less becomes 1000 us. With a zero period the next due
    // instant would never move on, and runUntilUs would loop for ever.
    std::unique_ptr<Timer> t(new Timer(*this, owner, period > 0 ? period : 1000));
    t->order_ = timerOrder_++;
    timers_.push_back(std::move(t));
    return timers_.back().get();
}

// ---- Rendering

void Stage::drawTree(const Clip& c, Canvas& canvas) {
    if (!c.alive() || !c.visible()) return;
    // The transform set here carries on to the children, and restore takes it off again before the
    // next sibling is drawn.
    canvas.save();
    canvas.translate(c.x(), c.y());
    if (c.rotation() != 0) canvas.rotate(c.rotation());
    if (c.art() && c.art()->draw) c.art()->draw(canvas, c);
    for (const Clip* k : c.children()) drawTree(*k, canvas);
    canvas.restore();
}

void Stage::render(Canvas& canvas) { drawTree(*root_, canvas); }

std::size_t Stage::orphanedRegistrations() const {
    std::size_t n = activate_.orphans() + deactivate_.orphans() + keyDown_.orphans() + accel_.orphans() +
                    downloads_.orphans();
    for (const auto& t : timers_)
        if (!t->owner_->alive) ++n;
    return n;
}

void Stage::collectGarbage() {
    if (depth_ > 0) return;
    if (!graveyard_.empty()) {
        // Clips freed here may own nothing the live tree still reaches.
        auto dead = std::move(graveyard_);
        graveyard_.clear();
        dead.clear();
    }
    // This ends the life of pointers createTimer gave out for these owners.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->owner_->alive; }),
                  timers_.end());
    activate_.prune();
    deactivate_.prune();
    keyDown_.prune();
    accel_.prune();
    // A download whose owner is gone is stopped, not only ignored.
    downloads_.prune([this](RequestId id) {
        if (services_.network) services_.network->cancel(id);
    });
}

}  // namespace morvane
