// Small drawing helpers shared by the drawers: colour mixing, outlines, shaded text, backdrops.
#pragma once
#include <string>
#include <vector>

#include "platform/art.hpp"

namespace morvane::assets::kit {

inline constexpr double kPi = 3.14159265358979323846;

Color mix(Color a, Color b, double t);  // t = 0 gives a, 1 gives b
Color withAlpha(Color c, double alpha);  // alpha 0..1, multiplied into c's own
double clamp01(double t);
double easeOut(double t);
double easeInOut(double t);

// Regular polygon or star about (cx, cy); rotation in degrees clockwise from pointing up.
std::vector<Point> regular(double cx, double cy, double r, int sides, double rotationDeg = 0);
std::vector<Point> star(double cx, double cy, double outer, double inner, int points, double rotationDeg = 0);
std::vector<Point> heart(double cx, double cy, double size);
void strokeRoundRect(Canvas& c, double x, double y, double w, double h, double r, double width, Color col);
void strokePolygon(Canvas& c, const std::vector<Point>& pts, double width, Color col);

// The size at which s is at most maxWidth wide: size itself when it fits, else shrunk until it does.
double fittedSize(Canvas& c, const std::string& s, double size, double maxWidth);
// Text at size, shrunk to fit maxWidth; with a shadow `drop` units below it when drop > 0.
void fitText(Canvas& c, const std::string& s, double x, double y, double maxWidth, double size, Color col,
             Align a = Align::Center, double drop = 0);
// Text with a soft drop shadow below it.
void shadowText(Canvas& c, const std::string& s, double x, double y, double size, Color col, Align a = Align::Center,
                double drop = 3);
// Full-stage vertical gradient from top to bottom colour.
void gradient(Canvas& c, double x, double y, double w, double h, Color top, Color bottom, int bands = 48);
// The common night-sky backdrop of every screen, with faint figures drifting on it.
void backdrop(Canvas& c, int seed, bool figures = true);
// A translucent rounded card.
void card(Canvas& c, double x, double y, double w, double h, double r = 18);

// A text as one plain line (control characters as blanks), cut with an ellipsis to fit maxWidth at size.
std::string fitted(Canvas& c, const std::string& s, double size, double maxWidth);
// The longest run of whole characters of a plain line that ends at byte `end` and fits maxWidth.
std::size_t fittedStart(Canvas& c, const std::string& line, std::size_t end, double size, double maxWidth);

}  // namespace morvane::assets::kit
