/*
 * Keeps the tree of clips and moves it from frame to frame. The calls that change a frame end in
 * enterFrame, which sets the number, matches the placed children to the frame and then runs its
 * script. New children enter their own first frame inside that step and may move or discard the
 * parent, so its state is checked again afterwards. A discarded clip is dead at once but is handed
 * to the stage instead of being freed here, since its own code may still be running.
 */
#include "platform/clip.hpp"

#include <algorithm>
#include <cmath>

#include "platform/stage.hpp"

namespace morvane {

bool FrameSet::covers(int frame) const {
    return all_ || std::find(frames_.begin(), frames_.end(), frame) != frames_.end();
}

Clip::Clip(Stage& stage, const ArtDef* art, int totalFrames) : stage_(stage), art_(art) {
    // A positive totalFrames wins over the art's count; with neither, the clip has one frame.
    total_ = totalFrames > 0 ? totalFrames : (art ? art->frames : 1);
    if (total_ < 1) total_ = 1;
    if (stage.inAdvance()) bornInAdvance_ = stage.advanceSerial();
}

// Every weak handle (timers, registries, ClipRef) reads the token: a freed clip must read as dead.
Clip::~Clip() { life_->alive = false; }

// Looks at direct children only; of two live ones with the same name, the one drawn first wins.
Clip* Clip::child(const std::string& name) const {
    for (Clip* c : childView_)
        if (c->alive() && c->name_ == name) return c;
    return nullptr;
}

bool Clip::shown() const {
    for (const Clip* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

Bounds Clip::bounds() const { return art_ ? art_->bounds : Bounds{}; }

static Point applyOwn(const Clip& c, Point p) {
    double rad = c.rotation() * M_PI / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    return {c.x() + p.x * cs - p.y * sn, c.y() + p.x * sn + p.y * cs};
}

Point Clip::toStage(Point local) const {
    Point p = local;
    for (const Clip* c = this; c; c = c->parent_) p = applyOwn(*c, p);
    return p;
}

// Undoes toStage from the root down, taking off each clip's position before its rotation. With one
// clip at (10, 0) turned 90 degrees, local (5, 0) is stage (10, 5), and (10, 5) comes back as (5,
// 0).
Point Clip::toLocal(Point stagePt) const {
    std::vector<const Clip*> chain;
    for (const Clip* c = this; c; c = c->parent_) chain.push_back(c);
    Point p = stagePt;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Clip* c = *it;
        double dx = p.x - c->x(), dy = p.y - c->y();
        double rad = -c->rotation() * M_PI / 180.0;
        double cs = std::cos(rad), sn = std::sin(rad);
        p = {dx * cs - dy * sn, dx * sn + dy * cs};
    }
    return p;
}

void Clip::gotoAndStop(int frame) {
    playing_ = false;
    frame = std::clamp(frame, 1, total_);
    // Going to the current frame changes only the playing flag: its script does not run again.
    if (frame != current_) enterFrame(frame);
}

void Clip::gotoAndPlay(int frame) {
    playing_ = true;
    frame = std::clamp(frame, 1, total_);
    if (frame != current_) enterFrame(frame);
}

void Clip::nextFrame() {
    playing_ = false;
    if (current_ < total_) enterFrame(current_ + 1);
}

void Clip::advance() {
    if (!playing_ || total_ <= 1 || !alive()) return;
    // The last frame wraps to the first: a clip of 3 frames goes 1, 2, 3, 1.
    enterFrame(current_ >= total_ ? 1 : current_ + 1);
}

void Clip::enterFrame(int frame) {
    // Set before any hook runs, so that a nested move shows up as a different current_.
    current_ = frame;
    onEnter(frame);
    applyPlacements(frame);
    // A child's first frame may have moved us on; that move ran its own frame's script.
    if (alive() && current_ == frame) frameScript(frame);
}

void Clip::applyPlacements(int frame) {
    if (placements_.empty()) return;
    // Discard what this frame does not hold.
    std::vector<Clip*> leaving;
    // Collected first, because discard erases from children_ and would break this loop.
    for (auto& c : children_)
        if (c->placementIndex_ >= 0 && !placements_[c->placementIndex_].frames.covers(frame)) leaving.push_back(c.get());
    for (Clip* c : leaving) c->discard();
    // Create what this frame holds and no live child stands for.
    for (int i = 0; i < int(placements_.size()); ++i) {
        const Placement& p = placements_[i];
        if (!p.frames.covers(frame)) continue;
        bool present = std::any_of(children_.begin(), children_.end(),
                                   [i](const auto& c) { return c->placementIndex_ == i; });
        if (!present) adopt(p.make(stage_), i, p.name, p.x, p.y);
        // The nested move has already applied the newer frame's placements; going on would add
        // children of the old one.
        if (!alive() || current_ != frame) return;  // a child's first frame moved us on
    }
}

Clip* Clip::adopt(std::unique_ptr<Clip> c, int placementIndex, const std::string& name, double x, double y) {
    Clip* raw = c.get();
    raw->parent_ = this;
    raw->placementIndex_ = placementIndex;
    if (!name.empty()) raw->name_ = name;
    raw->x_ = x;
    raw->y_ = y;
    // Placed children keep their placement order; code-added ones go on top.
    auto pos = children_.end();
    // With placements 0 and 2 and a code-added clip present, placement 1 goes in between 0 and 2.
    if (placementIndex >= 0)
        pos = std::find_if(children_.begin(), children_.end(), [placementIndex](const auto& k) {
            return k->placementIndex_ < 0 || k->placementIndex_ > placementIndex;
        });
    children_.insert(pos, std::move(c));
    rebuildView();
    if (!alive()) raw->markDead();  // under a discarded parent: freed with it, so dead from the start
    // Entered only once it is linked, named and positioned, so its script can already use its
    // parent.
    raw->enterFrame(1);
    return raw;
}

Clip* Clip::addChild(std::unique_ptr<Clip> c, const std::string& name) {
    // Read before the call, because moving c into the argument may empty it first.
    double x = c->x_, y = c->y_;
    return adopt(std::move(c), -1, name, x, y);
}

void Clip::discard() {
    if (!alive()) return;
    markDead();
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& k) { return k.get() == this; });
    if (it != sib.end()) {
        // Ownership is taken out before the erase, which would otherwise destroy the clip while it
        // is still in use.
        std::unique_ptr<Clip> self = std::move(*it);
        sib.erase(it);
        parent_->rebuildView();
        stage_.bury(std::move(self));
    }
}

void Clip::markDead() {
    life_->alive = false;
    // Descendants stay attached to the dead clip, so each needs its own token cleared.
    for (auto& c : children_) c->markDead();
}

// Must follow every change to children_, or childView_ would miss a clip or keep a removed one.
void Clip::rebuildView() {
    childView_.clear();
    for (auto& c : children_) childView_.push_back(c.get());
}

void Clip::addListener(PointerEvent ev, const std::string& key, Handler h) {
    listeners(ev).add(life_, this, key, std::move(h));
}

void Clip::removeListener(PointerEvent ev, const std::string& key) { listeners(ev).remove(this, key); }

bool Clip::hasListener(PointerEvent ev, const std::string& key) const { return listeners(ev).has(this, key); }

void Clip::dispatch(PointerEvent ev) {
    // Owned by this clip: once it is discarded, the rest of the delivery reaches nothing.
    listeners(ev).deliver();
}

}  // namespace morvane
