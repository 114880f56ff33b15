# One library per layer or subsystem. A library without sources yet is an
# INTERFACE target, so the layering already holds for those linking it.
#
# KIND says where a library stands, and the layering is checked here:
#   core     widget-free: records, computations, storage, platform core.
#            It may link only other cores and non-widget libraries.
#   widgets  the window kit and the shell, shared by every window library.
#   window   a subsystem's windows. Window libraries are peers: they open each
#            other's windows through the procedure registry, never by linking.
set(EIRA_WIDGET_LIBRARIES Qt6::Gui Qt6::Widgets Qt6::PrintSupport)

# The layering is checked once every library is declared: a library links
# by name, and a name declared later (a higher layer) is a target only by
# then. Each library's level is its place in the order of declaration, lowest
# first (CMakeLists.txt), and a library may link only those declared before it.
function(_eira_check_layering)
  get_property(libraries GLOBAL PROPERTY EIRA_LIBRARIES)
  foreach(target IN LISTS libraries)
    get_target_property(kind ${target} EIRA_KIND)
    get_target_property(level ${target} EIRA_LEVEL)
    get_target_property(type ${target} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    set(deps "")
    foreach(link IN LISTS links interface)
      # A private link of a static library is passed on as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link AND NOT link MATCHES "-NOTFOUND$")
        list(APPEND deps ${link})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES deps)
    foreach(dep IN LISTS deps)
      set(dep_kind "")
      set(dep_level "")
      if(TARGET ${dep})
        get_target_property(real ${dep} ALIASED_TARGET)
        if(NOT real)
          set(real ${dep})
        endif()
        get_target_property(dep_kind ${real} EIRA_KIND)
        get_target_property(dep_level ${real} EIRA_LEVEL)
      endif()
      if(kind STREQUAL "core")
        if(dep IN_LIST EIRA_WIDGET_LIBRARIES OR dep_kind STREQUAL "widgets" OR dep_kind STREQUAL "window")
          message(FATAL_ERROR "${target} is a widget-free core and cannot link ${dep}")
        endif()
      elseif(kind STREQUAL "window")
        if(dep_kind STREQUAL "window")
          message(FATAL_ERROR "${target} is a window library and cannot link the window library ${dep}: "
                              "open its windows through the procedure registry")
        endif()
      elseif(kind STREQUAL "widgets")
        if(dep_kind STREQUAL "window")
          message(FATAL_ERROR "${target} lies below the window libraries and cannot link ${dep}")
        endif()
      endif()
      if(dep_level AND dep_level GREATER_EQUAL level)
        message(FATAL_ERROR "${target} cannot link ${dep}, which is declared after it: a library links only "
                            "the layers below it, declared before it")
      endif()
    endforeach()
  endforeach()
endfunction()

get_property(_eira_check_deferred GLOBAL PROPERTY EIRA_LAYERING_DEFERRED)
if(NOT _eira_check_deferred)
  set_property(GLOBAL PROPERTY EIRA_LAYERING_DEFERRED TRUE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _eira_check_layering)
endif()

# The Qt, QCoro and GoogleTest headers make up most of what a source file
# compiles. Each set is compiled once, by the first target that asks for it,
# and every later target of the set reuses that result: a set compiled per
# target cost a cold build more than it saved. The targets of a set differ
# only in defines that the set's headers never read (QT_PRINTSUPPORT_LIB, a
# test's own paths); -Winvalid-pch says so if that ever stops being true.
function(eira_precompile target set)
  get_property(owner GLOBAL PROPERTY EIRA_PCH_OWNER_${set})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${set}.h)
    set_property(GLOBAL PROPERTY EIRA_PCH_OWNER_${set} ${target})
  endif()
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# Each source of a library or test program compiles the same headers and
# emits the same inline functions again; compiled in batches, they cost a
# cold build once per batch. A source needs to know nothing of it: a batch
# whose sources clash is compiled one source at a time (cmake/unity-compile.sh).
function(eira_unity target)
  if(EIRA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${EIRA_UNITY_BATCH_SIZE})
    # A source included into a batch counts as a header to GCC, which then
    # warns of every type of its unnamed namespace that a class of it uses.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(eira_library name)
  cmake_parse_arguments(ARG "" "KIND" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_KIND MATCHES "^(core|widgets|window)$")
    message(FATAL_ERROR "eira_library(${name}) needs KIND core, widgets or window")
  endif()
  set(target eira_${name})
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  get_property(declared GLOBAL PROPERTY EIRA_LIBRARIES)
  list(LENGTH declared level)
  math(EXPR level "${level} + 1")
  set_target_properties(${target} PROPERTIES EIRA_KIND ${ARG_KIND} EIRA_LEVEL ${level})
  set_property(GLOBAL APPEND PROPERTY EIRA_LIBRARIES ${target})
  if(ARG_SOURCES)
    if(ARG_KIND STREQUAL "core")
      eira_precompile(${target} core)
    else()
      eira_precompile(${target} widgets)
    endif()
    eira_unity(${target})
  endif()
  add_library(eira::${name} ALIAS ${target})
endfunction()

# One GoogleTest program per library, declared in the library's own test
# folder (its sources named relative to that folder); each test case becomes
# its own ctest entry so that a single case can be run with `ctest -R`. Every
# program lands in build/tests/ and runs there, whichever folder declares it.
# COST, for a program whose cases walk every window, has ctest start its
# entries before the others where it has not yet timed them itself, so that
# the longest walks do not begin last and hold up the end of the run.
function(eira_test name)
  cmake_parse_arguments(ARG "" "COST" "SOURCES;DEPS" ${ARGN})
  set(target ${name}_tests)
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE eira_test_support ${ARG_DEPS})
  eira_precompile(${target} tests)
  eira_unity(${target})
  set(cost 0)
  if(ARG_COST)
    set(cost ${ARG_COST})
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/tests
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 300
               COST ${cost})
endfunction()

# A benchmark program, and its smoke run among the tests: every case once on a small dataset
# (bench/Smoke.h), which fails when a case stops with an error, as a yardstick's check of the
# program's rows does. Never on a kept dataset of full size.
function(eira_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
  add_test(NAME bench.${name} COMMAND ${name})
  set_tests_properties(bench.${name} PROPERTIES
    LABELS bench
    ENVIRONMENT "EIRA_BENCH_SMOKE=1;QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "EIRA_BENCH_DIR=unset:"
    TIMEOUT 300)
endfunction()
