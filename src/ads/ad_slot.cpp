/*
 * Fills a numbered ad slot with a picture fetched from the ad server. When frame 1 of a slot runs,
 * the slot works out which part of an image drawn from its origin falls on the stage, asks the
 * stage for that part, and lays a still empty loader over its own art. The download's callback
 * hands the result to that loader, whose drawer and bounds then use the stored key and window.
 */
#include "ads/ad_slot.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "assets/catalog.hpp"
#include "build_settings.hpp"
#include "platform/stage.hpp"

namespace morvane {
namespace {

const ArtDef& remoteImageArt() {
    // One definition serves every loader, because the drawer reads the key and window from the
    // clip it is given.
    static const ArtDef def{"remote_image", 1, {}, [](Canvas& c, const Clip& clip) {
                                auto* loader = dynamic_cast<const ImageLoader*>(&clip);
                                if (loader && !loader->imageKey().empty())
                                    c.image(loader->imageKey(), loader->left(), loader->top(), loader->width(),
                                            loader->height());
                            }};
    return def;
}

}  // namespace

ImageLoader::ImageLoader(Stage& stage) : Clip(stage, &remoteImageArt(), 1) {}

void ImageLoader::show(const Download& d) {
    // Returning before any field changes keeps key, picture and window from one download, and a
    // non-empty key implies a positive size.
    if (!d.ok || d.imageKey.empty() || d.imageWidth <= 0 || d.imageHeight <= 0) return;
    key_ = d.imageKey;
    picture_ = d.picture;
    x_ = d.imageX;
    y_ = d.imageY;
    width_ = d.imageWidth;
    height_ = d.imageHeight;
}

Bounds ImageLoader::bounds() const {
    if (key_.empty()) return {};
    return {double(x_), double(y_), double(width_), double(height_)};
}

AdSlot::AdSlot(Stage& stage, int n) : AdSlot(stage, n, settings::kAdServer) {}

// n must be 0 to 20: the catalog holds no slot art for other numbers, and the lookup throws.
AdSlot::AdSlot(Stage& stage, int n, std::string server)
    : Clip(stage, &assets::art("ad_slot_" + std::to_string(n)), 1), n_(n), server_(std::move(server)) {
    if (n_ == 0)
        place({"reklama_1", FrameSet::all(), 192, 80,
               [](Stage& s) { return std::make_unique<Button>(s, &assets::art("ad_button")); }});
}

ImageWindow AdSlot::partOnStage() const {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (Point corner : {Point{0, 0}, Point{kStageW, 0}, Point{0, kStageH},
                         Point{kStageW, kStageH}}) {
        // All four corners are mapped, so the box also holds for a rotated or mirrored slot.
        Point p = toLocal(corner);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    auto pixel = [](double v) { return std::clamp(v, 0.0, double(kMaxImageSide)); };
    // Rounds outwards to keep pixels cut by the stage edge: 12.4 to 90.2 gives left 12, width 91 -
    // 12 = 79.
    int left = int(std::floor(pixel(x0))), top = int(std::floor(pixel(y0)));
    return {left, top, int(std::ceil(pixel(x1))) - left, int(std::ceil(pixel(y1))) - top};
}

std::string AdSlot::classNameOf(int n) {
    if (n == 0) return "testReklama1_78";
    return "reklama_" + std::to_string(n) + "_" + std::to_string(79 + n);
}

Button* AdSlot::reklama_1() const { return n_ == 0 ? childAs<Button>("reklama_1") : nullptr; }

void AdSlot::frameScript(int frame) {
    if (frame != 1) return;
    auto loader = std::make_unique<ImageLoader>(stage());
    // Must be taken before the move below empties the pointer.
    imageLoader = loader.get();
    image = UrlRequest{server_ + "/images/reklama" + std::to_string(n_) + ".png"};
    // The slot owns the download and its picture: discarding it stops the transfer or drops the picture.
    // Nothing moves a slot, so only the part of the image that lies on the stage now is ever shown.
    stage().fetchImage(
        *this, image.url, [into = imageLoader](const Download& d) {
            if (ImageLoader* l = into.get()) l->show(d);
        },
        partOnStage());
    // Topmost: the image lies over the slot's art and, in slot 0, over its button.
    addChild(std::move(loader), "imageLoader");
}

}  // namespace morvane
