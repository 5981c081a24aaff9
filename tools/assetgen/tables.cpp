// The effect table (Fx/effects.txt), the animation tables (Anim/<skeleton>.txt), the nine-slice
// borders of the panels and the font map.
#include <cstdio>
#include <set>
#include <sstream>

#include "art.h"
#include "tables.h"

namespace ag {

namespace {

std::string Num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", double(v));
  return b;
}
std::string Hex(uint32_t rgba) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", rgba);
  return b;
}

// One emitter. World units (1 = 100 reference px), seconds, degrees (0 = right, 90 = up).
struct Fx {
  std::string name, texture;
  int count = 0;
  float rate = 0, duration = 1;
  bool loop = false;
  float lifetime = 0.6f, speed_min = 0, speed_max = 0, angle_min = 0, angle_max = 360, gravity = 0;
  float size_start = 0.3f, size_end = 0.3f;
  uint32_t color_start = 0xFFFFFFFF, color_end = 0xFFFFFF00;
  float spread = 0;
};

// A still picture held for as long as its object lives (overlays, glows).
Fx Still(std::string name, std::string tex, float size, float pulse = 1, uint32_t tint = 0xFFFFFFFF) {
  Fx f{std::move(name), "Img/fx/" + std::move(tex)};
  f.count = 1;
  f.loop = true;
  f.duration = 1;
  f.lifetime = 1;
  f.size_start = size;
  f.size_end = size * pulse;
  f.color_start = tint;
  f.color_end = tint;
  f.angle_min = f.angle_max = 90;
  return f;
}
Fx Burst(std::string name, std::string tex, int count, float life, float v0, float v1, float s0, float s1, uint32_t c0,
         uint32_t c1, float gravity = 0, float spread = 0.1f, float duration = 0) {
  Fx f{std::move(name), "Img/fx/" + std::move(tex)};
  f.count = count;
  f.lifetime = life;
  f.speed_min = v0;
  f.speed_max = v1;
  f.size_start = s0;
  f.size_end = s1;
  f.color_start = c0;
  f.color_end = c1;
  f.gravity = gravity;
  f.spread = spread;
  f.duration = duration > 0 ? duration : life;
  return f;
}
Fx Stream(std::string name, std::string tex, float rate, float life, float v0, float v1, float s0, float s1,
          uint32_t c0, uint32_t c1, float gravity = 0, float spread = 0.2f, float a0 = 0, float a1 = 360) {
  Fx f{std::move(name), "Img/fx/" + std::move(tex)};
  f.rate = rate;
  f.loop = true;
  f.lifetime = life;
  f.speed_min = v0;
  f.speed_max = v1;
  f.size_start = s0;
  f.size_end = s1;
  f.color_start = c0;
  f.color_end = c1;
  f.gravity = gravity;
  f.spread = spread;
  f.angle_min = a0;
  f.angle_max = a1;
  f.duration = 1;
  return f;
}
Fx Timed(Fx f, float duration) {
  f.duration = duration;
  f.loop = false;
  return f;
}

