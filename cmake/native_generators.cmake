# A cross build's content generators are built for this machine, in a native
# build of their own inside the cross build's folder, and run from there.
include(ExternalProject)

set(TRICHROME_NATIVE_GENERATORS_DIR ${CMAKE_BINARY_DIR}/native-generators)

# Sets `out` to the native build's executable of the generator `target`,
# which this build then leaves unbuilt, with the libraries it links.
function(trichrome_native_generator target out)
  get_target_property(folder ${target} BINARY_DIR)
  file(RELATIVE_PATH where ${CMAKE_BINARY_DIR} ${folder})
  set(executable ${TRICHROME_NATIVE_GENERATORS_DIR}/${where}/${target})
  set_property(TARGET ${target} PROPERTY EXCLUDE_FROM_ALL TRUE)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library ${libraries})
    if(TARGET ${library})
      get_target_property(type ${library} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        set_property(TARGET ${library} PROPERTY EXCLUDE_FROM_ALL TRUE)
      endif()
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TRICHROME_NATIVE_GENERATOR_FILES ${executable})
  set(${out} ${executable} PARENT_SCOPE)
endfunction()

# The native build, once every generator is known (call it last). It is
# brought up to date at every build, so a changed generator runs again.
function(trichrome_build_native_generators)
  get_property(executables GLOBAL PROPERTY TRICHROME_NATIVE_GENERATOR_FILES)
  list(REMOVE_DUPLICATES executables)
  ExternalProject_Add(trichrome_native_generators
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${TRICHROME_NATIVE_GENERATORS_DIR}
    CMAKE_ARGS -DTRICHROME_GENERATORS_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target trichrome_generators
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS ${executables}
    INSTALL_COMMAND "")
endfunction()
