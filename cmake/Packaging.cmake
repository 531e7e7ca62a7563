# Packaged assets: the build's read-only copy of assets/Resources, made at build
# time in ${CMAKE_BINARY_DIR}/packaged/Resources, so the packaged levels are the
# files as they were when the program was built. The live level folders stay in
# assets/Resources and may change while the program runs.
#
# Included after the libraries, apps and tests exist: it adds the dependency on
# the copy and the CAKEANTS_PACKAGED_DIR definition to them.

set(CAKEANTS_PACKAGED_DIR ${CMAKE_BINARY_DIR}/packaged/Resources)
set(cakeants_packaged_staging ${CMAKE_BINARY_DIR}/packaged/Resources.staging)

# Runs on every build (a copy of a few small text files): a plain copy would keep
# files that were deleted from the source folder, so the copy is rebuilt from
# scratch in a staging folder and then swapped in.
add_custom_target(cakeants_packaged_assets ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${cakeants_packaged_staging}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets/Resources ${cakeants_packaged_staging}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CAKEANTS_PACKAGED_DIR}
  COMMAND ${CMAKE_COMMAND} -E rename ${cakeants_packaged_staging} ${CAKEANTS_PACKAGED_DIR}
  COMMENT "Packaging assets/Resources"
  VERBATIM)

function(cakeants_use_packaged_assets target)
  if(TARGET ${target})
    add_dependencies(${target} cakeants_packaged_assets)
    target_compile_definitions(${target} PRIVATE CAKEANTS_PACKAGED_DIR="${CAKEANTS_PACKAGED_DIR}")
  endif()
endfunction()

# The level store's default folders when an app does not configure them.
cakeants_use_packaged_assets(cakeants_levels)
target_compile_definitions(cakeants_levels PRIVATE CAKEANTS_DEFAULT_DATA_DIR="${PROJECT_SOURCE_DIR}/assets")

cakeants_use_packaged_assets(cakeants)
cakeants_use_packaged_assets(cakeants-levels)
if(CAKEANTS_BUILD_TESTS)
  get_property(cakeants_test_targets DIRECTORY ${PROJECT_SOURCE_DIR}/tests PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${cakeants_test_targets})
    cakeants_use_packaged_assets(${target})
  endforeach()
endif()
