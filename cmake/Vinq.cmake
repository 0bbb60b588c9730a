# Project-wide compile options and the helpers every module uses.

# Narrow literals are GBK in the binary. GB18030 is the charset named to the compiler: it
# gives every GBK character the same two bytes, and unlike GBK it can also encode the few
# characters libstdc++'s own headers hold (the micro sign of <chrono>), which GBK refuses.
set(VINQ_COMMON_OPTIONS -Wall -Wextra -finput-charset=UTF-8 -fexec-charset=GB18030)
add_compile_options(${VINQ_COMMON_OPTIONS})
add_compile_definitions(_FILE_OFFSET_BITS=64)

# The program's folder layout: the executables and, beside them, the packs, sounds and skins
# the asset generator makes.
set(VINQ_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bin)

if(VINQ_SANITIZE AND VINQ_TSAN)
  message(FATAL_ERROR "VINQ_SANITIZE and VINQ_TSAN cannot be combined")
endif()
if(VINQ_AFL)
  # Every object goes through AFL++'s instrumenting assembler, so the libraries a harness
  # drives report their coverage too, not only the harness itself.
  add_compile_options(-B/usr/lib/afl)
endif()
if(VINQ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VINQ_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# vinq_module(<target> [PARTS <folders>...] [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
# A library made of every .cpp in the current folder (not below it) and in each folder named
# by PARTS, which belong to the module rather than being modules of their own.
function(vinq_module target)
  cmake_parse_arguments(ARG "" "" "PARTS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(part ${ARG_PARTS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${part}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(sources)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} INTERFACE)
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  else()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# vinq_test(<target> DEPS <targets>...)
# One GoogleTest program made of every .cpp in the current folder.
function(vinq_test target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VINQ_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

# vinq_resources(<target> SCRIPT <script> [FILES <folder>])
# Compiles a resource script (tools/rescomp) into a source of target that registers every
# entry of the script in the program's resource table at start. The files its ICON, BITMAP
# and typed entries name are read below FILES, by default the program folder, into which the
# asset generator makes them; a fault in the script stops the build at its line.
function(vinq_resources target)
  cmake_parse_arguments(ARG "" "SCRIPT;FILES" "" ${ARGN})
  if(NOT ARG_FILES)
    set(ARG_FILES ${VINQ_PROGRAM_DIR})
  endif()
  get_filename_component(script ${ARG_SCRIPT} ABSOLUTE)
  get_filename_component(name ${script} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND rescomp ${script} ${out} ${ARG_FILES} ${out}.d
    DEPENDS rescomp ${script}
    DEPFILE ${out}.d
    COMMENT "Compiling the resource script ${ARG_SCRIPT}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  # The generated files of the program folder exist before the script is compiled.
  add_dependencies(${target} assets)
endfunction()

# vinq_bench(<target> DEPS <targets>...)
# One Google Benchmark program made of every .cpp in the current folder.
function(vinq_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT VINQ_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# vinq_fuzz(<target> SOURCE <harness.cpp> CORPUS <folder> DEPS <targets>...)
# A libFuzzer-form harness. The normal build links it with our corpus-replay driver and
# registers a test that replays the corpus; VINQ_AFL links it with AFL++'s driver instead.
function(vinq_fuzz target)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCE})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  if(VINQ_AFL)
    # The assembler's probes start a fork server of their own at the first probe unless they
    # find a map already set up. Under a sanitizer probes run in static initialisers, so that
    # server would take over before the driver's deferred, persistent one and every input
    # would hang. Pointing the probes' map at the runtime's keeps one server, the driver's.
    target_link_libraries(${target} PRIVATE /usr/lib/afl/libAFLDriver.a /usr/lib/afl/afl-compiler-rt.o)
    target_link_options(${target} PRIVATE -Wl,--defsym=__afl_global_area_ptr=__afl_area_ptr)
  else()
    target_link_libraries(${target} PRIVATE vinq_fuzz_replay)
    add_test(NAME fuzz.${target} COMMAND ${target} ${ARG_CORPUS})
    # A harness that needs files keeps them below the scratch root, as the tests do; so does
    # what the code writes beside the program (the engine's and the network's logs).
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-tmp/fuzz-program)
    set_tests_properties(fuzz.${target} PROPERTIES ENVIRONMENT
      "VINQ_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;VINQ_PROGRAM_DIR=${CMAKE_BINARY_DIR}/test-tmp/fuzz-program")
  endif()
endfunction()
