# The build's asset root: the authored assets/ copied file by file into ${CMAKE_BINARY_DIR}/assets,
# where the art build also writes the atlases and clips it generates. Only changed files are
# copied again, and nothing generated there is ever removed by this step.
set(PLUMORY_ASSET_SOURCE ${CMAKE_SOURCE_DIR}/assets)
set(PLUMORY_ASSET_ROOT ${CMAKE_BINARY_DIR}/assets)

file(GLOB_RECURSE authored_assets CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${PLUMORY_ASSET_SOURCE}
     ${PLUMORY_ASSET_SOURCE}/*)
list(SORT authored_assets)
set(copied_assets)
foreach(rel IN LISTS authored_assets)
  add_custom_command(
    OUTPUT ${PLUMORY_ASSET_ROOT}/${rel}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PLUMORY_ASSET_SOURCE}/${rel} ${PLUMORY_ASSET_ROOT}/${rel}
    DEPENDS ${PLUMORY_ASSET_SOURCE}/${rel}
    COMMENT "Copying asset ${rel}"
    VERBATIM)
  list(APPEND copied_assets ${PLUMORY_ASSET_ROOT}/${rel})
endforeach()

# Every label folder exists in the build even while it holds only generated files.
file(GLOB asset_labels LIST_DIRECTORIES true RELATIVE ${PLUMORY_ASSET_SOURCE} ${PLUMORY_ASSET_SOURCE}/*)
foreach(label IN LISTS asset_labels)
  if(IS_DIRECTORY ${PLUMORY_ASSET_SOURCE}/${label})
    file(MAKE_DIRECTORY ${PLUMORY_ASSET_ROOT}/${label})
  endif()
endforeach()

add_custom_target(assets ALL DEPENDS ${copied_assets})
