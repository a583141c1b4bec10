# SPDX-License-Identifier: Apache-2.0
# Debian packages, one per install component: rkdesigner (the plug-in), rkdesigner-dev (the SDK),
# rkdesigner-host (the reference host with its tools) and rkdesigner-algorithms (the sample
# algorithm libraries). A Qt 6 build makes rkdesigner-qt6, rkdesigner-qt6-dev and
# rkdesigner-qt6-host, which install beside the Qt 5 ones, and the same rkdesigner-algorithms
# (no Qt in it), which both hosts use. Library dependencies are computed by dpkg-shlibdeps; what
# is only loaded at run time or needed to compile is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${RK_NAME})
set(CPACK_PACKAGE_VENDOR "RkDesigner")
set(CPACK_PACKAGE_CONTACT "RkDesigner maintainers <maintainers@rkdesigner.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configuration designer of a machine-vision inspection host")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The first Debian revision of this version (cmake/debian/changelog names the same).
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(RK_DEB_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
# Binaries stripped, their debug symbols in a -dbgsym package beside each (CPack strips them
# itself while it takes the symbols out; CPACK_STRIP_FILES would leave none to take).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# The installed tree is relocatable (RPATHs, CMake and pkg-config files are relative), so the
# packages install under /usr whatever prefix the build was configured for.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_COMPONENTS_ALL designer dev host algorithms)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The host's own library, which its programs and modules link, is part of the same package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# CPack's ldconfig calls for the private folders are taken out after the packages are made.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/RkDebPostBuild.cmake)

# The Debian packages of the Qt this build uses: its translations and its development files.
if(RK_QT_MAJOR EQUAL 6)
  set(RK_QT_TRANSLATIONS_PACKAGE qt6-translations-l10n)
  set(RK_QT_DEV_PACKAGE qt6-base-dev)
else()
  set(RK_QT_TRANSLATIONS_PACKAGE qttranslations5-l10n)
  set(RK_QT_DEV_PACKAGE qtbase5-dev)
endif()

set(CPACK_DEBIAN_DESIGNER_PACKAGE_NAME ${RK_NAME})
set(CPACK_COMPONENT_DESIGNER_DESCRIPTION "RkDesigner plug-in (Qt ${RK_QT_MAJOR})\nThe designer library a host loads at run time, its image codec module\nand translations.")
# Its texts are Chinese: without a CJK font they show as boxes. Qt's own texts follow the language
# when Qt's translations are installed.
set(CPACK_DEBIAN_DESIGNER_PACKAGE_RECOMMENDS "fonts-noto-cjk, ${RK_QT_TRANSLATIONS_PACKAGE}")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${RK_NAME}-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${RK_NAME} (= ${RK_DEB_VERSION}), ${RK_QT_DEV_PACKAGE}, libopencv-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION "RkDesigner host SDK (Qt ${RK_QT_MAJOR})\nHeaders, CMake package (find_package(${RK_CMAKE_PACKAGE})) and pkg-config file\n(${RK_NAME}.pc) for hosts and algorithm libraries.")

set(CPACK_DEBIAN_HOST_PACKAGE_NAME ${RK_NAME}-host)
# designer-host loads the plug-in and the sample algorithms at run time.
set(CPACK_DEBIAN_HOST_PACKAGE_DEPENDS "${RK_NAME} (= ${RK_DEB_VERSION}), rkdesigner-algorithms (= ${RK_DEB_VERSION})")
set(CPACK_COMPONENT_HOST_DESCRIPTION "RkDesigner reference host (Qt ${RK_QT_MAJOR})\ndesigner-host${RK_SUFFIX}, its camera modules and the example workspace.")

set(CPACK_DEBIAN_ALGORITHMS_PACKAGE_NAME rkdesigner-algorithms)
set(CPACK_COMPONENT_ALGORITHMS_DESCRIPTION "RkDesigner sample algorithm libraries\nThe blob count, circle search and edge width libraries of the host's\nalgorithm C ABI, used by the Qt 5 and the Qt 6 reference host alike.")

include(CPack)
