# Helpers shared by the folders' CMakeLists.

# Tests run only where the build runs (not in a cross build, whose tests are
# scripts of their own).
if(NOT CMAKE_CROSSCOMPILING AND NOT TRICHROME_GENERATORS_ONLY AND NOT TRICHROME_TARGET STREQUAL "dos")
  find_package(GTest REQUIRED)
endif()

# trichrome_add_test(NAME SOURCES... [LIBS libs...])
# One GoogleTest executable, registered with ctest case by case.
function(trichrome_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# trichrome_generate(OUTPUT file.cpp GENERATOR target [ARGS ...] [DEPENDS ...])
# Runs a content generator at build time; its output is a source file. A
# cross build (the browser's) runs the generators built for this machine
# (cmake/native_generators.cmake), so that its content is the same, bit for
# bit, as the native build's: another C library would round another way.
function(trichrome_generate)
  cmake_parse_arguments(ARG "" "OUTPUT;GENERATOR" "ARGS;DEPENDS" ${ARGN})
  if(CMAKE_CROSSCOMPILING)
    trichrome_native_generator(${ARG_GENERATOR} generator)
    set(ready trichrome_native_generators)
  else()
    # The content must come out the same on every machine: no multiply and add
    # fused where the target has an instruction for it (arm64, -march=native),
    # which moves the last bit of a result and, through a comparison, a vertex.
    if(TARGET ${ARG_GENERATOR})
      target_compile_options(${ARG_GENERATOR} PRIVATE -ffp-contract=off)
    endif()
    set_property(GLOBAL APPEND PROPERTY TRICHROME_GENERATORS ${ARG_GENERATOR})
    set(generator ${ARG_GENERATOR})
    set(ready)
  endif()
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${generator} ${ARG_ARGS} ${ARG_OUTPUT}
    DEPENDS ${generator} ${ready} ${ARG_DEPENDS}
    COMMENT "Generating ${ARG_OUTPUT}"
    VERBATIM)
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt,
# so that a new subsystem's tests, benchmarks or generators need no edit here.
function(trichrome_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# trichrome_program_library(NAME [SOURCES...])
# A library of the program itself: no exceptions, no RTTI, nothing that a
# freestanding real-mode build could not supply. It becomes part of
# trichrome_program. Without SOURCES it takes the folder's *.cpp.
function(trichrome_program_library name)
  set(sources ${ARGN})
  if(NOT sources)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    return()  # a subsystem not yet begun
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  target_compile_options(${name} PRIVATE
    -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-stack-protector)
  # Whatever implements platform/ for this build comes after every program
  # library on a link line, so the order of the libraries never matters.
  target_link_libraries(${name} INTERFACE trichrome_platform_backend)
  target_link_libraries(trichrome_program INTERFACE ${name})
  set_property(GLOBAL APPEND PROPERTY TRICHROME_PROGRAM_LIBRARIES ${name})
endfunction()
