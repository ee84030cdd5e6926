/*
 * Turns joint angles and stretches into positions, then draws the part images. ComputeJoints
 * scales the shared bone lengths by scale and roots the hips at (x, y + 500). It places each joint
 * from its parent outward: a base direction in degrees, plus the angles of the joints above it,
 * plus small shifts that grow as a stretch leaves 1. Draw walks the Parts table back to front,
 * turning each row into a rotation, an x and y scale and a picture frame. It draws the slot's
 * image at its joint plus its offset and the playfield origin, using the joint positions
 * ComputeJoints last wrote.
 */
#include "platform/degree_math.h"
#include "platform/drawing.h"
#include "rig/girl_rig.h"
#include "shared_state/game_dimensions.h"

using platform::AbsReal;
using platform::CosineDeg;
using platform::SineDeg;

namespace {

// The three girls share one skeleton.
// clang-format off
constexpr int BaseBoneLengths[GirlCount][RigBoneCount] = {
    // hips-upper  upper-shoulder  upper-head  shoulder-arm  arm-hand  hips-thigh  thigh-leg  shoulder-chest
    {83,           184,            195,        141,          124,      40,         205,       73},
    {83,           184,            195,        141,          124,      40,         205,       73},
    {83,           184,            195,        141,          124,      40,         205,       73},
};
// clang-format on

// Places `to` at `length` along `direction` from `from`, plus the corrections.
void PlaceJoint(RigJoint& to, const RigJoint& from, float length, float direction, float addX, float addY) {
  // Angles are degrees: direction 270 gives cosine 0 and sine -1, so the joint lands straight
  // toward smaller y, while 0 points toward larger x.
  to.x = from.x + length * CosineDeg(direction) + addX;
  to.y = from.y + length * SineDeg(direction) + addY;
}

// How a part's scale follows the stretch of a joint.
enum class Factor { Full, Stretch, InverseStretch, Narrow, HalfNarrow, Wide2, Wide8, Turn, InverseTurn };
// Which of the rig's frame counters picks the picture frame; None draws frame 0.
enum class FrameOf { None, Head, LeftEye, RightEye, Mouth, LeftHand, RightHand };

// Marks an unused turns entry, or a scale with no joint, whose stretch then counts as 1.
constexpr int None = -1;

// One drawn part: where it stands, how it turns and scales, and which frame it shows.
struct PartRow {
  int slot;
  int joint;
  bool body;     // the rotation starts from the lean of the body, A(hips) + A(upper body)
  int turns[3];  // joints whose angles are added after it
  Factor scaleX;
  // Joint whose stretch the x factor reads; scaleYJoint does the same for y.
  int scaleXJoint;
  Factor scaleY;
  int scaleYJoint;
  FrameOf frame;
};

// Short names so the Parts rows fit in columns.
constexpr int H = JointHead, UB = JointUpperBody, HP = JointHips;
constexpr int LS = JointLeftShoulder, RS = JointRightShoulder, LA = JointLeftArm, RA = JointRightArm;
constexpr int LH = JointLeftHand, RH = JointRightHand, LT = JointLeftThigh, RT = JointRightThigh;
constexpr int LL = JointLeftLeg, RL = JointRightLeg, LC = JointLeftChest, RC = JointRightChest;
using F = Factor;
using Fr = FrameOf;

// Back to front.
// clang-format off
constexpr PartRow Parts[RigSlotCount] = {
    // slot                joint body   turns             scale x                   scale y                 frame
    {SlotBHairLeft,      H,  true,  {H, None, None},    F::Stretch,        H,   F::Full,    None, Fr::None},
    {SlotBHairRight,     H,  true,  {H, None, None},    F::InverseStretch, H,   F::Full,    None, Fr::None},
    {SlotUpbodyLeft,     UB, true,  {None, None, None}, F::HalfNarrow,     UB,  F::Full,    None, Fr::None},
    {SlotUpbodyRight,    UB, true,  {None, None, None}, F::Narrow,         UB,  F::Full,    None, Fr::None},
    {SlotLowbodyLeft,    HP, false, {HP, None, None},   F::HalfNarrow,     HP,  F::Full,    None, Fr::None},
    {SlotLowbodyRight,   HP, false, {HP, None, None},   F::Narrow,         HP,  F::Full,    None, Fr::None},
    {SlotMomoLeft,       LT, false, {LT, None, None},   F::Wide8,          LT,  F::Stretch, LT,   Fr::None},
    {SlotLegLeft,        LL, false, {LT, LL, None},     F::Full,           None, F::Stretch, LL,  Fr::None},
    {SlotFootLeft,       LL, false, {LT, LL, None},     F::Full,           None, F::Stretch, LL,  Fr::None},
    {SlotMomoRight,      RT, false, {RT, None, None},   F::Wide8,          RT,  F::Stretch, RT,   Fr::None},
    {SlotLegRight,       RL, false, {RT, RL, None},     F::Full,           None, F::Stretch, RL,  Fr::None},
    {SlotFootRight,      RL, false, {RT, RL, None},     F::Full,           None, F::Stretch, RL,  Fr::None},
    {SlotHeadLeft,       H,  true,  {H, None, None},    F::Stretch,        H,   F::Full,    None, Fr::Head},
    {SlotMayuLeft,       H,  true,  {H, None, None},    F::Stretch,        H,   F::Full,    None, Fr::None},
    {SlotEyeWhiteLeft,   H,  true,  {H, None, None},    F::Stretch,        H,   F::Full,    None, Fr::None},
    {SlotEyeBlackLeft,   H,  true,  {H, None, None},    F::Stretch,        H,   F::Full,    None, Fr::None},
    {SlotEyeLeft,        H,  true,  {H, None, None},    F::Stretch,        H,   F::Full,    None, Fr::LeftEye},
    {SlotMouthLeft,      H,  true,  {H, None, None},    F::Stretch,        H,   F::Full,    None, Fr::Mouth},
    {SlotHeadRight,      H,  true,  {H, None, None},    F::InverseStretch, H,   F::Full,    None, Fr::Head},
    {SlotMayuRight,      H,  true,  {H, None, None},    F::InverseStretch, H,   F::Full,    None, Fr::None},
    {SlotEyeWhiteRight,  H,  true,  {H, None, None},    F::InverseStretch, H,   F::Full,    None, Fr::None},
    {SlotEyeBlackRight,  H,  true,  {H, None, None},    F::InverseStretch, H,   F::Full,    None, Fr::None},
    {SlotEyeRight,       H,  true,  {H, None, None},    F::InverseStretch, H,   F::Full,    None, Fr::RightEye},
    {SlotMouthRight,     H,  true,  {H, None, None},    F::InverseStretch, H,   F::Full,    None, Fr::Mouth},
    {SlotNose,           H,  true,  {H, None, None},    F::Stretch,        H,   F::Full,    None, Fr::None},
    {SlotFHairLeft,      H,  true,  {H, None, None},    F::Stretch,        H,   F::Full,    None, Fr::None},
    {SlotFHairRight,     H,  true,  {H, None, None},    F::InverseStretch, H,   F::Full,    None, Fr::None},
    {SlotShoulderLeft,   LS, true,  {LS, None, None},   F::Wide2,          LS,  F::Stretch, LS,   Fr::None},
    {SlotShoulderRight,  RS, true,  {RS, None, None},   F::Wide2,          RS,  F::Stretch, RS,   Fr::None},
    {SlotMuneLeft,       LC, true,  {LC, None, None},   F::InverseTurn,    UB,  F::Full,    None, Fr::None},
    {SlotMuneRight,      RC, true,  {RC, None, None},   F::Turn,           UB,  F::Full,    None, Fr::None},
    {SlotMunepLeft,      LC, true,  {LC, None, None},   F::InverseTurn,    UB,  F::Full,    None, Fr::None},
    {SlotMunepRight,     RC, true,  {RC, None, None},   F::Turn,           UB,  F::Full,    None, Fr::None},
    {SlotArmLeft,        LA, true,  {LS, LA, None},     F::Wide2,          LA,  F::Stretch, LA,   Fr::None},
    {SlotHandLeft,       LH, true,  {LS, LA, LH},       F::Wide2,          LA,  F::Wide2,   LA,   Fr::LeftHand},
    {SlotArmRight,       RA, true,  {RS, RA, None},     F::Wide2,          RA,  F::Stretch, RA,   Fr::None},
    {SlotHandRight,      RH, true,  {RS, RA, RH},       F::Wide2,          RA,  F::Wide2,   RA,   Fr::RightHand},
};
// clang-format on

}  // namespace

