#include <gtest/gtest.h>
#include <cstdint>
#include <testsupport/scoped_env.h>

#include "progress_bar.h"
#include "progress_window.h"

namespace {

using plugins::Colour;
using plugins::CProgressCtrlX;
using plugins::Painting;
using plugins::Rect;
using plugins::Rgb;
using plugins::RunStep;

// Paints on another display for one test.
class LookScope {
 public:
  explicit LookScope(const plugins::SystemLook& look) : old_(plugins::SetSystemLook(look)) {}
  ~LookScope() { plugins::SetSystemLook(old_); }

 private:
  plugins::SystemLook old_;
};

// The bar rectangles (all but the background) cover [from, to) of the
// bar's length once each, in order along the run.
void ExpectRunCovers(const plugins::ColourRun& run, int from, int to) {
  int next = from;
  for (const RunStep& s : run) {
    EXPECT_EQ(s.from, next);
    EXPECT_LT(s.from, s.to);
    next = s.to;
  }
  EXPECT_EQ(next, to);
}

plugins::ColourRun BarSteps(const Painting& p) {
  plugins::ColourRun run;
  for (std::size_t i = 1; i < p.rects.size(); ++i)
    run.push_back({p.rects[i].rect.left, p.rects[i].rect.right, p.rects[i].colour});
  return run;
}

}  // namespace

TEST(ProgressBar, HalfTheRangePaintsTheLeftHalfInTheGradient) {
  const plugins::SystemLook& look = plugins::System();
  CProgressCtrlX bar(200, 20);
  bar.SetRange(0, 4);
  bar.SetPos(2);
  const Painting p = bar.Paint();
  ASSERT_GE(p.rects.size(), 2u);
  EXPECT_EQ(p.rects[0].rect, (Rect{0, 0, 200, 20}));
  EXPECT_EQ(p.rects[0].colour, look.buttonFace);
  ExpectRunCovers(BarSteps(p), 0, 100);
  EXPECT_TRUE(p.texts.empty());
  // The gradient runs over the whole length: half way it has gone half way.
  EXPECT_EQ(p.ColourAt(0, 10), look.activeCaption);
  EXPECT_NEAR(
      plugins::BlueOf(p.ColourAt(99, 10)),
      (plugins::BlueOf(look.activeCaption) + plugins::BlueOf(look.gradientActiveCaption)) / 2, 1);
  EXPECT_EQ(p.ColourAt(100, 10), look.buttonFace);
  EXPECT_EQ(p.ColourAt(199, 19), look.buttonFace);

  // The progress window's bar, painted in its place in the window.
  testsupport::EnvFolder registry("TESSMAR_REGISTRY_DIR");
  plugins::CProgressWnd w("Work");
  w.SetRange(0, 4, 1);
  w.SetPos(2);
  const Rect b = w.Layout().bar;
  const Painting wp = w.Paint();
  const int y = (b.top + b.bottom) / 2;
  EXPECT_EQ(wp.ColourAt(b.left, y), look.activeCaption);
  EXPECT_NE(wp.ColourAt(b.left + b.Width() / 2 - 1, y), look.buttonFace);
  EXPECT_EQ(wp.ColourAt(b.left + b.Width() / 2 + 1, y), look.buttonFace);
  EXPECT_EQ(wp.ColourAt(b.right - 1, y), look.buttonFace);
}

TEST(ProgressBar, RangeMessages) {
  CProgressCtrlX bar(100, 10);
  // Swapped bounds are stored in order; the answer packs the old range.
  EXPECT_EQ(bar.SetRange32(300, 20), 100u << 16);
  plugins::ProgressRange range;
  EXPECT_EQ(bar.GetRange(true, &range), 20);
  EXPECT_EQ(bar.GetRange(false, nullptr), 300);
  EXPECT_EQ(range.low, 20);
  EXPECT_EQ(range.high, 300);
  EXPECT_EQ(bar.GetPos(), 20);  // clamped into the range
  EXPECT_EQ(bar.SetRange(-5, 10), (20u & 0xFFFF) | (300u << 16));
  EXPECT_EQ(bar.GetRange(true, nullptr), -5);

  // Positions are clamped; the answers are the old positions.
  EXPECT_EQ(bar.SetPos(50), 10);
  EXPECT_EQ(bar.GetPos(), 10);
  EXPECT_EQ(bar.DeltaPos(-100), 10);
  EXPECT_EQ(bar.GetPos(), -5);
  EXPECT_EQ(bar.SetStep(3), 10);  // the painter's default step is 10
  bar.StepIt();
  EXPECT_EQ(bar.GetPos(), -2);
  bar.OnTimer(CProgressCtrlX::kAutoStepTimer);
  EXPECT_EQ(bar.GetPos(), 1);
  EXPECT_GT(bar.Repaints(), 0);
  EXPECT_TRUE(bar.OnEraseBackground());
}

