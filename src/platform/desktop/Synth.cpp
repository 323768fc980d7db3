/*
 * Computes each sound from arithmetic alone and returns it as 16-bit stereo. The one public
 * function lower-cases the name, allocates a silent mono buffer, reads the variant off the end of
 * the name and hands the buffer to one generator picked by prefix. A generator writes from the
 * first sample at whatever level suits it and leaves the part it does not reach at zero, since the
 * peak scaling afterwards sets the loudness. Noise, phase and filter state are locals of each
 * call, so calls share nothing and equal arguments give equal samples.
 */
#include "platform/desktop/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace slap::desktop {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Deterministic white noise, so every run sounds the same.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed * 2654435761U + 1) {}
  // Steps the generator, relying on unsigned wrap-around, and returns a value from -1 up to but
  // not including 1. The top 24 bits are used because a float holds them exactly: 0 gives -1 and
  // 2^23 gives 0.
  float Next() {
    state_ = state_ * 1664525U + 1013904223U;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1 << 23) - 1;
  }

 private:
  uint32_t state_;
};

// Band-pass biquad (constant peak gain), for vowel formants and crowd noise.
class BandPass {
 public:
  // Replaces the coefficients but keeps the sample history, so a filter can be retuned mid-sound
  // without a jump. Needs q above 0 and freq between 0 and half the rate, where alpha is positive
  // and the filter stable. Until the first call the coefficients are zero and Run gives silence.
  void Set(float freq, float q, float rate) {
    const float w = kTau * freq / rate;
    const float alpha = std::sin(w) / (2 * q);
    const float a0 = 1 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2 * std::cos(w) / a0;
    a2_ = (1 - alpha) / a0;
  }
  // The x1_ term is absent because its coefficient is zero in this filter; x1_ is kept only to
  // become x2_ on the next sample.
  float Run(float x) {
    const float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  float b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

struct Clip {
  std::vector<float> mono;
  int rate;
  float at(size_t i) const { return i < mono.size() ? mono[i] : 0; }
};

// Reads the digits that end the name: "slap12" gives 12, while "coin" and "slap0" both give 1, so
// callers can count on at least 1.
int VariantOf(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  if (end == name.size()) return 1;
  return std::max(1, std::atoi(std::string(name.substr(end)).c_str()));
}

bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.rfind(prefix, 0) == 0;
}

// A hand meeting a cheek: a sharp crack of bright noise over a short body thump.
void Slap(Clip& c, int variant) {
  // Seeding from the variant gives each its own noise. Variant 1 also gets decay 23, a 117 Hz
  // thump and brightness 0.35.
  Noise noise(static_cast<uint32_t>(variant) * 7919U);
  const float decay = 18 + 5 * static_cast<float>(variant % 3);
  const float thump = 95 + 22 * static_cast<float>(variant);
  const float brightness = 0.25f + 0.1f * static_cast<float>(variant % 4);
  const size_t n = std::min(c.mono.size(), static_cast<size_t>(0.4f * static_cast<float>(c.rate)));
  float low = 0, prev = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(c.rate);
    // The short ramp starts the sound at zero; a sudden first sample would click.
    const float attack = std::min(1.f, t / 0.0015f);
    const float w = noise.Next();
    // Following the noise by a fraction low-passes it for the body; the difference of neighbouring
    // samples below does the opposite and keeps the bright part for the crack.
    low += brightness * (w - low);
    const float crack = (w - prev) * std::exp(-t * 90);
    prev = w;
    const float body = low * std::exp(-t * decay);
    const float tone = std::sin(kTau * thump * t) * std::exp(-t * 30) * 0.6f;
    c.mono[i] = attack * (0.9f * body + 0.5f * crack + tone);
  }
}

// The body under a hard slap: a falling sub-bass boom with a short noisy knock on top.
void Thump(Clip& c) {
  Noise noise(4242);
  float phase = 0, low = 0;
  for (size_t i = 0; i < c.mono.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(c.rate);
    const float freq = 48 + 90 * std::exp(-t * 25);
    // The pitch falls from 138 Hz towards 48, so the phase is summed step by step; multiplying the
    // current frequency by t would give the wrong pitch.
    phase += kTau * freq / static_cast<float>(c.rate);
    low += 0.08f * (noise.Next() - low);
    const float attack = std::min(1.f, t / 0.002f);
    c.mono[i] = attack * (std::sin(phase) * std::exp(-t * 9) + 2.5f * low * std::exp(-t * 40));
  }
}

