// Every sound effect and music loop, synthesised. 44.1 kHz mono; effects are a fraction of a
// second to a few seconds, the music loops are whole bars long and wrap their echo tails around
// so that they repeat without a seam.
#include <array>

#include "gen.h"

namespace ag {

namespace {

constexpr float kRate = 44100.f;
constexpr float kTau = 6.2831853f;

using Buf = std::vector<float>;

Buf Make(float secs) { return Buf(size_t(secs * kRate), 0.f); }
float Note(float semis) { return 440.f * std::pow(2.f, (semis - 9) / 12.f); }  // 0 = C4
// Note names relative to C4 for the melodies below.
enum : int {
  C4 = 0,
  D4 = 2,
  E4 = 4,
  F4 = 5,
  G4 = 7,
  A4 = 9,
  B4 = 11,
  C5 = 12,
  D5 = 14,
  E5 = 16,
  F5 = 17,
  G5 = 19,
  A5 = 21,
  B5 = 23,
  C6 = 24,
  D6 = 26,
  E6 = 28,
  G6 = 31
};

struct Noise {
  uint32_t s;
  explicit Noise(uint32_t seed) : s(seed | 1) {}
  float operator()() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return (s >> 8) * (2.f / 16777216.f) - 1.f;
  }
};

// Two-pole resonant band-pass (state-variable filter), for formants and tuned noise.
struct Svf {
  float lp = 0, bp = 0;
  // The Chamberlin form is only stable well below Nyquist.
  static float Coef(float f) { return 2 * std::sin(kPi * std::min(f, kRate / 6) / kRate); }
  float RunG(float x, float g, float q) {
    float hp = x - lp - bp / q;
    bp += g * hp;
    lp += g * bp;
    return bp;
  }
  float Run(float x, float f, float q) { return RunG(x, Coef(f), q); }
};

// (1 - u)^2.2 without a pow per sample: close enough for a decay.
inline float Decay(float u) {
  float e = 1 - u;
  return e * e * (0.8f + 0.2f * e);
}

float Wave(int kind, float ph) {
  float p = ph - std::floor(ph);
  switch (kind) {
    case 0: return std::sin(p * kTau);
    case 1: return 1 - 4 * std::fabs(p - 0.5f);                 // triangle
    case 2: return std::tanh(std::sin(p * kTau) * 3.f) * 0.8f;  // soft square
    default: {                                                  // soft saw: a few harmonics
      float s = 0;
      for (int h = 1; h <= 6; ++h) s += std::sin(p * kTau * h) / h;
      return s * 0.55f;
    }
  }
}

// A tone with an exponential pitch glide and an attack/decay envelope.
void Tone(Buf& b, float t0, float dur, float f0, float f1, float amp, int wave = 0, float attack = 0.004f,
          float vibrato = 0) {
  size_t i0 = size_t(t0 * kRate), n = size_t(dur * kRate);
  float ph = 0, glide = f0;
  const float step = std::pow(f1 / f0, 1.f / std::max<size_t>(n, 1));
  for (size_t i = 0; i < n && i0 + i < b.size(); ++i) {
    float t = i / kRate, u = t / dur;
    float f = vibrato != 0 ? glide * (1 + vibrato * std::sin(t * kTau * 6)) : glide;
    glide *= step;
    ph += f / kRate;
    if (ph > 1) ph -= 1;
    float env = std::min(1.f, t / attack) * Decay(u);
    b[i0 + i] += Wave(wave, ph) * env * amp;
  }
}

// A bell-like note: sine partials with their own decays.
void Bell(Buf& b, float t0, float f, float amp, float dur = 0.6f) {
  const float parts[4][2] = {{1, 1}, {2.01f, 0.45f}, {3.02f, 0.2f}, {4.2f, 0.12f}};
  for (auto& p : parts) Tone(b, t0, dur / (0.6f + p[0] * 0.4f), f * p[0], f * p[0], amp * p[1], 0, 0.002f);
}

// Filtered noise burst.
void Hiss(Buf& b, float t0, float dur, float f0, float f1, float q, float amp, uint32_t seed, float attack = 0.005f) {
  Noise nz(seed);
  Svf sv;
  size_t i0 = size_t(t0 * kRate), n = size_t(dur * kRate);
  float g = 0;
  for (size_t i = 0; i < n && i0 + i < b.size(); ++i) {
    float t = i / kRate, u = t / dur;
    if (i % 32 == 0) g = Svf::Coef(f0 * std::pow(f1 / f0, u));  // the sweep is slow
    float env = std::min(1.f, t / attack) * Decay(u);
    b[i0 + i] += sv.RunG(nz(), g, q) * env * amp;
  }
}

// A sung syllable: a buzzy source through two formants, pitch contour f0 -> f1.
void Voice(Buf& b, float t0, float dur, float f0, float f1, float fa, float fb, float amp) {
  Svf s1, s2;
  const float ga = Svf::Coef(fa), gb = Svf::Coef(fb);
  size_t i0 = size_t(t0 * kRate), n = size_t(dur * kRate);
  float ph = 0;
  for (size_t i = 0; i < n && i0 + i < b.size(); ++i) {
    float t = i / kRate, u = t / dur;
    float f = f0 + (f1 - f0) * u * u * (3 - 2 * u);
    f *= 1 + 0.015f * std::sin(t * kTau * 5.5f);
    ph += f / kRate;
    float src = Wave(3, ph);
    float v = s1.RunG(src, ga, 6) * 0.8f + s2.RunG(src, gb, 8) * 0.45f;
    float env = std::min(1.f, t / 0.02f) * std::min(1.f, (dur - t) / 0.06f);
    b[i0 + i] += v * env * amp;
  }
}

void Normalize(Buf& b, float peak = 0.85f) {
  float m = 1e-6f;
  for (float v : b) m = std::max(m, std::fabs(v));
  float k = peak / m;
  for (float& v : b) v *= k;
  // Short fade at both ends: no clicks.
  size_t f = std::min<size_t>(b.size() / 4, 64);
  for (size_t i = 0; i < f; ++i) {
    b[i] *= float(i) / f;
    b[b.size() - 1 - i] *= float(i) / f;
  }
}

// Echo that stays inside the buffer (wrapping for loops).
void Echo(Buf& b, float delay, float fb, bool wrap) {
  size_t d = size_t(delay * kRate);
  if (d == 0 || d >= b.size()) return;
  Buf out = b;
  // In place, so each echo feeds the next.
  for (size_t i = 0; i < b.size(); ++i) {
    size_t j = i + d;
    if (j >= b.size()) {
      if (!wrap) continue;
      j -= b.size();
    }
    out[j] += out[i] * fb;
  }
  b.swap(out);
}

using Recipe = std::function<Buf()>;

Buf Pop(float pitch, float len, uint32_t seed) {
  Buf b = Make(len);
  Tone(b, 0, len * 0.7f, pitch * 1.6f, pitch * 0.6f, 0.8f, 0, 0.001f);
  Tone(b, 0, len * 0.35f, pitch * 3.2f, pitch * 1.4f, 0.25f, 1, 0.001f);
  Hiss(b, 0, 0.03f, 3000, 1500, 1.2f, 0.6f, seed, 0.0005f);
  return b;
}

Buf Jingle(std::vector<int> notes, float step, int wave, float amp = 0.5f, float tail = 0.5f, bool bell = true) {
  Buf b = Make(notes.size() * step + tail);
  for (size_t i = 0; i < notes.size(); ++i) {
    if (notes[i] < -50) continue;
    float f = Note(float(notes[i]));
    if (bell) Bell(b, i * step, f, amp, step + tail);
    Tone(b, i * step, step + tail * 0.6f, f, f, amp * 0.5f, wave, 0.006f);
  }
  Echo(b, 0.11f, 0.25f, false);
  return b;
}

Buf Explosion(float len, float body, uint32_t seed) {
  Buf b = Make(len);
  Hiss(b, 0, len, 2400, 180, 0.7f, 1.0f, seed, 0.002f);
  Tone(b, 0, len * 0.8f, body, body * 0.35f, 0.9f, 0, 0.002f);
  return b;
}

Buf Whoosh(float len, float f0, float f1, uint32_t seed) {
  Buf b = Make(len);
  Hiss(b, 0, len, f0, f1, 2.5f, 1, seed, len * 0.35f);
  return b;
}

Buf Zap(uint32_t seed) {
  Buf b = Make(0.7f);
  Noise nz(seed);
  for (int k = 0; k < 7; ++k) {
    float t = k * 0.07f + nz() * 0.01f + 0.01f;
    Tone(b, t, 0.09f, 1800 + nz() * 600, 300, 0.35f, 2, 0.001f);
  }
  Hiss(b, 0, 0.65f, 6000, 900, 1.0f, 0.6f, seed + 1, 0.002f);
  return b;
}

Buf Crackle(float len, uint32_t seed) {
  Buf b = Make(len);
  Hiss(b, 0, len, 900, 300, 0.8f, 0.6f, seed, 0.05f);
  Noise nz(seed * 7);
  for (int k = 0; k < 40; ++k) {
    float t = (nz() * 0.5f + 0.5f) * (len - 0.05f);
    Hiss(b, t, 0.012f, 3500, 2500, 2, 0.7f, seed + k, 0.0005f);
  }
  Tone(b, 0, len * 0.5f, 120, 60, 0.6f);
  return b;
}

Buf IceCrash(uint32_t seed) {
  Buf b = Make(0.9f);
  Noise nz(seed);
  for (int k = 0; k < 10; ++k) Bell(b, k * 0.035f, 2000 + (nz() + 1) * 1800, 0.18f, 0.5f);
  Hiss(b, 0, 0.5f, 8000, 3000, 1.5f, 0.5f, seed + 3, 0.001f);
  return b;
}

Buf Knock(float f, int count, uint32_t seed) {
  Buf b = Make(0.18f * count + 0.3f);
  for (int k = 0; k < count; ++k) {
    Tone(b, k * 0.16f, 0.18f, f * 1.3f, f, 0.8f, 1, 0.001f);
    Hiss(b, k * 0.16f, 0.06f, f * 4, f * 3, 4, 0.5f, seed + k, 0.0005f);
  }
  return b;
}

Buf Laser() {
  Buf b = Make(0.8f);
  Tone(b, 0, 0.75f, 2400, 300, 0.5f, 3, 0.002f, 0.04f);
  Tone(b, 0, 0.75f, 1205, 150, 0.35f, 2, 0.002f);
  return b;
}

Buf Click(float f) {
  Buf b = Make(0.12f);
  Tone(b, 0, 0.08f, f, f * 0.8f, 0.6f, 1, 0.001f);
  Hiss(b, 0, 0.015f, 4000, 3000, 1.5f, 0.4f, 5, 0.0003f);
  return b;
}

Buf Cheer(std::vector<std::array<float, 4>> syll, float amp = 0.6f) {
  // Each syllable: start, duration, pitch from, pitch to (Hz); formants cycle a-e-o.
  const float forms[3][2] = {{800, 1200}, {500, 1900}, {450, 850}};
  float end = 0;
  for (auto& s : syll) end = std::max(end, s[0] + s[1]);
  Buf b = Make(end + 0.3f);
  int k = 0;
  for (auto& s : syll) {
    auto& f = forms[k++ % 3];
    Voice(b, s[0], s[1], s[2], s[3], f[0], f[1], amp);
  }
  Echo(b, 0.09f, 0.2f, false);
  return b;
}

std::vector<std::pair<std::string, Recipe>> Effects() {
  std::vector<std::pair<std::string, Recipe>> r;
  auto add = [&](std::string k, Recipe f) { r.emplace_back(std::move(k), std::move(f)); };
  // Board.
  add("b_boom", [] { return Pop(520, 0.22f, 1); });
  add("b_shoot", [] {
    Buf b = Whoosh(0.25f, 900, 3500, 2);
    Tone(b, 0, 0.12f, 300, 600, 0.5f, 1);
    return b;
  });
  add("b_hit_no_match", [] {
    Buf b = Make(0.25f);
    Tone(b, 0, 0.2f, 240, 150, 0.9f, 1, 0.001f);
    Hiss(b, 0, 0.04f, 1500, 800, 1, 0.3f, 3);
    return b;
  });
  add("b_change", [] {
    Buf b = Make(0.5f);
    for (int i = 0; i < 4; ++i) Bell(b, i * 0.06f, Note(float(C5 + i * 4)), 0.3f, 0.3f);
    return b;
  });
  add("b_color_ball", [] {
    Buf b = Make(0.6f);
    Tone(b, 0, 0.5f, 400, 1600, 0.5f, 0, 0.01f, 0.02f);
    Hiss(b, 0, 0.5f, 2000, 6000, 3, 0.3f, 4, 0.05f);
    return b;
  });
  add("b_air", [] {
    Buf b = Whoosh(0.35f, 2500, 600, 5);
    Tone(b, 0, 0.15f, 700, 1400, 0.4f);
    return b;
  });
  add("b_stone", [] { return Knock(140, 2, 6); });
  add("b_guadian", [] {
    Buf b = Make(0.6f);
    Bell(b, 0, 660, 0.5f, 0.5f);
    Tone(b, 0, 0.1f, 300, 200, 0.5f, 1);
    return b;
  });
  add("b_ice", [] { return IceCrash(7); });
  add("b_bingshuang", [] {
    Buf b = IceCrash(8);
    Hiss(b, 0, 0.8f, 400, 6000, 1.2f, 0.4f, 9, 0.2f);
    return b;
  });
  add("b_fire", [] { return Crackle(1.1f, 10); });
  add("b_lightning", [] { return Zap(11); });
  add("b_wood", [] { return Knock(260, 3, 12); });
  add("b_spikey", [] {
    Buf b = Make(0.3f);
    Tone(b, 0, 0.25f, 1800, 900, 0.5f, 2, 0.001f);
    Hiss(b, 0, 0.1f, 5000, 3000, 2, 0.4f, 13);
    return b;
  });
  add("b_lock_destroy", [] {
    Buf b = Knock(900, 1, 14);
    Bell(b, 0.05f, 1300, 0.4f, 0.4f);
    Bell(b, 0.12f, 1750, 0.3f, 0.3f);
    return b;
  });
  add("b_spider_web_attach", [] {
    Buf b = Make(0.4f);
    Tone(b, 0, 0.35f, 200, 900, 0.4f, 3, 0.01f, 0.05f);
    return b;
  });
  add("b_spider_web_destroy", [] {
    Buf b = Whoosh(0.3f, 5000, 2000, 15);
    Tone(b, 0, 0.2f, 900, 300, 0.3f, 3);
    return b;
  });
  add("b_remain_10_bubbles", [] { return Jingle({G5, -99, G5, -99, G5}, 0.09f, 2, 0.4f, 0.3f); });
  add("b_enter_buchet", [] {
    Buf b = Make(0.5f);
    Tone(b, 0, 0.45f, 500, 180, 0.6f, 1, 0.001f, 0.05f);
    Hiss(b, 0, 0.1f, 1200, 600, 1, 0.3f, 16);
    return b;
  });
  add("b_enter_buchet_1", [] {
    Buf b = Make(0.5f);
    Tone(b, 0, 0.45f, 650, 240, 0.6f, 1, 0.001f, 0.05f);
    Bell(b, 0.02f, 1320, 0.3f, 0.4f);
    return b;
  });
  add("b_bounce_bucket_hit", [] {
    Buf b = Make(0.45f);
    Tone(b, 0, 0.4f, 180, 420, 0.8f, 1, 0.001f, 0.08f);
    return b;
  });
  add("sfx_bubbles_deadlline", [] { return Jingle({E5, C5, A4}, 0.12f, 2, 0.4f, 0.4f, false); });
  add("sfx_laser", [] { return Laser(); });
  add("sfx_snails_scared", [] { return Cheer({{0, 0.18f, 600, 900}, {0.2f, 0.3f, 900, 500}}); });
  add("sfx_snails_shield", [] {
    Buf b = Make(0.6f);
    Bell(b, 0, 520, 0.5f, 0.6f);
    Tone(b, 0, 0.5f, 260, 250, 0.4f, 2, 0.01f, 0.03f);
    return b;
  });
  add("sfx_snails_hit", [] {
    Buf b = Knock(200, 1, 17);
    Tone(b, 0.03f, 0.25f, 700, 350, 0.3f, 3);
    return b;
  });
  add("magic_ball", [] {
    Buf b = Make(1.0f);
    for (int i = 0; i < 8; ++i) Bell(b, i * 0.07f, Note(float(C5 + (i * 5) % 19)), 0.25f, 0.4f);
    return b;
  });
  add("item_boom", [] { return Explosion(1.2f, 90, 18); });
  add("item_use", [] {
    Buf b = Make(0.6f);
    Tone(b, 0, 0.5f, 300, 1200, 0.5f, 1, 0.02f);
    Bell(b, 0.3f, 1400, 0.3f, 0.3f);
    return b;
  });
  add("skill_use", [] { return Jingle({C5, G5, C6}, 0.07f, 1, 0.4f, 0.4f); });
  for (int k = 1; k <= 4; ++k)
    add("skill_super_" + std::to_string(k), [k] {
      Buf b = Explosion(1.6f, 70.f + k * 15, 19 + k);
      Buf j = Jingle({C5 + k, G5 + k, C6 + k, E6 + k}, 0.08f, 3, 0.3f, 0.6f);
      for (size_t i = 0; i < j.size() && i < b.size(); ++i) b[i] += j[i];
      return b;
    });
  add("combo1", [] { return Jingle({C5, E5, G5}, 0.06f, 1, 0.45f, 0.35f); });
  add("combo2", [] { return Jingle({D5, F5 + 1, A5, D5 + 12}, 0.06f, 1, 0.45f, 0.35f); });
  add("combo3", [] { return Jingle({E5, G5 + 1, B5, E6, G6 + 1}, 0.055f, 1, 0.45f, 0.45f); });
  add("flower_growing", [] {
    Buf b = Make(1.0f);
    Tone(b, 0, 0.9f, 200, 800, 0.5f, 0, 0.05f, 0.02f);
    for (int i = 0; i < 5; ++i) Bell(b, 0.15f + i * 0.12f, Note(float(G4 + i * 3)), 0.2f, 0.3f);
    return b;
  });
  add("FireworksShoot", [] {
    Buf b = Whoosh(0.7f, 500, 4000, 23);
    return b;
  });
  add("FireworkBurst", [] {
    Buf b = Explosion(1.1f, 110, 24);
    Buf s = Crackle(1.0f, 25);
    for (size_t i = 0; i < s.size() && i + 8000 < b.size(); ++i) b[i + 8000] += s[i] * 0.4f;
    return b;
  });
  // Interface.
  add("ButtonClick", [] { return Click(1100); });
  add("button", [] { return Click(800); });
  add("ui_coin", [] {
    Buf b = Make(0.5f);
    Tone(b, 0, 0.08f, Note(B5), Note(B5), 0.4f, 2);
    Tone(b, 0.07f, 0.4f, Note(E6), Note(E6), 0.4f, 2);
    return b;
  });
  add("ui_collect", [] { return Jingle({C5, E5, G5, C6}, 0.05f, 0, 0.4f, 0.3f); });
  add("ui_reward", [] { return Jingle({G4, C5, E5, G5, C6}, 0.08f, 1, 0.45f, 0.6f); });
  add("ui_star", [] {
    Buf b = Make(0.6f);
    Bell(b, 0, Note(E6), 0.5f, 0.6f);
    Bell(b, 0.05f, Note(B5), 0.3f, 0.5f);
    return b;
  });
  add("ui_winstar1", [] { return Jingle({C5, G5}, 0.08f, 1, 0.45f, 0.5f); });
  add("ui_winstar2", [] { return Jingle({D5, A5}, 0.08f, 1, 0.45f, 0.5f); });
  add("ui_winstar3", [] { return Jingle({E5, B5, E6}, 0.08f, 1, 0.45f, 0.6f); });
  add("ui_win", [] { return Jingle({C5, E5, G5, C6, -99, G5, C6}, 0.11f, 1, 0.45f, 0.8f); });
  add("ui_game_complete", [] { return Jingle({G4, C5, E5, G5, E5, G5, C6}, 0.1f, 1, 0.45f, 0.9f); });
  add("ui_lose", [] { return Jingle({G4, F4 + 1, F4, E4}, 0.22f, 3, 0.35f, 0.7f, false); });
  add("ui_game_start", [] { return Jingle({C5, D5, E5, G5}, 0.09f, 1, 0.4f, 0.5f); });
  add("ui_target_item", [] { return Jingle({A5, E6}, 0.07f, 0, 0.4f, 0.4f); });
  add("ui_life", [] {
    Buf b = Make(0.6f);
    Tone(b, 0, 0.5f, 500, 900, 0.4f, 0, 0.02f, 0.03f);
    Bell(b, 0.15f, 1320, 0.3f, 0.4f);
    return b;
  });
  add("ui_life_fly", [] {
    Buf b = Whoosh(0.5f, 1200, 3000, 26);
    Bell(b, 0.3f, 1760, 0.3f, 0.2f);
    return b;
  });
  add("ui_save", [] { return Jingle({E5, G5, C6}, 0.08f, 0, 0.4f, 0.5f); });
  add("ui_get_seed", [] { return Jingle({G5, C6}, 0.06f, 1, 0.4f, 0.3f); });
  add("ui_flower_open", [] {
    Buf b = Make(0.9f);
    for (int i = 0; i < 6; ++i) Bell(b, i * 0.06f, Note(float(C5 + i * 2)), 0.25f, 0.5f);
    Hiss(b, 0, 0.6f, 1500, 5000, 2, 0.15f, 27, 0.1f);
    return b;
  });
  add("ui_info_swoop", [] { return Whoosh(0.35f, 600, 2500, 28); });
  add("ui_Recover_swoop", [] { return Whoosh(0.35f, 2500, 600, 29); });
  add("ui_popup_start_level_appear", [] {
    Buf b = Whoosh(0.3f, 700, 2800, 30);
    Bell(b, 0.12f, 1320, 0.25f, 0.3f);
    return b;
  });
  add("ui_popup_start_level_disappear", [] { return Whoosh(0.3f, 2800, 700, 31); });
  add("ui_level_unlocked", [] {
    Buf b = Knock(700, 1, 32);
    Buf j = Jingle({G5, C6, E6}, 0.07f, 0, 0.35f, 0.5f);
    b.resize(std::max(b.size(), j.size()));
    for (size_t i = 0; i < j.size(); ++i) b[i] += j[i];
    return b;
  });
  add("ui_button_pinwheel", [] {
    Buf b = Make(0.5f);
    for (int i = 0; i < 8; ++i) Tone(b, i * 0.05f, 0.04f, 2000, 1500, 0.3f, 1, 0.001f);
    return b;
  });
  add("ui_wheel_button_down", [] { return Click(600); });
  add("ui_wheel_rot_start", [] { return Whoosh(0.6f, 400, 2000, 33); });
  add("ui_wheel_rot_end_1", [] { return Jingle({C5, G5, E6}, 0.09f, 0, 0.4f, 0.6f); });
  // Voices: short sung cues.
  add("vo_role_cheers", [] { return Cheer({{0, 0.14f, 380, 420}, {0.16f, 0.3f, 420, 620}}); });
  add("vo_role_save", [] { return Cheer({{0, 0.2f, 500, 430}, {0.22f, 0.3f, 430, 520}}); });
  add("vo_role_despond", [] { return Cheer({{0, 0.3f, 420, 330}, {0.32f, 0.4f, 330, 240}}, 0.5f); });
  for (int k = 1; k <= 4; ++k)
    add("vo_role_shoot" + std::to_string(k), [k] {
      float p = 360.f + k * 25;
      return Cheer({{0, 0.16f, p, p * 1.3f}});
    });
  for (int k = 1; k <= 3; ++k)
    add("vo_elf_save" + std::to_string(k), [k] {
      float p = 700.f + k * 60;
      return Cheer({{0, 0.1f, p, p * 1.2f}, {0.12f, 0.18f, p * 1.2f, p * 1.5f}});
    });
  add("role_elf_struggle", [] {
    return Cheer({{0, 0.12f, 800, 700}, {0.14f, 0.12f, 850, 650}, {0.28f, 0.2f, 780, 600}});
  });
  add("role_girl_happy", [] {
    return Cheer({{0, 0.15f, 420, 520}, {0.17f, 0.15f, 520, 560}, {0.34f, 0.3f, 560, 700}});
  });
  add("role_girl_wait", [] { return Cheer({{0, 0.3f, 400, 420}, {0.35f, 0.35f, 420, 380}}); });
  add("role_girl_cry", [] { return Cheer({{0, 0.4f, 520, 380}, {0.45f, 0.5f, 480, 300}}); });
  add("role_girl_worry", [] { return Cheer({{0, 0.25f, 380, 440}, {0.3f, 0.3f, 440, 360}}); });
  add("role_girl_anger", [] { return Cheer({{0, 0.12f, 300, 260}, {0.14f, 0.25f, 320, 240}}); });
  add("role_girl_win", [] {
    return Cheer({{0, 0.14f, 440, 520}, {0.16f, 0.14f, 520, 660}, {0.32f, 0.45f, 660, 880}});
  });
  return r;
}

// --- music --------------------------------------------------------------------------------------

struct Song {
  float bpm;
  std::vector<std::array<int, 4>> chords;  // per bar, semitones rel. C4
  std::vector<int> melody;                 // per eighth note; -99 rest
  int lead = 1;                            // wave of the lead
  float swing = 0;
  bool drums = true;
  int bars = 8;
};

Buf Render(const Song& s) {
  const float beat = 60.f / s.bpm, eighth = beat / 2, bar = beat * 4;
  // Rendered with two seconds of spill-over, which is then folded onto the start: notes that
  // ring past the end carry on into the next repeat instead of being cut.
  const size_t loopLen = size_t(bar * s.bars * kRate);
  Buf b = Make(bar * s.bars + 2.f);
  Noise nz(99);
  for (int k = 0; k < s.bars; ++k) {
    auto& ch = s.chords[size_t(k) % s.chords.size()];
    float t = k * bar;
    // Bass: root on the beats, fifth on the offbeats.
    for (int q = 0; q < 4; ++q) {
      int n = ch[0] - 12 + ((q % 2) ? 7 : 0);
      Tone(b, t + q * beat, beat * 0.9f, Note(float(n)), Note(float(n)), 0.28f, 1, 0.005f);
    }
    // Pad arpeggio.
    for (int e = 0; e < 8; ++e) {
      int n = ch[size_t(1 + e % 3)];
      float sw = (e % 2) ? s.swing * eighth : 0;
      Tone(b, t + e * eighth + sw, eighth * 1.6f, Note(float(n)), Note(float(n)), 0.09f, 0, 0.01f);
    }
    if (s.drums) {
      for (int q = 0; q < 4; ++q) {
        float tq = t + q * beat;
        if (q % 2 == 0)
          Tone(b, tq, 0.16f, 140, 50, 0.55f, 0, 0.001f);  // kick
        else
          Hiss(b, tq, 0.12f, 2200, 1400, 0.8f, 0.25f, uint32_t(k * 4 + q), 0.001f);  // snare
        Hiss(b, tq + eighth + s.swing * eighth, 0.04f, 8000, 7000, 2, 0.08f, uint32_t(100 + k * 4 + q), 0.0005f);
      }
    }
  }
  // Melody over all bars.
  size_t steps = size_t(s.bars) * 8;
  for (size_t e = 0; e < steps; ++e) {
    int n = s.melody[e % s.melody.size()];
    if (n < -50) continue;
    size_t len = 1;
    while (e + len < steps && s.melody[(e + len) % s.melody.size()] == -98) ++len;  // ties
    float sw = (e % 2) ? s.swing * eighth : 0;
    float t = e * eighth + sw;
    Tone(b, t, eighth * len * 0.95f, Note(float(n)), Note(float(n)), 0.16f, s.lead, 0.01f, 0.004f);
    Bell(b, t, Note(float(n)), 0.06f, eighth * len);
  }
  for (size_t i = loopLen; i < b.size(); ++i) b[i - loopLen] += b[i];
  b.resize(loopLen);
  // The echo wraps round so the end flows into the start.
  Echo(b, eighth * 3, 0.22f, true);
  float m = 1e-6f;
  for (float v : b) m = std::max(m, std::fabs(v));
  for (float& v : b) v *= 0.8f / m;
  return b;
}

constexpr int R = -99, T = -98;  // rest, tie

std::vector<std::pair<std::string, Song>> Songs() {
  std::vector<std::pair<std::string, Song>> r;
  // Map: relaxed, walking tempo, swung.
  r.push_back({"music_menu",
               Song{100,
                    {{C4, E4, G4, C5}, {A4 - 12, C4, E4, A4}, {F4 - 12, A4 - 12, C4, F4}, {G4 - 12, B4 - 12, D4, G4}},
                    {E5, T, G5, E5, D5, T, C5, T,  A4, T, C5, D5, E5, T, R,  R,
                     F5, T, E5, D5, C5, T, A4, C5, D5, T, T,  T,  R,  R, G4, R},
                    1,
                    0.18f,
                    true,
                    12}});
  // Play: brighter and steadier.
  r.push_back({"music_play", Song{116,
                                  {{F4 - 12, A4 - 12, C4, F4},
                                   {G4 - 12, B4 - 12, D4, G4},
                                   {E4 - 12, G4 - 12, B4 - 12, E4},
                                   {A4 - 12, C4, E4, A4}},
                                  {C5, D5, E5, T, G5, T, E5, D5, C5, T, D5, E5, D5, T, R,  R,
                                   A4, C5, D5, T, E5, T, G5, A5, G5, T, E5, T,  R,  R, D5, R},
                                  2,
                                  0.f,
                                  true,
                                  12}});
  r.push_back(
      {"music_combo", Song{138,
                           {{C4, E4, G4, C5}, {F4 - 12, A4 - 12, C4, F4}, {G4 - 12, B4 - 12, D4, G4}, {C4, E4, G4, C5}},
                           {G5, E5, G5, A5, G5, E5, C5, E5, F5, A5, C6, A5, G5, T, R, R,
                            D5, G5, B5, G5, F5, D5, B4, D5, C5, E5, G5, C6, T,  T, R, R},
                           2,
                           0.f,
                           true,
                           12}});
  r.push_back(
      {"music_special",
       Song{108,
            {{D4, F4, A4, D5}, {A4 - 12, C4 + 1, E4, A4}, {G4 - 12, B4 - 12, D4, G4}, {A4 - 12, C4 + 1, E4, A4}},
            {D5, T,  F5, A5, G5, F5, E5, T, C5 + 1, T, E5, A5,     T,  T, R, R,
             B4, D5, G5, T,  F5, E5, D5, T, E5,     T, A4, C5 + 1, E5, T, R, R},
            3,
            0.1f,
            true,
            12}});
  r.push_back(
      {"music_special_combo",
       Song{140,
            {{D4, F4, A4, D5}, {B4 - 24, D4, F4 + 1, B4 - 12}, {G4 - 12, B4 - 12, D4, G4}, {A4 - 12, C4 + 1, E4, A4}},
            {A5, F5,     D5,     F5,     A5, D6 - 2, A5, F5, G5, T,      F5, E5, D5, E5, F5, T,
             G5, B5 - 1, D6 - 2, B5 - 1, A5, T,      F5, T,  E5, C5 + 1, E5, A5, T,  T,  R,  R},
            2,
            0.f,
            true,
            12}});
  return r;
}

}  // namespace

std::vector<std::string> SoundKeys() {
  std::vector<std::string> k;
  for (auto& [name, f] : Effects()) k.push_back(name);
  return k;
}

void RegisterSounds() {
  // Music first: the longest jobs.
  for (auto& [name, song] : Songs())
    AddJob("sound", [name = name, song = song](Out& o) { o.Wav("Audio/" + name, Render(song)); });
  for (auto& [name, recipe] : Effects())
    AddJob("sound", [name = name, recipe = recipe](Out& o) {
      Buf b = recipe();
      Normalize(b);
      o.Wav("Audio/" + name, b);
    });
}

}  // namespace ag
