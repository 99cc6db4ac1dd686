// The letters A to Z of the credit font as pen strokes.
//
// A letter lives in a box whose corners are the stroke centres of its
// outermost stems and bars: x runs from 0 (centre of the left stem) to 1
// (centre of the right stem), y from 0 (centre of the top bar) to 1 (centre
// of the bottom bar). The box is stretched to the letter's cell, so one
// design serves any cell width.
#pragma once
#include <vector>

namespace font {

struct PathPoint {
    double x, y;
    double round = 0;  // radius of the rounded corner at this point, in scanlines
};

// A pen stroke along a path. Open paths end square; closed ones join up.
struct Stroke {
    std::vector<PathPoint> points;
    bool closed = false;
};

struct LetterDesign {
    char letter;
    std::vector<Stroke> strokes;
};

// The 26 designs, A to Z.
const std::vector<LetterDesign>& LetterDesigns();

}  // namespace font
