// The credit font: a wide monoline sans with square ends and softly rounded
// bowls, so that it still reads at 16 scanlines on a moving picture.
#include "assets/font/letter_designs.h"

namespace font {

namespace {

constexpr double Middle = 5.0 / 11.0;  // the middle bar, a little above centre
constexpr double Bowl = 4.5;           // corner radius of the round letters
constexpr double SmallBowl = 2.5;      // corners of the half-height bowls

Stroke Line(double x0, double y0, double x1, double y1) { return {{{x0, y0}, {x1, y1}}}; }
Stroke Path(std::vector<PathPoint> points) { return {std::move(points)}; }
Stroke Loop(std::vector<PathPoint> points) { return {std::move(points), true}; }
Stroke LeftStem() { return Line(0, 0, 0, 1); }
Stroke RightStem() { return Line(1, 0, 1, 1); }

// The rounded box of O, also the start of C, G and Q.
Stroke RoundBox() { return Loop({{0, 0, Bowl}, {1, 0, Bowl}, {1, 1, Bowl}, {0, 1, Bowl}}); }
// The upper bowl of P and R, down to `bottom`.
Stroke UpperBowl(double bottom) {
    return Path({{0, 0}, {1, 0, SmallBowl + 0.5}, {1, bottom, SmallBowl + 0.5}, {0, bottom}});
}

}  // namespace

const std::vector<LetterDesign>& LetterDesigns() {
    static const std::vector<LetterDesign> designs = {
        {'A', {Line(0, 1, 0.5, 0), Line(0.5, 0, 1, 1), Line(0.17, 0.66, 0.83, 0.66)}},
        {'B',
         {LeftStem(), Path({{0, 0}, {0.86, 0, SmallBowl}, {0.86, Middle, SmallBowl}, {0, Middle}}),
          Path({{0, Middle}, {1, Middle, SmallBowl + 0.5}, {1, 1, SmallBowl + 0.5}, {0, 1}})}},
        {'C', {Path({{1, 0}, {0, 0, Bowl}, {0, 1, Bowl}, {1, 1}})}},
        {'D', {LeftStem(), Path({{0, 0}, {1, 0, Bowl}, {1, 1, Bowl}, {0, 1}})}},
        {'E', {LeftStem(), Line(0, 0, 1, 0), Line(0, Middle, 0.84, Middle), Line(0, 1, 1, 1)}},
        {'F', {LeftStem(), Line(0, 0, 1, 0), Line(0, Middle, 0.84, Middle)}},
        {'G', {Path({{1, 0}, {0, 0, Bowl}, {0, 1, Bowl}, {1, 1, Bowl}, {1, 0.55}, {0.55, 0.55}})}},
        {'H', {LeftStem(), RightStem(), Line(0, Middle, 1, Middle)}},
        {'I', {Line(0.5, 0, 0.5, 1)}},
        {'J', {Path({{1, 0}, {1, 1, 3.5}, {0, 1, 3.5}, {0, 0.62}})}},
        {'K', {LeftStem(), Line(1, 0, 0, 0.6), Line(0.32, 0.41, 1, 1)}},
        {'L', {LeftStem(), Line(0, 1, 0.95, 1)}},
        {'M', {LeftStem(), RightStem(), Line(0, 0, 0.5, 0.9), Line(0.5, 0.9, 1, 0)}},
        {'N', {LeftStem(), RightStem(), Line(0, 0, 1, 1)}},
        {'O', {RoundBox()}},
        {'P', {LeftStem(), UpperBowl(0.55)}},
        {'Q', {RoundBox(), Line(0.62, 0.62, 1.04, 1.04)}},
        {'R', {LeftStem(), UpperBowl(0.55), Line(0.5, 0.55, 1, 1)}},
        {'S',
         {Path({{1, 0},
                {0, 0, SmallBowl},
                {0, Middle, SmallBowl},
                {1, Middle, SmallBowl + 0.5},
                {1, 1, SmallBowl + 0.5},
                {0, 1}})}},
        {'T', {Line(0, 0, 1, 0), Line(0.5, 0, 0.5, 1)}},
        {'U', {Path({{0, 0}, {0, 1, Bowl}, {1, 1, Bowl}, {1, 0}})}},
        {'V', {Line(0, 0, 0.5, 1), Line(0.5, 1, 1, 0)}},
        {'W', {Line(0, 0, 0.25, 1), Line(0.25, 1, 0.5, 0.1), Line(0.5, 0.1, 0.75, 1), Line(0.75, 1, 1, 0)}},
        {'X', {Line(0, 0, 1, 1), Line(1, 0, 0, 1)}},
        {'Y', {Line(0, 0, 0.5, 0.52), Line(1, 0, 0.5, 0.52), Line(0.5, 0.52, 0.5, 1)}},
        {'Z', {Line(0, 0, 1, 0), Line(1, 0, 0, 1), Line(0, 1, 1, 1)}},
    };
    return designs;
}

}  // namespace font
