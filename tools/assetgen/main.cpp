// hexpop-assetgen: draws every picture, writes the effect and animation tables and synthesises
// every sound of the game into one folder. Deterministic: the same source gives the same bytes.
//
//   hexpop-assetgen --out DIR [--manifest FILE] [--stamp FILE] [--jobs N] [--only PREFIX]
//
// With --manifest, the run fails unless it wrote exactly the names the manifest lists (so the
// list in the source tree and the generator cannot drift apart).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include "art.h"
#include "tables.h"

namespace {

struct Options {
  std::filesystem::path out, manifest, stamp;
  unsigned jobs = 0;
  std::string only;
  bool print = false;
  std::filesystem::path sheet;
  int sheet_cell = 136;
  std::filesystem::path preview;
  std::vector<std::string> sheet_prefixes;
};

int Usage() {
  std::cerr << "usage: hexpop-assetgen --out DIR [--print-manifest] [--manifest FILE] [--stamp FILE] [--jobs N] "
               "[--only PREFIX]\n"
               "       [--sheet FILE.png PREFIX,... [--sheet-cell PX]] [--preview FILE.png]\n";
  return 2;
}

// Manifest lines: "png NAME W H", "wav NAME", "txt NAME"; other kinds ("fx", "anim", "skin") describe
// rows inside tables and are checked by the asset test.
std::map<std::string, std::string> ReadManifestFiles(const std::filesystem::path& p) {
  std::ifstream f(p);
  if (!f) throw std::runtime_error("cannot read manifest " + p.string());
  std::map<std::string, std::string> files;
  std::string line;
  int no = 0;
  while (std::getline(f, line)) {
    ++no;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string kind, name;
    in >> kind >> name;
    if (kind == "png") {
      int w = 0, h = 0;
      if (!(in >> w >> h)) throw std::runtime_error(p.string() + ":" + std::to_string(no) + ": png needs a size");
      files[name] = "png " + std::to_string(w) + " " + std::to_string(h);
    } else if (kind == "wav" || kind == "txt") {
      files[name] = kind;
    } else if (kind != "fx" && kind != "anim" && kind != "skin") {
      throw std::runtime_error(p.string() + ":" + std::to_string(no) + ": unknown kind '" + kind + "'");
    }
  }
  return files;
}

// A contact sheet of the kept pictures on a checkerboard, for looking at the art.
void WriteSheet(const ag::Out& out, const std::filesystem::path& file, int cell) {
  auto kept = out.Kept();
  const int cols = std::max(1, std::min(12, 1632 / cell));
  int rows = int((kept.size() + cols - 1) / cols);
  ag::Image sheet(cols * cell, std::max(1, rows) * cell);
  for (int y = 0; y < sheet.h(); ++y)
    for (int x = 0; x < sheet.w(); ++x) {
      float v = ((x / 16 + y / 16) % 2) ? 0.55f : 0.62f;
      float* p = sheet.at(x, y);
      p[0] = v * 0.9f;
      p[1] = v * 0.95f;
      p[2] = v;
      p[3] = 1;
    }
  ag::Canvas c(sheet, ag::View{1, {0, 0}});
  for (size_t i = 0; i < kept.size(); ++i) {
    const ag::Image& img = kept[i].second;
    float fit = std::min(1.f, float(cell - 8) / std::max(img.w(), img.h()));
    ag::V2 ctr{float(i % cols) * cell + cell / 2.f, float(i / cols) * cell + cell / 2.f};
    ag::DrawImage(c, img, ctr, img.w() * fit);
  }
  auto bytes = ag::EncodePng(sheet, true);
  std::ofstream f(file, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--out")
      o.out = next();
    else if (a == "--manifest")
      o.manifest = next();
    else if (a == "--stamp")
      o.stamp = next();
    else if (a == "--jobs")
      o.jobs = unsigned(std::atoi(next().c_str()));
    else if (a == "--only")
      o.only = next();
    else if (a == "--print-manifest")
      o.print = true;
    else if (a == "--preview")
      o.preview = next();
    else if (a == "--sheet-cell")
      o.sheet_cell = std::max(16, std::atoi(next().c_str()));
    else if (a == "--sheet") {  // --sheet FILE.png PREFIX,PREFIX...
      o.sheet = next();
      std::stringstream ss(next());
      for (std::string p; std::getline(ss, p, ',');) o.sheet_prefixes.push_back(p);
    } else
      return Usage();
  }
  if (o.out.empty()) return Usage();
  auto t0 = std::chrono::steady_clock::now();
  try {
    // The folder is ours alone: clear what an older generator may have left behind.
    for (const char* sub : {"Img", "Audio", "Fx", "Anim", "Font"})
      if (o.only.empty()) std::filesystem::remove_all(o.out / sub);
    std::filesystem::create_directories(o.out);

    // Heavy families first so the long jobs start early.
    ag::RegisterWorld();
    ag::RegisterSounds();
    ag::RegisterUi();
    ag::RegisterCreatures();
    ag::RegisterBubbles();
    ag::RegisterEffects();
    ag::RegisterTables();

    auto& jobs = ag::Jobs();
    std::vector<ag::JobEntry*> todo;
    for (auto& j : jobs)
      if (o.only.empty() || j.label.rfind(o.only, 0) == 0) todo.push_back(&j);

    ag::Out out(o.out);
    if (!o.sheet.empty()) out.KeepPictures(o.sheet_prefixes);
    unsigned n = o.jobs ? o.jobs : std::min(6u, std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    std::mutex err_mu;
    std::vector<std::string> errors;
    auto worker = [&] {
      for (;;) {
        size_t i = next++;
        if (i >= todo.size()) return;
        try {
          todo[i]->job(out);
        } catch (const std::exception& e) {
          std::lock_guard<std::mutex> lock(err_mu);
          errors.push_back(todo[i]->label + ": " + e.what());
        }
      }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    for (auto& e : errors) std::cerr << "hexpop-assetgen: " << e << "\n";
    if (!errors.empty()) return 1;

    auto written = out.Written();
    if (!o.manifest.empty() && o.only.empty()) {
      auto want = ReadManifestFiles(o.manifest);
      int bad = 0;
      for (auto& [name, what] : want) {
        auto it = written.find(name);
        if (it == written.end()) {
          std::cerr << "hexpop-assetgen: manifest lists " << name << " but nothing wrote it\n";
          ++bad;
        } else if (it->second != what) {
          std::cerr << "hexpop-assetgen: " << name << " is '" << it->second << "', manifest says '" << what << "'\n";
          ++bad;
        }
      }
      for (auto& [name, what] : written)
        if (!want.count(name)) {
          std::cerr << "hexpop-assetgen: wrote " << name << " (" << what << ") which the manifest does not list\n";
          ++bad;
        }
      if (bad) return 1;
    }
    if (!o.sheet.empty()) WriteSheet(out, o.sheet, o.sheet_cell);
    if (!o.preview.empty()) {
      auto bytes = ag::EncodePng(ag::PreviewPlayScreen(o.out), true);
      std::ofstream f(o.preview, std::ios::binary);
      f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    if (o.print) {
      for (auto& [name, what] : written) {
        std::string kind = what.substr(0, 3);
        std::printf("%s %s%s\n", kind.c_str(), name.c_str(), what.size() > 3 ? what.substr(3).c_str() : "");
      }
      for (auto& fx : ag::EffectNames()) std::printf("fx %s\n", fx.c_str());
      for (auto& [skel, anims] : ag::AnimationNames())
        for (auto& a : anims) std::printf("anim %s %s\n", skel.c_str(), a.c_str());
      for (auto& [skel, skins] : ag::AnimSkins()) {
        std::printf("skin %s", skel.c_str());
        for (auto& s : skins) std::printf(" %s", s.c_str());
        std::printf("\n");
      }
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("hexpop-assetgen: %zu files in %.2f s on %u threads\n", written.size(), secs, n);
    if (!o.stamp.empty()) {
      std::ofstream s(o.stamp);
      s << written.size() << " files\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "hexpop-assetgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
