# `cmake --build <dir> --target torvelin_bench` builds the benchmark (bench/); scripts/bench.sh
# runs it beside its peers. Not part of the tests.

pkg_check_modules(BENCH_VTERM QUIET IMPORTED_TARGET vterm)
if(BENCH_VTERM_FOUND)
  add_executable(torvelin_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/bench.cpp)
  target_link_libraries(torvelin_bench PRIVATE torvelin_core PkgConfig::BENCH_VTERM util)
endif()
