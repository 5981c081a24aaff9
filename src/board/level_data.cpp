#include "board/level_data.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <unordered_set>

#include "platform/table.h"

namespace hexpop {

using nlohmann::json;

LevelJson::operator nlohmann::json() const& {
  if (built_) return tree_;
  json tree = json::parse(text_, nullptr, false);
  return tree.is_discarded() ? json() : tree;
}

LevelJson::operator nlohmann::json() && {
  if (built_) return std::move(tree_);
  json tree = json::parse(text_, nullptr, false);
  return tree.is_discarded() ? json() : tree;
}

std::string LevelResourceName(int id) {
  std::string name = "Data/level/Level_" + std::to_string(id);
  const bool suffixed = (id >= 102 && id <= 10000) || (id >= 20000 && id <= 79999);
  if (suffixed) name += "_1";
  return name;
}

namespace {

// Quoted, and short: a key or text of a broken document can be megabytes long, and a message
// is read by a person (and drawn on a label).
std::string Q(std::string_view s) {
  constexpr size_t kShown = 60;
  if (s.size() <= kShown) return "\"" + std::string(s) + "\"";
  return "\"" + std::string(s.substr(0, kShown)) + "…\" (" + std::to_string(s.size()) + " bytes)";
}

// A value as a message shows it: scalars as written (texts shortened), containers by kind only,
// so a deeply nested or huge value is never printed whole.
std::string Brief(const json& v) {
  if (v.is_string()) return Q(v.get_ref<const std::string&>());
  if (!v.is_structured()) return v.dump();
  // A small flat container reads best as written.
  bool small = v.size() <= 4;
  for (auto it = v.begin(); small && it != v.end(); ++it)
    small = it->is_primitive() && (!it->is_string() || it->get_ref<const std::string&>().size() <= 20);
  if (small) return v.dump();
  return std::string(v.is_array() ? "an array of " : "an object of ") + std::to_string(v.size());
}

// Deeper than any level needs (a level is three deep): refused before anything recurses.
constexpr int kMaxNesting = 8;
// Where the text first nests deeper than kMaxNesting, or npos. Brackets inside strings don't
// count.
size_t TooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (inString) {
      if (c == '\\')
        ++k;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return k;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// A broken document could give a problem per byte; the first ones say what is wrong.
constexpr size_t kMaxProblems = 20;

// Where in the document a value sits: a top-level key, an element of a list, a field of
// either. Spelled out only when there is a problem to report.
struct Where {
  std::string_view list = {};
  size_t idx = std::string::npos;
  std::string_view field = {};
  Where Field(std::string_view f) const { return Where{list, idx, f}; }
  std::string str() const {
    std::string s = Q(list);
    if (idx != std::string::npos) s += "[" + std::to_string(idx) + "]";
    if (!field.empty()) s += " " + Q(field);
    return s;
  }
};

// Collects problems under one document name; every reader returns a neutral value on failure
// so that the walk goes on and reports everything in one pass.
class Reader {
 public:
  Reader(std::string_view name, std::vector<std::string>& problems) : name_(name), problems_(problems) {}

  void Problem(const std::string& where, const std::string& what) {
    if (++count_ <= kMaxProblems) problems_.push_back(name_ + ": " + where + ": " + what);
  }
  // Closes the list: how many more there were past the first ones.
  void Finish() {
    if (count_ > kMaxProblems)
      problems_.push_back(name_ + ": and " + std::to_string(count_ - kMaxProblems) + " more problems");
  }
  void Problem(const Where& where, const std::string& what) { Problem(where.str(), what); }

  // A member of the top level (`in` empty) or of the object at `in`.
  const json* Member(const json& obj, const char* key, const Where& in) {
    auto it = obj.find(key);
    if (it != obj.end()) return &*it;
    if (in.list.empty())
      Problem(Q(key), "missing");
    else
      Problem(in, "missing " + Q(key));
    return nullptr;
  }

  // Keys of `obj` that a level document doesn't have. A few are a hand-edited document's notes
  // and are read past; past kMaxUnknownKeys in one object it is not a level document at all
  // (a million made-up keys would otherwise be read, and checked for repeats, as one).
  void UnknownKeys(const json& obj, std::initializer_list<std::string_view> known, const std::string& where) {
    constexpr size_t kMaxUnknownKeys = 16;
    size_t unknown = 0;
    std::string first;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
      if (unknown++ == 0) first = it.key();
    }
    if (unknown > kMaxUnknownKeys)
      Problem(where, std::to_string(unknown) + " keys a level doesn't have (the first " + Q(first) + ")");
  }

  // A JSON integer that fits 32 bits.
  int Integer(const json& v, const Where& where) {
    if (v.is_number_integer()) {
      if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int>(u);
      } else {
        auto s = v.get<int64_t>();
        if (s >= std::numeric_limits<int32_t>::min() && s <= std::numeric_limits<int32_t>::max())
          return static_cast<int>(s);
      }
      Problem(where, Brief(v) + " does not fit a 32-bit integer");
      return 0;
    }
    if (v.is_string())
      Problem(where, "text " + Brief(v) + " where an integer is expected");
    else if (v.is_number())
      Problem(where, Brief(v) + " is not a whole number");
    else
      Problem(where, Brief(v) + " where an integer is expected");
    return 0;
  }

