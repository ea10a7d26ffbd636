# Fails when a file includes from a layer above its own.
#
# The game stands in layers, lowest first: the modes and progress (core), the fight (combat), the
# screens, the lessons (tutorial); above the game, the built-in players (players), which see it only
# through the probe and the platform's seams as a person sees it through the screen and the
# speakers; the headless runner with its options, script and trace (runner), which knows the game
# only through the probe; and the app that boots and binds them all. Each may use those below it: the
# fight tells the screens what happened by events, the modes drive the fight through a PlayField
# and open screens only by name through the menu framework, and the screens reach the lessons only
# as a LessonScript. The menu framework and the audio controllers sit below the game and know
# nothing of it; the engine knows nothing of the game at all.
#
# The engine's parts, lowest first: the log, the trace, maths, random numbers, the guarded read of
# a file and the services' list; the scene (objects, routines, events, the world); sound; the data
# files (fields, types, templates, resources), which name clips; physics, input and device, the stores, the wearable and
# speech, none of which knows another; the screen UI, which reads pointers; the files that bind
# the parts (the services' defaults, the engine's types, a sound source's fields); the backends.
#
# A rule is "files: what they must not include"; either side names a folder or a file (a glob
# on the left). Exceptions are "file: header" pairs.
#
#   cmake -DROOT=<source folder> [-DSTAMP=<file to touch when all is well>] -P CheckLayering.cmake

set(game "core combat tutorial audio menus screens players runner app tests")
set(backends "engine/headless engine/sdl engine/openal engine/tracker")
set(binders "engine/Services.cpp engine/EngineTypes.h engine/EngineTypes.cpp engine/AudioSourceFields.cpp")
set(parts "engine/scene engine/audio engine/data engine/physics engine/platform engine/store engine/wearable engine/speech engine/ui")

set(rules
  "engine: ${game}"
  "audio: menus core combat screens tutorial players runner app"
  "menus: core combat screens tutorial players runner app"
  "core: combat screens tutorial players runner app"
  "combat: screens tutorial players runner app"
  "screens: tutorial players runner app"
  "tutorial: players runner app"
  "players: core combat screens tutorial audio menus runner app"
  "runner: core combat screens tutorial audio menus app"
  "engine/Math.*: ${parts} ${binders} ${backends}"
  "engine/Random.*: ${parts} ${binders} ${backends}"
  "engine/Log*: ${parts} ${binders} ${backends}"
  "engine/StreamLogSink.*: ${parts} ${binders} ${backends}"
  "engine/Trace.*: ${parts} ${binders} ${backends}"
  "engine/Services.h: ${parts} ${binders} ${backends}"
  "engine/InputFile.*: ${parts} ${binders} ${backends}"
  "engine/scene: engine/audio engine/data engine/physics engine/platform engine/store engine/wearable engine/speech engine/ui ${binders} ${backends}"
  "engine/audio: engine/data engine/physics engine/platform engine/store engine/wearable engine/speech engine/ui ${binders} ${backends}"
  "engine/data: engine/physics engine/platform engine/store engine/wearable engine/speech engine/ui ${binders} ${backends}"
  "engine/physics: engine/platform engine/store engine/wearable engine/speech engine/ui ${binders} ${backends}"
  "engine/platform: engine/physics engine/store engine/wearable engine/speech engine/ui ${binders} ${backends}"
  "engine/store: engine/physics engine/platform engine/wearable engine/speech engine/ui ${binders} ${backends}"
  "engine/wearable: engine/physics engine/platform engine/store engine/speech engine/ui ${binders} ${backends}"
  "engine/speech: engine/physics engine/platform engine/store engine/wearable engine/ui ${binders} ${backends}"
  "engine/ui: ${binders} ${backends}"
  "engine/Services.cpp: engine/EngineTypes.h engine/sdl engine/openal engine/tracker"
  "engine/EngineTypes.*: ${backends}"
  "engine/AudioSourceFields.cpp: ${backends}"
  "engine/headless: ${binders} engine/sdl engine/openal engine/tracker"
  "engine/sdl: ${binders} engine/headless engine/openal engine/tracker"
  "engine/openal: ${binders} engine/headless engine/sdl engine/tracker"
  "engine/tracker: ${binders} engine/headless engine/sdl engine/openal")

# The frame loop drives the devices and hands pointers to the screen UI, each at its place in the
# frame; until those steps are hooks of their own, these includes run up.
set(exceptions
  "engine/scene/World.cpp: engine/audio/AudioDevice.h"
  "engine/scene/World.cpp: engine/platform/Platform.h"
  "engine/scene/World.cpp: engine/wearable/WearableDevice.h"
  "engine/scene/World.cpp: engine/speech/SpeechDevice.h"
  "engine/scene/World.cpp: engine/ui/PointerDispatcher.h")

cmake_policy(SET CMP0057 NEW)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayering: ROOT is not set")
endif()

set(problems "")
foreach(rule IN LISTS rules)
  string(REGEX MATCH "^([^:]+): (.*)$" _ "${rule}")
  set(where "${CMAKE_MATCH_1}")
  string(REGEX REPLACE " +" ";" forbidden "${CMAKE_MATCH_2}")
  if(IS_DIRECTORY "${ROOT}/${where}")
    file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${where}/*.h" "${ROOT}/${where}/*.cpp")
    # A part's tests and benchmarks may use any other part; none may use the game.
    if(where MATCHES "^engine/")
      list(FILTER files EXCLUDE REGEX "(^|/)(tests|bench)/")
    endif()
  else()
    file(GLOB files RELATIVE "${ROOT}" "${ROOT}/${where}")
  endif()
  set(owner "${where}")
  if(IS_DIRECTORY "${ROOT}/${where}")
    set(owner "${where}/")
  endif()
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
      set(header "${CMAKE_MATCH_1}")
      if("${file}: ${header}" IN_LIST exceptions)
        continue()
      endif()
      foreach(other IN LISTS forbidden)
        string(REPLACE "." "\\." pattern "${other}")
        if(header MATCHES "^${pattern}(/|$)")
          set(shown "${other}")
          if(NOT other MATCHES "\\.(h|cpp)$")
            set(shown "${other}/")
          endif()
          string(APPEND problems "\n  ${file} includes ${header}: ${owner} must not depend on ${shown}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "The folders depend on each other the wrong way:${problems}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
