# Run by CPack on the files it has installed for the package, before it
# packs them: Debian's policy wants manual pages gzip-compressed and a
# changelog.gz in the package's doc folder. `cmake --install` leaves the
# page as it is; only the .deb is laid out this way.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/*.1")
file(GLOB_RECURSE docs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/flicplay")
list(FILTER docs INCLUDE REGEX "/share/doc/flicplay$")
if(NOT pages OR NOT docs)
  message(FATAL_ERROR "no manual page or doc folder in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
list(GET docs 0 docs)
file(COPY_FILE "${CPACK_FLICPLAY_CHANGELOG}" "${docs}/changelog")
foreach(file ${pages} "${docs}/changelog")
  # -n: no name or time stamp inside, so that the package repeats exactly.
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()
