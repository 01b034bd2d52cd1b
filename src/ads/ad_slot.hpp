// The 21 ad slots: one design, numbered, each loading its remote ad image over its own art when created.
#pragma once
#include <memory>
#include <string>

#include "platform/clip.hpp"
#include "platform/services.hpp"

namespace morvane {

inline constexpr int kAdSlots = 21;  // slots 0 to 20

// A request for an address, as the slots and the carousel keep it.
struct UrlRequest {
    std::string url;
};

// A remote picture drawn unscaled from its origin. It takes presses where the picture lies, so a press on
// the image counts as a press on whatever holds it. Only the part of it that was kept is drawn and pressed.
class ImageLoader : public Clip {
public:
    explicit ImageLoader(Stage& stage);
    std::string className() const override { return "Loader"; }
    // Shows the picture of a finished image download; a failed one leaves it empty.
    void show(const Download& d);
    const std::string& imageKey() const { return key_; }
    // The part kept, in the picture's own pixels from its origin.
    int left() const { return x_; }
    int top() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Bounds bounds() const override;

private:
    std::string key_;
    std::shared_ptr<const void> picture_;  // the backend's picture lives as long as this holder
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

// Ad slot N, class testReklama1_78 for 0 and reklama_N_(79 + N) for 1 to 20. It has no press handling of its
// own: the carousel arms it.
class AdSlot : public Clip {
public:
    AdSlot(Stage& stage, int n);
    // server: the ad server's base address; the build's setting unless a test points it elsewhere.
    AdSlot(Stage& stage, int n, std::string server);
    static std::string classNameOf(int n);
    std::string className() const override { return classNameOf(n_); }
    int number() const { return n_; }

    Button* reklama_1() const;  // slot 0's button; null in every other slot
    ClipRef<ImageLoader> imageLoader;
    UrlRequest image;

protected:
    void frameScript(int frame) override;

private:
    // What of an image drawn from the slot's origin lies on the stage.
    ImageWindow partOnStage() const;

    int n_;
    std::string server_;
};

}  // namespace morvane
