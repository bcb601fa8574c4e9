# Unity builds (-DPK_UNITY=ON): each library and test executable compiles its sources in
# batches of eight, one translation unit a batch, which saves most of what every source
# spends on the same headers and on the code they instantiate (a third of the libraries'
# time, half of the tests'). scripts/test.sh (the sanitizer build) and a first
# scripts/run.sh turn it on.
#
# A batch shares one translation unit, so names a source keeps to itself (an anonymous
# namespace, a static function or variable) meet those of the other sources of its batch.
# A source whose names clash with another's of the same target is listed in
# cmake/unity-alone.txt and keeps its own translation unit (path from the project's
# root); renaming the clash instead takes it off the list. A new source shifts the batches after it: scripts/unity-clashes.py
# names the file-local functions that meet a same-named one in a batch (a clash of
# constants or of equal signatures stops the build by itself).
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/unity-alone.txt" pk_unity_alone REGEX "^[^#]")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_LIST_DIR}/unity-alone.txt")

# Every target defined in dir and its subdirectories.
function(pk_unity_all_targets var dir)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    pk_unity_all_targets(below ${sub})
    list(APPEND found ${below})
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

function(pk_unity_build)
  pk_unity_all_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(SHARED|STATIC|MODULE|OBJECT)_LIBRARY$|^EXECUTABLE$")
      continue()
    endif()
    set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    get_target_property(sources ${t} SOURCES)
    get_target_property(dir ${t} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE full)
      cmake_path(RELATIVE_PATH full BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
      if(relative IN_LIST pk_unity_alone)
        set_source_files_properties(${full} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