TEST(ProgressBar, TheWholeIntRange) {
  CProgressCtrlX bar(100, 10, plugins::kStyleShowPercent);
  bar.SetRange32(INT32_MIN, INT32_MAX);
  bar.SetPos(0);
  EXPECT_EQ(bar.GetText(), "50%");
  const Painting p = bar.Paint();
  EXPECT_NE(p.ColourAt(49, 5), plugins::System().buttonFace);
  EXPECT_EQ(p.ColourAt(50, 5), plugins::System().buttonFace);
  bar.DeltaPos(INT32_MAX);
  EXPECT_EQ(bar.GetPos(), INT32_MAX);
}

TEST(ProgressBar, NoBarWithoutARange) {
  CProgressCtrlX bar(100, 10);
  bar.SetRange(7, 7);
  bar.SetPos(7);
  EXPECT_EQ(bar.Paint().rects.size(), 1u);  // the background only
  bar.SetRange(0, 100);
  bar.SetPos(0);
  EXPECT_EQ(bar.Paint().rects.size(), 1u);
}

TEST(ProgressBar, SixteenColoursPaintOneSolidColour) {
  plugins::SystemLook look;
  look.bitsPerPixel = 4;
  LookScope scope(look);
  CProgressCtrlX bar(100, 10);
  bar.SetBarColour(Rgb(200, 0, 0), Rgb(0, 0, 200));
  bar.SetPos(60);
  const Painting p = bar.Paint();
  ASSERT_EQ(p.rects.size(), 2u);
  EXPECT_EQ(p.rects[1].rect, (Rect{0, 0, 60, 10}));
  EXPECT_EQ(p.rects[1].colour, Rgb(0, 0, 200));  // the first key colour
}

TEST(ProgressBar, TextFormats) {
  CProgressCtrlX bar(200, 20, plugins::kStyleShowPercent);
  bar.SetRange(0, 200);
  bar.SetPos(50);
  bar.SetText("%d%%");
  EXPECT_EQ(bar.GetText(), "25%");
  EXPECT_EQ(bar.GetTextLength(), 3);
  bar.SetText("");
  EXPECT_EQ(bar.GetText(), "25%");
  bar.SetText("done: %d of 100");
  EXPECT_EQ(bar.GetText(), "done: 25 of 100");
  // A text that does not take one whole number is not used as a format.
  bar.SetText("%s%n");
  EXPECT_EQ(bar.GetText(), "25%");
  bar.SetStyle(plugins::kStyleShowPosition);
  bar.SetText("");
  EXPECT_EQ(bar.GetText(), "50");
  bar.SetStyle(plugins::kStyleShowTextOnly);
  bar.SetText("Saving %d");
  EXPECT_EQ(bar.GetText(), "Saving %d");
  bar.SetStyle(0);
  EXPECT_EQ(bar.GetText(), "");
}

