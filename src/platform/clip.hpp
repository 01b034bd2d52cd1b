// The display tree: clips with numbered frames, placements per frame, frame scripts and press listeners.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/art.hpp"
#include "platform/registry.hpp"

namespace morvane {

class Stage;
class Clip;

enum class PointerEvent { Press, Click };

using Handler = std::function<void()>;

// Frames a placement covers; consecutive frames keep one instance.
class FrameSet {
public:
    FrameSet() = default;
    static FrameSet all() { FrameSet s; s.all_ = true; return s; }
    static FrameSet of(std::initializer_list<int> frames) { FrameSet s; s.frames_ = frames; return s; }
    static FrameSet range(int from, int to) {
        FrameSet s;
        for (int f = from; f <= to; ++f) s.frames_.push_back(f);
        return s;
    }
    bool covers(int frame) const;

private:
    bool all_ = false;
    std::vector<int> frames_;
};

struct Placement {
    std::string name;
    FrameSet frames;
    double x = 0, y = 0;
    std::function<std::unique_ptr<Clip>(Stage&)> make;
};

class Clip {
public:
    Clip(Stage& stage, const ArtDef* art, int totalFrames = 0);
    virtual ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    virtual std::string className() const { return "Clip"; }

    Stage& stage() const { return stage_; }
    Clip* parent() const { return parent_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::vector<Clip*>& children() const { return childView_; }
    // Live child by instance name, or null.
    Clip* child(const std::string& name) const;
    template <class T>
    T* childAs(const std::string& name) const { return dynamic_cast<T*>(child(name)); }

    // Frames
    int currentFrame() const { return current_; }
    int totalFrames() const { return total_; }
    bool isPlaying() const { return playing_; }
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    void gotoAndStop(int frame);
    void gotoAndPlay(int frame);
    void nextFrame();
    void advance();  // one stage frame of a playing clip

    // Display properties
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    bool shown() const;  // visible with every ancestor
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) { x_ = v; }
    void setY(double v) { y_ = v; }
    double rotation() const { return rotation_; }
    void setRotation(double deg) { rotation_ = deg; }
    const ArtDef* art() const { return art_; }
    virtual Bounds bounds() const;
    // Stage coordinates of a point in this clip's own coordinates.
    Point toStage(Point local) const;
    Point toLocal(Point stagePt) const;

    // Lifetime
    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }
    // Removes this clip from the tree; it stays valid until the current step returns.
    void discard();

    // Keyed listeners: adding a present key adds nothing, removing an absent key does nothing.
    void addListener(PointerEvent ev, const std::string& key, Handler h);
    void removeListener(PointerEvent ev, const std::string& key);
    bool hasListener(PointerEvent ev, const std::string& key) const;
    void dispatch(PointerEvent ev);  // runs this clip's listeners for ev on a snapshot

    // Adds a clip by code (not from a placement); its frame 1 is entered.
    Clip* addChild(std::unique_ptr<Clip> c, const std::string& name = {});

protected:
    // Placements are declared by the class before the clip enters its first frame.
    void place(Placement p) { placements_.push_back(std::move(p)); }
    // Told a frame is being entered, before its placements and script.
    virtual void onEnter(int /*frame*/) {}
    // The script of a frame, run after that frame's placements are applied.
    virtual void frameScript(int /*frame*/) {}

private:
    friend class Stage;
    void enterFrame(int frame);
    void applyPlacements(int frame);
    Clip* adopt(std::unique_ptr<Clip> c, int placementIndex, const std::string& name, double x, double y);
    void markDead();
    void rebuildView();

    Stage& stage_;
    const ArtDef* art_;
    Clip* parent_ = nullptr;
    std::string name_;
    std::vector<std::unique_ptr<Clip>> children_;
    std::vector<Clip*> childView_;
    std::vector<Placement> placements_;
    int placementIndex_ = -1;
    int current_ = 0;
    int total_ = 1;
    bool playing_ = true;
    bool visible_ = true;
    double x_ = 0, y_ = 0, rotation_ = 0;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
    Registry<Handler> press_, click_;
    Registry<Handler>& listeners(PointerEvent ev) { return ev == PointerEvent::Press ? press_ : click_; }
    const Registry<Handler>& listeners(PointerEvent ev) const { return ev == PointerEvent::Press ? press_ : click_; }
    unsigned long bornInAdvance_ = 0;
};

// A reference to a clip one does not own: null once the clip is discarded, never dangling.
template <class T = Clip>
class ClipRef {
public:
    ClipRef() = default;
    ClipRef(T* c) : life_(c ? c->life() : nullptr), ptr_(c) {}  // NOLINT: converts like a pointer
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = ClipRef(); }

private:
    std::shared_ptr<LifeToken> life_;
    T* ptr_ = nullptr;
};

// A control that reacts to presses; one frame.
class Button : public Clip {
public:
    Button(Stage& stage, const ArtDef* art) : Clip(stage, art, 1) {}
    std::string className() const override { return "Button"; }
};

// A text shown on screen, set by code.
class TextField : public Clip {
public:
    TextField(Stage& stage, const ArtDef* art, std::string initial = {}) : Clip(stage, art, 1), text_(std::move(initial)) {}
    std::string className() const override { return "TextField"; }
    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    virtual bool editable() const { return false; }

private:
    std::string text_;
};

// The one text input field: the player types into it (through TextInputModel, which keeps these two).
class TextInput : public TextField {
public:
    using TextField::TextField;
    std::string className() const override { return "TextInput"; }
    bool editable() const override { return true; }
    std::size_t caret = 0;  // byte offset where typing goes, on a character boundary
    bool focused = false;   // typing goes here: the caret is drawn
};

}  // namespace morvane