// For a girl outside 0..2 the bone lengths from the last call stay. Lengths are truncated: at
// scale 0.7 the hips-to-upper-body bone of 83 becomes 58 (from 58.1).
void GirlRig::ComputeJoints(int girl) {
  if (girl >= 0 && girl < GirlCount) {
    for (int bone = 0; bone < RigBoneCount; ++bone)
      boneLengths[bone] = platform::TruncateToInt(static_cast<float>(BaseBoneLengths[girl][bone]) * scale);
  }
  // Shorthands for a joint's angle and stretch, and for a bone's length as a float.
  auto A = [this](int j) { return joints[j].angle; };
  auto s = [this](int j) { return joints[j].stretch; };
  auto length = [this](int bone) { return static_cast<float>(boneLengths[bone]); };
  std::array<RigJoint, RigJointCount>& J = joints;

  // The hips are the root, so they are placed first, and every parent joint is placed before its
  // children.
  J[JointHips].x = x;
  J[JointHips].y = y + 500;

  // With every angle 0, the upper body sits one bone length (83 × scale) straight toward smaller y
  // from the hips.
  float direction = 270 + A(HP);
  PlaceJoint(J[UB], J[HP], length(BoneHipsToUpperBody), direction, 0, 0);
  direction = 270 + A(HP) + A(UB);
  // A head stretch below 1 shifts the head left: stretch 0.8 moves it by -(1 - 0.8) × 20 = -4
  // pixels.
  PlaceJoint(J[H], J[UB], length(BoneUpperBodyToHead), direction, -(1 - s(H)) * 20, 0);
  direction = 246 + A(HP) + A(UB);
  // The shoulders leave the upper body 24 degrees either side of 270. Any change of the upper
  // body's stretch from 1, up or down, pulls them together: stretch 0.9 or 1.1 shifts the left one
  // by +4 and the right one by -4.
  PlaceJoint(J[LS], J[UB], length(BoneUpperBodyToShoulder), direction, AbsReal(1 - s(UB)) * 40, -(1 - s(LS)) * 10);
  direction = 294 + A(HP) + A(UB);
  PlaceJoint(J[RS], J[UB], length(BoneUpperBodyToShoulder), direction, -AbsReal(1 - s(UB)) * 40, -(1 - s(RS)) * 10);
  direction = 103 + A(HP) + A(UB) + A(LS);
  // The arm bone is shortened by the shoulder's stretch and pulled back toward the body: stretch
  // 0.5 gives 141 × scale × 0.5 along the line, then -15 in x and -1.5 in y.
  PlaceJoint(J[LA], J[LS], length(BoneShoulderToArm) * s(LS), direction, -(1 - s(LS)) * 30, -(1 - s(LS)) * 3);
  direction = 77 + A(HP) + A(UB) + A(RS);
  PlaceJoint(J[RA], J[RS], length(BoneShoulderToArm) * s(RS), direction, (1 - s(RS)) * 30, -(1 - s(RS)) * 3);
  direction = 101 + A(HP) + A(UB) + A(LS) + A(LA);
  // Hands follow the arm's stretch; a shorter arm lowers the hand, by 2.5 pixels at stretch 0.9.
  PlaceJoint(J[LH], J[LA], length(BoneArmToHand) * s(LA), direction, 0, (1 - s(LA)) * 25);
  direction = 79 + A(HP) + A(UB) + A(RS) + A(RA);
  PlaceJoint(J[RH], J[RA], length(BoneArmToHand) * s(RA), direction, 0, (1 - s(RA)) * 25);
  // Thighs read only their own angle, not that of the hips or upper body, so leaning the body
  // leaves the legs in place.
  direction = 165 + A(LT);
  PlaceJoint(J[LT], J[HP], length(BoneHipsToThigh), direction, 0, -(1 - s(LT)) * 10);
  direction = 15 + A(RT);
  PlaceJoint(J[RT], J[HP], length(BoneHipsToThigh), direction, 0, -(1 - s(RT)) * 10);
  direction = 86 + A(LT) + A(LL);
  // The shin bone is scaled by the thigh's stretch, not by the leg's own.
  PlaceJoint(J[LL], J[LT], length(BoneThighToLeg) * s(LT), direction, 0, 0);
  direction = 94 + A(RT) + A(RL);
  PlaceJoint(J[RL], J[RT], length(BoneThighToLeg) * s(RT), direction, 0, 0);
  // The chest correction reads the shoulder's angle, not its stretch.
  direction = 66 + A(HP) + A(UB);
  // Chest joints hang from the shoulders; the y term stays small, -0.04 when the shoulder angle is
  // 0.
  PlaceJoint(J[LC], J[LS], length(BoneShoulderToChest), direction, -(1 - s(UB)) * 30, -AbsReal((1 - A(LS)) * 0.04f));
  direction = 114 + A(HP) + A(UB);
  PlaceJoint(J[RC], J[RS], length(BoneShoulderToChest), direction, -(1 - s(UB)) * 30, -AbsReal((1 - A(RS)) * 0.04f));
}