// A bright whip-crack for a perfect slap: high noise bursting and dying within 0.1 s.
void Crack(Clip& c) {
  Noise noise(777);
  float prev = 0;
  for (size_t i = 0; i < c.mono.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(c.rate);
    const float w = noise.Next();
    const float high = w - prev;
    prev = w;
    const float ring = std::sin(kTau * 2400 * t) * std::exp(-t * 35) * 0.3f;
    c.mono[i] = (high * std::exp(-t * 45) + ring) * std::min(1.f, t / 0.0008f);
  }
}

// A voice: a buzzy glottal source with a pitch glide through two moving formants.
void Voice(Clip& c, float length, float pitchFrom, float pitchTo, float f1From, float f1To,
           float f2From, float f2To, uint32_t seed) {
  Noise noise(seed);
  BandPass formant1, formant2;
  const size_t n =
      std::min(c.mono.size(), static_cast<size_t>(length * static_cast<float>(c.rate)));
  float phase = 0;
  for (size_t i = 0; i < n; ++i) {
    // A fraction of the voice, not seconds; t * length below converts it. In a clip shorter than
    // length the whole glide and fade are squeezed into the samples there are.
    const float t = static_cast<float>(i) / static_cast<float>(n);
    // The formants move slowly, so retuning every 32 samples spares a sine and cosine per filter
    // on the others. It must include sample 0, or the filters would start silent.
    if (i % 32 == 0) {
      formant1.Set(f1From + (f1To - f1From) * t, 6, static_cast<float>(c.rate));
      formant2.Set(f2From + (f2To - f2From) * t, 8, static_cast<float>(c.rate));
    }
    const float vibrato = 1 + 0.02f * std::sin(kTau * 5.5f * t * length);
    // The square root puts most of the glide early: a quarter of the way in, the pitch has moved
    // half its distance.
    const float pitch = (pitchFrom + (pitchTo - pitchFrom) * std::sqrt(t)) * vibrato;
    phase += pitch / static_cast<float>(c.rate);
    // Phase is counted in cycles and wrapped to 0..1, which the sawtooth below needs and which
    // keeps float precision over long sounds.
    phase -= std::floor(phase);
    const float source = (2 * phase - 1) + 0.05f * noise.Next();
    const float env = std::min(1.f, t * length / 0.03f) * std::pow(1 - t, 1.5f);
    c.mono[i] = env * (formant1.Run(source) * 1.6f + formant2.Run(source) * 0.9f);
  }
}

// A small crowd: many voices on an "ah" plus a scatter of claps, swelling and fading.
void Cheer(Clip& c, int variant) {
  Noise noise(static_cast<uint32_t>(variant) * 104729U);
  const float length =
      std::min(2.2f, static_cast<float>(c.mono.size()) / static_cast<float>(c.rate));
  const size_t n = static_cast<size_t>(length * static_cast<float>(c.rate));
  constexpr int kVoices = 10;
  float pitch[kVoices], phase[kVoices] = {}, rate[kVoices];
  for (int v = 0; v < kVoices; ++v) {
    // Noise is remapped to 0..1, so voices lie between 220 and 480 Hz plus 15 per variant.
    pitch[v] = 220 + 260 * (noise.Next() * 0.5f + 0.5f) + 15 * static_cast<float>(variant);
    rate[v] = 4 + 3 * (noise.Next() * 0.5f + 0.5f);
  }
  BandPass f1, f2, hiss;
  f1.Set(750, 4, static_cast<float>(c.rate));
  f2.Set(1250, 5, static_cast<float>(c.rate));
  hiss.Set(2500, 1, static_cast<float>(c.rate));
  float clap = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(c.rate);
    float src = 0;
    for (int v = 0; v < kVoices; ++v) {
      const float p = pitch[v] * (1 + 0.04f * std::sin(kTau * rate[v] * t + static_cast<float>(v)));
      phase[v] += p / static_cast<float>(c.rate);
      phase[v] -= std::floor(phase[v]);
      src += 2 * phase[v] - 1;
    }
    src /= kVoices;
    // Noise passes this threshold about 0.035% of the time, roughly 15 claps a second at 44100 Hz.
    // The odds and the decay are per sample, so another rate changes both.
    if (noise.Next() > 0.9993f) clap = 1;
    clap *= 0.9985f;
    const float env = std::min(1.f, t / 0.25f) * std::clamp((length - t) / 0.9f, 0.f, 1.f);
    c.mono[i] = env * (f1.Run(src) * 1.4f + f2.Run(src) * 0.8f + hiss.Run(noise.Next()) * 0.15f) +
                clap * noise.Next() * 0.35f * env;
  }
}

