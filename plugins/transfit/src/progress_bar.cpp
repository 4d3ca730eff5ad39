/*
 * Models a self-painted progress bar control. CGradient turns key colours and span shares into
 * runs of one-colour pixel steps. CProgress keeps the range, position, snake and animation state,
 * and paints into a Painting of rectangles and clipped texts. CProgressCtrlX wraps CProgress with
 * message-style calls that return old values, count repaints and refresh a tooltip after each
 * change. All painting reads display settings through System(), one process-wide SystemLook that
 * SetSystemLook replaces, so a painting depends on the look installed when it is made.
 */
#include "progress_bar.h"

#include <base/FormatCheck.h>
#include <platform/numfmt.h>

#include <algorithm>
#include <cstdlib>

namespace plugins {
namespace {

// The answer of the colour messages: the control's default colour.
constexpr Colour kDefaultColourAnswer = 0xFF000000u;
// Below this colour depth the bar is painted in one colour.
constexpr int kMinGradientBits = 8;
constexpr const char* kPercentFormat = "%d%%";
constexpr const char* kPositionFormat = "%d";
// Tenths of a degree: at a quarter turn either way the text's width and height swap when it is
// placed.
constexpr int kEscapement90 = 900;
constexpr int kEscapement270 = 2700;

SystemLook& Look() {
  // Made on first use and shared by every bar in the process.
  static SystemLook look;
  return look;
}

// A caller's format when it takes one whole number like the default,
// otherwise the default; formatted with the value.
std::string FormatValue(const std::string& format, const char* fallback, int value) {
  // An empty format falls back at once; for example the percent default with 42 gives "42%".
  const char* used = format.empty() ? fallback : FormatOrDefault(format.c_str(), fallback);
  return platform::FormatString(used, value);
}

// The share of the range that a position has covered, in whole percent.
int PercentOf(int position, int lower, int upper) {
  // The range is taken in long long so that upper − lower cannot overflow an int. Example:
  // position 30 in 10..50 gives 20·100/40 = 50; an empty range gives 0.
  const long long range = static_cast<long long>(upper) - lower;
  return range > 0 ? static_cast<int>((static_cast<long long>(position) - lower) * 100 / range) : 0;
}

int Clamp(long long value, int low, int high) {
  // Callers pass sums in long long, so out-of-range values clamp to the bounds instead of
  // wrapping.
  return static_cast<int>(std::min<long long>(std::max<long long>(value, low), high));
}

Rect Intersect(const Rect& a, const Rect& b) {
  // Without overlap the result is inverted, and Empty() reports it as empty.
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

}  // namespace

const SystemLook& System() { return Look(); }

SystemLook SetSystemLook(const SystemLook& look) {
  // The previous look is returned by value so a caller can install it again.
  SystemLook previous = Look();
  Look() = look;
  return previous;
}

Extent TextExtent(const std::string& text) {
  int lines = 1, longest = 0, current = 0;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else {
      // Each character counts one character width: "ab\ncde" is 3 wide and 2 lines, 21×30 with the
      // default look.
      longest = std::max(longest, ++current);
    }
  }
  return {longest * System().charWidth, lines * System().lineHeight};
}

Colour Painting::ColourAt(int x, int y) const {
  // Walks backwards because later rectangles cover earlier ones; texts are not looked at.
  for (auto it = rects.rbegin(); it != rects.rend(); ++it)
    if (it->rect.Contains(x, y)) return it->colour;
  return kTransparent;
}

// ---------------------------------------------------------------- CGradient

CGradient::CGradient() { SetColours({Rgb(0, 0, 0)}); }

CGradient::~CGradient() = default;

void CGradient::SetColours(const std::vector<Colour>& colours) {
  // An empty list is ignored, so colours_ always holds at least one colour. Shares are reset
  // evenly: three colours give two spans of 50, and one colour gives one span of 100.
  if (colours.empty()) return;
  colours_ = colours;
  const std::size_t spans = colours_.size() > 1 ? colours_.size() - 1 : 1;
  shares_.assign(spans, 100.0 / static_cast<double>(spans));
}

bool CGradient::SetShares(const std::vector<double>& shares) {
  if (shares.size() != shares_.size()) return false;
  double sum = 0.0;
  for (double s : shares) {
    // Written as a negation so that NaN is rejected along with negative values; an all-zero list
    // is rejected below. Example: {1, 3} becomes {25, 75}.
    if (!(s >= 0.0)) return false;
    sum += s;
  }
  if (!(sum > 0.0)) return false;
  for (std::size_t i = 0; i < shares.size(); ++i) shares_[i] = shares[i] * 100.0 / sum;
  return true;
}

ColourRun CGradient::TwoColourRun(Colour start, Colour end, int length, int stepLimit) const {
  ColourRun run;
  if (length <= 0) return run;
  const int dr = RedOf(end) - RedOf(start);
  const int dg = GreenOf(end) - GreenOf(start);
  const int db = BlueOf(end) - BlueOf(start);
  // One step per unit of the largest channel difference, capped by the limit and the length, and
  // at least 1. Black to Rgb(0,100,0) over 200 px gives 100 steps of 2 px each.
  int steps = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
  steps = std::max(1, std::min({steps, stepLimit, length}));
  run.reserve(static_cast<std::size_t>(steps));
  for (int i = 0; i < steps; ++i) {
    // Products in long long avoid overflow; the last step ends exactly at length so rounding
    // leaves no pixels uncovered.
    const int from = static_cast<int>(static_cast<long long>(i) * length / steps);
    const int to =
        i == steps - 1 ? length : static_cast<int>(static_cast<long long>(i + 1) * length / steps);
    run.push_back({from, to,
                   Rgb(RedOf(start) + i * dr / steps, GreenOf(start) + i * dg / steps,
                       BlueOf(start) + i * db / steps)});
  }
  return run;
}

ColourRun CGradient::MultiColourRun(int length, int stepLimit, int upTo) const {
  // One key colour: a single step of that colour over the whole length.
  if (colours_.size() == 1) return TwoColourRun(colours_[0], colours_[0], length, 1);
  ColourRun run;
  const int spans = static_cast<int>(colours_.size()) - 1;
  // Unlimited stays unlimited; 236 steps over two spans gives 118 per span.
  const int spanLimit = stepLimit == kNoStepLimit ? stepLimit : std::max(1, stepLimit / spans);
  double share = 0.0;
  int begin = 0;
  // Shares add up, so with 25/75 over 200 px the spans end at 50 and 200. The last span always
  // ends at length. Spans starting at or after upTo are not computed.
  for (int k = 0; k < spans && begin < upTo; ++k) {
    share += shares_[static_cast<std::size_t>(k)];
    const int end = k == spans - 1 ? length : static_cast<int>(share * length / 100.0);
    for (RunStep step :
         TwoColourRun(colours_[static_cast<std::size_t>(k)],
                      colours_[static_cast<std::size_t>(k) + 1], end - begin, spanLimit))
      run.push_back({step.from + begin, step.to + begin, step.colour});
    begin = end;
  }
  return run;
}

ColourRun CGradient::ShiftedRun(int length, int shift, int stepLimit) const {
  ColourRun run = MultiColourRun(length, stepLimit, length);
  if (length <= 0) return run;
  // Normalised into [0, length): a shift of −30 over 100 becomes 70.
  shift %= length;
  if (shift < 0) shift += length;
  if (shift == 0) return run;
  ColourRun shifted;
  // A step that crosses the end is split: with shift 70 over 100, [20,40) becomes [90,100) and
  // [0,10).
  for (const RunStep& s : run) {
    const int from = s.from + shift, to = s.to + shift;
    if (to <= length) {
      shifted.push_back({from, to, s.colour});
    } else if (from >= length) {
      shifted.push_back({from - length, to - length, s.colour});
    } else {
      shifted.push_back({from, length, s.colour});
      shifted.push_back({0, to - length, s.colour});
    }
  }
  // Wrapped pieces are sorted back into pixel order.
  std::sort(shifted.begin(), shifted.end(),
            [](const RunStep& a, const RunStep& b) { return a.from < b.from; });
  return shifted;
}

void CGradient::Draw(Painting& painting, const Rect& whole, const Rect& part, int runLength,
                     int shift) const {
  DrawRun(painting, whole, part, runLength, shift, direction_);
}

void CGradient::DrawRun(Painting& painting, const Rect& whole, const Rect& part, int runLength,
                        int shift, int direction) const {
  if (part.Empty() || runLength <= 0) return;
  // At low colour depth without a palette, the part is filled with the first key colour only.
  if (System().bitsPerPixel < kMinGradientBits && !System().palette) {
    painting.rects.push_back({part, colours_.front()});
    return;
  }
  // The part in run coordinates: pixels counted from the run's start.
  int partFrom = 0, partTo = 0;
  // Maps the part into pixels counted from the run's start edge: right-to-left with whole.right
  // 200 turns part 150..180 into 20..50.
  switch (direction) {
    case kRightToLeft:
      partFrom = whole.right - part.right;
      partTo = whole.right - part.left;
      break;
    case kBottomToTop:
      partFrom = whole.bottom - part.bottom;
      partTo = whole.bottom - part.top;
      break;
    case kTopToBottom:
      partFrom = part.top - whole.top;
      partTo = part.bottom - whole.top;
      break;
    default:
      partFrom = part.left - whole.left;
      partTo = part.right - whole.left;
      break;
  }
  const int limit = System().palette ? kPaletteColours : kNoStepLimit;
  // An unshifted run is cut at partTo; a shifted run needs every span, because the pixels that
  // wrap in come from its end.
  const ColourRun run =
      shift != 0 ? ShiftedRun(runLength, shift, limit) : MultiColourRun(runLength, limit, partTo);
  for (const RunStep& s : run) {
    // Each step is clipped to the part, then mapped back to the screen with the same direction
    // rule.
    const int from = std::max(s.from, partFrom), to = std::min(s.to, partTo);
    if (from >= to) continue;
    Rect r = part;
    switch (direction) {
      case kRightToLeft:
        r.left = whole.right - to;
        r.right = whole.right - from;
        break;
      case kBottomToTop:
        r.top = whole.bottom - to;
        r.bottom = whole.bottom - from;
        break;
      case kTopToBottom:
        r.top = whole.top + from;
        r.bottom = whole.top + to;
        break;
      default:
        r.left = whole.left + from;
        r.right = whole.left + to;
        break;
    }
    painting.rects.push_back({r, s.colour});
  }
}

// ---------------------------------------------------------------- CProgress

CProgress::CProgress()
    : background_(System().buttonFace),
      textOverBar_(System().activeCaptionText),
      textOverBackground_(System().buttonText) {
  // Without gradient captions both key colours are the same, giving a plain fill.
  SetColours({System().activeCaption,
              System().gradientCaptions ? System().gradientActiveCaption : System().activeCaption});
}

void CProgress::SetRange(int lower, int upper) {
  // Bounds given in either order are sorted, and the position is clamped again.
  lower_ = std::min(lower, upper);
  upper_ = std::max(lower, upper);
  position_ = Clamp(position_, lower_, upper_);
}

int CProgress::SetPos(int position) {
  const int old = position_;
  if (style_ & kStyleSnake)
    MoveSnake(position);
  else
    position_ = Clamp(position, lower_, upper_);
  return old;
}

int CProgress::OffsetPos(int delta) {
  const int old = position_;
  if (style_ & kStyleSnake)
    MoveSnake(static_cast<long long>(head_) + std::llabs(static_cast<long long>(delta)));
  else
    position_ = Clamp(static_cast<long long>(position_) + delta, lower_, upper_);
  return old;
}

void CProgress::MoveSnake(long long head) {
  // The snake runs up to its whole length past the upper bound, then comes
  // back from the lower one in the other direction.
  const long long most = static_cast<long long>(upper_) + snakeSize_;
  // Past the far end, the head wraps to lower plus the overshoot and the direction flips. Example:
  // 0..100 with size 40 gives most 140, and a head of 150 becomes 10.
  if (head > most) {
    head = std::min(lower_ + (head - most), most);
    style_ ^= kStyleReverse;
  }
  // The tail trails the head by the snake size, but never goes below lower; position_ stays within
  // the range, so it stays at upper while the head is past it.
  head_ = Clamp(head, lower_, static_cast<int>(std::min<long long>(most, 0x7FFFFFFF)));
  tail_ = Clamp(head - snakeSize_, lower_, head_);
  position_ = Clamp(head_, lower_, upper_);
}

int CProgress::SetStep(int step) {
  const int old = step_;
  step_ = step;
  return old;
}

void CProgress::Animate() {
  // The period is the stretched range: with range 100 and stretch 1.5 it is 150, and step 20 from
  // 140 wraps to 10. A period of zero or less leaves the offset unchanged.
  const long long period =
      static_cast<long long>(Stretch() * (static_cast<double>(upper_) - lower_));
  if (period <= 0) return;
  animationOffset_ =
      static_cast<int>((animationOffset_ + static_cast<long long>(animationStep_)) % period);
}

void CProgress::SetTextColours(Colour overBar, Colour overBackground) {
  textOverBar_ = overBar;
  textOverBackground_ = overBackground;
}

std::string CProgress::FormattedText() const {
  const uint32_t show = style_ & kStyleShowMask;
  if (show == 0) return std::string();
  // 0x300 is text only: the format is returned as written, never formatted.
  if (show == kStyleShowTextOnly) return textFormat_;
  if (show == kStyleShowPosition) return FormatValue(textFormat_, kPositionFormat, position_);
  return FormatValue(textFormat_, kPercentFormat, PercentOf(position_, lower_, upper_));
}

Painting CProgress::Paint(int width, int height) const {
  Painting painting;
  const Rect client{0, 0, width, height};
  // A brush wins over the colour; a transparent background adds nothing, so ColourAt reports
  // kTransparent there.
  if (backgroundBrush_)
    painting.rects.push_back({client, *backgroundBrush_});
  else if (background_ != kTransparent)
    painting.rects.push_back({client, background_});

  const Rect r{client.left + borders_.left, client.top + borders_.top,
               client.right - borders_.right, client.bottom - borders_.bottom};
  const bool vertical = style_ & kStyleVertical;
  const bool reverse = style_ & kStyleReverse;
  const int length = vertical ? r.Height() : r.Width();
  const long long range = static_cast<long long>(upper_) - lower_;

  Rect bar{};
  // The bar end is proportional: 0..100 over 200 px at position 30 ends at 60. In snake style the
  // bar starts at the tail.
  if (range > 0 && length > 0 && position_ >= lower_ && position_ <= upper_) {
    const int end = static_cast<int>((static_cast<long long>(position_) - lower_) * length / range);
    const int start =
        (style_ & kStyleSnake)
            ? static_cast<int>((static_cast<long long>(tail_) - lower_) * length / range)
            : 0;
    // The bar and the rectangle its gradient runs over, both along the
    // direction the bar grows in.
    auto along = [&](int from, int to) {
      Rect a = r;
      // Horizontal bars grow from the left, or from the right when reversed; vertical bars grow
      // from the bottom, or from the top when reversed.
      if (!vertical && !reverse) a.left = r.left + from, a.right = r.left + to;
      if (!vertical && reverse) a.left = r.right - to, a.right = r.right - from;
      if (vertical && !reverse) a.top = r.bottom - to, a.bottom = r.bottom - from;
      if (vertical && reverse) a.top = r.top + from, a.bottom = r.top + to;
      return a;
    };
    if (end > start) {
      bar = along(start, end);
      if (barBrush_) {
        painting.rects.push_back({bar, *barBrush_});
      } else {
        const bool rubber = style_ & kStyleRubberBar;
        // With the rubber style the whole gradient fits inside the bar; otherwise it spans the
        // full length and the bar uncovers more of it as it grows. A stretch above 1 lengthens it
        // past the bar.
        const int runLength =
            static_cast<int>(static_cast<float>(rubber ? end - start : length) * Stretch());
        const int origin = rubber ? start : 0;
        const Rect whole = along(origin, origin + runLength);
        // The animation offset, in range units, becomes pixels just as the position does.
        const int shift =
            static_cast<int>(animationOffset_ * static_cast<long long>(length) / range);
        // The run's direction matches the bar's growth, so the run begins at the bar's starting
        // edge.
        const int direction = vertical ? (reverse ? kTopToBottom : kBottomToTop)
                                       : (reverse ? kRightToLeft : kLeftToRight);
        DrawRun(painting, whole, bar, runLength, shift, direction);
      }
    }
  }

  const std::string text = FormattedText();
  if (text.empty()) return painting;
  Extent e = TextExtent(text);
  if (escapement_ == kEscapement90 || escapement_ == kEscapement270) std::swap(e.width, e.height);
  int x = r.left + (r.Width() - e.width) / 2;
  int y = r.top + (r.Height() - e.height) / 2;
  // Tied text sits at the bar's leading end, inside it. When all four align bits are set the text
  // stays centred; otherwise each set bit pins the text to an edge.
  if (style_ & kStyleTextTied) {
    // Tied to the end of the bar: shown only where the bar can hold it.
    if (bar.Empty() || (vertical ? bar.Height() < e.height : bar.Width() < e.width))
      return painting;
    if (!vertical) x = reverse ? bar.left : bar.right - e.width;
    if (vertical) y = reverse ? bar.bottom - e.height : bar.top;
  } else if ((style_ & kStyleTextAlignMask) != kStyleTextAlignMask) {
    if (style_ & kStyleTextLeft) x = r.left;
    if (style_ & kStyleTextRight) x = r.right - e.width;
    if (style_ & kStyleTextTop) y = r.top;
    if (style_ & kStyleTextBottom) y = r.bottom - e.height;
  }
  const Rect box{x, y, x + e.width, y + e.height};
  // The part of the text over the bar uses textOverBar_; every entry repeats the full box and
  // differs only in its clip.
  const Rect over = Intersect(box, bar);
  if (!over.Empty()) painting.texts.push_back({text, box, over, textOverBar_, escapement_});
  // The rest of the text lies before and after the bar along its direction.
  std::vector<Rect> rest;
  if (over.Empty()) {
    rest.push_back(box);
  } else if (!vertical) {
    // The pieces before and after the overlap may be empty and are then skipped.
    rest.push_back({box.left, box.top, over.left, box.bottom});
    rest.push_back({over.right, box.top, box.right, box.bottom});
  } else {
    rest.push_back({box.left, box.top, box.right, over.top});
    rest.push_back({box.left, over.bottom, box.right, box.bottom});
  }
  for (const Rect& clip : rest)
    if (!clip.Empty())
      painting.texts.push_back({text, box, clip, textOverBackground_, escapement_});
  return painting;
}

// ----------------------------------------------------------- CProgressCtrlX

CProgressCtrlX::CProgressCtrlX(int width, int height, uint32_t style)
    : width_(width), height_(height) {
  bar_.SetStyle(style);
}

void CProgressCtrlX::Changed() {
  ++repaints_;
  if (!tooltipActive_) return;
  // Runs only while a tooltip is active, so its text always follows the last change.
  if (tooltipMode_ == kTooltipPosition) {
    tooltipText_ = FormatValue(tooltipFormat_, kPositionFormat, bar_.Pos());
  } else {
    const long long range = static_cast<long long>(bar_.Upper()) - bar_.Lower();
    tooltipText_ =
        FormatValue(tooltipFormat_, kPercentFormat,
                    range > 0 ? static_cast<int>((bar_.Pos() - bar_.Lower()) * 100LL / range) : 0);
  }
}

uint32_t CProgressCtrlX::SetRange32(int lower, int upper) {
  // Each old bound keeps only 16 bits: 0..100 packs to 0x00640000.
  const uint32_t old =
      (static_cast<uint32_t>(bar_.Lower()) & 0xFFFFu) | (static_cast<uint32_t>(bar_.Upper()) << 16);
  bar_.SetRange(lower, upper);
  Changed();
  return old;
}

int CProgressCtrlX::GetRange(bool wantLower, ProgressRange* range) const {
  if (range) *range = {bar_.Lower(), bar_.Upper()};
  return wantLower ? bar_.Lower() : bar_.Upper();
}

int CProgressCtrlX::SetPos(int position) {
  const int old = bar_.SetPos(position);
  Changed();
  return old;
}

int CProgressCtrlX::DeltaPos(int delta) {
  const int old = bar_.OffsetPos(delta);
  Changed();
  return old;
}

int CProgressCtrlX::StepIt() {
  const int old = bar_.StepIt();
  Changed();
  return old;
}

int CProgressCtrlX::SetStep(int step) {
  const int old = bar_.SetStep(step);
  Changed();
  return old;
}

Colour CProgressCtrlX::SetBarColour(Colour end, Colour start) {
  // An end colour of 0 repeats the start colour, giving a one-colour bar.
  bar_.SetColours({start, end ? end : start});
  Changed();
  return kDefaultColourAnswer;
}

Colour CProgressCtrlX::SetBackgroundColour(Colour colour) {
  bar_.SetBackgroundColour(colour);
  Changed();
  return kDefaultColourAnswer;
}

void CProgressCtrlX::SetText(const std::string& format) {
  bar_.SetTextFormat(format);
  Changed();
}

void CProgressCtrlX::SetFont(int escapement, bool redraw) {
  bar_.SetFontEscapement(escapement);
  // Unlike the other calls, this one skips Changed, so the tooltip is not refreshed here.
  if (redraw) ++repaints_;
}

void CProgressCtrlX::OnTimer(int id) {
  if (id == kAutoStepTimer) {
    StepIt();
  } else if (id == kAnimationTimer) {
    bar_.Animate();
    Changed();
  }
}

void CProgressCtrlX::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  ++repaints_;
}

void CProgressCtrlX::SetTooltip(const std::string& format, TooltipMode mode) {
  tooltipFormat_ = format;
  tooltipMode_ = mode;
  // Active only with a non-empty format and a mode other than none; Changed fills the text right
  // away.
  tooltipActive_ = !format.empty() && mode != kTooltipNone;
  if (!tooltipActive_) tooltipText_.clear();
  Changed();
}

}  // namespace plugins