  // Text parsed as a decimal integer; a JSON integer is accepted as its own text.
  int TextInteger(const json& v, const Where& where) {
    if (v.is_string()) {
      auto parsed = eng::TextTable::ParseInt(v.get_ref<const std::string&>());
      if (!parsed) Problem(where, "text " + Brief(v) + " is not a decimal integer");
      return parsed.value_or(0);
    }
    if (v.is_number_integer()) return Integer(v, where);
    Problem(where, Brief(v) + " where a text-integer is expected");
    return 0;
  }

  std::string Text(const json& v, const Where& where) {
    if (v.is_string()) return v.get<std::string>();
    Problem(where, (v.is_number() ? "number " : "") + Brief(v) + " where text is expected");
    return {};
  }

  const json* Object(const json& root, const char* key) {
    const json* v = Member(root, key, Where{});
    if (v && !v->is_object()) {
      Problem(Q(key), Brief(*v) + " where an object is expected");
      return nullptr;
    }
    return v;
  }

  const json* Array(const json& root, const char* key) {
    const json* v = Member(root, key, Where{});
    if (v && !v->is_array()) {
      Problem(Q(key), Brief(*v) + " where an array is expected");
      return nullptr;
    }
    return v;
  }

  void IntegerFields(const json& root, const char* key, std::initializer_list<const char*> fields, int* out) {
    const json* obj = Object(root, key);
    if (obj) {
      std::vector<std::string_view> names(fields.begin(), fields.end());
      size_t unknown = 0;
      for (auto it = obj->begin(); it != obj->end(); ++it)
        if (std::find(names.begin(), names.end(), it.key()) == names.end()) ++unknown;
      if (unknown > 16) Problem(Q(key), std::to_string(unknown) + " keys a level doesn't have");
    }
    int n = 0;
    for (const char* f : fields) {
      out[n] = 0;
      if (obj)
        if (const json* v = Member(*obj, f, Where{key})) out[n] = Integer(*v, Where{key, std::string::npos, f});
      ++n;
    }
  }

  std::vector<BubbleEntry> Entries(const json& root, const char* list) {
    std::vector<BubbleEntry> out;
    const json* arr = Array(root, list);
    if (!arr) return out;
    out.reserve(arr->size());
    for (size_t idx = 0; idx < arr->size(); ++idx) {
      const json& e = (*arr)[idx];
      const Where at{list, idx};
      if (!e.is_object()) {
        Problem(at, Brief(e) + " where an entry object is expected");
        continue;
      }
      BubbleEntry d;
      UnknownKeys(e, {"key", "x", "y", "s", "i"}, at.str());
      if (const json* v = Member(e, "key", at)) d.key = Text(*v, at.Field("key"));
      if (const json* v = Member(e, "x", at)) d.row = TextInteger(*v, at.Field("x"));
      if (const json* v = Member(e, "y", at)) d.col = TextInteger(*v, at.Field("y"));
      if (const json* v = Member(e, "s", at)) d.reserved = TextInteger(*v, at.Field("s"));
      if (const json* v = Member(e, "i", at)) d.ringIndex = TextInteger(*v, at.Field("i"));
      out.push_back(std::move(d));
    }
    return out;
  }