std::vector<Fx> AllEffects() {
  std::vector<Fx> v;
  const float B = 0.64f;  // one bubble cell
  // Glows of special bubbles (children of the bubble, for its life).
  v.push_back(Still("fx_skill_fire", "aura_fire", B * 1.35f, 1.08f));
  v.push_back(Still("fx_skill_zap", "aura_zap", B * 1.35f, 1.1f));
  v.push_back(Still("fx_skill_ice", "aura_ice", B * 1.35f, 1.05f));
  v.push_back(Still("fx_skill_wood", "aura_wood", B * 1.35f, 1.05f));
  v.push_back(Still("fx_skill_jiguang", "aura_laser", B * 1.35f, 1.1f));
  v.push_back(Still("fx_skill_3", "aura_triple", B * 1.6f, 1.1f));
  v.push_back(Still("fx_skill_4", "aura_quad", B * 1.8f, 1.12f));
  v.push_back(Still("fx_mfjz_obj", "aura_arrow", B * 1.4f, 1.08f));
  v.push_back(Still("fx_mfjl_obj", "aura_elf", B * 1.4f, 1.08f));
  v.push_back(Still("fx_zd_obj", "aura_bomb", B * 1.4f, 1.08f));
  v.push_back(Still("fx_mofa_light", "magic_light", B * 2.4f, 1.15f));
  v.push_back(Still("fx_mofa_elf_select", "select_ring", B * 1.3f, 1.1f));
  v.push_back(Still("fx_jingxian", "mirror_ring", B * 1.2f, 1.05f));
  v.push_back(Still("fx_ganran_dye", "dye_ring", B * 1.25f, 1.08f));
  v.push_back(Timed(Still("fx_prop4", "prop_bomb", B * 1.5f, 1.1f), 10));
  v.push_back(Timed(Still("fx_prop5", "prop_arrow", B * 1.5f, 1.1f), 10));
  v.push_back(Timed(Still("fx_prop6", "prop_elf", B * 1.5f, 1.1f), 10));
  // Overlays.
  v.push_back(Still("fx_cloud", "cloud", B * 1.25f));
  v.push_back(Still("fx_lian", "chain", B * 1.1f));
  v.push_back(Still("fx_suo", "lock", B * 1.0f));
  v.push_back(Still("fx_ganran", "web", B * 1.15f));
  v.push_back(Still("fx_dost", "dots", B * 1.0f));
  v.push_back(Still("SubMen", "door", B * 1.05f));
  v.push_back(Still("fx_tianchong", "fill_frame", B * 1.1f));
  v.push_back(Still("fx_zhizhu", "spider", B * 1.0f));
  v.push_back(Still("fx_elfin", "elfin", B * 0.9f));
  v.push_back(Still("fx_bigElf", "bigelf", B * 1.6f));
  v.push_back(Still("fx_BossHuangChong", "boss", B * 3.2f));
  v.push_back(Still("snail_bglight", "bglight", B * 4.5f, 1.1f, 0xFFE9A0C0));
  v.push_back(Still("fx_bglight", "bglight", B * 3.0f, 1.1f, 0xFFFFFFC0));
  v.push_back(Still("fx_flyobj", "flyelf", B * 1.4f));
  for (int k = 1; k <= 4; ++k) {
    v.push_back(Still(k == 1 ? "DownBubble_energy_glow" : "DownBubble_energy_glow_" + std::to_string(k),
                      "energy_" + std::to_string(k), B * 1.3f, 1.12f));
  }
  v.push_back(
      Timed(Burst("DownBubble_energy_glowFly", "glow", 12, 0.8f, 0.4f, 1.2f, 0.3f, 0.05f, 0xFFF7A0FF, 0xFFB02000), 2));
  for (int k = 1; k <= 4; ++k) {
    const uint32_t tones[4] = {0x7FB8FFFF, 0xFF8A3DFF, 0x9FE070FF, 0x9FF3FFFF};
    Fx f = Stream("DownBubble_energy_glowFlyObj_" + std::to_string(k), "glow", 40, 0.45f, 0.05f, 0.25f, 0.45f, 0.05f,
                  tones[k - 1], tones[k - 1] & 0xFFFFFF00);
    v.push_back(f);
  }
  v.push_back(Stream("pt_xixi", "spark", 30, 0.5f, 0.1f, 0.4f, 0.14f, 0.02f, 0xFFFFFFFF, 0xFFF07000));
  v.push_back(Timed(Burst("fx_bianse", "ring", 1, 0.6f, 0, 0, 0.3f, 1.0f, 0xFFFFFFFF, 0xFFFFFF00), 1));
  v.push_back(Burst("fx_jingxiang_remove", "shine", 1, 0.5f, 0, 0, 0.4f, 1.0f, 0xE8F4FFFF, 0xE8F4FF00));
  const uint32_t bub[5] = {0xF0403CFF, 0xFFC21FFF, 0x52C43AFF, 0x2E8CF0FF, 0xA957E6FF};
  for (int k = 1; k <= 5; ++k)
    v.push_back(Timed(Burst("fx_ranse_ball" + std::to_string(k), "drop", 10, 0.7f, 0.6f, 1.6f, 0.2f, 0.06f, bub[k - 1],
                            bub[k - 1] & 0xFFFFFF00, 3),
                      1));
  v.push_back(Timed(Burst("fx_zhizhu_play", "thread", 1, 2.0f, 0, 0, 0.3f, 0.3f, 0xFFFFFFFF, 0xFFFFFFFF), 2));
  // Removal pictures.
  v.push_back(Burst("fx_pop", "bubble_bit", 10, 0.45f, 1.2f, 2.6f, 0.16f, 0.03f, 0xFFFFFFFF, 0xFFFFFF00, 2));
  v.push_back(Burst("fx_end_pop_boom", "star", 14, 0.7f, 1.5f, 3.2f, 0.22f, 0.04f, 0xFFF07AFF, 0xFF8A2A00, 3));
  v.push_back(
      Burst("fx_fire_remove", "flame", 40, 0.9f, 0.8f, 3.0f, 0.5f, 0.1f, 0xFFE070FF, 0xE0300000, -1.5f, 0.3f, 1.52f));
  v.push_back(Burst("fx_zap_remove", "bolt_row", 1, 0.733f, 0, 0, 7.2f, 7.2f, 0xCFE8FFFF, 0x7FB8FF00, 0, 0));
  v.push_back(
      Burst("fx_ice_remove", "shard_ice", 30, 1.2f, 0.8f, 2.4f, 0.3f, 0.1f, 0xE6FAFFFF, 0x9FE8FF00, 2, 0.3f, 1.44f));
  v.push_back(
      Burst("fx_wood_remove", "leaf", 30, 1.1f, 0.8f, 2.0f, 0.28f, 0.18f, 0x9FE070FF, 0x6A8A3000, 1.5f, 0.2f, 1.2f));
  v.push_back(Burst("fx_fire_removejiguang", "beam", 6, 1.0f, 0, 0, 1.8f, 2.4f, 0xFF6AA0FF, 0xFF207000, 0, 0, 1.16f));
  v.push_back(
      Burst("fx_bomb_remove", "smoke", 24, 0.6f, 1.5f, 3.5f, 0.5f, 1.0f, 0xFFD070FF, 0x40404000, 0, 0.1f, 0.6f));
  v.push_back(Burst("fx_3skill_bg", "shine", 1, 2.1f, 0, 0, 6.0f, 7.0f, 0xFFF4B0C0, 0xFFF4B000));
  v.push_back(Burst("fx_3skill_remove", "star", 60, 1.6f, 1.0f, 4.0f, 0.35f, 0.05f, 0xFFFFFFFF, 0xFFD02000, 1, 1.5f));
  v.push_back(Burst("fx_3skill_ball", "glow", 6, 1.0f, 0.1f, 0.4f, 0.5f, 0.2f, 0xFFF0A0FF, 0xFF904000));
  v.push_back(
      Burst("fx_4skill_remove", "star", 160, 3.0f, 1.0f, 5.0f, 0.4f, 0.05f, 0xFFFFFFFF, 0xA080FF00, 0.5f, 2.5f, 7));
  v.push_back(Burst("fx_4skill_bg", "shine", 1, 3.0f, 0, 0, 7.0f, 9.0f, 0xE0D0FFC0, 0xE0D0FF00));
  v.push_back(Burst("fx_4skill_ball", "glow", 8, 2.3f, 0.1f, 0.3f, 0.6f, 0.2f, 0xD0B0FFFF, 0x8050FF00));
  v.push_back(Burst("fx_muqiu_remove", "leaf", 14, 0.733f, 1.0f, 2.2f, 0.22f, 0.1f, 0x8FD860FF, 0x5A7A2000, 2));
  v.push_back(Burst("fx_bing_remove", "shard_ice", 16, 0.867f, 1.0f, 2.4f, 0.24f, 0.06f, 0xE6FAFFFF, 0x9FE8FF00, 3));
  v.push_back(Burst("fx_kongqi_remove", "ring", 3, 0.5f, 0, 0.2f, 0.3f, 1.0f, 0xDDF3FFFF, 0xDDF3FF00));
  v.push_back(
      Burst("fx_shitou_remove", "shard_stone", 14, 0.933f, 1.0f, 2.6f, 0.22f, 0.16f, 0xB0A498FF, 0x8A7E7200, 6));
  v.push_back(Burst("fx_guadian_remove", "spark", 16, 1.0f, 1.0f, 2.4f, 0.18f, 0.02f, 0xFFE080FF, 0xC77A1200, 2));
  v.push_back(Burst("fx_tieci", "shard_metal", 12, 0.93f, 1.2f, 2.8f, 0.2f, 0.1f, 0xD0D8E0FF, 0x60687000, 5));
  v.push_back(Burst("fx_mfjl_remove", "star", 24, 3.0f, 0.3f, 1.4f, 0.22f, 0.04f, 0xFFB8F0FF, 0xC77DFF00, -0.3f, 0.2f));
  v.push_back(Burst("fx_cloud_remove", "smoke", 10, 0.876f, 0.4f, 1.2f, 0.4f, 0.8f, 0xFFFFFFFF, 0xFFFFFF00));
  v.push_back(Burst("fx_ganran_remove", "web_bit", 10, 1.0f, 0.6f, 1.6f, 0.2f, 0.08f, 0xF0ECFFFF, 0xF0ECFF00, 2));
  v.push_back(Burst("fx_suo_1_remove", "shard_metal", 8, 1.0f, 0.8f, 2.0f, 0.2f, 0.1f, 0xFFD070FF, 0xC77A1200, 4));
  v.push_back(Burst("fx_suo_2_remove", "chain_link", 8, 1.0f, 0.8f, 2.0f, 0.2f, 0.12f, 0xD0D8E0FF, 0x80889000, 4));
  v.push_back(Still("fx_dost_fly", "dot_fly", 0.32f));
  v.push_back(Burst("fx_dost_remove", "spark", 10, 0.6f, 0.6f, 1.6f, 0.16f, 0.02f, 0xFFF7A0FF, 0xFFB02000));
  v.push_back(Burst("fx_elfin_remove", "star", 16, 1.5f, 0.5f, 1.8f, 0.2f, 0.03f, 0xB0FFD0FF, 0x60E0A000, -0.5f));
  v.push_back(Burst("fx_bigElf_remove", "star", 24, 1.5f, 0.6f, 2.2f, 0.26f, 0.03f, 0xFFE0A0FF, 0xFFA04000, -0.5f));
  v.push_back(Burst("addfx_mofajian_remove", "spark", 18, 0.6f, 1.0f, 2.6f, 0.2f, 0.02f, 0x9FFFF0FF, 0x2FC7B500));
  // HUD, buckets, results.
  v.push_back(Stream("par_jinenglight", "spark", 14, 0.8f, 0.2f, 0.6f, 0.18f, 0.02f, 0xFFF7A0FF, 0xFFB02000, -0.4f,
                     0.35f, 80, 100));
  v.push_back(Burst("rudai", "splash", 10, 0.5f, 1.0f, 2.2f, 0.18f, 0.06f, 0xBFE8FFFF, 0x7FB8FF00, 5, 0.1f));
  v.push_back(Burst("Rudai_fz", "splash", 14, 0.6f, 1.2f, 2.8f, 0.2f, 0.06f, 0xFFF0A0FF, 0xFFB02000, 5, 0.3f));
  v.push_back(Still("juneng_1", "aura_zap", B * 1.6f, 1.1f));
  v.push_back(Still("juneng_2", "aura_fire", B * 1.6f, 1.1f));
  v.push_back(Still("juneng_4", "aura_wood", B * 1.6f, 1.1f));
  v.push_back(Still("juneng_5", "aura_ice", B * 1.6f, 1.1f));
  v.push_back(
      Stream("lizifly", "spark", 20, 0.9f, 0.3f, 0.8f, 0.16f, 0.02f, 0xFFFFFFFF, 0xFFE07000, -0.8f, 0.3f, 60, 120));
  v.push_back(Timed(Burst("fx_combleObj", "combo_flash", 1, 1.2f, 0, 0, 3.2f, 3.6f, 0xFFFFFFFF, 0xFFFFFF00), 1.2f));
  v.push_back(Burst("fx_ui_goalStarObj", "star", 10, 0.8f, 0.8f, 2.0f, 0.22f, 0.03f, 0xFFF07AFF, 0xFFB02000, 1));
  v.push_back(Burst("fx_goalstar_lightObj", "shine", 1, 0.9f, 0, 0, 0.6f, 1.4f, 0xFFF4B0FF, 0xFFF4B000));
  v.push_back(Burst("fx_prop3_addBubble", "ring", 2, 0.6f, 0, 0.1f, 0.4f, 1.2f, 0x9FFFF0FF, 0x2FC7B500));
  v.push_back(
      Timed(Burst("fx_completeObj", "complete_burst", 1, 1.5f, 0, 0, 4.0f, 4.6f, 0xFFFFFFFF, 0xFFFFFF00), 1.5f));
  v.push_back(Burst("fx_end_star", "star", 12, 0.7f, 1.0f, 2.4f, 0.24f, 0.04f, 0xFFF07AFF, 0xFFB02000, 2));
  v.push_back(Burst("elf_starObj", "star", 1, 0.8f, 0, 0, 0.4f, 0.3f, 0xFFF07AFF, 0xFFF07AFF));
  v.push_back(Stream("hanObj", "sweat", 3, 0.8f, 0.3f, 0.6f, 0.16f, 0.1f, 0xBFE8FFFF, 0xBFE8FF00, 2, 0.05f, 30, 150));
  v.push_back(Timed(Burst("levelUP", "levelup", 1, 2.0f, 0, 0, 3.0f, 3.2f, 0xFFFFFFFF, 0xFFFFFF00), 2));
  v.push_back(Burst("TormiObj", "star", 8, 1.0f, 0.4f, 1.2f, 0.2f, 0.03f, 0xFFFFFFFF, 0xFFE07000, -0.5f));
  const char* fw[3] = {"yanhua1", "yanhua2", "yanhua3"};
  const uint32_t fwc[3][2] = {{0xFFE070FF, 0xFF403C00}, {0x9FF3FFFF, 0x2E8CF000}, {0xFFB8F0FF, 0xA957E600}};
  for (int k = 0; k < 3; ++k)
    v.push_back(
        Burst(fw[k], k == 1 ? "star" : "spark", 70, 1.4f, 2.0f, 3.6f, 0.2f, 0.04f, fwc[k][0], fwc[k][1], 1.2f, 0.05f));
  v.push_back(Stream("fx_unlock", "spark", 30, 0.6f, 0.5f, 1.4f, 0.18f, 0.02f, 0xFFF7A0FF, 0xFFB02000));
  return v;
}

