# Fuzz targets: one libFuzzer program per outside input, each checking a property of what the
# program makes of the input. Built only with TORVELIN_FUZZ=ON and clang; every other target of
# the tree then carries the fuzzer's coverage instrumentation and the sanitizers too.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "TORVELIN_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

file(GLOB TORVELIN_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
set(TORVELIN_FUZZ_TARGETS "")
foreach(source ${TORVELIN_FUZZ_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/fuzz)
  target_link_libraries(${name} PRIVATE torvelin_core torvelin_gamestart)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  list(APPEND TORVELIN_FUZZ_TARGETS ${name})
endforeach()
add_custom_target(fuzz_targets DEPENDS ${TORVELIN_FUZZ_TARGETS})
