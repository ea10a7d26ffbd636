# Fails when a file includes from a layer above its own.
#
# The game stands in layers, lowest first: the modes and progress (core), the fight (combat), the
# screens, the lessons (tutorial); above the game, the built-in players (players), which see it only
# through the probe and the platform's seams as a person sees it through the screen and the
# speakers; the headless runner with its options, script and trace (runner), which knows the game
# only through the probe, and drives its devices only through their seams; and the app that boots
# them all and binds them to their backends, the headless ones included. Each may use those below
# it: the fight tells the screens what happened by events, the modes drive the fight through a
# PlayField and open screens only by name through the menu framework, and the screens reach the
# lessons only as a LessonScript. The menu framework and the audio controllers sit below the game and know
# nothing of it; the engine knows nothing of the game at all.
#
# The engine's parts, lowest first: the log, the trace, maths, random numbers, the guarded read of
# a file and the services' list; the scene (objects, routines, events, the world); sound; the data
# files (fields, types, templates, resources), which name clips; physics, input and device, the stores, the wearable and
# speech, none of which knows another; the screen UI, which reads pointers; the files that bind
# the parts (the services' defaults, the engine's types, a sound source's fields, and the frame
# loop, which calls the devices between the scene's steps); the backends, each knowing none of the
# others.
#
# A rule is "files: what they must not include"; either side names a folder or a file (a glob
# on the left). A folder's rule covers its subfolders, save a backend's, which has its own. An
# include is taken as the compiler finds it: a quoted one beside the including file first, with
# "." and ".." parts resolved. Every folder of sources needs a rule (in the engine, each of its
# folders, and each file at its top), so that a new one cannot go unchecked.
#
#   cmake -DROOT=<source folder> [-DSTAMP=<file to touch when all is well>] -P CheckLayering.cmake

set(game "core combat tutorial audio menus screens players runner app tests bench")
set(backends "engine/headless engine/sdl engine/openal engine/tracker engine/phone engine/speech/speechd engine/speech/flite")
set(binders "engine/Services.cpp engine/EngineTypes.h engine/EngineTypes.cpp engine/AudioSourceFields.cpp engine/FrameLoop.h engine/FrameLoop.cpp")
set(parts "engine/scene engine/audio engine/data engine/physics engine/platform engine/store engine/wearable engine/speech engine/ui")

set(rules
  "engine: ${game}"
  "audio: menus core combat screens tutorial players runner app ${backends}"
  "menus: core combat screens tutorial players runner app ${backends}"
  "core: combat screens tutorial players runner app ${backends}"
  "combat: screens tutorial players runner app ${backends}"
  "screens: tutorial players runner app ${backends}"
  "tutorial: players runner app ${backends}"
  "players: core combat screens tutorial audio menus runner app ${backends}"
  "runner: core combat screens tutorial audio menus app ${backends}"
  "app: tests bench"
  "bench: tests"
  "tests: bench"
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
  "engine/Services.cpp: engine/EngineTypes.h ${backends}"
  "engine/EngineTypes.*: ${backends}"
  "engine/AudioSourceFields.cpp: ${backends}"
  "engine/FrameLoop.*: ${backends}"
  "engine/headless: ${binders} engine/sdl engine/openal engine/tracker engine/phone engine/speech/speechd engine/speech/flite"
  "engine/sdl: ${binders} engine/headless engine/openal engine/tracker engine/phone engine/speech/speechd engine/speech/flite"
  "engine/openal: ${binders} engine/headless engine/sdl engine/tracker engine/phone engine/speech/speechd engine/speech/flite"
  "engine/tracker: ${binders} engine/headless engine/sdl engine/openal engine/phone engine/speech/speechd engine/speech/flite"
  "engine/phone: ${binders} engine/headless engine/sdl engine/openal engine/tracker engine/speech/speechd engine/speech/flite"
  "engine/speech/speechd: ${binders} engine/headless engine/sdl engine/openal engine/tracker engine/phone engine/speech/flite"
  "engine/speech/flite: ${binders} engine/headless engine/sdl engine/openal engine/tracker engine/phone engine/speech/speechd")