// ---------------------------------------------------------------------------------------------
// Animations

struct AnimRow {
  std::string name;
  float duration;
  std::string scale, rotation, x, y, alpha, picture, event;
};

struct Skeleton {
  std::string name;
  std::string setup;  // base picture
  std::vector<AnimRow> rows;
  std::string bonesX = {}, bonesY = {};  // "bone:value" pairs the game asks BonePosition for
};

std::string Keys(std::initializer_list<std::pair<float, std::string>> k) {
  std::string s;
  for (auto& [t, v] : k) s += (s.empty() ? "" : " ") + Num(t) + ":" + v;
  return s;
}

std::vector<Skeleton> AllSkeletons() {
  std::vector<Skeleton> v;
  // Small elf inside its bubble.
  v.push_back(
      {"elfin",
       "idle",
       {{"elf_shake", 1.2f, Keys({{0, "1"}, {0.3f, "1.06/0.95"}, {0.6f, "1"}, {0.9f, "1.04/0.97"}, {1.2f, "1"}}),
         Keys({{0, "0"}, {0.3f, "-6"}, {0.6f, "0"}, {0.9f, "6"}, {1.2f, "0"}}), "", "", "",
         Keys({{0, "idle"}, {0.5f, "blink"}, {0.62f, "idle"}}), ""},
        {"elf_S1toS2", 0.8f, Keys({{0, "1"}, {0.2f, "0.92/1.1"}, {0.5f, "1.05/0.96"}, {0.8f, "1"}}), "", "",
         Keys({{0, "0"}, {0.25f, "0.04"}, {0.5f, "0"}}), "", Keys({{0, "wave"}, {0.6f, "idle"}}), ""}}});
  v.push_back(
      {"bigElf",
       "idle",
       {{"elf_shake", 1.6f, Keys({{0, "1"}, {0.4f, "1.04/0.96"}, {0.8f, "1"}, {1.2f, "1.04/0.96"}, {1.6f, "1"}}),
         Keys({{0, "0"}, {0.4f, "-4"}, {0.8f, "0"}, {1.2f, "4"}, {1.6f, "0"}}), "", "", "",
         Keys({{0, "idle"}, {1.0f, "blink"}, {1.12f, "idle"}}), ""}}});
  v.push_back(
      {"boss",
       "idle",
       {{"idle", 1.6f, Keys({{0, "1"}, {0.8f, "1.03/0.97"}, {1.6f, "1"}}), "", "",
         Keys({{0, "0"}, {0.8f, "-0.02"}, {1.6f, "0"}}), "", Keys({{0, "idle"}, {1.3f, "blink"}, {1.42f, "idle"}}), ""},
        {"hit", 0.5f, Keys({{0, "1"}, {0.08f, "0.9/1.08"}, {0.25f, "1.05/0.95"}, {0.5f, "1"}}),
         Keys({{0, "0"}, {0.1f, "-8"}, {0.3f, "4"}, {0.5f, "0"}}),
         Keys({{0, "0"}, {0.08f, "0.06"}, {0.2f, "-0.03"}, {0.5f, "0"}}), "", "", Keys({{0, "hit"}, {0.45f, "idle"}}),
         "0.08:hit"},
        {"skill", 1.2f, Keys({{0, "1"}, {0.4f, "1.12/1.12"}, {0.7f, "0.95/1.05"}, {1.2f, "1"}}),
         Keys({{0, "0"}, {0.5f, "-5"}, {0.7f, "5"}, {1.2f, "0"}}), "", "", "", Keys({{0, "skill"}, {1.1f, "idle"}}),
         "0.5:cast"}}});
  v.push_back(
      {"spider",
       "idle",
       {{"static", 1.0f, Keys({{0, "1"}, {0.5f, "1.03/0.97"}, {1.0f, "1"}}), "", "", "", "", Keys({{0, "idle"}}), ""},
        {"pose1", 1.0f, "", Keys({{0, "0"}, {0.25f, "-10"}, {0.75f, "10"}, {1.0f, "0"}}), "", "", "",
         Keys({{0, "pose1"}}), ""},
        {"pose2", 1.0f, Keys({{0, "1"}, {0.3f, "1.08/0.92"}, {0.6f, "0.95/1.05"}, {1.0f, "1"}}), "", "",
         Keys({{0, "0"}, {0.3f, "0.05"}, {0.6f, "0"}}), "", Keys({{0, "pose2"}}), ""},
        {"attack", 0.6f, Keys({{0, "1"}, {0.2f, "1.15/0.9"}, {0.4f, "0.9/1.1"}, {0.6f, "1"}}), "", "", "", "",
         Keys({{0, "attack"}, {0.5f, "idle"}}), "0.3:shoot"},
        {"remove", 0.333f, Keys({{0, "1"}, {0.15f, "1.2/1.2"}, {0.333f, "0.2/0.2"}}), Keys({{0, "0"}, {0.333f, "180"}}),
         "", "", Keys({{0, "1"}, {0.333f, "0"}}), Keys({{0, "attack"}}), ""}}});
  {
    Skeleton s{"dots", "dots_1", {}};
    for (int k = 1; k <= 4; ++k)
      s.rows.push_back({"anim" + std::to_string(k), 1.0f + 0.2f * k,
                        Keys({{0, "1"}, {0.5f + 0.1f * k, "1.08/1.08"}, {1.0f + 0.2f * k, "1"}}),
                        Keys({{0, "0"}, {1.0f + 0.2f * k, k % 2 ? "360" : "-360"}}), "", "", "",
                        Keys({{0, "dots_" + std::to_string(k)}}), ""});
    v.push_back(s);
  }
  // The rest poses are named after the move they wait for: a door set up with "open_static" is
  // shut until "open" plays, one set up with "close_static" stands open until "close" plays.
  // So each rest pose shows the first picture of its move and the board never sees a jump.
  v.push_back({"door",
               "closed",
               {{"open_static", 0.1f, "", "", "", "", "", Keys({{0, "closed"}}), ""},
                {"close_static", 0.1f, "", "", "", "", "", Keys({{0, "open"}}), ""},
                {"open", 0.4f, Keys({{0, "1"}, {0.2f, "1.08/0.94"}, {0.4f, "1"}}), "", "", "", "",
                 Keys({{0, "closed"}, {0.13f, "half"}, {0.26f, "open"}}), "0.4:opened"},
                {"close", 0.4f, Keys({{0, "1"}, {0.2f, "1.08/0.94"}, {0.4f, "1"}}), "", "", "", "",
                 Keys({{0, "open"}, {0.13f, "half"}, {0.26f, "closed"}}), "0.4:closed"}}});
  v.push_back({"fill",
               "{skin}",
               {{"static", 1.2f, Keys({{0, "1"}, {0.6f, "1.06/1.06"}, {1.2f, "1"}}), "", "", "", "",
                 Keys({{0, "{skin}"}}), ""}}});
  v.push_back(
      {"energy",
       "{skin}",
       {{"static", 1.0f, Keys({{0, "1"}, {0.5f, "1.1/1.1"}, {1.0f, "1"}}), Keys({{0, "0"}, {1.0f, "90"}}), "", "", "",
         Keys({{0, "{skin}"}}), ""},
        {"remover", 1.0f, Keys({{0, "1"}, {0.3f, "1.5/1.5"}, {1.0f, "0.3/0.3"}}), Keys({{0, "0"}, {1.0f, "270"}}), "",
         "", Keys({{0, "1"}, {1.0f, "0"}}), Keys({{0, "{skin}_burst"}}), ""}}});
  v.push_back({"flyelf",
               "fly_1",
               {{"elfin_Static", 1.0f, "", "", "", Keys({{0, "0"}, {0.5f, "0.04"}, {1.0f, "0"}}), "",
                 Keys({{0, "fly_1"}, {0.25f, "fly_2"}, {0.5f, "fly_1"}, {0.75f, "fly_2"}}), ""},
                {"elfin_Fly", 0.4f, Keys({{0, "1"}, {0.2f, "1.04/0.96"}, {0.4f, "1"}}), Keys({{0, "-8"}, {0.4f, "-8"}}),
                 "", "", "", Keys({{0, "fly_1"}, {0.1f, "fly_2"}, {0.2f, "fly_1"}, {0.3f, "fly_2"}}), ""},
                {"elfin_ready", 0.5f, Keys({{0, "1"}, {0.25f, "0.9/1.1"}, {0.5f, "1"}}), "", "",
                 Keys({{0, "0"}, {0.25f, "-0.05"}, {0.5f, "0"}}), "", Keys({{0, "ready"}}), ""},
                {"elfin_hit", 0.6f, Keys({{0, "1"}, {0.1f, "1.15/0.85"}, {0.3f, "0.95/1.05"}, {0.6f, "1"}}),
                 Keys({{0, "0"}, {0.15f, "12"}, {0.4f, "-6"}, {0.6f, "0"}}), "", "", "",
                 Keys({{0, "hit"}, {0.5f, "fly_1"}}), ""}}});
  v.push_back({"hudelf",
               "idle",
               {{"elfin_gezhao_Static", 1.4f, Keys({{0, "1"}, {0.7f, "1.03/0.97"}, {1.4f, "1"}}), "", "", "", "",
                 Keys({{0, "idle"}, {1.1f, "blink"}, {1.22f, "idle"}}), ""},
                {"elfin_gezhao_hit", 0.8f, Keys({{0, "1"}, {0.1f, "1.12/0.9"}, {0.4f, "0.96/1.04"}, {0.8f, "1"}}),
                 Keys({{0, "0"}, {0.1f, "-10"}, {0.3f, "8"}, {0.5f, "-4"}, {0.8f, "0"}}), "", "", "",
                 Keys({{0, "hit"}, {0.7f, "idle"}}), ""}}});
  {
    // The launcher girl: every name the game plays, with a picture per mood.
    Skeleton s{"girl", "idle", {}};
    // The sweat drops of the last shots sit on her head.
    s.bonesX = "head_1:0";
    s.bonesY = "head_1:0.4";
    auto row = [&](std::string n, float d, std::string pics, std::string scale = "", std::string rot = "",
                   std::string y = "", std::string ev = "") {
      s.rows.push_back(
          {std::move(n), d, std::move(scale), std::move(rot), "", std::move(y), "", std::move(pics), std::move(ev)});
    };
    row("static", 2.0f, Keys({{0, "idle"}, {1.6f, "blink"}, {1.72f, "idle"}}),
        Keys({{0, "1"}, {1.0f, "1.01/0.99"}, {2.0f, "1"}}));
    row("start", 0.4f, Keys({{0, "aim"}}), Keys({{0, "1"}, {0.2f, "0.97/1.03"}, {0.4f, "1"}}));
    row("start_to_static", 0.3f, Keys({{0, "aim"}, {0.15f, "idle"}}));
    row("ready", 1.0f, Keys({{0, "aim"}, {0.7f, "aim_blink"}, {0.8f, "aim"}}), "",
        Keys({{0, "0"}, {0.5f, "-2"}, {1.0f, "0"}}));
    row("ready_to_start", 0.3f, Keys({{0, "aim"}}), Keys({{0, "1"}, {0.15f, "1.03/0.97"}, {0.3f, "1"}}));
    row("fire", 0.35f, Keys({{0, "throw"}, {0.25f, "aim"}}), Keys({{0, "1"}, {0.08f, "1.06/0.94"}, {0.35f, "1"}}),
        Keys({{0, "0"}, {0.08f, "-6"}, {0.35f, "0"}}), "", "0.05:shoot");
    row("fire_to_start", 0.3f, Keys({{0, "throw"}, {0.15f, "aim"}}));
    row("change", 0.5f, Keys({{0, "change"}, {0.4f, "idle"}}), Keys({{0, "1"}, {0.25f, "1.05/0.95"}, {0.5f, "1"}}),
        Keys({{0, "0"}, {0.25f, "8"}, {0.5f, "0"}}));
    row("happy1", 1.0f, Keys({{0, "happy"}}),
        Keys({{0, "1"}, {0.25f, "0.95/1.06"}, {0.5f, "1"}, {0.75f, "0.95/1.06"}, {1.0f, "1"}}), "",
        Keys({{0, "0"}, {0.25f, "0.08"}, {0.5f, "0"}, {0.75f, "0.08"}, {1.0f, "0"}}));
    row("happy2", 1.2f, Keys({{0, "happy"}, {0.6f, "cheer"}}), Keys({{0, "1"}, {0.3f, "1.05/1.05"}, {1.2f, "1"}}),
        Keys({{0, "0"}, {0.3f, "-6"}, {0.6f, "6"}, {0.9f, "-6"}, {1.2f, "0"}}));
    row("cry", 1.6f, Keys({{0, "cry"}, {0.4f, "cry2"}, {0.8f, "cry"}, {1.2f, "cry2"}}),
        Keys({{0, "1"}, {0.4f, "1.02/0.97"}, {0.8f, "1"}, {1.2f, "1.02/0.97"}, {1.6f, "1"}}));
    row("loser", 1.4f, Keys({{0, "lose"}}), Keys({{0, "1"}, {0.7f, "1.03/0.95"}, {1.4f, "1"}}), "",
        Keys({{0, "0"}, {0.7f, "-0.03"}, {1.4f, "0"}}));
    row("worry", 1.2f, Keys({{0, "worry"}, {0.9f, "worry_blink"}, {1.0f, "worry"}}), "",
        Keys({{0, "0"}, {0.3f, "-3"}, {0.6f, "3"}, {0.9f, "-3"}, {1.2f, "0"}}));
    v.push_back(s);
  }
  v.push_back({"dot",
               "dot",
               {{"add", 0.3f, Keys({{0, "0.2"}, {0.2f, "1.3/1.3"}, {0.3f, "1"}}), "", "", "",
                 Keys({{0, "0"}, {0.1f, "1"}}), Keys({{0, "dot"}}), ""},
                {"fly", 0.5f, Keys({{0, "1"}, {0.25f, "1.2/0.8"}, {0.5f, "1"}}), Keys({{0, "0"}, {0.5f, "360"}}), "",
                 "", "", Keys({{0, "dot"}, {0.25f, "dot_glow"}}), ""}}});
  v.push_back({"arrow",
               "arrow",
               {{"add3", 1.0f, Keys({{0, "1"}, {0.5f, "1.1/1.1"}, {1.0f, "1"}}), "", "",
                 Keys({{0, "0"}, {0.5f, "0.12"}, {1.0f, "0"}}), "", Keys({{0, "arrow"}}), ""}}});
  {
    Skeleton s{"mapcloud", "cloud_1", {}};
    for (int m = 1; m <= 26; ++m)
      s.rows.push_back({"map" + std::to_string(m) + "_static", 4.0f, Keys({{0, "1"}, {2.0f, "1.03/1.02"}, {4.0f, "1"}}),
                        "", Keys({{0, "0"}, {2.0f, "0.15"}, {4.0f, "0"}}), "", "",
                        Keys({{0, "cloud_" + std::to_string((m - 1) % 3 + 1)}}), ""});
    v.push_back(s);
  }
  v.push_back({"drawer",
               "panel",
               {{"show", 0.3f, "", "", Keys({{0, "-2.4"}, {0.2f, "0.1"}, {0.3f, "0"}}), "",
                 Keys({{0, "0"}, {0.15f, "1"}}), Keys({{0, "panel"}}), "0.3:shown"},
                {"hide", 0.25f, "", "", Keys({{0, "0"}, {0.25f, "-2.4"}}), "", Keys({{0, "1"}, {0.25f, "0"}}),
                 Keys({{0, "panel"}}), "0.25:hidden"}}});
  {
    Skeleton s{"tree7", "tree_0", {}};
    s.rows.push_back({"static", 2.0f, Keys({{0, "1"}, {1.0f, "1.02/0.99"}, {2.0f, "1"}}),
                      Keys({{0, "0"}, {1.0f, "1.5"}, {2.0f, "0"}}), "", "", "", Keys({{0, "tree_0"}}), ""});
    for (int d = 1; d <= 7; ++d)
      s.rows.push_back({"day" + std::to_string(d), 1.0f,
                        Keys({{0, "1"}, {0.3f, "1.08/0.94"}, {0.6f, "0.97/1.03"}, {1.0f, "1"}}), "", "", "", "",
                        Keys({{0, "tree_" + std::to_string(d - 1)}, {0.3f, "tree_" + std::to_string(d)}}), "0.3:grow"});
    v.push_back(s);
  }
  v.push_back({"mirror",
               "flash",
               {{"add", 0.5f, Keys({{0, "0.4"}, {0.2f, "1.2/1.2"}, {0.5f, "1.4/1.4"}}), Keys({{0, "0"}, {0.5f, "45"}}),
                 "", "", Keys({{0, "1"}, {0.5f, "0"}}), Keys({{0, "flash"}}), ""}}});
  return v;
}

}  // namespace

