# Fails when a folder includes from a folder that depends on it: the engine knows nothing of the
# game; screens use the modes, the modes open screens only by name through the menu framework, and
# the menu framework and the audio controllers know nothing of the game above them. The tutorial
# drives the fighters, the modes and the screens; they reach it only as a LessonScript.
#
#   cmake -DROOT=<source folder> [-DSTAMP=<file to touch when all is well>] -P CheckLayering.cmake

set(rules
  "engine: core combat tutorial audio menus screens app tests"
  "core: screens tutorial app"
  "combat: tutorial app"
  "screens: tutorial app"
  "tutorial: app"
  "menus: core screens app"
  "audio: core screens menus app")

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