// Resets the global draw state so settings left by other drawing do not carry into the parts.
void GirlRig::Draw() {
  platform::SetDrawAlpha(1);
  platform::SetBlendMode(platform::AlphaBlend);
  platform::SetDrawRotation(0);
  platform::SetDrawScale(1, 1);

  const float S = scale;
  // Maps a Factor to a scale from the joint's stretch st and the rig scale S. With st 0.8: Stretch
  // 0.8S, InverseStretch 1.25S, Narrow 0.8S, HalfNarrow 0.9S, Wide2 about 1.11S, Wide8 about
  // 1.026S, Turn 1.4S, InverseTurn about 0.714S. Full ignores st. Narrow also shrinks for st above
  // 1: st 1.2 gives 0.8S.
  auto factor = [this, S](Factor kind, int j) -> float {
    float st = j == None ? 1 : joints[j].stretch;
    switch (kind) {
      case Factor::Full: return S;
      case Factor::Stretch: return st * S;
      case Factor::InverseStretch: return S / st;
      case Factor::Narrow: return (1 - AbsReal(1 - st)) * S;
      case Factor::HalfNarrow: return (1 - AbsReal(1 - st) / 2) * S;
      case Factor::Wide2: return 1 / (1 - (1 - st) / 2) * S;
      case Factor::Wide8: return 1 / (1 - (1 - st) / 8) * S;
      case Factor::Turn: return (1 + 2 * (1 - st)) * S;
      case Factor::InverseTurn: return S / (1 + 2 * (1 - st));
    }
    return S;
  };
  // Current frame number from the rig field that the kind names.
  auto frameOf = [this](FrameOf kind) {
    switch (kind) {
      case FrameOf::None: return 0;
      case FrameOf::Head: return headFrame;
      case FrameOf::LeftEye: return leftEyeFrame;
      case FrameOf::RightEye: return rightEyeFrame;
      case FrameOf::Mouth: return mouthFrame;
      case FrameOf::LeftHand: return leftHandFrame;
      case FrameOf::RightHand: return rightHandFrame;
    }
    return 0;
  };

  // Rows run back to front, so each part is drawn over the parts listed before it.
  for (const PartRow& part : Parts) {
    // Only with chest set 2 does Draw overwrite the chest joints' angles, and the new values stay
    // in joints after Draw returns. With other sets those angles keep whatever they held.
    if (outfitVariant == 2) {
      // The left chest hangs upright whatever the lean; the right one turns by twice the lean.
      if (part.slot == SlotMuneLeft) joints[LC].angle = -(joints[HP].angle + joints[UB].angle);
      if (part.slot == SlotMuneRight) joints[RC].angle = joints[HP].angle + joints[UB].angle;
    }
    // Body parts start from the body's lean. For a non-body part, its first turn joint replaces
    // the 0 start, which gives the same sum. Left hand example: the angles of HP + UB + LS + LA +
    // LH.
    float rotation = part.body ? joints[HP].angle + joints[UB].angle : 0;
    bool first = !part.body;
    for (int j : part.turns) {
      if (j == None) continue;
      rotation = first ? joints[j].angle : rotation + joints[j].angle;
      first = false;
    }
    // Rotation and scale are set even for a part whose image is skipped below.
    platform::SetDrawRotationScale(rotation, factor(part.scaleX, part.scaleXJoint),
                                   factor(part.scaleY, part.scaleYJoint));
    const platform::Image& image = partImages[part.slot];
    if (!image) continue;  // a picture that failed to decode leaves its part out
    const RigOffset& offset = partOffsets[PairOfSlot(part.slot)];
    float offsetX = offset.x, offsetY = offset.y;
    // Only the pupil offsets are multiplied by scale here; every other offset is used in pixels as
    // stored.
    if (part.slot == SlotEyeBlackLeft || part.slot == SlotEyeBlackRight) {
      offsetX *= S;
      offsetY *= S;
    }
    const RigJoint& at = joints[part.joint];
    // The final position is the joint, plus the pair's offset, plus the playfield's screen origin.
    platform::DrawImageFrame(image, at.x + offsetX + PlayfieldScreenX, at.y + offsetY + PlayfieldScreenY,
                             frameOf(part.frame));
  }
}
