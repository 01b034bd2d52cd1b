// Turns quick back-and-forth mouse motion into a shake, the accelerometer's stand-in without a controller.
#pragma once
#include <cmath>
#include <cstdint>

namespace morvane {

class ShakeDetector {
public:
    // Feeds one motion of dx stage px at time ms; true when it completes a shake.
    bool motion(double dx, double ms) {
        double dt = lastMs_ < 0 ? 0 : ms - lastMs_;
        lastMs_ = ms;
        if (ms - lastShakeMs_ < kCooldownMs) return false;
        // Slow drift or a pause breaks the gesture.
        if (dt > kGapMs || (dt > 0 && std::abs(dx) / dt < kMinSpeed) || dx == 0) {
            reset();
            return false;
        }
        int dir = dx > 0 ? 1 : -1;
        if (dir != dir_) {
            if (dir_ != 0) {
                if (reversals_ == 0) firstMs_ = ms;
                ++reversals_;
            }
            dir_ = dir;
        }
        if (reversals_ >= kReversals && ms - firstMs_ <= kWindowMs) {
            reset();
            lastShakeMs_ = ms;
            return true;
        }
        if (reversals_ > 0 && ms - firstMs_ > kWindowMs) reset();
        return false;
    }

private:
    static constexpr double kMinSpeed = 0.8;  // stage px per ms
    static constexpr double kGapMs = 120;
    static constexpr double kWindowMs = 600;
    static constexpr double kCooldownMs = 500;
    static constexpr int kReversals = 3;
    void reset() {
        dir_ = 0;
        reversals_ = 0;
    }
    double lastMs_ = -1;
    double lastShakeMs_ = -1e9;
    double firstMs_ = 0;
    int dir_ = 0;
    int reversals_ = 0;
};

}  // namespace morvane
