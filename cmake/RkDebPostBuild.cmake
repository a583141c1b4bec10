# SPDX-License-Identifier: Apache-2.0
# Run by CPack after it made the Debian packages (CPACK_POST_BUILD_SCRIPTS). CPack gives a package
# whose shared objects lie in a folder below /usr/lib a postinst and postrm that only call
# ldconfig; our private folders (/usr/lib/rkdesigner, /usr/lib/rkdesigner-qt6) are not in the
# linker's search path, so the call is of no use: the two scripts are taken out again.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${deb} ${tree} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb cannot unpack ${deb}")
  endif()
  set(changed FALSE)
  foreach(script postinst postrm)
    set(file ${tree}/DEBIAN/${script})
    if(EXISTS ${file})
      # Only a script that does nothing but call ldconfig is dropped.
      file(READ ${file} text)
      string(REGEX REPLACE "#!/bin/sh|set -e|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|ldconfig|fi|[ \t\n]" ""
             rest "${text}")
      if(NOT rest STREQUAL "")
        message(FATAL_ERROR "${deb}: ${script} does more than call ldconfig:\n${text}")
      endif()
      file(REMOVE ${file})
      set(changed TRUE)
    endif()
  endforeach()
  if(changed)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${tree} ${deb} OUTPUT_QUIET RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dpkg-deb cannot repack ${deb}")
    endif()
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