 private:
  std::string name_;
  std::vector<std::string>& problems_;
  size_t count_ = 0;
};

// The quick way through a document: one pass over the text straight into the record, with no
// tree and no allocation beyond the lists themselves. It takes only documents that the full
// reader below would read without a single problem, and gives up (returns false) at the first
// thing it is not sure about: a syntax error, an escape or non-ASCII byte in a string, a
// number that is not a plain 32-bit integer, an unknown or repeated key, a missing one, a
// value of the wrong kind. The full reader then reads the document again and words every
// problem, so the messages stay exactly those of the full reader.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Document(LevelDocument& doc) {
    static constexpr std::array<std::string_view, 10> kTop = {
        "BallNumber", "Star", "ReadyBubble", "Gang", "LevelType", "ObjChance", "bubble", "sub", "kvsub", "down"};
    static constexpr std::array<std::string_view, 3> kStar = {"star1", "star2", "star3"};
    static constexpr std::array<std::string_view, 4> kReady = {"R1", "R2", "R3", "R4"};
    static constexpr std::array<std::string_view, 5> kBucketKeys = {"Gang1", "Gang2", "Gang3", "Gang4", "Gang5"};
    static constexpr std::array<std::string_view, 2> kType = {"Type", "Number"};
    int typeCount[2] = {0, 0};
    const bool ok = Object(kTop, [&](size_t k) {
      switch (k) {
        case 0: return Integer(doc.shotBudget);
        case 1: return Integers(kStar, doc.starScores);
        case 2: return Integers(kReady, doc.presetShots);
        case 3: return Integers(kBucketKeys, doc.bucketBoosters);
        case 4: return Integers(kType, typeCount);
        case 5: return Palette(doc.palette);
        case 6:
          // Most of a document is its bubble list; an entry takes at least 40 bytes.
          doc.bubble.reserve(static_cast<size_t>(end_ - p_) / 40 + 1);
          return Entries(doc.bubble);
        case 7: return Entries(doc.overlays);
        case 8: return Entries(doc.flyingElves);
        default: return Entries(doc.energy);
      }
    });
    if (!ok) return false;
    SkipSpace();
    if (p_ != end_) return false;
    doc.objectiveType = typeCount[0];
    doc.objectiveTarget = typeCount[1];
    return true;
  }

 private:
  static bool Digit(char c) { return c >= '0' && c <= '9'; }
  // Keys are a few letters: a plain loop beats a call to memcmp.
  static bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
      if (a[k] != b[k]) return false;
    return true;
  }

  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool Eat(char c) {
    SkipSpace();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  // Printable ASCII only: escapes and other bytes are left to the full reader.
  bool String(std::string_view& out) {
    if (!Eat('"')) return false;
    const char* start = p_;
    for (; p_ < end_; ++p_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out = std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        return true;
      }
      if (c < 0x20 || c >= 0x7F || c == '\\') return false;
    }
    return false;
  }

  // A JSON integer that fits 32 bits, with nothing of a fraction or exponent after it.
  bool Integer(int32_t& out) {
    SkipSpace();
    const bool negative = p_ < end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !Digit(*p_)) return false;
    int64_t v = 0;
    if (*p_ == '0') {
      ++p_;
    } else {
      for (int n = 0; p_ < end_ && Digit(*p_); ++p_) {
        if (++n > 10) return false;
        v = v * 10 + (*p_ - '0');
      }
    }
    if (p_ < end_ && (Digit(*p_) || *p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
  }

  bool TextInteger(int32_t& out) {
    SkipSpace();
    if (p_ == end_ || *p_ != '"') return Integer(out);
    // Nearly every one is a few plain digits between quotes; anything else (spaces, signs,
    // long numbers, escapes) goes through the table reader's own rule.
    const char* q = p_ + 1;
    const bool negative = q < end_ && *q == '-';
    if (negative) ++q;
    const char* digits = q;
    int32_t v = 0;
    for (; q < end_ && q - digits < 9 && Digit(*q); ++q) v = v * 10 + (*q - '0');
    if (q > digits && q < end_ && *q == '"') {
      p_ = q + 1;
      out = negative ? -v : v;
      return true;
    }
    std::string_view s;
    if (!String(s)) return false;
    auto parsed = eng::TextTable::ParseInt(s);
    if (!parsed) return false;
    out = *parsed;
    return true;
  }

  bool Text(std::string& out) {
    std::string_view s;
    if (!String(s)) return false;
    out.assign(s);
    return true;
  }

  // An object with exactly the keys `keys`, in any order, each once; `value(k)` reads the
  // value of keys[k].
  template <size_t N, class Value>
  bool Object(const std::array<std::string_view, N>& keys, Value&& value) {
    static_assert(N < 32);
    if (!Eat('{')) return false;
    uint32_t seen = 0;
    if (!Eat('}')) {
      size_t next = 0;  // documents nearly always give the keys in one order: try that first
      do {
        std::string_view key;
        if (!String(key) || !Eat(':')) return false;
        size_t k = next, tried = 0;
        while (tried < N && !Same(keys[k], key)) {
          k = k + 1 == N ? 0 : k + 1;
          ++tried;
        }
        if (tried == N || (seen & (1u << k))) return false;
        seen |= 1u << k;
        next = k + 1 == N ? 0 : k + 1;
        if (!value(k)) return false;
      } while (Eat(','));
      if (!Eat('}')) return false;
    }
    return seen == (1u << N) - 1;
  }

  template <class Element>
  bool Array(Element&& element) {
    if (!Eat('[')) return false;
    if (Eat(']')) return true;
    do {
      if (!element()) return false;
    } while (Eat(','));
    return Eat(']');
  }

  template <size_t N>
  bool Integers(const std::array<std::string_view, N>& keys, int* out) {
    return Object(keys, [&](size_t k) { return Integer(out[k]); });
  }

  bool Palette(std::vector<PaletteEntry>& out) {
    static constexpr std::array<std::string_view, 2> kFields = {"Key", "P"};
    return Array([&] {
      PaletteEntry& o = out.emplace_back();
      return Object(kFields, [&](size_t k) { return k == 0 ? Text(o.key) : TextInteger(o.weight); });
    });
  }

  bool Entries(std::vector<BubbleEntry>& out) {
    static constexpr std::array<std::string_view, 5> kFields = {"key", "x", "y", "s", "i"};
    return Array([&] {
      BubbleEntry& d = out.emplace_back();
      return Object(kFields, [&](size_t k) {
        switch (k) {
          case 0: return Text(d.key);
          case 1: return TextInteger(d.row);
          case 2: return TextInteger(d.col);
          case 3: return TextInteger(d.reserved);
          default: return TextInteger(d.ringIndex);
        }
      });
    });
  }

  const char* p_;
  const char* end_;
};

