// The credit lines that the show script hands to the TextWriter. Besides the
// letters they use blank advances for their layout: space (16 columns),
// '#' (5), '"' (3) and '$' (2).
#pragma once

namespace display {

constexpr int CreditLineCount = 5;
constexpr int EmptyCreditLine = 0;

// CreditLines[n] is credit line n, 1 to 5; CreditLines[EmptyCreditLine] is
// the empty line, which clears the text line.
extern const char* const CreditLines[CreditLineCount + 1];

}  // namespace display
