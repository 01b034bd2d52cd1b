/*
 * Shows a downloaded ad picture on top of a slot's own art. On frame 1 an AdSlot adds an
 * ImageLoader child and asks the stage for the slot's image; the finished download reaches the
 * loader's show, which keeps the image key and size. The drawer of the art shared by the loaders
 * reads them back when it draws, so until a picture arrives the slot's own art is what appears.
 */
#include "ads/ad_slot.hpp"

#include <memory>

#include "assets/catalog.hpp"
#include "build_settings.hpp"
#include "platform/stage.hpp"

namespace morvane {
namespace {

const ArtDef& remoteImageArt() {
    static const ArtDef def{"remote_image", 1, {}, [](Canvas& c, const Clip& clip) {
                                auto* loader = dynamic_cast<const ImageLoader*>(&clip);
                                if (loader && !loader->imageKey().empty())
                                    c.image(loader->imageKey(), 0, 0, loader->width(), loader->height());
                            }};
    return def;
}

}  // namespace

ImageLoader::ImageLoader(Stage& stage) : Clip(stage, &remoteImageArt(), 1) {}

void ImageLoader::show(const Download& d) {
    // Refused results leave the fields as they are, so a non-empty key comes with a positive width
    // and height.
    if (!d.ok || d.imageKey.empty() || d.imageWidth <= 0 || d.imageHeight <= 0) return;
    key_ = d.imageKey;
    width_ = d.imageWidth;
    height_ = d.imageHeight;
}

Bounds ImageLoader::bounds() const {
    if (key_.empty()) return {};
    return {0, 0, double(width_), double(height_)};
}

AdSlot::AdSlot(Stage& stage, int n) : AdSlot(stage, n, settings::kAdServer) {}

AdSlot::AdSlot(Stage& stage, int n, std::string server)
    : Clip(stage, &assets::art("ad_slot_" + std::to_string(n)), 1), n_(n), server_(std::move(server)) {
    if (n_ == 0)
        place({"reklama_1", FrameSet::all(), 192, 80,
               [](Stage& s) { return std::make_unique<Button>(s, &assets::art("ad_button")); }});
}

std::string AdSlot::classNameOf(int n) {
    if (n == 0) return "testReklama1_78";
    // For example, n = 3 gives reklama_3_82.
    return "reklama_" + std::to_string(n) + "_" + std::to_string(79 + n);
}

Button* AdSlot::reklama_1() const { return n_ == 0 ? childAs<Button>("reklama_1") : nullptr; }

void AdSlot::frameScript(int frame) {
    if (frame != 1) return;
    auto loader = std::make_unique<ImageLoader>(stage());
    // Taken while loader still owns the clip; the addChild below moves it away and leaves loader
    // null.
    imageLoader = loader.get();
    image = UrlRequest{server_ + "/images/reklama" + std::to_string(n_) + ".png"};
    // The slot owns the download: discarding it stops the transfer and drops the picture.
    stage().fetchImage(*this, image.url, [into = imageLoader](const Download& d) {
        // The loader may be gone when the download ends, so the reference is tested before use.
        if (ImageLoader* l = into.get()) l->show(d);
    });
    // Topmost: the image lies over the slot's art and, in slot 0, over its button.
    addChild(std::move(loader), "imageLoader");
}

}  // namespace morvane
