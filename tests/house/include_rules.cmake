# House rule: who may include the engine's libraries and the JSON library (test House.IncludeRules).
#
#   cmake -DROOT=<source tree> -P include_rules.cmake    checks the tree; fails naming each include
#   cmake -DSELFTEST=<scratch dir> -P include_rules.cmake plants a tree of known breaches there and
#                                                        fails unless exactly those are caught
#
# It reads every .h, .hpp, .cpp and .cc under src/, tests/, bench/ and tools/, and every
# `#include` in them (the <> and "" forms alike):
#
#  1. SDL (SDL.h, SDL_*.h, SDL2/...), Box2D (box2d/...), SQLite (sqlite3.h) and curl (curl/...) are
#     included only under src/platform/, the engine layer. Game code, tools and the other tests
#     reach them through platform/ headers. The few engine tests and benchmarks that must speak to
#     a library themselves are listed in kEngineLibraryUsers below, each with its reason.
#  2. Inside src/platform/, the UI toolkit (src/platform/ui/) includes none of them either: it draws
#     on the canvas and asks the back end (platform/backend.h) for anything of the window's, such
#     as typed text. The one exception is text.cpp, which rasterises labels with SDL_ttf
#     (TTF_RenderUTF8_Blended onto an SDL_Surface, copied into the label's pixels): it may include
#     SDL_ttf.h and SDL.h, nothing else of these libraries.
#  3. nlohmann JSON (nlohmann/...) is included only by the readers and writers of JSON documents
#     listed in kJsonReaders below, each with its reason; everyone else gets the data from them.
#
# To allow a new file, add it to a list with its one-line reason; to change a rule, change this
# comment with it.

# Outside src/platform/: the engine's own tests and benchmarks that use a library directly.
set(kEngineLibraryUsers
  "tests/platform/prefs_test.cpp"      # opens the preferences database with SQLite, as another process would
  "tests/app/startup_test.cpp"         # holds the save's lock as another copy of the game would
  "tests/render/picture_load_test.cpp" # writes the pictures the loader reads, with SDL_image
  "tests/render/render_fixture.cpp"    # saves a frame as PNG with SDL_image for a failing pixel test
  "tests/render/sdl_backend_test.cpp"  # feeds SDL events to the window back end and reads SDL's state
  "bench/render_bench.cpp"             # writes the benchmark's pictures with SDL_image
)

# The readers (and writers) of JSON documents, wherever they are.
set(kJsonReaders
  "src/platform/host.cpp"              # the phone host's answers (pay points, app info) are JSON
  "src/app/host_bridge.cpp"            # reads the price text of a pay point the host answers
  "src/platform/event_log_file.cpp"    # writes the desktop's host events as JSON lines
  "src/data/analytics.cpp"             # writes a host event's parameters as a JSON object
  "src/board/level_data.h"             # a level document is JSON: LevelJson holds its tree
  "src/app/panel_stack.cpp"            # parses the panel type table, a JSON document
  "src/main/bot.cpp"                   # writes the bot's --json lines
  "tests/board/board_test_util.h"      # builds level documents for the board tests
  "tests/resolve/resolve_fixture.h"    # builds level documents for the resolution tests
  "tests/shot/shot_fixture.h"          # builds level documents for the shot tests
  "tests/main/bot_test.cpp"            # reads the bot's --json lines
  "tests/main/bot_results_test.cpp"    # reads the bot's --json lines and result documents
  "tests/platform/host_test.cpp"       # reads the desktop host's JSON answers
  "tests/platform/event_log_test.cpp"  # reads the host event lines back
  "tests/data/analytics_test.cpp"      # reads the host event parameters back
)

