# SPDX-License-Identifier: Apache-2.0
# Debian's hardening flags (dpkg-buildflags with every hardening feature: fortified functions,
# stack protector, format checks, RELRO and immediate binding) for every target, so that the
# packages made from the build are hardened. The build type keeps its own optimisation and debug
# flags. Left out of sanitizer and fuzz builds, whose runtimes replace the fortified functions.
option(RK_HARDENING "Compile and link with the hardening flags of dpkg-buildflags" ON)
find_program(RK_DPKG_BUILDFLAGS dpkg-buildflags)
if(RK_HARDENING AND RK_DPKG_BUILDFLAGS AND NOT RK_SANITIZE AND NOT RK_BUILD_FUZZ)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${RK_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation, debug information and path maps stay the build type's.
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    elseif(kind STREQUAL "CPPFLAGS")
      # _FORTIFY_SOURCE needs an optimised build.
      foreach(flag IN LISTS flags)
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
      endforeach()
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endif()
