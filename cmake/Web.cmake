# The WebAssembly build, configured with emcmake by scripts/build-web.sh
# (`make web`): the player's layers, the platform over SDL2, SDL2_ttf and
# SDL2_image built for the browser from Debian's source packages
# (CAKEANTS_WEB_DEPS, made by scripts/build-web-deps.sh), and the page around
# it: index.html, the game's .js, .wasm and .data (the packaged assets and
# fonts), the web app manifest with its icons and the service worker that
# keeps it all for offline play. One thread: no SharedArrayBuffer, so the page
# also runs where it is not cross-origin isolated (plain http on a local
# network). Everything lands at the top of the build folder, which is the site.

set(CAKEANTS_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the web (lib/, include/)")
if(NOT EXISTS "${CAKEANTS_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "CAKEANTS_WEB_DEPS (${CAKEANTS_WEB_DEPS}) has no lib/libSDL2.a: run scripts/build-web-deps.sh")
endif()
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Header-only libraries of the machine (nlohmann/json, stb) through a folder of
# their own, so no other host header reaches the browser's compiler.
set(web_host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${web_host_include})
file(CREATE_LINK /usr/include/nlohmann ${web_host_include}/nlohmann SYMBOLIC)
file(CREATE_LINK /usr/include/stb ${web_host_include}/stb SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${web_host_include})

enable_language(C)
# The stb implementations the desktop takes from libstb.
file(WRITE ${CMAKE_BINARY_DIR}/stb_implementation.c
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
# With the floating-point <charconv> the library lacks (cmake/web-include/).
add_library(cakeants_web_stb STATIC ${CMAKE_BINARY_DIR}/stb_implementation.c
  ${PROJECT_SOURCE_DIR}/cmake/web-include/charconv_floating.cpp)
target_include_directories(cakeants_web_stb PUBLIC ${web_host_include}/stb)

add_library(cakeants_web_sdl INTERFACE)
target_include_directories(cakeants_web_sdl INTERFACE ${CAKEANTS_WEB_DEPS}/include/SDL2)
target_link_libraries(cakeants_web_sdl INTERFACE
  ${CAKEANTS_WEB_DEPS}/lib/libSDL2_ttf.a ${CAKEANTS_WEB_DEPS}/lib/libfreetype.a
  ${CAKEANTS_WEB_DEPS}/lib/libSDL2_image.a ${CAKEANTS_WEB_DEPS}/lib/libSDL2.a)

# C++ exceptions are on (the JSON readers catch what they throw).
add_compile_options(-fexceptions)
# <coroutine> over the library's experimental one (see cmake/web-include/coroutine).
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web-include)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# The routines' symmetric transfer needs WebAssembly tail calls (Chrome 112,
# Firefox 121, Safari 18.2 and later).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
add_link_options(-fexceptions)

add_subdirectory(src)

# The packaged data: the assets (the level files as they are now), and the fonts
# the desktop takes from the system, under the names the game asks for.
set(web_fonts ${CMAKE_BINARY_DIR}/fonts)
file(MAKE_DIRECTORY ${web_fonts})
configure_file(/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf ${web_fonts}/OpenSans.ttf COPYONLY)
configure_file(/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf ${web_fonts}/OpenSansRegular.ttf COPYONLY)
configure_file(/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf ${web_fonts}/LilitaOne.otf COPYONLY)
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)

file(GLOB web_app_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/apps/cakeants-web/*.cpp)
add_executable(cakeants ${web_app_sources} ${PROJECT_SOURCE_DIR}/apps/cakeants/GameScenes.cpp
  ${PROJECT_SOURCE_DIR}/apps/cakeants/GameProcess.cpp ${PROJECT_SOURCE_DIR}/apps/cakeants/PublisherServices.cpp)
target_include_directories(cakeants PRIVATE ${PROJECT_SOURCE_DIR}/apps/cakeants)
target_link_libraries(cakeants PRIVATE cakeants_wiring cakeants_process cakeants_frontend cakeants_render cakeants_game cakeants_services
  cakeants_ui cakeants_generators cakeants_sim cakeants_levels cakeants_model cakeants_core cakeants_platform
  cakeants_warnings)
target_compile_definitions(cakeants PRIVATE ${CAKEANTS_BUILD_SETTINGS}
  CAKEANTS_WEB_DATA_DIR="/data" CAKEANTS_WEB_PERSISTENT_DIR="/persistent")
target_compile_definitions(cakeants_levels PRIVATE CAKEANTS_PACKAGED_DIR="/data/Resources"
  CAKEANTS_DEFAULT_DATA_DIR="/data")
target_link_options(cakeants PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINVOKE_RUN=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  -lopenal -lidbfs.js
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/Audio@/data/Audio"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/Textures@/data/Textures"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/Resources@/data/Resources"
  "SHELL:--preload-file ${web_fonts}@/data/Fonts")
set_target_properties(cakeants PROPERTIES LINK_DEPENDS "${web_assets}")

# The page: its files are copied; the service worker gets the build's files
# and a version made from their contents, so a new build replaces the old cache.
file(GLOB web_page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*)
add_custom_command(TARGET cakeants POST_BUILD
  COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/stage-web-page.py ${PROJECT_SOURCE_DIR}/web ${CMAKE_BINARY_DIR}
  COMMENT "Staging the page, its manifest and its service worker"
  VERBATIM)
set_property(TARGET cakeants APPEND PROPERTY LINK_DEPENDS "${web_page_files}")
