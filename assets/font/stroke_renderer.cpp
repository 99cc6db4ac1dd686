#include "assets/font/stroke_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "assets/font/font_strip.h"

namespace font {

namespace {

// Vertical metrics in scanlines: the body fills rows 1 to 14, the outline
// takes rows 0 and 15. Bars are 3 scanlines thick, stems 2 columns wide; a
// column is 5/3 as wide as a scanline is high on the 4:3 screen, so the two
// look alike.
constexpr double TopBarCentre = 2.5;
constexpr double BottomBarCentre = 13.5;
constexpr double PenHalfWidth = 1.0;   // columns
constexpr double PenHalfHeight = 1.5;  // scanlines
constexpr double ColumnAspect = 5.0 / 3.0;
constexpr int Subsamples = 8;         // per pixel and axis
constexpr double OutlineReach = 1.0;  // pixels

struct Vec {
    double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }

// Box coordinates to pixels, snapped so that a stem covers two whole columns
// and a bar three whole scanlines.
Vec ToPixels(const PathPoint& p, int cellWidth) {
    const double left = 1 + PenHalfWidth;
    const double right = cellWidth - 2 - PenHalfWidth;
    const double x = std::round(left + p.x * (right - left));
    const double y = std::floor(TopBarCentre + p.y * (BottomBarCentre - TopBarCentre)) + 0.5;
    return {x, y};
}

// Pixels to a space where the screen's proportions are true (units of a
// scanline), in which corners are rounded as circles.
Vec ToSquare(Vec p) { return {p.x * ColumnAspect, p.y}; }
Vec FromSquare(Vec p) { return {p.x / ColumnAspect, p.y}; }

// Replaces a corner by a circular arc of the given radius that meets both
// sides, shrunk to fit within half of each side.
void AppendRoundedCorner(std::vector<Vec>& out, Vec before, Vec corner, Vec after, double radius) {
    const Vec a = before - corner, b = after - corner;
    const double la = Length(a), lb = Length(b);
    const Vec ua = a * (1 / la), ub = b * (1 / lb);
    const double halfAngle = std::acos(std::clamp(Dot(ua, ub), -1.0, 1.0)) / 2;
    double tangent = radius / std::tan(halfAngle);
    tangent = std::min({tangent, la / 2, lb / 2});
    radius = tangent * std::tan(halfAngle);
    const Vec start = corner + ua * tangent, end = corner + ub * tangent;
    const Vec bisector = (ua + ub) * (1 / Length(ua + ub));
    const Vec centre = corner + bisector * (radius / std::sin(halfAngle));
    const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    double sweep = std::atan2(end.y - centre.y, end.x - centre.x) - a0;
    constexpr double Pi = std::numbers::pi;
    if (sweep > Pi) sweep -= 2 * Pi;
    if (sweep < -Pi) sweep += 2 * Pi;
    constexpr int Steps = 24;
    for (int i = 0; i <= Steps; ++i) {
        const double angle = a0 + sweep * i / Steps;
        out.push_back(FromSquare(centre + Vec{std::cos(angle), std::sin(angle)} * radius));
    }
}

// The pen's centre line in pixels, corners rounded.
std::vector<Vec> CentreLine(const Stroke& stroke, int cellWidth) {
    const int n = static_cast<int>(stroke.points.size());
    std::vector<Vec> square(n);
    for (int i = 0; i < n; ++i) square[i] = ToSquare(ToPixels(stroke.points[i], cellWidth));
    std::vector<Vec> out;
    for (int i = 0; i < n; ++i) {
        const bool end = !stroke.closed && (i == 0 || i == n - 1);
        if (end || stroke.points[i].round <= 0) {
            out.push_back(FromSquare(square[i]));
        } else {
            AppendRoundedCorner(out, square[(i + n - 1) % n], square[i], square[(i + 1) % n], stroke.points[i].round);
        }
    }
    if (stroke.closed) out.push_back(out.front());
    return out;
}

// Whether a point lies under the pen moved along `line`. In pen units (the
// pen a unit circle) every segment is a band of half-width 1; joins are round
// and the open ends of a stroke are square.
bool UnderPen(const std::vector<Vec>& line, bool closed, Vec point) {
    const auto pen = [](Vec p) { return Vec{p.x / PenHalfWidth, p.y / PenHalfHeight}; };
    const Vec q = pen(point);
    const int segments = static_cast<int>(line.size()) - 1;
    for (int i = 0; i < segments; ++i) {
        const Vec a = pen(line[i]), b = pen(line[i + 1]);
        const double length = Length(b - a);
        if (length < 1e-9) continue;
        const Vec along = (b - a) * (1 / length);
        const double t = Dot(q - a, along);
        const double across = std::abs(Dot(q - a, Vec{-along.y, along.x}));
        const double before = (!closed && i == 0) ? 1.0 : 0.0;
        const double after = (!closed && i == segments - 1) ? 1.0 : 0.0;
        if (across <= 1 && t >= -before && t <= length + after) return true;
        if (Length(q - a) <= 1 || Length(q - b) <= 1) return true;
    }
    return false;
}

}  // namespace

GlyphImage RenderLetter(const LetterDesign& design, int cellWidth) {
    GlyphImage glyph;
    glyph.width = cellWidth - 1;
    glyph.height = assets::FontStripHeight;
    const int sw = glyph.width * Subsamples, sh = glyph.height * Subsamples;

    std::vector<std::vector<Vec>> lines;
    for (const Stroke& stroke : design.strokes) lines.push_back(CentreLine(stroke, cellWidth));

    // The body at subsample resolution, kept within columns 1 to width - 2
    // and rows 1 to 14 so that the outline has room around it.
    std::vector<uint8_t> body(sw * sh, 0);
    for (int sy = 0; sy < sh; ++sy) {
        for (int sx = 0; sx < sw; ++sx) {
            const Vec p{(sx + 0.5) / Subsamples, (sy + 0.5) / Subsamples};
            if (p.x < 1 || p.x > glyph.width - 1 || p.y < 1 || p.y > glyph.height - 1) continue;
            for (size_t s = 0; s < lines.size(); ++s) {
                if (UnderPen(lines[s], design.strokes[s].closed, p)) {
                    body[sy * sw + sx] = 1;
                    break;
                }
            }
        }
    }

    // The outline: everything within one pixel of the body.
    const int reach = static_cast<int>(OutlineReach * Subsamples);
    std::vector<uint8_t> outline(sw * sh, 0);
    for (int sy = 0; sy < sh; ++sy) {
        for (int sx = 0; sx < sw; ++sx) {
            if (!body[sy * sw + sx]) continue;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int x = sx + dx, y = sy + dy;
                    if (x < 0 || y < 0 || x >= sw || y >= sh || dx * dx + dy * dy > reach * reach) continue;
                    outline[y * sw + x] = 1;
                }
            }
        }
    }

    // Per pixel: the share of body gives the grey, from white (all body) to
    // black (outline only); a pixel mostly outside the outline stays clear.
    glyph.pixels.assign(glyph.width * glyph.height, 0);
    constexpr int Shades = assets::FontBlack - assets::FontWhite;
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            int inBody = 0, inOutline = 0;
            for (int sy = y * Subsamples; sy < (y + 1) * Subsamples; ++sy) {
                for (int sx = x * Subsamples; sx < (x + 1) * Subsamples; ++sx) {
                    inBody += body[sy * sw + sx];
                    inOutline += outline[sy * sw + sx];
                }
            }
            constexpr int All = Subsamples * Subsamples;
            if (inBody == 0 && inOutline * 2 < All) continue;
            const double share = static_cast<double>(inBody) / All;
            glyph.pixels[y * glyph.width + x] =
                static_cast<uint8_t>(assets::FontWhite + std::lround((1 - share) * Shades));
        }
    }
    return glyph;
}

}  // namespace font