// Coins: bright bell notes in a rising pattern that repeats exactly over the clip.
void Coin(Clip& c) {
  const float notes[] = {1318.5f, 1975.5f, 1568.0f, 2637.0f};
  const size_t n = c.mono.size();
  const float length = static_cast<float>(n) / static_cast<float>(c.rate);
  // Rounding to a whole number of notes makes the last end with the clip: 1 s gives 8 notes of
  // 0.125 s. At least two keeps step above zero in very short clips.
  const int count = std::max(2, static_cast<int>(std::round(length / 0.12f)));
  const float step = length / static_cast<float>(count);
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(c.rate);
    float s = 0;
    // This note and the tail of the one before it (wrapped, so the loop joins seamlessly).
    for (int back = 0; back < 2; ++back) {
      const int k = static_cast<int>(t / step) - back;
      // C++ remainders keep the sign, hence the added count: at t = 0 the previous k is -1, which
      // with 8 notes becomes note 7, already one step old.
      const int note = ((k % count) + count) % count;
      const float age = t - static_cast<float>(k) * step;
      const float f = notes[note % 4];
      s += (std::sin(kTau * f * age) + 0.3f * std::sin(kTau * 2.01f * f * age)) *
           std::exp(-age * 22) * std::min(1.f, age / 0.002f);
    }
    c.mono[i] = 0.45f * s;
  }
}

void Blip(Clip& c) {
  const size_t n = std::min(c.mono.size(), static_cast<size_t>(0.1f * static_cast<float>(c.rate)));
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(c.rate);
    c.mono[i] = 0.4f * std::sin(kTau * 880 * t) * std::exp(-t * 35) * std::min(1.f, t / 0.002f);
  }
}

}  // namespace

std::vector<int16_t> SynthesizeClip(std::string_view name, float seconds, int rate) {
  std::string lower(name);
  // The cast matters: tolower is undefined for negative char values other than EOF.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  Clip clip{
      std::vector<float>(static_cast<size_t>(std::max(0.02f, seconds) * static_cast<float>(rate))),
      rate};
  const int variant = VariantOf(lower);
  // Cycles through 0, 1, 2, so variant 4 has the pitch of variant 1 but different noise.
  const float v = static_cast<float>((variant - 1) % 3);
  if (StartsWith(lower, "slap") || StartsWith(lower, "hit")) {
    Slap(clip, variant);
  } else if (StartsWith(lower, "ouch")) {
    Voice(clip, 0.5f, 430 + 60 * v, 300 + 30 * v, 850, 400, 1250, 850,
          static_cast<uint32_t>(variant));
  } else if (StartsWith(lower, "oh")) {
    Voice(clip, 0.8f, 230 + 25 * v, 150 + 15 * v, 560, 480, 950, 820,
          static_cast<uint32_t>(variant) + 17);
  } else if (StartsWith(lower, "cheer")) {
    Cheer(clip, variant);
  } else if (StartsWith(lower, "coin")) {
    Coin(clip);
  } else if (StartsWith(lower, "thump")) {
    Thump(clip);
  } else if (StartsWith(lower, "crack")) {
    Crack(clip);
  } else {
    Blip(clip);
  }
  // Every clip to one peak level, so none clips and none is lost; the jingle sits under the
  // voices because it runs while they play.
  float peak = 0;
  for (float s : clip.mono) peak = std::max(peak, std::abs(s));
  const float target = StartsWith(lower, "coin") ? 0.4f : 0.8f;
  // A silent clip keeps gain 1 instead of dividing by zero. With a peak of 0.5 and target 0.8 the
  // gain is 1.6, and the loudest sample comes out near 25600.
  const float gain = peak > 0 ? target / peak : 1.f;
  std::vector<int16_t> out(clip.mono.size() * 2);
  for (size_t i = 0; i < clip.mono.size(); ++i) {
    const auto s = static_cast<int16_t>(std::clamp(clip.mono[i] * gain, -1.f, 1.f) * 32000);
    out[i * 2] = s;
    out[i * 2 + 1] = s;
  }
  return out;
}

}  // namespace slap::desktop