std::vector<std::string> EffectNames() {
  std::vector<std::string> n;
  for (auto& f : AllEffects()) n.push_back(f.name);
  return n;
}

std::vector<std::pair<std::string, std::vector<std::string>>> AnimationNames() {
  std::vector<std::pair<std::string, std::vector<std::string>>> r;
  for (auto& s : AllSkeletons()) {
    std::vector<std::string> names;
    for (auto& row : s.rows) names.push_back(row.name);
    r.emplace_back(s.name, names);
  }
  return r;
}

std::set<std::string> EffectTextures() {
  std::set<std::string> t;
  for (auto& f : AllEffects()) t.insert(f.texture.substr(std::string("Img/fx/").size()));
  return t;
}

const std::map<std::string, std::vector<std::string>>& AnimSkins() {
  static const std::map<std::string, std::vector<std::string>> skins = {
      {"fill", {"1", "2", "3", "4"}}, {"energy", {"skill1", "skill2", "skill3", "skill4"}}};
  return skins;
}

std::map<std::string, std::set<std::string>> AnimPictures() {
  // Picture names each skeleton refers to, after skins are expanded.
  const auto& skins = AnimSkins();
  std::map<std::string, std::set<std::string>> out;
  for (auto& s : AllSkeletons()) {
    auto& set = out[s.name];
    auto addName = [&](const std::string& n) {
      auto it = skins.find(s.name);
      size_t at = n.find("{skin}");
      if (at == std::string::npos || it == skins.end()) {
        set.insert(n);
        return;
      }
      for (auto& sk : it->second) set.insert(n.substr(0, at) + sk + n.substr(at + 6));
    };
    addName(s.setup);
    for (auto& row : s.rows) {
      std::istringstream in(row.picture);
      for (std::string kv; in >> kv;) addName(kv.substr(kv.find(':') + 1));
    }
  }
  return out;
}

