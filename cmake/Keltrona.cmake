# Shared build settings and the helper every module uses to declare itself.

set(KELTRONA_WARNINGS -Wall -Wextra -Werror)
# GCC 12 reports std::string copies as overlapping memcpy at -O3 (a known false positive).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND KELTRONA_WARNINGS -Wno-restrict)
endif()

# The browser build (web preset): C++ exceptions are how the engine reports errors, and Emscripten
# leaves them off unless asked, at compile and at link time alike. They are WebAssembly's own
# exceptions, not the JavaScript-based ones, which route every call that may throw past a destructor
# through a JavaScript trampoline: a frame's work 0.063 -> 0.053 ms, the wasm 782 -> 766 KiB gzipped.
# Its C++ library has coroutines only as the TS header; cmake/web/coroutine maps it onto <coroutine>,
# and the compiler's note that it takes the TS's types is expected there; cmake/web/bit adds std::bit_cast.
if(EMSCRIPTEN)
  add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
  add_link_options(-fwasm-exceptions)
  include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web)
endif()

# What only the designer sub-commands reach (keltrona check, bake, map, bake-font, gen-sounds:
# app/cmd_*.cpp, which register themselves from static objects), and the rule checkers that only
# `check` runs (*_checks.cpp, registered the same way). The page never runs them, so the web build
# leaves them out (the wasm 911 -> 797 KiB gzipped). `progress` stays: the page's address can ask for
# it (?progress), and the browser test reads the reloaded save so; it costs next to nothing beside
# the save it prints. The native build keeps every one. A file the game starts to call from here
# fails the web link, not silently.
set(KELTRONA_DESIGNER_ONLY_SOURCES
  "/app/cmd_(check|bake|bake_font|map|gen_sounds)\\.cpp$" "/app/level_map[a-z_]*\\.cpp$" "_checks\\.cpp$"
  "/engine/data/checks\\.cpp$"
  # bake's write-back of the baked paths into the level files
  "/game/diver/path_bake\\.cpp$" "/engine/data/(write_back|scene_writer|json_splice|json_format)\\.cpp$"
  # map's CPU canvas
  "/engine/render/canvas\\.cpp$")
function(keltrona_drop_designer_sources var)
  if(EMSCRIPTEN)
    set(kept ${${var}})
    foreach(pattern ${KELTRONA_DESIGNER_ONLY_SOURCES})
      list(FILTER kept EXCLUDE REGEX "${pattern}")
    endforeach()
    set(${var} ${kept} PARENT_SCOPE)
  endif()
endfunction()

# Sanitizer flags come from the asan preset through KELTRONA_SANITIZE.
set(KELTRONA_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
if(KELTRONA_SANITIZE)
  add_compile_options(-fsanitize=${KELTRONA_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KELTRONA_SANITIZE})
endif()
# The fuzz preset instruments every library for libFuzzer's coverage; only the fuzz targets link
# libFuzzer itself (fuzz/CMakeLists.txt).
if(KELTRONA_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Precompiled headers: a source file's compile spends about a third of its time parsing the standard
# library, glm and nlohmann's JSON (150 000 lines against its own 2 500), so each target parses them
# once, from one of cmake/pch/*.h: 20 % less CPU for the game. Only headers from outside the project
# go in, so an edit to the project's own headers rebuilds no more than before. On by default with
# clang only: GCC 12 loses the system-header status of precompiled code and reports its known false
# overflows inside std::string (-Wstringop-overflow, -Warray-bounds) in a dozen files at -O3.
# Not yet tried in the web build (Emscripten's clang), which keeps to plain compiles.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT EMSCRIPTEN)
  option(KELTRONA_PCH "Precompile the standard and third-party headers of each target" ON)
else()
  option(KELTRONA_PCH "Precompile the standard and third-party headers of each target" OFF)
endif()

# keltrona_precompile(TARGET KIND): TARGET parses cmake/pch/KIND.h once (base, json, tests, bench).
function(keltrona_precompile target kind)
  if(KELTRONA_PCH)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
  endif()
endfunction()

# keltrona_module(NAME DIR DEPS...): a static library of every .cpp below DIR (not recursing into
# subfolders that are modules of their own), with the repository root on the include path. Files
# named *_web.cpp are the browser's side of an interface and are built only for the web (Emscripten);
# files named *_native.cpp, and those listed after NATIVE_ONLY, are built everywhere else.
function(keltrona_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS;NATIVE_ONLY" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  if(EMSCRIPTEN)
    list(FILTER sources EXCLUDE REGEX "_native\\.cpp$")
    keltrona_drop_designer_sources(sources)
    foreach(file ${M_NATIVE_ONLY})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "_web\\.cpp$")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${KELTRONA_WARNINGS})
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    # The JSON header only where the module sees it (the web build finds it through the target).
    if("nlohmann_json::nlohmann_json" IN_LIST M_DEPS OR "keltrona_engine_data" IN_LIST M_DEPS)
      keltrona_precompile(${name} json)
    else()
      keltrona_precompile(${name} base)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# keltrona_link_all(TARGET): links the whole engine and game into an executable. Components register
# themselves from static objects in their own .cpp files, which nothing else references, so the
# archives are linked whole to keep those objects.
function(keltrona_link_all target)
  set(archives ${KELTRONA_ENGINE_LIBS})
  if(TARGET keltrona_game)
    get_target_property(game_type keltrona_game TYPE)
    if(game_type STREQUAL "STATIC_LIBRARY")
      list(PREPEND archives keltrona_game)
    endif()
  endif()
  set(static_archives "")
  foreach(lib ${archives})
    get_target_property(lib_type ${lib} TYPE)
    if(lib_type STREQUAL "STATIC_LIBRARY")
      list(APPEND static_archives $<TARGET_FILE:${lib}>)
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE keltrona_game)
  if(static_archives)
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${static_archives} "LINKER:--no-whole-archive")
  endif()
endfunction()
