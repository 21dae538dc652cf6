# The tests' temporary root (TMPDIR of every test entry): emptied before a run
# and checked empty after it, so no test leaves files outside its own folder.
#   cmake -DPASTA=<folder> -DMODO=prepara|confere -P PastaTemporaria.cmake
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
