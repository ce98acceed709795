#pragma once
// Where the game draws and tests on its screens. The program keeps these numbers in its own code
// (the board's point table, the hit tests of the board and setup screens, the score cells and the
// result panels); the pictures are drawn to them, so both must agree. The tests read the
// generated files back and check every one of these places.
#include <array>
#include <cstdint>

struct PointPlace {
  int x;
  int y;
};

// Points 1 to 25; entry 0 is no point.
constexpr std::array<PointPlace, 26> PointPlaces = {{
    {0, 0},     {147, 15},  {88, 39},   {147, 39},  {206, 39},  {103, 57},  {191, 57},
    {122, 75},  {172, 75},  {62, 99},   {88, 99},   {146, 99},  {206, 99},  {231, 99},
    {122, 123}, {172, 123}, {103, 141}, {191, 141}, {88, 159},  {147, 159}, {206, 159},
    {147, 183}, {145, 64},  {112, 99},  {181, 99},  {147, 134},
}};

constexpr int CentrePoint = 11;

// The spokes N, NE, E, SE, S, SW, W, NW: inner, middle and outer point.
constexpr std::array<std::array<int, 3>, 8> Spokes = {{
    {22, 3, 1},
    {8, 6, 4},
    {24, 12, 13},
    {15, 17, 20},
    {25, 19, 21},
    {14, 16, 18},
    {23, 10, 9},
    {7, 5, 2},
}};

// The star: two squares of outer points, each side passing through a middle point.
constexpr std::array<std::array<int, 3>, 8> StarSides = {{
    {2, 3, 4},
    {4, 12, 20},
    {20, 19, 18},
    {18, 10, 2},  // the square of the diagonal tips
    {1, 6, 13},
    {13, 17, 21},
    {21, 16, 9},
    {9, 5, 1},  // the square of the straight tips
}};

// Stone palette entries: a side's stone is drawn from three below its value up to it.
constexpr int FirstSide = 20;
constexpr int SecondSide = 39;

// Score digits, 3 x 5 cells: columns 17..19 and 21..23, rows 7..11 and 20..24.
constexpr int ScoreLeft = 17;
constexpr int ScoreRight = 23;
constexpr int FirstScoreTop = 7;
constexpr int SecondScoreTop = 20;
constexpr int ScoreHeight = 5;

// Lamps: their red component is switched between 0 and 63 by the game.
constexpr int TurnLampSecond = 250;
constexpr int TurnLampFirst = 251;
constexpr int ModeLampComputer = 252;
constexpr int ModeLampTwoPlayer = 253;

// Hit boxes of the board screen (inclusive).
struct HitBox {
  int x0, y0, x1, y1;
};
constexpr HitBox QuitBox = {38, 183, 53, 199};  // no lower edge in the game: it runs to the bottom
constexpr HitBox TwoPlayerButton = {4, 183, 22, 195};
constexpr HitBox ComputerButton = {24, 183, 37, 195};

// The result panels: 89 x 53 cells at the top of the result picture, 90 columns apart, shown
// at columns 221..309, rows 11..63 of the board.
constexpr int PanelWidth = 89;
constexpr int PanelHeight = 53;
constexpr int PanelPitch = 90;
constexpr int PanelScreenLeft = 221;
constexpr int PanelScreenTop = 11;
constexpr int TransparentColour = 255;
constexpr int VisitedMarker = 254;

// The sound setup screen: eight option rows, 6 pixels high from row 73, clicked in columns
// 121..176; the mark of row r is palette entry 240 + r. The save button below them.
constexpr int SetupRowCount = 8;
constexpr int SetupRowTop = 73;
constexpr int SetupRowHeight = 6;
constexpr int SetupRowLeft = 121;
constexpr int SetupRowRight = 176;
constexpr int SetupMarkFirst = 240;
constexpr HitBox SaveButton = {169, 118, 207, 147};
