# mondrel_add_child_dirs(): adds every direct subfolder of the current source folder that has a
# CMakeLists.txt, so that a new tool or benchmark folder needs no edit here.
function(mondrel_add_child_dirs)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS children)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