// The full reader: a JSON tree first, then every key checked, every problem worded.
// Keys given twice in one object, worded like the other problems ("bubble"[3] "x"). The tree
// keeps only the last value, so the first would be lost without a word.
class RepeatedKeys : public nlohmann::json_sax<json> {
 public:
  bool null() override { return Element(); }
  bool boolean(bool) override { return Element(); }
  bool number_integer(number_integer_t) override { return Element(); }
  bool number_unsigned(number_unsigned_t) override { return Element(); }
  bool number_float(number_float_t, const string_t&) override { return Element(); }
  bool string(string_t&) override { return Element(); }
  bool binary(binary_t&) override { return Element(); }
  bool start_object(std::size_t) override { return Open(true); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& k) override {
    Frame& f = stack_.back();
    f.key = k;
    if (!f.Add(k) && found.size() < kMaxProblems) found.push_back(Path());
    return true;
  }
  // The document's syntax is the tree's parse to report.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  std::vector<std::string> found;

 private:
  // The keys of one object: a handful are searched in a list (an entry has five); an object
  // with many is looked up in a set, so a flood of keys stays linear.
  struct Frame {
    bool object;
    std::string key = {};
    size_t index = static_cast<size_t>(-1);
    std::vector<std::string> few = {};
    std::unordered_set<std::string> many = {};
    // False when the key was there already.
    bool Add(const std::string& k) {
      constexpr size_t kFew = 16;
      if (few.size() < kFew) {
        if (std::find(few.begin(), few.end(), k) != few.end()) return false;
        few.push_back(k);
        return true;
      }
      if (many.empty()) many.insert(few.begin(), few.end());
      return many.insert(k).second;
    }
  };

