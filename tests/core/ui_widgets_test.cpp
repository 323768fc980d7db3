// Image fill and slider values: clamping, NaN, an empty range, and the parts that follow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ui_fixture.h"

namespace slap::testing {
namespace {

// Feeds ordinary, out-of-range and non-finite numbers to image fills and sliders and checks the
// values read back. The tests set a value and read it at once, mostly without stepping a frame,
// because clamping and the update of the fill and handle do not wait for one. A slider's range can
// change after its value was set, so the value is also checked against the range in force when it
// is read.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class UiWidgets : public UiFixture {};

TEST_F(UiWidgets, FillAmountIsClampedAndNaNCountsAsEmpty) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {{0.5f, 0.5f}, {0, 0},    {1, 1},    {-0.2f, 0},
                        {1.7f, 1},    {kNaN, 0}, {kInf, 1}, {-kInf, 0}};
  auto& image = engine.CreateObject("Bar").AddComponent<UiImage>();
  EXPECT_EQ(image.fillAmount(), 1);  // a new image is full
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // Starts every case from a value that no row expects, so a call that ignored its input would
    // leave 0.3 behind and fail.
    image.SetFillAmount(0.3f);
    image.SetFillAmount(c.in);
    EXPECT_EQ(image.fillAmount(), c.out);
  }
}

TEST_F(UiWidgets, SliderValueIsClampedToItsRange) {
  struct Case {
    const char* name;
    // normalized is (value - min) / (max - min), so 15 in 10..20 gives 0.5. It is 0 when max is
    // not above min, which avoids a division by zero.
    float min, max, set, value, normalized;
  };
  const Case cases[] = {
      {"inside", 0, 200, 50, 50, 0.25f},
      {"fraction kept", 0, 200, 100.9f, 100.9f, 100.9f / 200},
      {"below the minimum", 0, 200, -4, 0, 0},
      {"above the maximum", 0, 200, 204, 200, 1},
      {"at the maximum", 0, 200, 200, 200, 1},
      {"NaN goes to the minimum", 0, 200, kNaN, 0, 0},
      {"shifted range", 10, 20, 15, 15, 0.5f},
      {"min == max, above", 5, 5, 7, 5, 0},
      {"min == max, below", 5, 5, 3, 5, 0},
      {"reversed range holds the minimum", 10, 0, 5, 10, 0},
  };
  auto& slider = engine.CreateObject("PowerSlider").AddComponent<UiSlider>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    slider.minValue = c.min;
    slider.maxValue = c.max;
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.value);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), c.normalized);
  }
}

TEST_F(UiWidgets, SliderValueStaysInsideARangeChangedAfterwards) {
  auto& slider = engine.CreateObject("PowerSlider").AddComponent<UiSlider>();
  slider.maxValue = 200;
  slider.SetValue(150);
  // The value set stays at 150 and is only limited when read, so it reads 100 now and 150 again
  // once the range widens.
  slider.maxValue = 100;
  EXPECT_FLOAT_EQ(slider.value(), 100);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 1);
  slider.maxValue = 200;  // nothing was lost: the value set is back in range
  EXPECT_FLOAT_EQ(slider.value(), 150);
  slider.minValue = slider.maxValue = 7;
  EXPECT_FLOAT_EQ(slider.value(), 7);
}

TEST_F(UiWidgets, SliderFillAndHandleFollowTheNormalisedValue) {
  SceneObject& track = MakeRect("Track", {100, 900, 800, 40});
  auto& slider = track.AddComponent<UiSlider>();
  slider.maxValue = 200;
  auto& fill = MakeRect("Fill", {0, 0, 800, 40}, &track).AddComponent<UiImage>();
  fill.filled = true;
  SceneObject& knob = engine.CreateObject("Handle", &track);
  auto& handle = knob.AddComponent<UiRect>();
  // Anchored to the left end and middle height of the track. The slider then changes only the x of
  // this anchor.
  handle.anchor = {0, 0.5f};
  handle.size = {40, 60};
  slider.fill = &fill;
  slider.handle = &handle;

  struct Case {
    float set, normalized;
  };
  for (const Case c :
       {Case{150, 0.75f}, Case{0, 0}, Case{260, 1}, Case{kNaN, 0}, Case{50, 0.25f}}) {
    SCOPED_TRACE(c.set);
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(fill.fillAmount(), c.normalized);
    // For 150 of 200 the anchor is 0.75, which puts the handle's centre at 100 + 600 = 700 on the
    // canvas.
    EXPECT_FLOAT_EQ(handle.anchor.x, c.normalized);
    EXPECT_FLOAT_EQ(handle.anchor.y, 0.5f);  // only the position along the track moves
    // The handle's centre sits at that point of the track.
    EXPECT_FLOAT_EQ(handle.canvasRect().center().x, 100 + 800 * c.normalized);
    EXPECT_FLOAT_EQ(handle.canvasRect().center().y, 920);
  }

  // A destroyed fill image is skipped, not a fault.
  engine.Destroy(fill.object());
  Frames();
  slider.SetValue(100);
  // slider.fill was never reset, yet SetValue gets past the destroyed image and still moves the
  // handle to 100 / 200.
  EXPECT_FLOAT_EQ(handle.anchor.x, 0.5f);
  EXPECT_FALSE(log->Contains("Missing object"));
}

}  // namespace
}  // namespace slap::testing
