# Fails when a folder includes from a folder above it. The game stands in layers, lowest first:
# the modes and progress (core), the fight (combat), the screens, the lessons (tutorial), and the
# app that binds them. Each may use those below it: the fight tells the screens what happened by
# events, the modes drive the fight through a PlayField and open screens only by name through the
# menu framework, and the screens reach the lessons only as a LessonScript. The menu framework and
# the audio controllers sit below the game and know nothing of it; the engine knows nothing of the
# game at all.
#
#   cmake -DROOT=<source folder> [-DSTAMP=<file to touch when all is well>] -P CheckLayering.cmake

set(rules
  "engine: core combat tutorial audio menus screens app tests"
  "audio: menus core combat screens tutorial app"
  "menus: core combat screens tutorial app"
  "core: combat screens tutorial app"
  "combat: screens tutorial app"
  "screens: tutorial app"
  "tutorial: app")

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayering: ROOT is not set")
endif()

set(problems "")
foreach(rule IN LISTS rules)
  string(REGEX MATCH "^([a-z]+): (.*)$" _ "${rule}")
  set(folder "${CMAKE_MATCH_1}")
  string(REPLACE " " ";" forbidden "${CMAKE_MATCH_2}")
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
      set(header "${CMAKE_MATCH_1}")
      foreach(other IN LISTS forbidden)
        if(header MATCHES "^${other}/")
          string(APPEND problems "\n  ${file} includes ${header}: ${folder}/ must not depend on ${other}/")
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
