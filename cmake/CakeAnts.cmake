# Shared build helpers: warnings, sanitizers, and one library per source folder.

add_library(cakeants_warnings INTERFACE)
target_compile_options(cakeants_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
  # GCC's spelling; clang (the fuzz build) has no -Wshadow=local.
  $<IF:$<CXX_COMPILER_ID:GNU>,-Wshadow=local,-Wshadow-uncaptured-local>
  # GCC 12 reports impossible overlaps for "literal" + std::string at -O2 (its
  # bug 105329); the warning is noise there.
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)

option(CAKEANTS_FUZZ_UBSAN "the fuzz build also has the undefined-behaviour sanitizer" ON)
if(CAKEANTS_FUZZ AND CAKEANTS_FUZZ_UBSAN)
  # Everything is instrumented for libFuzzer's coverage; only the fuzz
  # programs link its driver (tests/fuzz/).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(CAKEANTS_FUZZ)
  # The services' build (see tests/fuzz/CMakeLists.txt): the address sanitizer only.
  add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
elseif(CAKEANTS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# cakeants_layer(NAME DEPS a b ... [EXCLUDE regex]): a static library from every
# .cpp in src/NAME/ (less those matching EXCLUDE), public include root src/ (so
# code writes #include "sim/CakeSystem.h").
function(cakeants_layer name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(sources)
    add_library(cakeants_${name} STATIC ${sources})
    target_include_directories(cakeants_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(cakeants_${name} PUBLIC ${ARG_DEPS} PRIVATE cakeants_warnings)
  else()
    # A layer with headers only so far.
    add_library(cakeants_${name} INTERFACE)
    target_include_directories(cakeants_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(cakeants_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# cakeants_test_suite(NAME [WINDOWS] LIBS a b ...): one gtest executable from every .cpp
# in tests/NAME/. WINDOWS: some of its tests open real windows; its tests run
# one at a time (ctest -j).
function(cakeants_test_suite name)
  cmake_parse_arguments(ARG "WINDOWS" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main cakeants_warnings)
  target_compile_definitions(test_${name} PRIVATE
    CAKEANTS_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    CAKEANTS_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets"
    CAKEANTS_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  set(window_properties)
  if(ARG_WINDOWS)
    set(window_properties RESOURCE_LOCK x_display)
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "CAKEANTS_NO_USER_DATA=1"
    ${window_properties})
endfunction()
