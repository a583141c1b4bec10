# SPDX-License-Identifier: Apache-2.0
# Designer code is included by its folder ("imaging/matconvert.h"), yet a target may only see the
# folders of the libraries it links. So no target gets the source root: each folder has its own
# include root in the build tree holding a single link to it, and a library publishes that root.
#   rk_folder_includes(TARGET FOLDER [PUBLIC|PRIVATE|INTERFACE])   FOLDER relative to the source root
function(rk_folder_includes target folder)
  set(scope PUBLIC)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  endif()
  string(REPLACE "/" "_" key ${folder})
  set(root ${CMAKE_BINARY_DIR}/include-roots/${key})
  get_filename_component(name ${folder} NAME)
  if(NOT IS_SYMLINK ${root}/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${name} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
