// A ball's hits on bubbles: contact and latch, score by layer, the shove, damage and resizing,
// the deflection, the pop with its bonus, doors, items and quotas, and the cleared phases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound.h"
#include "playfield/ball.h"
#include "playfield/bubble.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/stage_setup.h"
#include "shared_state/effects_and_music.h"
#include "shell/embedded_assets.h"
#include "test_support.h"

namespace {

// Each test puts balls and bubbles straight into the shared pools, calls Ball::CollideBubble or
// Ball::Update by hand, then checks the play values they leave.
class BallHitsTest : public HeadlessTest {
 protected:
  // Every test starts mid-play on the front layer; quotas of 40 and 50 let a pop show as 39 or 49
  // without clearing the stage, and hitPower 34 takes a plain 100-point bubble to 66, 32, then 0.
  void SetUp() override {
    HeadlessTest::SetUp();
    play.lives = 3;
    play.ballsInPlay = 1;
    play.playPhase = PhasePlaying;
    play.playLayer = FrontLayer;
    play.hitPower = 34;
    play.frontQuota = 40;
    play.backQuota = 50;
    play.speedHitScore = 10;
  }

  // Defaults to a moving ball at angle 90 and speed 8, for cases where only position matters.
  Ball& PutBall(int index, float x, float y, float angle = 90, float speed = 8, int kind = BallMoving) {
    return PlaceBall(index, x, y, angle, speed, kind);
  }
  // Bubbles of every kind go into the front pool, built from the stage's front-bubble values with
  // kind, position and hit points replaced.
  Bubble& PutBubble(int index, int kind, float x, float y, int hitPoints = 100) {
    Bubble& b = pools.frontBubbles[index];
    FieldValues values = StageFrontBubble;
    values.kind = kind;
    values.x = x;
    values.y = y;
    values.hitPoints = hitPoints;
    b.Init(values);
    return b;
  }
  // Counts moving and lost balls alike, unlike play.ballsInPlay.
  int ActiveBalls() {
    int n = 0;
    for (const Ball& b : pools.balls) n += b.active > 0 ? 1 : 0;
    return n;
  }
};

// 43 is where contact ends: (30, 30) lies about 42.43 from the centre and counts, (30.5, 30.5)
// about 43.13 and does not, leaving score and latch at 0.
TEST_F(BallHitsTest, ContactAtTheSumOfTheRadii) {
  struct Case {
    float dx, dy;
    int counted;
  } cases[] = {{43, 0, 1}, {43.01f, 0, 0}, {-43, 0, 1}, {0, -43.01f, 0}, {30, 30, 1}, {30.5f, 30.5f, 0}};
  for (const Case& c : cases) {
    play.score = 0;
    Bubble& bubble = PutBubble(0, PlainBubble, 300, 300);
    Ball& ball = PutBall(0, 300 + c.dx, 300 + c.dy);
    ball.CollideBubble(bubble);
    EXPECT_EQ(play.score, 10 * c.counted) << c.dx << "," << c.dy;
    EXPECT_EQ(bubble.hitLatch, c.counted) << c.dx << "," << c.dy;
  }
}

TEST_F(BallHitsTest, LatchCountsAContactOnceUntilATestFindsNone) {
  Bubble& bubble = PutBubble(0, ToughBubble, 300, 300);
  Ball& near = PutBall(0, 300, 260);
  Ball& far = PutBall(1, 300, 100);
  // The second test at the same contact is not counted: the score stays 10 and the tough bubble,
  // losing one point a hit, stays at 99.
  near.CollideBubble(bubble);
  near.CollideBubble(bubble);
  EXPECT_EQ(play.score, 10);
  EXPECT_EQ(bubble.hitPoints, 99);
  // Any ball's test without contact clears the latch, so a lasting contact counts again.
  far.CollideBubble(bubble);
  EXPECT_EQ(bubble.hitLatch, 0);
  near.CollideBubble(bubble);
  EXPECT_EQ(play.score, 20);
  EXPECT_EQ(bubble.hitPoints, 98);

  // A test that fails the entry conditions clears it too, whoever makes it.
  struct Entry {
    int active, hitPoints, phase;
  } entries[] = {{0, 100, PhasePlaying}, {1, 0, PhasePlaying}, {1, 100, PhaseFrontCleared}, {1, 100, PhaseBackCleared}};
  // Each entry fails one condition: an inactive bubble, no hit points, or a cleared phase. The
  // ball touches it, yet nothing is scored, damaged or shoved, and the latch still drops to 0.
  for (const Entry& e : entries) {
    Bubble& b = PutBubble(1, PlainBubble, 300, 260);
    b.active = e.active;
    b.hitPoints = e.hitPoints;
    b.hitLatch = 1;
    play.playPhase = e.phase;
    int score = play.score;
    near.CollideBubble(b);
    EXPECT_EQ(b.hitLatch, 0) << e.active << " " << e.hitPoints << " " << e.phase;
    EXPECT_EQ(b.hitPoints, e.hitPoints);
    EXPECT_EQ(b.vy, 0);
    EXPECT_EQ(play.score, score);
    play.playPhase = PhasePlaying;
  }
}

TEST_F(BallHitsTest, ScoreFollowsTheLayerAndRisesFromTheBall) {
  Bubble& bubble = PutBubble(0, PlainBubble, 300, 300);
  // About 20.6 from the centre, well inside contact; the score pointer starts at the ball's point,
  // not the bubble's.
  Ball& ball = PutBall(0, 295, 280);
  ball.CollideBubble(bubble);
  EXPECT_EQ(play.score, 10);
  EXPECT_EQ(pools.pointers[0].hitPoints, 10);
  EXPECT_EQ(pools.pointers[0].x, 295);
  EXPECT_EQ(pools.pointers[0].y, 280);

  play.playLayer = BackLayer;
  play.speedHitScore = 50;
  // Cleared by hand so the same contact counts again at the back-layer score of 50, landing in the
  // next pointer slot.
  bubble.hitLatch = 0;
  ball.CollideBubble(bubble);
  EXPECT_EQ(play.score, 60);
  EXPECT_EQ(pools.pointers[1].hitPoints, 50);
  // Hit sparkles splash from the ball.
  EXPECT_EQ(pools.stars[79].x, 295);
}

// From the table: vx moves 2 away from the ball, a ball at the bubble's own x counting as on the
// left. vy gains 2, except that a vy strictly between 0 and 0.5 is replaced by -4, so 0.49 becomes
// -4 while 0.5 becomes 2.5 and 0 becomes 2.
TEST_F(BallHitsTest, ShovePushesAwayFromTheBallAndKicksARestingBubble) {
  struct Case {
    float ballX, vx, vy, expectVx, expectVy;
  } cases[] = {
      {290, 0, 0.1f, 2, -4},   {310, 0, 0.1f, -2, -4}, {300, 1, 0, 3, 2},   {300, 0, -3, 2, -1},
      {300, 0, 0.5f, 2, 2.5f}, {300, 0, 0.49f, 2, -4}, {301, -1, 3, -3, 5},
  };
  for (const Case& c : cases) {
    Bubble& bubble = PutBubble(0, PlainBubble, 300, 300);
    bubble.vx = c.vx;
    bubble.vy = c.vy;
    Ball& ball = PutBall(0, c.ballX, 270);
    ball.CollideBubble(bubble);
    EXPECT_EQ(bubble.vx, c.expectVx) << c.ballX << " " << c.vy;
    EXPECT_FLOAT_EQ(bubble.vy, c.expectVy) << c.ballX << " " << c.vy;
  }
}

// Each row is the state after one more counted hit. Plain and back bubbles lose 34 and pop at 0
// with their last size; tough ones lose 1; ducks and rising bubbles keep their points. The hit
// radius is 6 under the size, 9 for the duck.
TEST_F(BallHitsTest, HitPointAndSizeSequencesByKind) {
  struct Hit {
    int hitPoints, size, radius;
  };
  struct Case {
    int kind, startHitPoints;
    std::vector<Hit> hits;  // hit points 0 marks the pop
  } cases[] = {
      {PlainBubble, 100, {{66, 29, 23}, {32, 14, 8}, {0, 14, 8}}},
      {BackBubble, 100, {{66, 29, 23}, {32, 14, 8}, {0, 14, 8}}},
      {ToughBubble, 100, {{99, 47, 41}, {98, 49, 43}}},
      {ToughBubble, 91, {{90, 67, 61}}},
      {ToughBubble, 51, {{50, 157, 151}}},
      {ToughBubble, 2, {{1, 267, 261}, {0, 267, 261}}},
      {GrowingBubble, 50, {{30, 13, 7}, {10, 4, -2}, {5, 2, -4}, {5, 2, -4}}},
      {GrowingBubble, 60, {{40, 18, 12}, {20, 9, 3}, {0, 9, 3}}},
      {Duck, 100, {{100, 45, 36}, {100, 45, 36}}},
      {RisingBubble, 22, {{22, 9, 3}, {22, 9, 3}}},
  };
  for (const Case& c : cases) {
    Bubble& bubble = PutBubble(0, c.kind, 300, 300, c.startHitPoints);
    // Close enough for the smallest radius.
    Ball& ball = PutBall(0, 299, 298);
    int step = 0;
    for (const Hit& h : c.hits) {
      // Cleared before each hit so every call counts while the ball stays put.
      bubble.hitLatch = 0;
      ball.CollideBubble(bubble);
      EXPECT_EQ(bubble.hitPoints, h.hitPoints) << c.kind << " from " << c.startHitPoints << " hit " << step;
      EXPECT_EQ(bubble.halfWidth, h.size) << c.kind << " from " << c.startHitPoints << " hit " << step;
      EXPECT_EQ(bubble.halfHeight, h.size) << c.kind << " from " << c.startHitPoints << " hit " << step;
      EXPECT_EQ(bubble.hitHalfWidth, h.radius) << c.kind << " from " << c.startHitPoints << " hit " << step;
      EXPECT_EQ(bubble.hitHalfHeight, h.radius) << c.kind << " from " << c.startHitPoints << " hit " << step;
      EXPECT_EQ(bubble.animState, h.hitPoints == 0 ? BubblePopping : 0);
      ++step;
    }
  }
}

// Only clip starts are compared, in order: a popping hit plays the hit sound then the pop sound,
// and a duck plays its own sound in place of the hit.
TEST_F(BallHitsTest, HitsAndPopsPlayTheirEffects) {
  RegisterEmbeddedAssets();
  LoadEffectSounds();
  const std::string hit = "incbin::sounds/bubblehit.wav";
  struct Case {
    int kind, hitPoints;
    std::vector<std::string> expect;
  } cases[] = {
      {PlainBubble, 100, {hit}},
      {Duck, 100, {"incbin::sounds/cwack.wav"}},
      {PlainBubble, 34, {hit, "incbin::sounds/bubblepan1.wav"}},
  };
  for (const Case& c : cases) {
    Bubble& bubble = PutBubble(0, c.kind, 300, 300, c.hitPoints);
    platform::headless::ClearSoundCalls();
    PutBall(0, 300, 260).CollideBubble(bubble);
    std::vector<std::string> played;
    for (const auto& call : platform::headless::SoundCalls())
      if (call.kind == platform::headless::SoundCallKind::Start) played.push_back(call.clip);
    EXPECT_EQ(played, c.expect) << c.kind << " " << c.hitPoints;
  }
}

// The expectations fit 3·angle − 2a, wrapped by 360 at most once, with a the direction from bubble
// to ball: for a = 240 and angle 90, 270 − 480 = −210, plus 360 gives 150.
TEST_F(BallHitsTest, SurvivingBubbleDeflectsTheBall) {
  struct Case {
    float dx, dy, angle, expect;
  } cases[] = {
      {-20, -34.641016f, 90, 150},  // a = 240
      {20, -34.641016f, 90, 30},    // a = 300
      {0, -40, 90, 90},             // a = 270: head-on, on into the bubble
      {40, 0, 350, 690},            // 1050 - 360 once, still above 360
      {-40, 0, 10, 30},             // -330 + 360
      {-40, 0, -100, -300},         // -660 + 360 once, still below 0
  };
  for (const Case& c : cases) {
    Bubble& bubble = PutBubble(0, PlainBubble, 300, 300);
    Ball& ball = PutBall(0, 300 + c.dx, 300 + c.dy, c.angle);
    ball.CollideBubble(bubble);
    EXPECT_NEAR(ball.angle, c.expect, 1e-3) << c.dx << "," << c.dy << " at " << c.angle;
  }
  // A popped bubble lets the ball fly on.
  Bubble& bubble = PutBubble(0, PlainBubble, 300, 300, 34);
  // At contact, 40 from the centre, and with 34 hit points the one hit pops it.
  Ball& ball = PutBall(0, 280, 265.358984f, 90);
  ball.CollideBubble(bubble);
  EXPECT_EQ(ball.angle, 90);
  EXPECT_EQ(bubble.hitPoints, 0);
}

// After the pop the bubble stays active, popping with its timer at 0; the bonus gains 1000 and
// only the front quota drops.
TEST_F(BallHitsTest, FrontPopOpensTheDoorsAndRaisesTheBonus) {
  Bubble& bubble = PutBubble(0, PlainBubble, 300, 300, 30);
  play.bonus = 2000;
  Ball& ball = PutBall(0, 300, 260);
  ball.CollideBubble(bubble);
  EXPECT_EQ(bubble.hitPoints, 0);
  EXPECT_EQ(bubble.animState, BubblePopping);
  EXPECT_EQ(bubble.timer, 0);
  EXPECT_EQ(bubble.active, 1);
  EXPECT_EQ(play.score, 10);
  EXPECT_EQ(play.doorOpenTarget, 1);
  EXPECT_EQ(play.bonus, 3000);
  EXPECT_EQ(play.frontQuota, 39);
  EXPECT_EQ(play.backQuota, 50);
  // The popping bubble is no longer hit.
  bubble.hitLatch = 0;
  ball.CollideBubble(bubble);
  EXPECT_EQ(play.score, 10);
  EXPECT_EQ(bubble.hitLatch, 0);
}

// The cash matches 100 + 10·⌊bonus / 100⌋ on the bonus before the pop: 5099 gives 600, 99 gives
// 100, 100 gives 110. The bonus then gains 500, and a back pop leaves the doors shut.
TEST_F(BallHitsTest, BackPopCashesInTheBonusFromBeforeThePop) {
  struct Case {
    int bonus, expectCash;
  } cases[] = {{5000, 600}, {0, 100}, {5099, 600}, {99, 100}, {100, 110}};
  for (const Case& c : cases) {
    play.playLayer = BackLayer;
    play.score = 0;
    play.bonus = c.bonus;
    play.backQuota = 50;
    play.doorOpenTarget = 0;
    // Cleared so the hit score and the cash land in slots 0 and 1.
    for (Pointer& p : pools.pointers) p.active = 0;
    Bubble& bubble = PutBubble(0, BackBubble, 300, 300, 34);
    Ball& ball = PutBall(0, 300, 260);
    ball.CollideBubble(bubble);
    EXPECT_EQ(play.score, 10 + c.expectCash) << c.bonus;
    EXPECT_EQ(pools.pointers[0].hitPoints, 10);
    EXPECT_EQ(pools.pointers[1].hitPoints, c.expectCash) << c.bonus;
    EXPECT_EQ(pools.pointers[1].x, 300);
    EXPECT_EQ(pools.pointers[1].y, 260);
    EXPECT_EQ(play.bonus, c.bonus + 500);
    EXPECT_EQ(play.backQuota, 49);
    EXPECT_EQ(play.frontQuota, 40);
    EXPECT_EQ(play.doorOpenTarget, 0);
  }
}

// The ball lies about 38.1 from the bubble, inside contact. Speed-up adds 2, slow-down takes 5,
// catch sets catchCount to 1; each item's banner goes to pointer slot 1, the plain bubble shows
// none.
TEST_F(BallHitsTest, ItemsTakeEffectWhenTheirBubblePops) {
  struct Case {
    int kind;
    float speed;
    float expectSpeed;
    int expectCatch, expectIcon;
  } cases[] = {
      {CatchBubble, 8, 8, 1, -40},
      {SpeedUpBubble, 8, 10, 0, -10},
      {SlowDownBubble, 12, 7, 0, -20},
      {PlainBubble, 12, 12, 0, 0},
  };
  for (const Case& c : cases) {
    play.catchCount = 0;
    for (Pointer& p : pools.pointers) p.active = 0;
    Bubble& bubble = PutBubble(0, c.kind, 320, 310, 34);
    Ball& ball = PutBall(0, 305, 275, 90, c.speed);
    ball.CollideBubble(bubble);
    EXPECT_EQ(ball.speed, c.expectSpeed) << c.kind;
    EXPECT_EQ(play.catchCount, c.expectCatch) << c.kind;
    EXPECT_EQ(pools.pointers[1].active, c.expectIcon != 0 ? 1 : 0) << c.kind;
    if (c.expectIcon != 0) {
      EXPECT_EQ(pools.pointers[1].hitPoints, c.expectIcon);
      EXPECT_EQ(pools.pointers[1].x, 320);  // the banner rises from the bubble
      EXPECT_EQ(pools.pointers[1].y, 310);
    }
  }
}

// A split adds one moving ball at the source's speed; with four in play, a multi-ball fills the
// rest of the ten-ball pool and ballsInPlay follows to 10.
TEST_F(BallHitsTest, SplitAndMultiBallAddBallsUpToTheTenOfThePool) {
  Bubble& split = PutBubble(0, SplitBubble, 300, 300, 34);
  Ball& ball = PutBall(0, 300, 260, 90, 9);
  ball.CollideBubble(split);
  EXPECT_EQ(play.ballsInPlay, 2);
  EXPECT_EQ(ActiveBalls(), 2);
  EXPECT_EQ(pools.balls[1].speed, 9);
  EXPECT_EQ(pools.balls[1].kind, BallMoving);
  EXPECT_EQ(pools.pointers[1].hitPoints, -30);

  // Slots 2 and 3 are filled by hand, so the multi-ball must fill slots 4 to 9.
  for (int i = 2; i < 4; ++i) PutBall(i, 100, 100);
  play.ballsInPlay = 4;
  Bubble& multi = PutBubble(1, MultiBallBubble, 300, 300, 34);
  ball.CollideBubble(multi);
  EXPECT_EQ(ActiveBalls(), 10);
  EXPECT_EQ(play.ballsInPlay, 10);
  EXPECT_EQ(pools.pointers[3].active, 0);  // hit, split banner, hit: no banner for the multi-ball
}

TEST_F(BallHitsTest, LayerRuleFollowsThePlayLayerAtTheMomentOfTheHit) {
  // A ball reaching the bottom switches to the back layer; its later tests in the same frame,
  // still against front bubbles, count as back-layer hits.
  currentMusic = 2;
  play.speedHitScore = 20;
  play.bonus = 1000;
  Ball& ball = PutBall(0, 300, 645, 90, 8);
  Bubble& bubble = PutBubble(0, PlainBubble, 300, 620, 34);
  ball.Update(0, 0, 0);
  ASSERT_EQ(play.playLayer, BackLayer);
  ball.CollideBubble(bubble);
  EXPECT_EQ(bubble.hitPoints, 0);
  // 20 for the back-layer hit plus 200 cashed from the bonus of 1000, which then rises by 500.
  EXPECT_EQ(play.score, 20 + 200);
  EXPECT_EQ(play.backQuota, 49);
  EXPECT_EQ(play.frontQuota, 40);
  EXPECT_EQ(play.bonus, 1500);
  EXPECT_EQ(play.doorOpenTarget, 0);
  // Put back so later tests see currentMusic at 0, its starting value.
  currentMusic = 0;
}

// Once the last pop clears the stage, with phaseTimer at 600, another bubble in contact and
// latched takes no score or damage and loses its latch.
TEST_F(BallHitsTest, QuotaReachingZeroClearsTheStageAndEndsAllHitsThatFrame) {
  struct Case {
    int layer, kind, expectPhase;
  } cases[] = {{FrontLayer, PlainBubble, PhaseFrontCleared}, {BackLayer, BackBubble, PhaseBackCleared}};
  for (const Case& c : cases) {
    play.playPhase = PhaseReady;
    play.phaseTimer = 100;
    play.playLayer = c.layer;
    play.frontQuota = 1;
    play.backQuota = 1;
    play.score = 0;
    Bubble& last = PutBubble(0, c.kind, 300, 300, 34);
    Bubble& other = PutBubble(1, c.kind, 100, 300, 100);
    other.hitLatch = 1;
    PutBall(0, 300, 260).CollideBubble(last);
    EXPECT_EQ(play.playPhase, c.expectPhase);
    EXPECT_EQ(play.phaseTimer, 600);
    int score = play.score;
    PutBall(1, 100, 260).CollideBubble(other);
    EXPECT_EQ(play.score, score);
    EXPECT_EQ(other.hitPoints, 100);
    EXPECT_EQ(other.hitLatch, 0);
  }
}

// Balls split from a lost ball, and balls lost just as the stage is cleared.
class LastBallTest : public BallHitsTest {
 protected:
  // The last ball, lost at the top edge, still touching a bubble below it.
  Ball& LostLastBall() {
    // ballsInPlay 0 makes this lost ball the last one.
    play.ballsInPlay = 0;
    Ball& ball = PutBall(0, 300, 0, 270, 8, BallLost);
    return ball;
  }
  // The balls' part of a play frame: each ball moves, then meets the front bubbles.
  void Step() {
    for (Ball& ball : pools.balls) {
      ball.Update(0, 0, 0);
      for (Bubble& bubble : pools.frontBubbles) ball.CollideBubble(bubble);
    }
  }
  void FadeOut() {
    // At most 31 steps; the balls must fade out within them.
    for (int i = 0; i < 31 && ActiveBalls() > 0; ++i) Step();
    ASSERT_EQ(ActiveBalls(), 0);
  }
};

// Balls split from a lost ball are lost too, copy its timer of 12 and leave ballsInPlay alone, so
// the fade ends with none in play and missTimer at 180. Alone, a multi-ball leaves nine active;
// with slot 9 taken, ten.
TEST_F(LastBallTest, LostBallSplitsIntoLostBallsThatAreNotCountedSoTheLifeIsStillTaken) {
  struct Case {
    int kind, othersInPlay, expectActive;
  } cases[] = {{SplitBubble, 0, 2}, {MultiBallBubble, 0, 9}, {MultiBallBubble, 1, 10}};
  for (const Case& c : cases) {
    for (Ball& b : pools.balls) b.active = 0;
    play.missTimer = 0;
    Ball& ball = LostLastBall();
    ball.timer = 12;
    if (c.othersInPlay > 0) {
      // Speed 0 keeps this ball in the last slot, counted as in play.
      PutBall(9, 100, 300, 90, 0);
      play.ballsInPlay = 1;
    }
    Bubble& bubble = PutBubble(0, c.kind, 300, 40, 34);
    ball.CollideBubble(bubble);
    EXPECT_EQ(bubble.hitPoints, 0) << c.kind;
    EXPECT_EQ(ActiveBalls(), c.expectActive) << c.kind;
    EXPECT_EQ(play.ballsInPlay, c.othersInPlay) << c.kind;
    for (int i = 1; i < 9; ++i)
      if (pools.balls[i].active > 0) {
        EXPECT_EQ(pools.balls[i].kind, BallLost) << i;
        EXPECT_EQ(pools.balls[i].timer, 12) << i;
      }
    if (c.othersInPlay > 0) continue;
    FadeOut();
    EXPECT_EQ(play.ballsInPlay, 0) << c.kind;
    EXPECT_EQ(play.missTimer, 180) << c.kind;
  }
}

// The last lost ball pops the final bubble; after its fade missTimer stays 0, the cleared phase
// and its 600 timer remain, and no life is lost.
TEST_F(LastBallTest, StageClearedByTheLastLostBallCostsNoLife) {
  for (int lives : {3, 1}) {
    play.playPhase = PhasePlaying;
    play.lives = lives;
    play.frontQuota = 1;
    play.missTimer = 0;
    Ball& ball = LostLastBall();
    Bubble& bubble = PutBubble(0, PlainBubble, 300, 40, 34);
    ball.CollideBubble(bubble);
    ASSERT_EQ(play.playPhase, PhaseFrontCleared);
    FadeOut();
    EXPECT_EQ(play.missTimer, 0) << lives;
    EXPECT_EQ(play.playPhase, PhaseFrontCleared) << lives;
    EXPECT_EQ(play.phaseTimer, 600) << lives;
    EXPECT_EQ(play.lives, lives);
  }
}

TEST_F(LastBallTest, ClearingTheStageCancelsALifeOrGameOverStillPending) {
  // Two balls lost a few frames apart: the first one's fade ends with no ball in play, and the
  // second, still lying at the top, then pops the last bubble.
  for (int lives : {3, 1}) {
    for (Bubble& b : pools.frontBubbles) b.active = 0;
    play.playPhase = PhasePlaying;
    play.phaseTimer = 0;
    play.missTimer = 0;
    play.lives = lives;
    play.frontQuota = 1;
    play.ballsInPlay = 2;
    PutBall(0, 300, 4, 270, 8);
    // At y 4 with angle 270, one step turns it lost.
    Step();
    ASSERT_EQ(pools.balls[0].kind, BallLost);
    for (int i = 0; i < 10; ++i) Step();
    PutBall(1, 100, 4, 270, 8);
    Step();
    ASSERT_EQ(pools.balls[1].kind, BallLost);
    ASSERT_EQ(play.ballsInPlay, 0);
    while (pools.balls[0].active > 0) Step();
    // The first fade ended with nothing in play: a miss is pending at 180, and with one life the
    // phase is already game over.
    ASSERT_EQ(play.missTimer, 180);
    ASSERT_EQ(play.playPhase, lives == 1 ? PhaseGameOver : PhasePlaying);

    // At the second, still fading ball's x, so the next step pops it with that ball.
    Bubble& last = PutBubble(0, PlainBubble, 100, 40, 34);
    Step();
    EXPECT_EQ(last.hitPoints, 0) << lives;
    EXPECT_EQ(play.playPhase, PhaseFrontCleared) << lives;
    EXPECT_EQ(play.phaseTimer, 600) << lives;
    EXPECT_EQ(play.missTimer, 0) << lives;
    FadeOut();
    EXPECT_EQ(play.missTimer, 0) << lives;
    EXPECT_EQ(play.playPhase, PhaseFrontCleared) << lives;
    EXPECT_EQ(play.lives, lives);
  }
}

}  // namespace
