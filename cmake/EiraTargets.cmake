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

function(_eira_check_layering target kind)
  foreach(dep IN LISTS ARGN)
    if(NOT TARGET ${dep})
      continue()
    endif()
    get_target_property(real ${dep} ALIASED_TARGET)
    if(NOT real)
      set(real ${dep})
    endif()
    get_target_property(dep_kind ${real} EIRA_KIND)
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
  endforeach()
endfunction()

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
  _eira_check_layering(${target} ${ARG_KIND} ${ARG_DEPS})
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  set_target_properties(${target} PROPERTIES EIRA_KIND ${ARG_KIND})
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
function(eira_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(target ${name}_tests)
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE eira_test_support ${ARG_DEPS})
  eira_precompile(${target} tests)
  eira_unity(${target})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/tests
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 300)
endfunction()

function(eira_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
endfunction()