# The breaches in ROOT, one "file: #include <header>: why" entry each (no semicolons), into OUT.
function(hexpop_include_breaches root out)
  set(found)
  set(globs)
  foreach(dir src tests bench tools)
    foreach(ext h hpp cpp cc)
      list(APPEND globs "${root}/${dir}/*.${ext}")
    endforeach()
  endforeach()
  file(GLOB_RECURSE files RELATIVE "${root}" ${globs})
  list(SORT files)
  foreach(f IN LISTS files)
    file(STRINGS "${root}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" h "${line}")
      set(why "")
      if(h MATCHES "^(SDL[^/]*\\.h|SDL2/.*|box2d/.*|sqlite3(ext)?\\.h|curl/.*)$")
        if(f MATCHES "^src/platform/ui/")
          if(NOT (f STREQUAL "src/platform/ui/text.cpp" AND h MATCHES "^(SDL_ttf\\.h|SDL\\.h|SDL2/SDL_ttf\\.h|SDL2/SDL\\.h)$"))
            set(why "the UI toolkit goes through the back end, only text.cpp draws text with SDL_ttf")
          endif()
        elseif(NOT f MATCHES "^src/platform/")
          list(FIND kEngineLibraryUsers "${f}" at)
          if(at EQUAL -1)
            set(why "SDL, Box2D, SQLite and curl belong to src/platform/, include its headers instead")
          endif()
        endif()
      elseif(h MATCHES "^nlohmann/")
        list(FIND kJsonReaders "${f}" at)
        if(at EQUAL -1)
          set(why "nlohmann JSON is for the listed readers of JSON documents only")
        endif()
      endif()
      if(why)
        list(APPEND found "${f}: #include <${h}>: ${why}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(DEFINED SELFTEST)
  # A small tree: each file named bad_* (and the two UI files) breaks a rule, the rest don't.
  file(REMOVE_RECURSE "${SELFTEST}")
  set(plant
    "src/board/bad_sdl.cpp|#include <SDL.h>"
    "src/shot/bad_box2d.h|#  include \"box2d/box2d.h\""
    "src/data/bad_sqlite.cpp|#include <sqlite3.h>"
    "src/app/bad_sdl_mixer.cpp|#include <SDL2/SDL_mixer.h>"
    "tools/levelgen/bad_curl.cpp|#include <curl/curl.h>"
    "tests/board/bad_sdl_test.cpp|#include <SDL_image.h>"
    "src/platform/ui/widgets.cpp|#include <SDL.h>"
    "src/platform/ui/label.cpp|#include <box2d/box2d.h>"
    "src/platform/prefs.cpp|#include <nlohmann/json.hpp>"
    "src/map/bad_json.cpp|#include \"nlohmann/json_fwd.hpp\""
    "src/platform/ui/text.cpp|#include <SDL_ttf.h>"
    "src/platform/http.cpp|#include <curl/curl.h>"
    "src/platform/sdl/sdl_backend.cpp|#include <SDL.h>"
    "src/board/level_data.h|#include <nlohmann/json.hpp>"
    "tests/render/sdl_backend_test.cpp|#include <SDL.h>"
    "src/board/fine.cpp|#include \"platform/engine.h\"\n// #include <SDL.h> is only talked about here\n#include <string>"
  )
  set(expected
    src/app/bad_sdl_mixer.cpp src/board/bad_sdl.cpp src/data/bad_sqlite.cpp src/map/bad_json.cpp
    src/platform/prefs.cpp src/platform/ui/label.cpp src/platform/ui/widgets.cpp src/shot/bad_box2d.h
    tests/board/bad_sdl_test.cpp tools/levelgen/bad_curl.cpp)
  foreach(p IN LISTS plant)
    string(REPLACE "|" ";" parts "${p}")
    list(GET parts 0 file)
    list(GET parts 1 text)
    string(REPLACE "\\n" "\n" text "${text}")
    file(WRITE "${SELFTEST}/${file}" "${text}\n")
  endforeach()
  hexpop_include_breaches("${SELFTEST}" breaches)
  set(caught)
  foreach(b IN LISTS breaches)
    string(REGEX REPLACE ":.*$" "" file "${b}")
    list(APPEND caught "${file}")
  endforeach()
  list(SORT caught)
  list(SORT expected)
  if(NOT caught STREQUAL expected)
    string(REPLACE ";" "\n  " caught_text "${caught}")
    string(REPLACE ";" "\n  " expected_text "${expected}")
    message(FATAL_ERROR "the include rules caught\n  ${caught_text}\nwhere they should catch\n  ${expected_text}")
  endif()
  list(LENGTH caught n)
  message(STATUS "the include rules catch all ${n} planted breaches and nothing else")
  return()
endif()

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P include_rules.cmake")
endif()
foreach(listed IN LISTS kEngineLibraryUsers kJsonReaders)
  if(NOT EXISTS "${ROOT}/${listed}")
    message(FATAL_ERROR "${listed} is allowed in include_rules.cmake but is not there any more: take it off the list")
  endif()
endforeach()
hexpop_include_breaches("${ROOT}" breaches)
if(breaches)
  foreach(b IN LISTS breaches)
    message("${b}")
  endforeach()
  list(LENGTH breaches n)
  message(FATAL_ERROR "${n} include(s) break the house rules (tests/house/include_rules.cmake says why)")
endif()
message(STATUS "include rules hold")