  bool Element() {
    if (!stack_.empty() && !stack_.back().object) ++stack_.back().index;
    return true;
  }
  bool Open(bool object) {
    Element();
    stack_.push_back(Frame{object});
    return true;
  }
  bool Close() {
    if (!stack_.empty()) stack_.pop_back();
    return true;
  }
  std::string Path() const {
    std::string s;
    for (const Frame& f : stack_) {
      if (!f.object)
        s += "[" + std::to_string(f.index) + "]";
      else
        s += (s.empty() ? "" : " ") + Q(f.key);
    }
    return s;
  }

  std::vector<Frame> stack_;
};

void ReadFull(const std::string& clean, Reader& r, LevelDocument& doc) {
  if (const size_t at = TooDeepAt(clean); at != std::string_view::npos) {
    r.Problem("text", "nested deeper than " + std::to_string(kMaxNesting) + " levels at byte " + std::to_string(at));
    return;
  }
  json tree;
  // Keys given twice are found by a pass of their own: the tree keeps only the last value, and
  // the tree's parse with a callback is many times slower than the two passes together.
  RepeatedKeys repeated;
  json::sax_parse(clean, &repeated);
  try {
    tree = json::parse(clean);
  } catch (const json::exception& e) {
    // parse_error, and out_of_range for a number no double holds (1E400).
    r.Problem("text", std::string("not a JSON document (") + std::string(e.what()).substr(0, 200) + ")");
    return;
  }
  for (const std::string& where : repeated.found) r.Problem(where, "given twice");
  if (!tree.is_object()) {
    r.Problem("text", "the document is not a JSON object");
    doc.json = LevelJson(std::move(tree));
    return;
  }
  const json& root = tree;
  r.UnknownKeys(
      root, {"BallNumber", "Star", "ReadyBubble", "Gang", "LevelType", "ObjChance", "bubble", "sub", "kvsub", "down"},
      "text");
  if (const json* v = r.Member(root, "BallNumber", Where{})) doc.shotBudget = r.Integer(*v, Where{"BallNumber"});
  r.IntegerFields(root, "Star", {"star1", "star2", "star3"}, doc.starScores);
  r.IntegerFields(root, "ReadyBubble", {"R1", "R2", "R3", "R4"}, doc.presetShots);
  r.IntegerFields(root, "Gang", {"Gang1", "Gang2", "Gang3", "Gang4", "Gang5"}, doc.bucketBoosters);
  int type_count[2] = {0, 0};
  r.IntegerFields(root, "LevelType", {"Type", "Number"}, type_count);
  doc.objectiveType = type_count[0];
  doc.objectiveTarget = type_count[1];

  if (const json* arr = r.Array(root, "ObjChance")) {
    for (size_t idx = 0; idx < arr->size(); ++idx) {
      const json& e = (*arr)[idx];
      const Where at{"ObjChance", idx};
      if (!e.is_object()) {
        r.Problem(at, Brief(e) + " where an object is expected");
        continue;
      }
      PaletteEntry o;
      r.UnknownKeys(e, {"Key", "P"}, at.str());
      if (const json* v = r.Member(e, "Key", at)) o.key = r.Text(*v, at.Field("Key"));
      if (const json* v = r.Member(e, "P", at)) o.weight = r.TextInteger(*v, at.Field("P"));
      doc.palette.push_back(std::move(o));
    }
  }
  doc.bubble = r.Entries(root, "bubble");
  doc.overlays = r.Entries(root, "sub");
  doc.flyingElves = r.Entries(root, "kvsub");
  doc.energy = r.Entries(root, "down");
  doc.json = LevelJson(std::move(tree));
}

}  // namespace