void RegisterTables() {
  AddJob("tables", [](Out& o) {
    std::string t =
        "Particle effects by template name; world units, seconds, degrees (0 = right, 90 = up), gravity pulls down, "
        "colours RRGGBBAA\n";
    t += "name,texture,count,rate,duration,loop,lifetime,speed_min,speed_max,angle_min,angle_max,gravity,size_start,"
         "size_end,color_start,color_end,spread,end\n";
    for (auto& f : AllEffects()) {
      t += f.name + "," + f.texture + "," + std::to_string(f.count) + "," + Num(f.rate) + "," + Num(f.duration) + "," +
           (f.loop ? "1" : "0") + "," + Num(f.lifetime) + "," + Num(f.speed_min) + "," + Num(f.speed_max) + "," +
           Num(f.angle_min) + "," + Num(f.angle_max) + "," + Num(f.gravity) + "," + Num(f.size_start) + "," +
           Num(f.size_end) + "," + Hex(f.color_start) + "," + Hex(f.color_end) + "," + Num(f.spread) + ",\n";
    }
    o.Text("Fx/effects.txt", t);
  });
  AddJob("tables", [](Out& o) {
    for (auto& s : AllSkeletons()) {
      std::string t = "Animations of " + s.name +
                      ": keyframes time:value, scale sx/sy, offsets in world units, pictures under Img/anim/" + s.name +
                      "/\n";
      t += "name,duration,scale,rotation,x,y,alpha,picture,event,end\n";
      t += "_setup,0,,,,,,0:" + s.setup + ",,\n";
      if (!s.bonesX.empty() || !s.bonesY.empty()) t += "_bones,0,,," + s.bonesX + "," + s.bonesY + ",,,,\n";
      for (auto& r : s.rows)
        t += r.name + "," + Num(r.duration) + "," + r.scale + "," + r.rotation + "," + r.x + "," + r.y + "," + r.alpha +
             "," + r.picture + "," + r.event + ",\n";
      o.Text("Anim/" + s.name + ".txt", t);
    }
  });
  AddJob("tables", [](Out& o) {
    // Font styles the game names, mapped to the Debian faces that carry each look.
    std::string t = "Font faces by the names the game loads; files are tried in order\n";
    t += "name,files,end\n";
    t += "English_GROBOLD_SDF,/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf,\n";
    t += "fadexipue "
         "SDF,/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf;/usr/share/fonts/opentype/noto/"
         "NotoSansCJK-Bold.ttc,\n";
    t += "hanyu SDF,/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc,\n";
    t += "MFYueYuan_Noncommercial-Regular SDF,/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc,\n";
    t += "taiyu "
         "SDF,/usr/share/fonts/truetype/tlwg/Loma-Bold.ttf;/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf,\n";
    o.Text("Font/fonts.txt", t);
  });
  AddJob("tables", [](Out& o) {
    std::string t = "Nine-slice borders of the panel and button pictures, in texture pixels\n";
    t += "name,left,top,right,bottom,end\n";
    for (auto& [name, b] : NineSlices())
      t += name + "," + std::to_string(b[0]) + "," + std::to_string(b[1]) + "," + std::to_string(b[2]) + "," +
           std::to_string(b[3]) + ",\n";
    o.Text("Img/ui/nineslice.txt", t);
  });
}

}  // namespace ag
