/*
 * Defines the constant credit texts and the table that points at them. The layout marks stay in
 * the strings; LayOutText skips the CR LF ending the first two.
 */
#include "display/credit_lines.h"

namespace display {

namespace {

constexpr char EmptyLine[] = "";
constexpr char CreditLine1[] = "     ##V#O#R#T#A#N#E\r\n";
constexpr char CreditLine2[] = "    #TOSK V-MERAN\r\n";
constexpr char CreditLine3[] = "    #N U R V E K";
constexpr char CreditLine4[] = "      #$P A X O";
constexpr char CreditLine5[] = "   #\"$G O R V I L";

}  // namespace

const char* const CreditLines[CreditLineCount + 1] = {
    EmptyLine, CreditLine1, CreditLine2, CreditLine3, CreditLine4, CreditLine5,
};

}  // namespace display
