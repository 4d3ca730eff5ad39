#pragma once
// The self-painted progress bar of the progress window, as a model. It
// answers the progress-bar messages (range, position, step, colours, text)
// and paints the filled part as a colour gradient. Painting is a plain
// function of the bar's state: it returns the rectangles, with their
// colours, and the texts that would be drawn, in drawing order.
//
// CGradient is the colour run, CProgress the painter and the position
// logic, CProgressCtrlX the control with its messages and timers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plugins {

// A colour as the display takes it: 0x00BBGGRR.
using Colour = uint32_t;
constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>(r & 0xFF) | (static_cast<Colour>(g & 0xFF) << 8) |
         (static_cast<Colour>(b & 0xFF) << 16);
}
constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }
// A background colour of -1: the bar lets what lies below show through.
constexpr Colour kTransparent = 0xFFFFFFFFu;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  bool operator==(const Rect&) const = default;
};

// The display and system settings that the bar and its window are painted
// with: the system colours, the colour depth, the message font and the
// window metrics. Tests replace them to paint on another display.
struct SystemLook {
  Colour buttonFace = Rgb(240, 240, 240);
  Colour buttonText = Rgb(0, 0, 0);
  Colour activeCaption = Rgb(153, 180, 209);
  Colour gradientActiveCaption = Rgb(185, 209, 234);
  Colour activeCaptionText = Rgb(0, 0, 0);
  bool gradientCaptions = true;
  int bitsPerPixel = 32;
  bool palette = false;  // a display that paints through a palette
  // The message font: every character is as wide as this, every line as high.
  int charWidth = 7;
  int lineHeight = 15;
  // Window metrics: 3D edge, dialog frame and caption bar.
  int edgeWidth = 2;
  int edgeHeight = 2;
  int frameWidth = 3;
  int frameHeight = 3;
  int captionHeight = 20;
  int screenWidth = 1024;
  int screenHeight = 768;
};
const SystemLook& System();
// Installs a look and returns the previous one.
SystemLook SetSystemLook(const SystemLook& look);

// The extent of a text in the message font (one line per line break).
struct Extent {
  int width = 0, height = 0;
};
Extent TextExtent(const std::string& text);

struct PaintedRect {
  Rect rect;
  Colour colour = 0;
};
struct PaintedText {
  std::string text;
  Rect box;   // where the text stands
  Rect clip;  // the part of it painted in this colour
  Colour colour = 0;
  int escapement = 0;  // tenths of a degree: 0, 900, 1800, 2700
};
// What one paint pass draws, in order: later rectangles cover earlier ones.
struct Painting {
  std::vector<PaintedRect> rects;
  std::vector<PaintedText> texts;
  // The colour that ends up at a pixel; kTransparent where nothing is drawn.
  Colour ColourAt(int x, int y) const;
};

// One step of a colour run: pixels [from, to) along the run in one colour.
struct RunStep {
  int from = 0, to = 0;
  Colour colour = 0;
  bool operator==(const RunStep&) const = default;
};
using ColourRun = std::vector<RunStep>;

// Steps of a run that has no limit but the colours' differences.
constexpr int kNoStepLimit = 0x7FFFFFFF;
// Colours of the palette made from a run on a palette display.
constexpr int kPaletteColours = 236;

class CGradient {
 public:
  enum Direction { kLeftToRight = 0, kRightToLeft = 1, kBottomToTop = 2, kTopToBottom = 3 };

  CGradient();
  virtual ~CGradient();
  // Draws the run of the gradient over `whole` (runLength pixels long, from
  // the start that the direction gives, rotated by shift pixels), painting
  // only the pixels of `part`, into painting.
  virtual void Draw(Painting& painting, const Rect& whole, const Rect& part, int runLength,
                    int shift) const;
  // Draw in a given direction rather than the gradient's own.
  void DrawRun(Painting& painting, const Rect& whole, const Rect& part, int runLength, int shift,
               int direction) const;
  // The run over length pixels rotated by shift: what is pushed past the end
  // comes back at the start.
  virtual ColourRun ShiftedRun(int length, int shift, int stepLimit) const;
  // The run through all key colours, each span over its share of the length,
  // the step limit divided among the spans; spans that begin at or after
  // `upTo` are left out.
  virtual ColourRun MultiColourRun(int length, int stepLimit, int upTo) const;
  // The run between two colours, at most stepLimit steps.
  virtual ColourRun TwoColourRun(Colour start, Colour end, int length, int stepLimit) const;

  // Key colours (at least one) with equal shares.
  void SetColours(const std::vector<Colour>& colours);
  const std::vector<Colour>& Colours() const { return colours_; }
  // Shares of the spans in percent, normalised to a sum of 100; false (and
  // nothing changed) when their number does not match the spans.
  bool SetShares(const std::vector<double>& shares);
  const std::vector<double>& Shares() const { return shares_; }
  void SetStretch(float stretch) { stretch_ = stretch < 1.0f ? 1.0f : stretch; }
  float Stretch() const { return stretch_; }
  void SetDirection(int direction) { direction_ = direction; }
  int GetDirection() const { return direction_; }
  void SetCreatePalette(bool on) { createPalette_ = on; }
  bool UsesPalette() const { return createPalette_ && System().palette; }

 private:
  std::vector<Colour> colours_;
  std::vector<double> shares_;
  float stretch_ = 1.0f;
  int direction_ = kLeftToRight;
  bool createPalette_ = false;
};

