# SPDX-License-Identifier: Apache-2.0
# Debian packages, one per install component: rkdesigner (the plug-in), rkdesigner-dev (the SDK)
# and rkdesigner-host (the reference host with its tools and samples). Library dependencies are
# computed by dpkg-shlibdeps; what is only loaded at run time or needed to compile is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rkdesigner)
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
set(CPACK_COMPONENTS_ALL designer dev host)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The host's own library, which its programs and modules link, is part of the same package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_SECTION science)

set(CPACK_DEBIAN_DESIGNER_PACKAGE_NAME rkdesigner)
set(CPACK_COMPONENT_DESIGNER_DESCRIPTION "RkDesigner plug-in\nThe designer library a host loads at run time, its image codec module\nand translations.")
# Its texts are Chinese: without a CJK font they show as boxes. Qt's own texts follow the language
# when Qt's translations are installed.
if(RK_QT_MAJOR EQUAL 6)
  set(RK_QT_TRANSLATIONS_PACKAGE qt6-translations-l10n)
else()
  set(RK_QT_TRANSLATIONS_PACKAGE qttranslations5-l10n)
endif()
set(CPACK_DEBIAN_DESIGNER_PACKAGE_RECOMMENDS "fonts-noto-cjk, ${RK_QT_TRANSLATIONS_PACKAGE}")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME rkdesigner-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_ARCHITECTURE all)
if(RK_QT_MAJOR EQUAL 6)
  set(RK_QT_DEV_PACKAGE qt6-base-dev)
else()
  set(RK_QT_DEV_PACKAGE qtbase5-dev)
endif()
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "rkdesigner (= ${RK_DEB_VERSION}), ${RK_QT_DEV_PACKAGE}, libopencv-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION "RkDesigner host SDK\nHeaders, CMake package (find_package(RkDesigner)) and pkg-config file\nfor hosts and algorithm libraries.")

set(CPACK_DEBIAN_HOST_PACKAGE_NAME rkdesigner-host)
# designer-host loads the plug-in at run time.
set(CPACK_DEBIAN_HOST_PACKAGE_DEPENDS "rkdesigner (= ${RK_DEB_VERSION})")
set(CPACK_COMPONENT_HOST_DESCRIPTION "RkDesigner reference host\ndesigner-host, its camera modules, sample algorithm libraries and\nexample workspace.")

include(CPack)
