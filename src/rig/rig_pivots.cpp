#include "rig/rig_pivots.h"

namespace {

// The hair columns are per girl; every other pivot is shared.
struct PivotRow {
  RigPivot girl0, girl1, girl2;
};

// clang-format off
constexpr PivotRow Pivots[RigPairCount] = {
    // part                      girl 0        girl 1        girl 2
    /* HeadLeft            */ {{84, 194},   {84, 194},   {84, 194}},
    /* HeadRight           */ {{0, 194},    {0, 194},    {0, 194}},
    /* FHairLeft           */ {{90, 201},   {90, 210},   {90, 204}},
    /* FHairRight          */ {{33, 201},   {33, 210},   {33, 204}},
    /* BHairLeft           */ {{102, 223},  {102, 235},  {142, 228}},
    /* BHairRight          */ {{22, 228},   {22, 240},   {27, 233}},
    /* MayuLeft            */ {{64, 125},   {64, 125},   {64, 125}},
    /* MayuRight           */ {{-16, 125},  {-16, 125},  {-16, 125}},
    /* EyeLeft, white too  */ {{57, 116},   {57, 116},   {57, 116}},
    /* EyeRight, white too */ {{-15, 116},  {-15, 116},  {-15, 116}},
    /* EyeBlackLeft        */ {{46, 102},   {46, 102},   {46, 102}},
    /* EyeBlackRight       */ {{-18, 102},  {-18, 102},  {-18, 102}},
    /* Nose                */ {{12, 68},    {12, 68},    {12, 68}},
    /* MouthLeft           */ {{23, 57},    {23, 57},    {23, 57}},
    /* MouthRight          */ {{0, 57},     {0, 57},     {0, 57}},
    /* UpbodyLeft          */ {{106, 243},  {106, 243},  {106, 243}},
    /* UpbodyRight         */ {{2, 243},    {2, 243},    {2, 243}},
    /* ShoulderLeft        */ {{49, 28},    {49, 28},    {49, 28}},
    /* ShoulderRight       */ {{27, 28},    {27, 28},    {27, 28}},
    /* ArmLeft             */ {{51, 12},    {51, 12},    {51, 12}},
    /* ArmRight            */ {{20, 12},    {20, 12},    {20, 12}},
    /* HandLeft            */ {{58, 12},    {58, 12},    {58, 12}},
    /* HandRight           */ {{35, 12},    {35, 12},    {35, 12}},
    /* LowbodyLeft         */ {{90, 99},    {90, 99},    {90, 99}},
    /* LowbodyRight        */ {{2, 99},     {2, 99},     {2, 99}},
    /* MomoLeft            */ {{50, 40},    {50, 40},    {50, 40}},
    /* MomoRight           */ {{41, 40},    {41, 40},    {41, 40}},
    /* LegLeft             */ {{31, 14},    {31, 14},    {31, 14}},
    /* LegRight            */ {{24, 14},    {24, 14},    {24, 14}},
    /* FootLeft            */ {{72, -197},  {72, -197},  {72, -197}},
    /* FootRight           */ {{14, -197},  {14, -197},  {14, -197}},
    /* MuneLeft            */ {{30, 117},   {30, 117},   {30, 117}},
    /* MuneRight           */ {{45, 117},   {45, 117},   {45, 117}},
    /* MunepLeft           */ {{19, 1},     {19, 1},     {19, 1}},
    /* MunepRight          */ {{-8, 1},     {-8, 1},     {-8, 1}},
};
// clang-format on

}  // namespace

bool IsHairPair(int pair) { return pair >= PairOfSlot(SlotFHairLeft) && pair <= PairOfSlot(SlotBHairRight); }

RigPivot PartPivot(int pair, int girl) {
  const PivotRow& row = Pivots[pair];
  return girl == 1 ? row.girl1 : girl == 2 ? row.girl2 : row.girl0;
}
