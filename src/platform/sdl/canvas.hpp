// The Canvas on an SDL renderer: shapes filled with antialiased edges (from their exact coverage on the software
// renderer, as triangles on an accelerated one), text through SDL2_ttf, repeated pictures kept as textures.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/art.hpp"

namespace morvane {

class SdlCanvas final : public Canvas {
public:
    // fontPath: a TrueType font (see findFont); text is rasterised at output resolution.
    SdlCanvas(SDL_Renderer* renderer, const std::string& fontPath);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Maps stage coordinates (800x480) to output pixels for the frame about to be drawn.
    void beginFrame(double offsetX, double offsetY, double scale);
    // A decoded image that image(key, ...) draws while holder lives; the canvas takes the surface. Once the
    // holder is gone (whatever showed the picture went), the next frame drops the picture.
    void setImage(const std::string& key, SDL_Surface* surface, std::weak_ptr<const void> holder);
    std::size_t imagesHeld() const;

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void rotate(double degrees) override;
    void scale(double sx, double sy) override;
    void fillRect(double x, double y, double w, double h, Color c) override;
    void fillRoundRect(double x, double y, double w, double h, double radius, Color c) override;
    void fillCircle(double cx, double cy, double r, Color c) override;
    void fillEllipse(double cx, double cy, double rx, double ry, Color c) override;
    void fillPolygon(const std::vector<Point>& pts, Color c) override;
    void line(double x1, double y1, double x2, double y2, double width, Color c) override;
    void strokeCircle(double cx, double cy, double r, double width, Color c) override;
    void arc(double cx, double cy, double r, double startDeg, double endDeg, double width, Color c) override;
    void text(const std::string& s, double x, double y, double size, Color c, Align align) override;
    // Measured with the font at the size text() would rasterise; the estimate when there is no font.
    double measureText(const std::string& s, double size) override;
    void image(const std::string& imageKey, double x, double y, double w, double h) override;
    // Drawn once per key, output scale and angle into a texture (a bounded, least-recently-used set), then
    // copied where the current transform puts it; drawn directly under a transform that stretches or mirrors,
    // or when render targets fail.
    void cached(const std::string& key, Bounds box, const std::function<void(Canvas&)>& draw) override;
    // Kept until the next frame begins, and drawn by drawAhead.
    void prefetch(const std::string& key, Bounds box, const std::function<void(Canvas&)>& draw) override;
    // Draws the pictures prefetch asked for while SDL_GetTicks64() is before deadlineMs; true when none is left.
    bool drawAhead(std::uint64_t deadlineMs);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace morvane