cmake_policy(SET CMP0057 NEW)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayering: ROOT is not set")
endif()

set(problems "")
string(REPLACE " " ";" backendList "${backends}")

# Every folder of sources under a rule: the engine's each by its own, the others by their top
# folder's. A layering check's own planted cases are no part of what it checks.
set(ruled "")
foreach(rule IN LISTS rules)
  string(REGEX MATCH "^([^:]+):" _ "${rule}")
  list(APPEND ruled "${CMAKE_MATCH_1}")
endforeach()
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.cpp")
list(FILTER sources EXCLUDE REGEX "^(build[^/]*|tests/data)/")
set(unruled "")
foreach(file IN LISTS sources)
  get_filename_component(folder "${file}" DIRECTORY)
  if(folder STREQUAL "engine")
    set(covered FALSE)
    foreach(where IN LISTS ruled)
      if(where MATCHES "^engine/[^/]*$" AND NOT IS_DIRECTORY "${ROOT}/${where}")
        string(REPLACE "." "\\." glob "${where}")
        string(REPLACE "*" ".*" glob "${glob}")
        if(file MATCHES "^${glob}$")
          set(covered TRUE)
        endif()
      endif()
    endforeach()
    if(NOT covered)
      list(APPEND unruled "${file}")
    endif()
    continue()
  endif()
  # A part's tests and benchmarks come under the engine's rule.
  string(REGEX REPLACE "/(tests|bench)(/.*)?$" "" folder "${folder}")
  if(folder MATCHES "^engine/")
    string(REGEX MATCH "^engine/[^/]+" top "${folder}")
  elseif(folder STREQUAL "engine")
    continue()
  else()
    string(REGEX MATCH "^[^/]+" top "${folder}")
  endif()
  if(NOT top IN_LIST ruled)
    list(APPEND unruled "${top}/")
  endif()
endforeach()
list(REMOVE_DUPLICATES unruled)
foreach(what IN LISTS unruled)
  string(APPEND problems "\n  ${what} has no rule of what it may include: give it one in cmake/CheckLayering.cmake")
endforeach()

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
    # A backend inside a part's folder has its own rule.
    if(NOT where STREQUAL "engine" AND NOT where IN_LIST backendList)
      foreach(backend IN LISTS backendList)
        if(backend MATCHES "^${where}/")
          list(FILTER files EXCLUDE REGEX "^${backend}/")
        endif()
      endforeach()
    endif()
    if(where STREQUAL "tests")
      list(FILTER files EXCLUDE REGEX "^tests/data/")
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
    get_filename_component(folder "${file}" DIRECTORY)
    file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "([<\"])([^>\"]+)[>\"]" _ "${line}")
      set(quote "${CMAKE_MATCH_1}")
      set(written "${CMAKE_MATCH_2}")
      set(header "${written}")
      # As the compiler finds it: beside the file first for a quoted one, else from the top.
      if(quote STREQUAL "\"" AND (written MATCHES "^\\.\\.?/" OR EXISTS "${ROOT}/${folder}/${written}"))
        set(header "${folder}/${written}")
      endif()
      cmake_path(SET header NORMALIZE "${header}")
      foreach(other IN LISTS forbidden)
        string(REPLACE "." "\\." pattern "${other}")
        if(header MATCHES "^${pattern}(/|$)")
          set(shown "${other}")
          if(NOT other MATCHES "\\.(h|cpp)$")
            set(shown "${other}/")
          endif()
          set(named "${header}")
          if(NOT written STREQUAL header)
            set(named "${written} (${header})")
          endif()
          string(APPEND problems "\n  ${file} includes ${named}: ${owner} must not depend on ${shown}")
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
