/*
 * Draws the tree onto a canvas that paints nothing and folds each call into one 64-bit number.
 * Stage::drawTree makes the same kind of calls as for a real canvas, DigestCanvas turns each into
 * a tag and its arguments, and Hasher mixes them into a running state. The order of calls
 * therefore counts as well as their values. A new drawing call needs an override with its own tag
 * here, or a change in it would go unnoticed.
 */
#include "platform/display_digest.hpp"

#include <cstring>
#include <string>

#include "platform/art.hpp"
#include "platform/clip.hpp"
#include "platform/stage.hpp"

namespace morvane {
namespace {

struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void word(std::uint64_t v) {
        // One multiply-xorshift round per word: far cheaper than hashing byte by byte.
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
    }
    // Hashes the exact bits, so 0 and -0 count as different although they compare equal.
    void real(double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        word(bits);
    }
    void text(const std::string& s) {
        // The length goes first, so texts that differ only in trailing zero bytes stay apart. Ten
        // bytes give three words: 10, the first eight bytes, and the last two padded with zeros.
        word(s.size());
        std::uint64_t acc = 0;
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::memcpy(&acc, s.data() + i, 8);
            word(acc);
        }
        // Cleared so that bytes of the previous chunk do not stay in the padding; the copy below
        // takes 0 to 7 bytes.
        acc = 0;
        std::memcpy(&acc, s.data() + i, s.size() - i);
        word(acc);
    }
    // One byte per channel with red highest: opaque red packs to 0xFF0000FF.
    void color(Color c) { word(std::uint64_t(c.r) << 24 | std::uint64_t(c.g) << 16 | std::uint64_t(c.b) << 8 | c.a); }
    template <class... R>
    void op(std::uint64_t tag, R... reals) {
        // The tag keeps calls with equal numbers apart, such as fillRect and image with the same
        // rectangle.
        word(tag);
        (real(reals), ...);
    }
};

// A canvas that draws nothing and hashes each call instead.
class DigestCanvas final : public Canvas {
public:
    explicit DigestCanvas(Hasher& h) : h_(h) {}
    void save() override { h_.op(1); }
    void restore() override { h_.op(2); }
    void translate(double dx, double dy) override { h_.op(3, dx, dy); }
    void rotate(double degrees) override { h_.op(4, degrees); }
    void scale(double sx, double sy) override { h_.op(5, sx, sy); }
    void fillRect(double x, double y, double w, double h, Color c) override {
        h_.op(6, x, y, w, h);
        h_.color(c);
    }
    void fillRoundRect(double x, double y, double w, double h, double radius, Color c) override {
        h_.op(7, x, y, w, h, radius);
        h_.color(c);
    }
    void fillCircle(double cx, double cy, double r, Color c) override {
        h_.op(8, cx, cy, r);
        h_.color(c);
    }
    void fillEllipse(double cx, double cy, double rx, double ry, Color c) override {
        h_.op(9, cx, cy, rx, ry);
        h_.color(c);
    }
    void fillPolygon(const std::vector<Point>& pts, Color c) override {
        h_.op(10);
        // The count marks where the points end and the colour begins.
        h_.word(pts.size());
        for (Point p : pts) h_.op(11, p.x, p.y);
        h_.color(c);
    }
    void line(double x1, double y1, double x2, double y2, double width, Color c) override {
        h_.op(12, x1, y1, x2, y2, width);
        h_.color(c);
    }
    void strokeCircle(double cx, double cy, double r, double width, Color c) override {
        h_.op(13, cx, cy, r, width);
        h_.color(c);
    }
    void arc(double cx, double cy, double r, double startDeg, double endDeg, double width, Color c) override {
        h_.op(14, cx, cy, r, startDeg, endDeg, width);
        h_.color(c);
    }
    void text(const std::string& s, double x, double y, double size, Color c, Align align) override {
        h_.op(15, x, y, size);
        h_.text(s);
        h_.color(c);
        h_.word(std::uint64_t(align));
    }
    // What a drawer measures may decide what it draws under the real font: the question counts too.
    double measureText(const std::string& s, double size) override {
        h_.op(16, size);
        h_.text(s);
        // The drawer lays out by the estimate here, so its calls may differ from those under a
        // real font.
        return estimateTextWidth(s, size);
    }
    void image(const std::string& imageKey, double x, double y, double w, double h) override {
        h_.op(17, x, y, w, h);
        h_.text(imageKey);
    }
    // The same key always draws the same picture: its drawing need not run.
    void cached(const std::string& key, Bounds box, const std::function<void(Canvas&)>&) override {
        h_.op(18, box.x, box.y, box.w, box.h);
        h_.text(key);
    }

private:
    // Borrowed: the hasher must outlive the canvas.
    Hasher& h_;
};

}  // namespace

std::uint64_t displayDigest(const Clip& root) {
    // A new state for each call, so equal drawings give equal digests on one machine. Texts and
    // numbers are copied in the machine's byte order, so the value is not one to store or share.
    Hasher h;
    DigestCanvas canvas(h);
    Stage::drawTree(root, canvas);
    return h.h;
}

}  // namespace morvane
