# SPDX-License-Identifier: Apache-2.0
# Installation in the GNU folders and the Debian packages made from it (`make package`).
# Components: "designer" (the plug-in, its image codec module and translations), "dev" (the SDK:
# headers, CMake package, pkg-config file) and "host" (the reference host, its modules, tools,
# sample algorithms and example workspace).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(RK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/RkDesigner)
# The plug-in, the host library and every module are no public libraries (unversioned, opened by
# path or linked only by our own programs), so they live in a private folder laid out like the
# build tree's lib/: everything side by side, the sample algorithms in algorithms/ below it.
set(RK_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/rkdesigner)
set(RK_ALGORITHM_DIR ${RK_PRIVATE_LIBDIR}/algorithms)
set(RK_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/rkdesigner)
# The plug-in's file name, as its target names it.
get_target_property(rk_plugin_name rkdesigner OUTPUT_NAME)
if(NOT rk_plugin_name)
  set(rk_plugin_name rkdesigner)
endif()
set(RK_PLUGIN_FILE ${CMAKE_SHARED_LIBRARY_PREFIX}${rk_plugin_name}${CMAKE_SHARED_LIBRARY_SUFFIX})
# The headers alone and the host SDK are exported apart, so that the headers need no Qt or OpenCV.
set(RK_HEADERS_EXPORT RkDesignerHeadersTargets)
set(RK_SDK_EXPORT RkDesignerTargets)

# Programs find the host library in the private folder relative to themselves; the host library
# and its modules find each other beside themselves.
file(RELATIVE_PATH rk_bin_to_private ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/rkdesigner)
set_target_properties(designer-host make-example-workspace PROPERTIES INSTALL_RPATH "\$ORIGIN/${rk_bin_to_private}")
set_target_properties(rkhost rkcamera_video rkcamera_genicam PROPERTIES INSTALL_RPATH "\$ORIGIN")

# The SDK.
target_include_directories(rk_sdk_headers INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(rk_sdk_headers PROPERTIES EXPORT_NAME headers)
set_target_properties(rk_sdk PROPERTIES EXPORT_NAME sdk)
# An installed SDK names the installed plug-in, so a host can load it without a search.
target_compile_definitions(rk_sdk INTERFACE
  $<INSTALL_INTERFACE:RKDESIGNER_LIBRARY_FILE="$<INSTALL_PREFIX>/${RK_PRIVATE_LIBDIR}/${RK_PLUGIN_FILE}">)
install(TARGETS rk_sdk_headers EXPORT ${RK_HEADERS_EXPORT} COMPONENT dev)
install(TARGETS rk_sdk EXPORT ${RK_SDK_EXPORT} COMPONENT dev)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/rkdesigner DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(EXPORT ${RK_HEADERS_EXPORT} NAMESPACE RkDesigner:: DESTINATION ${RK_CMAKE_DIR} COMPONENT dev)
install(EXPORT ${RK_SDK_EXPORT} NAMESPACE RkDesigner:: DESTINATION ${RK_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/RkDesignerConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/RkDesignerConfig.cmake INSTALL_DESTINATION ${RK_CMAKE_DIR}
  PATH_VARS RK_PRIVATE_LIBDIR)
# While the version is 0.x every minor version may break the SDK, so only the same minor matches.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(rk_version_compatibility SameMinorVersion)
else()
  set(rk_version_compatibility SameMajorVersion)
endif()
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/RkDesignerConfigVersion.cmake
  COMPATIBILITY ${rk_version_compatibility})
install(FILES ${CMAKE_BINARY_DIR}/package/RkDesignerConfig.cmake
              ${CMAKE_BINARY_DIR}/package/RkDesignerConfigVersion.cmake
        DESTINATION ${RK_CMAKE_DIR} COMPONENT dev)
# The pkg-config file locates the prefix from its own folder, so the tree can be moved.
file(RELATIVE_PATH RK_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" RK_PC_TO_PREFIX "${RK_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/rkdesigner.pc.in ${CMAKE_BINARY_DIR}/package/rkdesigner.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/rkdesigner.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# The plug-in: the library a host loads, the image codecs it loads beside itself, its English texts.
install(TARGETS rkdesigner LIBRARY DESTINATION ${RK_PRIVATE_LIBDIR} COMPONENT designer NAMELINK_SKIP)
install(TARGETS rkimagecodecs LIBRARY DESTINATION ${RK_PRIVATE_LIBDIR} COMPONENT designer)
install(FILES ${CMAKE_BINARY_DIR}/translations/rkdesigner_en.qm DESTINATION ${RK_SHARE_DIR}/translations COMPONENT designer)

# The reference host.
install(TARGETS rkhost LIBRARY DESTINATION ${RK_PRIVATE_LIBDIR} COMPONENT host NAMELINK_SKIP)
install(TARGETS rkcamera_video rkcamera_genicam LIBRARY DESTINATION ${RK_PRIVATE_LIBDIR} COMPONENT host)
install(TARGETS designer-host make-example-workspace RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host)
install(TARGETS blobcount circlefind edgewidth LIBRARY DESTINATION ${RK_ALGORITHM_DIR} COMPONENT host)
# The example workspace as the repository keeps it (without what a designer run there wrote), and
# the designer's limits.json made from the example's limits so that the installed copy is ready for use.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/workspace DESTINATION ${RK_SHARE_DIR} COMPONENT host
        PATTERN limits.json EXCLUDE PATTERN set.ini EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/examples/workspace/limits.example.json DESTINATION ${RK_SHARE_DIR}/workspace
        RENAME limits.json COMPONENT host)
install(FILES ${CMAKE_SOURCE_DIR}/apps/rkdesigner.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT host)
install(FILES ${CMAKE_SOURCE_DIR}/resources/app.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
        RENAME rkdesigner.png COMPONENT host)

# Each package's copyright (DEP-5) and changelog, and the programs' manual pages, compressed as
# Debian keeps them.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
foreach(page apps/designer-host.1 examples/generator/make-example-workspace.1 cmake/debian/changelog)
  get_filename_component(name ${page} NAME)
  execute_process(COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/${page} OUTPUT_FILE ${CMAKE_BINARY_DIR}/package/${name}.gz)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/designer-host.1
             ${CMAKE_SOURCE_DIR}/examples/generator/make-example-workspace.1 ${CMAKE_SOURCE_DIR}/cmake/debian/changelog)
foreach(pair designer:rkdesigner dev:rkdesigner-dev host:rkdesigner-host)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component})
  install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          RENAME changelog.Debian.gz COMPONENT ${component})
  # Hosts compile against Qt, which requires position-independent code, so the pkg-config file
  # asks for -fPIC although lintian holds the flag unportable (docs/packaging.md).
  if(component STREQUAL "dev")
    file(WRITE ${CMAKE_BINARY_DIR}/package/lintian/${package} "${package}: pkg-config-bad-directive -fPIC [*]\n")
    install(FILES ${CMAKE_BINARY_DIR}/package/lintian/${package} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            COMPONENT ${component})
  endif()
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/package/designer-host.1.gz ${CMAKE_BINARY_DIR}/package/make-example-workspace.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT host)

include(RkPackage)
