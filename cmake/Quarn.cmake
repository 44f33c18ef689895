# Shared build settings: warnings (errors only where CMAKE_COMPILE_WARNING_AS_ERROR asks,
# as the test command does), optional sanitizers, and small helpers
# that collect every source file of a folder so that new files need no list edits.

set(QUARN_WARNINGS -Wall -Wextra)
if(QUARN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUARN_FUZZ)
  # Every library is instrumented for coverage so the fuzzers can steer.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# quarn_sources(<out-var> <folder>) : every .cpp directly in <folder>.
function(quarn_sources out dir)
  file(GLOB _src CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# quarn_target_defaults(<target>) : include root, warnings.
function(quarn_target_defaults target)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  target_compile_options(${target} PRIVATE ${QUARN_WARNINGS})
endfunction()

# quarn_gtest(<name> <folder> LIBS <libs...> [LIBRARY_PATH <dir>]) : one GoogleTest program from
# every .cpp of a folder; LIBRARY_PATH puts a folder first on its tests' library path.
function(quarn_gtest name dir)
  cmake_parse_arguments(Q "" "LIBRARY_PATH" "LIBS" ${ARGN})
  quarn_sources(_src ${dir})
  if(NOT _src OR QUARN_FUZZ)
    return()
  endif()
  find_package(GTest REQUIRED)
  add_executable(${name} ${_src})
  quarn_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${Q_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    QUARN_SHARED_DIR="${QUARN_SHARED_DIR}"
    QUARN_BINARY_DIR="${CMAKE_BINARY_DIR}"
    QUARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  include(GoogleTest)
  set(_library_path)
  if(Q_LIBRARY_PATH)
    set(_library_path ENVIRONMENT_MODIFICATION "LD_LIBRARY_PATH=path_list_prepend:${Q_LIBRARY_PATH}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${_library_path} TIMEOUT 600)
endfunction()

# quarn_fuzzer(<name> SOURCES <files...> LIBS <libs...> SEEDS <dirs...> [SECONDS n])
# Builds a libFuzzer target and registers a bounded run of it with CTest.
function(quarn_fuzzer name)
  cmake_parse_arguments(Q "" "SECONDS" "SOURCES;LIBS;SEEDS" ${ARGN})
  if(NOT QUARN_FUZZ)
    return()
  endif()
  if(NOT Q_SECONDS)
    set(Q_SECONDS 30)
  endif()
  add_executable(${name} ${Q_SOURCES})
  quarn_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${Q_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  set(_seeds)
  foreach(s ${Q_SEEDS})
    if(EXISTS ${s})
      list(APPEND _seeds ${s})
    endif()
  endforeach()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
            sh -c "mkdir -p '${_corpus}' && exec \"$0\" -max_total_time=${Q_SECONDS} -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 '${_corpus}' \"$@\""
            $<TARGET_FILE:${name}> ${_seeds})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
endfunction()

# quarn_library(<name> <folder> [SHARED] [OUTPUT_NAME n] LIBS <libs...>)
# A library from every .cpp of a folder; an INTERFACE library while the folder has none.
function(quarn_library name dir)
  cmake_parse_arguments(Q "SHARED" "OUTPUT_NAME" "LIBS" ${ARGN})
  quarn_sources(_src ${dir})
  if(NOT _src)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
    target_link_libraries(${name} INTERFACE ${Q_LIBS})
    return()
  endif()
  if(Q_SHARED)
    add_library(${name} SHARED ${_src})
  else()
    add_library(${name} STATIC ${_src})
  endif()
  quarn_target_defaults(${name})
  target_link_libraries(${name} PUBLIC ${Q_LIBS})
  if(Q_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${Q_OUTPUT_NAME})
  endif()
endfunction()