TEST(ProgressBar, TextColoursAndPlaces) {
  const plugins::SystemLook& look = plugins::System();
  CProgressCtrlX bar(200, 20, plugins::kStyleShowPercent);
  bar.SetPos(50);
  Painting p = bar.Paint();
  // Centred "50%" (21 x 15), half over the bar and half beside it.
  ASSERT_EQ(p.texts.size(), 2u);
  EXPECT_EQ(p.texts[0].text, "50%");
  EXPECT_EQ(p.texts[0].box, (Rect{89, 2, 110, 17}));
  EXPECT_EQ(p.texts[0].clip, (Rect{89, 2, 100, 17}));
  EXPECT_EQ(p.texts[0].colour, look.activeCaptionText);
  EXPECT_EQ(p.texts[1].clip, (Rect{100, 2, 110, 17}));
  EXPECT_EQ(p.texts[1].colour, look.buttonText);

  struct Case {
    const char* name;
    uint32_t style;
    int position;
    bool shown;
    Rect box;
  } cases[] = {
      {"left", plugins::kStyleTextLeft, 50, true, {0, 2, 21, 17}},
      {"right and bottom",
       plugins::kStyleTextRight | plugins::kStyleTextBottom,
       50,
       true,
       {179, 5, 200, 20}},
      {"all four: centred", plugins::kStyleTextAlignMask, 50, true, {89, 2, 110, 17}},
      {"tied to the end of the bar", plugins::kStyleTextTied, 50, true, {79, 2, 100, 17}},
      {"tied to a bar too short for it", plugins::kStyleTextTied, 10, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar.SetStyle(plugins::kStyleShowPercent | c.style);
    bar.SetPos(c.position);
    p = bar.Paint();
    ASSERT_EQ(!p.texts.empty(), c.shown);
    if (c.shown) {
      EXPECT_EQ(p.texts[0].box, c.box);
    }
  }
}

TEST(ProgressBar, DirectionsAndBrushes) {
  const plugins::SystemLook& look = plugins::System();
  CProgressCtrlX bar(100, 50, plugins::kStyleVertical);
  bar.SetPos(40);
  Painting p = bar.Paint();
  // Vertical bars grow from the bottom; the gradient starts there.
  EXPECT_EQ(p.ColourAt(10, 49), look.activeCaption);
  EXPECT_NE(p.ColourAt(10, 30), look.buttonFace);
  EXPECT_EQ(p.ColourAt(10, 29), look.buttonFace);
  bar.SetStyle(plugins::kStyleVertical | plugins::kStyleReverse);
  p = bar.Paint();
  EXPECT_EQ(p.ColourAt(10, 0), look.activeCaption);
  EXPECT_EQ(p.ColourAt(10, 20), look.buttonFace);
  bar.SetStyle(plugins::kStyleReverse);
  p = bar.Paint();
  EXPECT_EQ(p.ColourAt(99, 10), look.activeCaption);
  EXPECT_EQ(p.ColourAt(59, 10), look.buttonFace);

  // Borders inset the bar; a bar brush replaces the gradient; a transparent
  // background paints nothing below the bar.
  bar.SetStyle(0);
  bar.Bar().SetBorders({2, 3, 2, 3});
  bar.Bar().SetBarBrush(Rgb(1, 2, 3));
  bar.SetBackgroundColour(plugins::kTransparent);
  p = bar.Paint();
  ASSERT_EQ(p.rects.size(), 1u);
  EXPECT_EQ(p.rects[0].rect, (Rect{2, 3, 40, 47}));
  EXPECT_EQ(p.rects[0].colour, Rgb(1, 2, 3));
}

TEST(ProgressBar, SnakeRunsBackAndForth) {
  CProgressCtrlX bar(100, 10, plugins::kStyleSnake);
  plugins::CProgress& snake = bar.Bar();
  bar.SetPos(30);
  EXPECT_EQ(snake.SnakeTail(), 0);  // never below the lower bound
  bar.SetPos(100);
  EXPECT_EQ(snake.SnakeTail(), 60);
  Painting p = bar.Paint();
  ASSERT_GE(p.rects.size(), 2u);
  EXPECT_EQ(p.rects[1].rect.left, 60);
  EXPECT_EQ(p.rects.back().rect.right, 100);
  // The head runs on past the upper bound by up to the snake's length...
  bar.DeltaPos(-30);  // relative moves go by the absolute delta
  EXPECT_EQ(bar.GetPos(), 100);
  EXPECT_EQ(snake.SnakeTail(), 90);
  EXPECT_FALSE(bar.Style() & plugins::kStyleReverse);
  // ...then comes back from the lower bound the other way round.
  bar.DeltaPos(20);
  EXPECT_EQ(bar.GetPos(), 10);
  EXPECT_EQ(snake.SnakeTail(), 0);
  EXPECT_TRUE(bar.Style() & plugins::kStyleReverse);
  p = bar.Paint();
  EXPECT_EQ(p.ColourAt(89, 5), plugins::System().buttonFace);
  EXPECT_NE(p.ColourAt(90, 5), plugins::System().buttonFace);
  EXPECT_EQ(p.ColourAt(99, 5), plugins::System().activeCaption);
}

TEST(ProgressBar, AnimationAndTooltip) {
  CProgressCtrlX bar(100, 10);
  bar.Bar().SetAnimationStep(30);
  bar.Bar().SetStretch(1.5f);
  for (int i = 0; i < 5; ++i) bar.OnTimer(CProgressCtrlX::kAnimationTimer);
  EXPECT_EQ(bar.Bar().AnimationOffset(), 0);  // 150 modulo 1.5 x 100
  bar.OnTimer(CProgressCtrlX::kAnimationTimer);
  EXPECT_EQ(bar.Bar().AnimationOffset(), 30);
  bar.SetPos(100);
  // Shifted by 30 % of the length: the run's start colour begins at 30.
  const Painting p = bar.Paint();
  EXPECT_EQ(p.ColourAt(30, 5), plugins::System().activeCaption);
  EXPECT_NE(p.ColourAt(29, 5), plugins::System().activeCaption);

  EXPECT_FALSE(bar.TooltipActive());
  bar.SetTooltip("%d done", CProgressCtrlX::kTooltipPercent);
  EXPECT_TRUE(bar.TooltipActive());
  EXPECT_EQ(bar.TooltipText(), "100 done");
  bar.SetPos(25);
  EXPECT_EQ(bar.TooltipText(), "25 done");
  bar.SetTooltip("", CProgressCtrlX::kTooltipPosition);
  EXPECT_FALSE(bar.TooltipActive());
}

TEST(Gradient, TwoColourRuns) {
  plugins::CGradient g;
  struct Case {
    const char* name;
    Colour from, to;
    int length, limit;
    std::vector<RunStep> expected;
  } cases[] = {
      {"one step per colour",
       Rgb(0, 0, 0),
       Rgb(4, 0, 0),
       8,
       plugins::kNoStepLimit,
       {{0, 2, Rgb(0, 0, 0)}, {2, 4, Rgb(1, 0, 0)}, {4, 6, Rgb(2, 0, 0)}, {6, 8, Rgb(3, 0, 0)}}},
      {"the largest channel difference counts",
       Rgb(10, 0, 9),
       Rgb(8, 3, 9),
       9,
       plugins::kNoStepLimit,
       {{0, 3, Rgb(10, 0, 9)}, {3, 6, Rgb(10, 1, 9)}, {6, 9, Rgb(9, 2, 9)}}},
      {"limited steps, last to the end",
       Rgb(0, 0, 0),
       Rgb(0, 0, 10),
       10,
       3,
       {{0, 3, Rgb(0, 0, 0)}, {3, 6, Rgb(0, 0, 3)}, {6, 10, Rgb(0, 0, 6)}}},
      {"no more steps than pixels",
       Rgb(0, 0, 0),
       Rgb(200, 0, 0),
       2,
       plugins::kNoStepLimit,
       {{0, 1, Rgb(0, 0, 0)}, {1, 2, Rgb(100, 0, 0)}}},
      {"one colour", Rgb(5, 5, 5), Rgb(5, 5, 5), 7, plugins::kNoStepLimit, {{0, 7, Rgb(5, 5, 5)}}},
      {"no length", Rgb(0, 0, 0), Rgb(9, 9, 9), 0, plugins::kNoStepLimit, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(g.TwoColourRun(c.from, c.to, c.length, c.limit), c.expected);
  }
}

TEST(Gradient, SpansSharesShiftAndPalette) {
  plugins::CGradient g;
  g.SetColours({Rgb(0, 0, 0), Rgb(100, 0, 0), Rgb(100, 100, 0)});
  EXPECT_FALSE(g.SetShares({1.0}));  // two spans need two shares
  ASSERT_TRUE(g.SetShares({1.0, 3.0}));
  EXPECT_DOUBLE_EQ(g.Shares()[0], 25.0);
  EXPECT_DOUBLE_EQ(g.Shares()[1], 75.0);
  plugins::ColourRun run = g.MultiColourRun(400, plugins::kNoStepLimit, 400);
  ExpectRunCovers(run, 0, 400);
  ASSERT_EQ(run.size(), 200u);
  EXPECT_EQ(run[100].from, 100);  // the second span starts at its share
  EXPECT_EQ(run[100].colour, Rgb(100, 0, 0));
  // Spans past the painted part are not computed; a step limit is shared.
  EXPECT_EQ(g.MultiColourRun(400, plugins::kNoStepLimit, 50).size(), 100u);
  EXPECT_EQ(g.MultiColourRun(400, 10, 400).size(), 10u);

  const plugins::ColourRun shifted = g.ShiftedRun(400, 50, plugins::kNoStepLimit);
  ExpectRunCovers(shifted, 0, 400);
  // The step across the end is split: its front part comes back at 0.
  EXPECT_EQ(shifted.front(), (RunStep{0, 2, run[183].colour}));
  EXPECT_EQ(shifted.back(), (RunStep{399, 400, run[183].colour}));
  EXPECT_EQ(shifted[17], (RunStep{50, 51, run[0].colour}));
  EXPECT_EQ(g.ShiftedRun(400, -350, plugins::kNoStepLimit), shifted);

  // A palette display paints at most 236 steps.
  plugins::SystemLook look;
  look.palette = true;
  LookScope scope(look);
  CProgressCtrlX bar(1000, 10);
  bar.SetBarColour(Rgb(255, 255, 255), Rgb(0, 0, 0));
  bar.SetPos(100);
  EXPECT_EQ(bar.Paint().rects.size(), 1u + plugins::kPaletteColours);
}
