# The browser build (configured through emcmake): the libraries built to WebAssembly by
# scripts/web_libs.sh, linked by the path of their archives, under the target names the desktop
# build gets from its packages, so src/ and tools/ read the same in both builds.
# Header-only libraries are reached through folders holding only their own headers: the system
# include folder itself would hand the desktop's headers to emcc.
if(NOT FB_WEB_LIBS)
  set(FB_WEB_LIBS "$ENV{HOME}/.cache/football-web/libs.cmake")
endif()
if(NOT EXISTS "${FB_WEB_LIBS}")
  message(FATAL_ERROR "no ${FB_WEB_LIBS}: run scripts/web_libs.sh (or scripts/web.sh build) first")
endif()
include("${FB_WEB_LIBS}")

set(FB_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${FB_WEB_HEADERS}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "no /usr/include/${dir}: install libglm-dev nlohmann-json3-dev libstb-dev")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${FB_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()

# The browser's C++ library names the coroutine types only under std::experimental.
# clang 14 warns that it reads them there; that is what the shim is for.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/platform/web/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Exceptions stay inside the loaders (a bad file is caught and logged), which needs them caught
# in WebAssembly too.
set(FB_WEB_FLAGS -fwasm-exceptions)
add_compile_options(${FB_WEB_FLAGS})
add_link_options(${FB_WEB_FLAGS})

function(fb_web_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "INCLUDE;LINK;OPTIONS")
  add_library(${name} INTERFACE IMPORTED)
  set_property(TARGET ${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${arg_INCLUDE})
  set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${arg_LINK})
  set_property(TARGET ${name} PROPERTY INTERFACE_LINK_OPTIONS ${arg_OPTIONS})
endfunction()
fb_web_library(SDL2::SDL2 INCLUDE "${FB_WEB_SDL2}/include/SDL2" LINK "${FB_WEB_SDL2}/lib/libSDL2.a")
fb_web_library(SDL2_mixer::SDL2_mixer INCLUDE "${FB_WEB_SDL2_MIXER}/include/SDL2"
  LINK "${FB_WEB_SDL2_MIXER}/lib/libSDL2_mixer.a" SDL2::SDL2)
fb_web_library(PkgConfig::BULLET INCLUDE "${FB_WEB_BULLET}/include/bullet"
  LINK "${FB_WEB_BULLET}/lib/libBulletDynamics.a" "${FB_WEB_BULLET}/lib/libBulletCollision.a"
  "${FB_WEB_BULLET}/lib/libLinearMath.a")
fb_web_library(pugixml::pugixml INCLUDE "${FB_WEB_PUGIXML}/include" LINK "${FB_WEB_PUGIXML}/lib/libpugixml.a")
fb_web_library(nlohmann_json::nlohmann_json INCLUDE "${FB_WEB_HEADERS}")
fb_web_library(glm::glm INCLUDE "${FB_WEB_HEADERS}")
# OpenGL ES 3 is WebGL2, from emcc's own headers and library.
fb_web_library(PkgConfig::GLES OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# The page: src/platform/web/ holds the shell page and its scripts; the content is packaged beside the
# wasm and downloaded (with the progress the page shows) before main() starts.
function(fb_web_page target)
  set(web "${CMAKE_SOURCE_DIR}/src/platform/web")
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    "--shell-file=${web}/shell.html" "--pre-js=${web}/host.js"
    "--preload-file=${CMAKE_SOURCE_DIR}/content@/content"
    -sMINIFY_HTML=0 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sEXPORTED_RUNTIME_METHODS=FS -lidbfs.js
    # The JS side of this emscripten's libc asks for two of its C functions without linking them.
    -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs
    # SDL's own JS calls these page helpers, which emcc adds only when asked (a file, as their
    # names start with a dollar sign).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/page_helpers.json")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${web}/shell.html" "${web}/host.js")
endfunction()
