# The tests' temporary root (TMPDIR of every test entry): emptied before a run
# and checked empty after it, so no test leaves files outside its own folder.
#   cmake -DPASTA=<folder> -DMODO=prepara|confere -P PastaTemporaria.cmake
# Only a folder named test-tmp is ever emptied.
get_filename_component(_nome "${PASTA}" NAME)
if(NOT IS_ABSOLUTE "${PASTA}" OR NOT _nome STREQUAL "test-tmp")
  message(FATAL_ERROR "Not the tests' temporary root: '${PASTA}'")
endif()
if(MODO STREQUAL "prepara")
  file(REMOVE_RECURSE "${PASTA}")
  file(MAKE_DIRECTORY "${PASTA}")
else()
  file(GLOB _restos LIST_DIRECTORIES true "${PASTA}/*" "${PASTA}/.*")
  if(_restos)
    string(REPLACE ";" "\n  " _lista "${_restos}")
    message(FATAL_ERROR "Tests left files in the temporary root:\n  ${_lista}")
  endif()
endif()
