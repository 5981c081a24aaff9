/*
 * Turns the command line into an Options value and supplies the help text. ParseOptions walks the
 * arguments once, left to right, and checks each value as it is read. Rules that involve several
 * options wait until the walk is over, so the order of the options doesn't matter to them. The
 * first problem ends the parse with a message in error and no Options at all, so a caller never
 * sees a half-filled result. HelpText is a fixed text kept apart from the parser, so a change to
 * an option has to be made in both.
 */
#include "main/options.h"

#include <charconv>

#include "locale_audio/language.h"

namespace hexpop {

namespace {

// Built from AllLanguages at the time of the error, so the --lang message follows the language
// table by itself. The separator is added only once out has text, which gives "A, B" with no comma
// at either end.
std::string LanguageList() {
  std::string out;
  for (LanguageType t : AllLanguages()) out += (out.empty() ? "" : ", ") + std::string(LanguageName(t));
  return out;
}

// True only when the whole string is one number that fits T. from_chars skips no leading space and
// takes no plus sign, and an empty string or an overflow comes back as an error code.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end check refuses trailing text: "12x" stops at the x. By then out already holds 12, so
  // callers must drop the result on false, as ParseOptions does by returning nullopt.
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// Expects error to be empty on entry, because several branches write their message only if nothing
// is there yet. When an option that takes a value is repeated, the last one wins.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option, whatever it looks like: a following "--bot" would be
    // taken as the value too. On false it has already set error, which is why the callers test
    // error.empty() before writing their own message.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Moving i here makes the loop step over the value. The name a stays bound to the option
      // itself, so messages still name it.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "-h" || a == "--help")
      o.help = true;
    else if (a == "--version")
      o.version = true;
    else if (a == "--frames") {
      if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 0) {
        if (error.empty()) error = "--frames wants a whole number of frames, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v) || !ParseNumber(v, o.seed)) {
        if (error.empty()) error = "--seed wants a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      // Recorded separately because any number, 0 included, can be a seed, so the value alone
      // can't show that one was given.
      o.seed_given = true;
    } else if (a == "--level") {
      if (!value(v) || !ParseNumber(v, o.level)) {
        if (error.empty()) error = "--level wants a level id, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--levels") {
      // A-B, or one id A.
      bool ok = value(v);
      if (ok) {
        // "1-35" splits at index 1 into 1 and 35, while "12" has no dash and sets both ends to 12.
        // A leading dash leaves an empty first half, and "1-5-9" leaves "5-9" as the second;
        // ParseNumber refuses both.
        const auto dash = v.find('-');
        if (dash == std::string::npos)
          ok = ParseNumber(v, o.levelFirst) && (o.levelLast = o.levelFirst, true);
        else
          ok = ParseNumber(v.substr(0, dash), o.levelFirst) && ParseNumber(v.substr(dash + 1), o.levelLast);
        // First must be at least 1, which keeps 0 free to mean that no --levels was given in the
        // checks after the loop.
        ok = ok && o.levelFirst >= 1 && o.levelLast >= o.levelFirst;
      }
      if (!ok) {
        if (error.empty()) error = "--levels wants a range FIRST-LAST of level ids (1-35, or 12), not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--aim") {
      // Parsed as an int, so "45.5" is refused. 0 and 180 are refused as well, leaving 1 to 179.
      int deg = 0;
      if (!value(v) || !ParseNumber(v, deg) || deg <= 0 || deg >= 180) {
        if (error.empty())
          error = "--aim wants an angle in degrees between 1 and 179 (90 is straight up), not \"" + v + "\"";
        return std::nullopt;
      }
      o.aim = static_cast<float>(deg);
    } else if (a == "--size") {
      // Returns at once on a missing value, since the message below is assigned without looking at
      // error and would replace "needs a value".
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) || !ParseNumber(v.substr(x + 1), o.height) ||
          o.width < 64 || o.height < 64 || o.width > kMaxWindowSide || o.height > kMaxWindowSide) {
        // Past a few thousand pixels a side the picture's byte count overflows SDL's blitter.
        error = "--size wants WIDTHxHEIGHT, each side 64 to " + std::to_string(kMaxWindowSide) + ", not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--data") {
      if (!value(o.data_dir)) return std::nullopt;
    } else if (a == "--save") {
      if (!value(o.save_dir)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--panel") {
      if (!value(o.panel)) return std::nullopt;
    } else if (a == "--lang") {
      if (!value(o.lang)) return std::nullopt;
      // Only checked here; Options keeps the name as typed.
      if (!LanguageOfName(o.lang)) {
        if (error.empty()) error = "--lang wants one of " + LanguageList() + ", not \"" + o.lang + "\"";
        return std::nullopt;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--capture") {
      if (!value(o.capture_dir)) return std::nullopt;
    } else if (a == "--draw-every-frame") {
      o.drawEveryFrame = true;
    } else if (a == "--store") {
      if (!value(v) || (v != "none" && v != "sandbox")) {
        if (error.empty()) error = "--store wants none or sandbox, not \"" + v + "\"";
        return std::nullopt;
      }
      // Assigned from the comparison instead of just set to true, so a later "--store none" undoes
      // an earlier "--store sandbox".
      o.sandboxStore = v == "sandbox";
    } else if (a == "--windowed")
      o.windowed = true;
    else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--check-data")
      o.check_data = true;
    else if (a == "--bot")
      o.bot = true;
    else if (a == "--json")
      o.json = true;
    else if (a == "--window")
      o.botWindow = true;
    else if (a == "--from-map")
      o.fromMap = true;
    else {
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  // Checked after the loop so that --levels may stand before or after --bot.
  if (o.bot && o.levelFirst == 0) {
    error = "--bot needs --levels FIRST-LAST";
    return std::nullopt;
  }
  if ((o.levelFirst != 0 || o.json || o.botWindow || o.fromMap) && !o.bot) {
    // Names one offending option, in a fixed order and not the order typed: "--levels 1-5 --json"
    // without --bot complains about --json. --levels is the fallback, reached only when the other
    // three are unset.
    error = std::string(o.json        ? "--json"
                        : o.botWindow ? "--window"
                        : o.fromMap   ? "--from-map"
                                      : "--levels") +
            " goes with --bot";
    return std::nullopt;
  }
  return o;
}

// A raw string, printed with its line breaks and spacing as they stand. The size limits and the
// language names are typed in by hand, so a change to kMaxWindowSide or to the language table has
// to be repeated here.
std::string HelpText() {
  return R"(hexpop - a bubble-shooter game

Usage: hexpop [options]

Play:
  --windowed            play in a window (the default)
  --fullscreen          play full screen (F11 or Alt+Enter toggles)
  --size WxH            window size in pixels, 64 to 4096 a side (default 540x960)
  --lang NAME           language of the texts: Simplified_Chinese, English,
                        French, German, Japanese, Korean, Spanish, Portuguese,
                        Russian, Thai or Traditional_Chinese
  --capture DIR         write a PNG of the window to DIR once a second
                        (F12 saves one to the data folder at any time)
  --draw-every-frame    draw frames that change nothing (they are skipped)

Data:
  --data DIR            read assets from DIR before the built-in ones
  --save DIR            keep the player's progress and log in DIR
                        (default: the user's data folder; --frames and
                        --screenshot without it keep nothing)
  --seed N              seed of the random source (runs repeat exactly)
  --store none|sandbox  the store: none (the default) sells nothing and plays
                        rewarded videos in demo mode, without banners or
                        interstitials; sandbox is a test store whose sheet
                        asks Buy, Cancel or Fail, and no money is taken

Headless:
  --frames N            run N frames without a window, then exit
  --screenshot FILE     render offscreen and write a PNG (with --frames)
  --scene NAME          the scene to start in (an unknown name lists them)
  --level ID            the level to start with
  --panel TYPE[:TAB]    open a panel of any type of the panel-type table
                        (an unknown type lists them) over the scene, by
                        default a level for the panels of play and the map
                        for the others, with the profile in --save; the
                        shop takes a tab: ChinaShop:gifts, :props, :diamonds;
                        the booster purchases what they sell: BuySkillUI:2,
                        BuySkillUIChina:5, BuyGangUI:4 (a bucket); the
                        older dialogs by type: DareUI, RateUsUI, DareWinUI:4
                        and DareLoseUI:2 (the stages cleared)
  --aim DEGREES         hold the launcher's aim (90 is straight up), so the
                        screenshot shows the aim guide

Bot:
  --bot                 play levels headless through the game's own pointer
                        input; one result line per level, then a summary
  --levels A-B          the levels the bot plays (A-B, or one id)
  --json                the bot's lines as JSON objects, one a line
  --window              the bot plays in a window at real time, to watch
  --from-map            the bot starts at the title screen and plays as a
                        player does: taps the level on the map, starts it
                        from the pre-play panel, taps through the result
                        screens back to the map; progress stays in --save DIR
                        (--seed N repeats a run; --save DIR keeps its profile,
                        else a temporary one is thrown away)

Other:
  --check-data          check every level document and the Bubble table
                        (those under --data DIR when given); one line per
                        problem and a summary; exit code 1 when there are
                        problems, 2 when there is nothing to check
  -h, --help            this text
  --version             the version
)";
}

}  // namespace hexpop