// Style bits of the bar (the control's window style).
constexpr uint32_t kStyleVertical = 0x4;
constexpr uint32_t kStyleShowPercent = 0x100;
constexpr uint32_t kStyleShowPosition = 0x200;
constexpr uint32_t kStyleShowTextOnly = 0x300;
constexpr uint32_t kStyleShowMask = 0x300;
constexpr uint32_t kStyleTextLeft = 0x10;
constexpr uint32_t kStyleTextRight = 0x20;
constexpr uint32_t kStyleTextTop = 0x40;
constexpr uint32_t kStyleTextBottom = 0x80;
constexpr uint32_t kStyleTextAlignMask = 0xF0;
constexpr uint32_t kStyleTextTied = 0x1000;
constexpr uint32_t kStyleRubberBar = 0x2000;
constexpr uint32_t kStyleReverse = 0x4000;
constexpr uint32_t kStyleSnake = 0x8000;

class CProgress : public CGradient {
 public:
  CProgress();

  // The range, the smaller bound first; the position is clamped into it.
  void SetRange(int lower, int upper);
  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  // Each returns the old position. In snake style a new position moves the
  // snake's head, and a relative move moves it by the absolute delta.
  int SetPos(int position);
  int OffsetPos(int delta);
  int StepIt() { return OffsetPos(step_); }
  int Pos() const { return position_; }
  int SetStep(int step);
  int Step() const { return step_; }
  void SetSnakeSize(int size) { snakeSize_ = size; }
  int SnakeTail() const { return tail_; }
  // Animation: the gradient moves by the animation step on each tick.
  void SetAnimationStep(int step) { animationStep_ = step; }
  void Animate();
  int AnimationOffset() const { return animationOffset_; }

  void SetBackgroundColour(Colour colour) { background_ = colour; }
  Colour BackgroundColour() const { return background_; }
  void SetBackgroundBrush(std::optional<Colour> brush) { backgroundBrush_ = brush; }
  void SetBarBrush(std::optional<Colour> brush) { barBrush_ = brush; }
  void SetTextColours(Colour overBar, Colour overBackground);
  void SetBorders(const Rect& insets) { borders_ = insets; }
  // The text format: a caller's text; used as a format only when it takes
  // one whole number, as the default does.
  void SetTextFormat(const std::string& format) { textFormat_ = format; }
  const std::string& TextFormat() const { return textFormat_; }
  void SetFontEscapement(int escapement) { escapement_ = escapement; }
  int FontEscapement() const { return escapement_; }
  void SetStyle(uint32_t style) { style_ = style; }
  uint32_t Style() const { return style_; }

  // The text the bar shows (empty without a show bit).
  std::string FormattedText() const;
  // One paint pass over a client area of width × height pixels.
  Painting Paint(int width, int height) const;

 private:
  void MoveSnake(long long head);
  std::optional<Colour> backgroundBrush_, barBrush_;
  Colour background_;
  Colour textOverBar_, textOverBackground_;
  Rect borders_;
  int lower_ = 0, upper_ = 100, position_ = 0, step_ = 10;
  int tail_ = 0, head_ = 0, snakeSize_ = 40;
  int animationOffset_ = 0, animationStep_ = 0;
  std::string textFormat_;
  int escapement_ = 0;
  uint32_t style_ = 0;
};

// Range of a 32-bit range request.
struct ProgressRange {
  int low = 0, high = 0;
};

class CProgressCtrlX {
 public:
  // Timer ids of the auto step and the animation.
  static constexpr int kAutoStepTimer = 11;
  static constexpr int kAnimationTimer = 12;
  // Tooltip modes.
  enum TooltipMode { kTooltipNone, kTooltipPercent, kTooltipPosition };

  CProgressCtrlX(int width = 0, int height = 0, uint32_t style = 0);

  // The messages. Range answers pack the old bounds: low word lower, high
  // word upper.
  uint32_t SetRange(int16_t lower, int16_t upper) { return SetRange32(lower, upper); }
  uint32_t SetRange32(int lower, int upper);
  int GetRange(bool wantLower, ProgressRange* range) const;
  int SetPos(int position);
  int DeltaPos(int delta);
  int StepIt();
  int SetStep(int step);
  int GetPos() const { return bar_.Pos(); }
  // The start colour, and the end colour (the start when 0); the answer
  // is the default colour.
  Colour SetBarColour(Colour end, Colour start);
  Colour SetBackgroundColour(Colour colour);
  void SetText(const std::string& format);
  std::string GetText() const { return bar_.FormattedText(); }
  int GetTextLength() const { return static_cast<int>(GetText().size()); }
  void SetFont(int escapement, bool redraw);
  int GetFont() const { return bar_.FontEscapement(); }
  void OnTimer(int id);
  // The painter covers the whole area: erasing draws nothing.
  bool OnEraseBackground() const { return true; }

  void SetStyle(uint32_t style) { bar_.SetStyle(style); }
  uint32_t Style() const { return bar_.Style(); }
  void SetSize(int width, int height);
  void SetTooltip(const std::string& format, TooltipMode mode);
  bool TooltipActive() const { return tooltipActive_; }
  const std::string& TooltipText() const { return tooltipText_; }

  CProgress& Bar() { return bar_; }
  const CProgress& Bar() const { return bar_; }
  Painting Paint() const { return bar_.Paint(width_, height_); }
  // Repaints asked for since the control was made.
  int Repaints() const { return repaints_; }

 private:
  void Changed();
  CProgress bar_;
  int width_, height_;
  int repaints_ = 0;
  std::string tooltipFormat_;
  TooltipMode tooltipMode_ = kTooltipNone;
  bool tooltipActive_ = false;
  std::string tooltipText_;
};

}  // namespace plugins