LevelDocument ParseLevelDocument(std::string_view text, std::string_view name, std::vector<std::string>& problems) {
  std::string clean;
  if (size_t cr = text.find('\r'); cr == std::string_view::npos) {
    clean.assign(text);
  } else {
    clean.reserve(text.size());
    clean.assign(text.substr(0, cr));
    for (size_t k = cr; k < text.size(); ++k) {
      if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
      clean.push_back(text[k]);
    }
  }
  {
    LevelDocument doc;
    if (QuickReader(clean).Document(doc)) {
      doc.json = LevelJson(std::move(clean));
      return doc;
    }
  }
  LevelDocument doc;
  Reader r(name, problems);
  ReadFull(clean, r, doc);
  r.Finish();
  return doc;
}

LevelDocument ParseLevelDocumentFully(std::string_view text, std::string_view name,
                                      std::vector<std::string>& problems) {
  LevelDocument doc;
  Reader r(name, problems);
  ReadFull(std::string(text), r, doc);
  return doc;
}

LevelDocument ParseLevelDocument(std::string_view text, std::string_view name) {
  std::vector<std::string> problems;
  LevelDocument doc = ParseLevelDocument(text, name, problems);
  if (!problems.empty()) throw LevelError(problems.front());
  return doc;
}

std::string WriteLevelDocument(const LevelDocument& d) {
  auto str = [](int v) { return json(std::to_string(v)).dump(); };
  auto txt = [](const std::string& s) { return json(s).dump(); };
  std::string o;
  o += "{\n";
  o += "\"BallNumber\": " + std::to_string(d.shotBudget) + ",\n";
  o += "\"Star\": {\"star1\": " + std::to_string(d.starScores[0]) + ", \"star2\": " + std::to_string(d.starScores[1]) +
       ", \"star3\": " + std::to_string(d.starScores[2]) + "},\n";
  o += "\"ReadyBubble\": {";
  for (int k = 0; k < 4; ++k)
    o += (k ? ", " : "") + std::string("\"R") + std::to_string(k + 1) + "\": " + std::to_string(d.presetShots[k]);
  o += "},\n\"Gang\": {";
  for (int k = 0; k < 5; ++k)
    o += (k ? ", " : "") + std::string("\"Gang") + std::to_string(k + 1) + "\": " + std::to_string(d.bucketBoosters[k]);
  o += "},\n\"LevelType\": {\"Type\": " + std::to_string(d.objectiveType) +
       ", \"Number\": " + std::to_string(d.objectiveTarget) + "},\n";
  o += "\"ObjChance\": [";
  for (size_t k = 0; k < d.palette.size(); ++k)
    o += std::string(k ? ",\n" : "\n") + "{\"Key\": " + txt(d.palette[k].key) + ", \"P\": " + str(d.palette[k].weight) +
         "}";
  o += d.palette.empty() ? "],\n" : "\n],\n";
  auto list = [&](const char* name, const std::vector<BubbleEntry>& v, bool last) {
    o += "\"" + std::string(name) + "\": [";
    for (size_t k = 0; k < v.size(); ++k) {
      const BubbleEntry& e = v[k];
      o += std::string(k ? ",\n" : "\n") + "{\"key\":" + txt(e.key) + ",\"x\":" + str(e.row) + ",\"y\":" + str(e.col) +
           ",\"s\":" + str(e.reserved) + ",\"i\":" + str(e.ringIndex) + "}";
    }
    o += v.empty() ? "]" : "\n]";
    o += last ? "\n" : ",\n";
  };
  list("bubble", d.bubble, false);
  list("sub", d.overlays, false);
  list("kvsub", d.flyingElves, false);
  list("down", d.energy, true);
  o += "}\n";
  return o;
}

}  // namespace hexpop
