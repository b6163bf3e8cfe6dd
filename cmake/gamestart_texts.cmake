# The game start's German texts live in src/gamestart/messages.cpp alone: run as
#   cmake -DSOURCE_DIR=<tree> -P gamestart_texts.cmake
# Fails, naming each file and literal, where another source of src/gamestart (its tests
# aside) holds a string literal that reads as German: one with an umlaut, ß or German quotes, or
# with one of the language's small words between blanks.

cmake_minimum_required(VERSION 3.25)

set(german_words "und|oder|nicht|ist|sind|Sie|für|fehlt|der|die|das|den|dem|des|ein|eine|einen|kein|keine|mit|auf|wird")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/gamestart/*.h"
     "${SOURCE_DIR}/src/gamestart/*.cpp")
set(faults "")
foreach(source IN LISTS sources)
  if(source MATCHES "_test\\.cpp$" OR source MATCHES "/messages\\.cpp$")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${source}" text)
  # CMake lists part at ";": a literal's semicolons are shown as commas.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*//")
      continue()
    endif()
    string(REGEX MATCHALL "\"([^\"\\\\]|\\\\.)*\"" literals "${line}")
    foreach(literal IN LISTS literals)
      if(literal MATCHES "(ä|ö|ü|Ä|Ö|Ü|ß|„|“)" OR literal MATCHES "(^\"|[ (])(${german_words})([ ,.;:)]|\"$)")
        string(APPEND faults "\n  ${source}: ${literal}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "German texts of the game start outside src/gamestart/messages.cpp:${faults}")
endif()
