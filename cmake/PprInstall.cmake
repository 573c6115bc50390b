# Installation and the Debian package.
#
# The program finds its shipped form (PPR.xltx) and the demo database beside its real executable, so
# the three live together in a private folder, /usr/lib/ppr-schedule (Debian policy allows a package's
# own folder there), and /usr/bin/ppr-schedule is a relative link to the program. The plant's own form
# lives in the site folder (/etc/ppr-schedule), which neither the install nor the package touches.
#
#   cmake --install build --prefix /usr            # or: cmake --install build --prefix /usr --strip
#   cmake --build build --target package           # build/ppr-schedule_1.0.0.0_amd64.deb (cpack -G DEB)
include(GNUInstallDirs)

if(WIN32)
  # Windows has no links to lean on: the program and its files go together into bin.
  set(PPR_INSTALL_PKGLIBDIR_DEFAULT ${CMAKE_INSTALL_BINDIR})
else()
  set(PPR_INSTALL_PKGLIBDIR_DEFAULT lib/ppr-schedule)
endif()
set(PPR_INSTALL_PKGLIBDIR ${PPR_INSTALL_PKGLIBDIR_DEFAULT} CACHE STRING
    "The private folder of the program, its form and the demo database, relative to the prefix")

install(TARGETS ppr-schedule RUNTIME DESTINATION ${PPR_INSTALL_PKGLIBDIR})
if(TARGET ppr-schedule-console)
  install(TARGETS ppr-schedule-console RUNTIME DESTINATION ${PPR_INSTALL_PKGLIBDIR})
endif()
# Relocations resolved at start and then read-only, as Debian's hardening asks (only the link changes).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  target_link_options(ppr-schedule PRIVATE LINKER:-z,relro,-z,now)
endif()
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/PPR.xltx ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/demo.db
        DESTINATION ${PPR_INSTALL_PKGLIBDIR} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The command: a relative link, so that the installed tree may be moved or unpacked anywhere.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install)
if(NOT PPR_INSTALL_PKGLIBDIR STREQUAL CMAKE_INSTALL_BINDIR)
  file(RELATIVE_PATH PPR_COMMAND_LINK /${CMAKE_INSTALL_BINDIR} /${PPR_INSTALL_PKGLIBDIR}/ppr-schedule)
  file(CREATE_LINK ${PPR_COMMAND_LINK} ${PROJECT_BINARY_DIR}/install/ppr-schedule SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/install/ppr-schedule DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The manual page and the Debian changelog, compressed as Debian wants them (gzip -9n: no name, no time).
find_program(PPR_GZIP gzip REQUIRED)
set(PPR_MAN_GZ ${PROJECT_BINARY_DIR}/install/ppr-schedule.1.gz)
set(PPR_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/install/changelog.gz)
foreach(pair "ppr-schedule.1;${PPR_MAN_GZ}" "changelog;${PPR_CHANGELOG_GZ}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(
    OUTPUT ${target}
    COMMAND ${PPR_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/${source} > ${target}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${source}
    COMMENT "Compressing ${source}")
endforeach()
add_custom_target(ppr_install_docs ALL DEPENDS ${PPR_MAN_GZ} ${PPR_CHANGELOG_GZ})
install(FILES ${PPR_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PPR_CHANGELOG_GZ} ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package (cpack -G DEB in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ppr-schedule)
# All four parts, as the identification record has it (CPack would make it 1.0.0).
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ppr-schedule maintainers <ppr-schedule@example.org>" CACHE STRING
    "The package's Maintainer field")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "annual schedule of verification and repair of measuring instruments")
# The extended description only: CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "ppr-schedule makes the annual schedule of planned verification and repair work
for measuring instruments («График ППР на год») for a plant's metrology
department: one row per instrument, grouped by subdivision, with twelve month
cells naming the verification or repair due in each month, ready to print.
.
The plant's instrument-management system starts it with the connection values
of its report database (SQL Server through unixODBC and FreeTDS, or an SQLite
file); the user picks the year, instrument types, states and subdivisions, and
the schedule opens in the spreadsheet application. Scripted runs save the same
schedule as .xlsx or PDF without a window. A plant's own form is kept in
/etc/ppr-schedule/PPR.xltx, which upgrades never touch.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links come from dpkg-shlibdeps; what it starts or loads by name does not show there:
# the ODBC driver manager's tools and the SQL Server driver, and the desktop opener.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "unixodbc, tdsodbc, xdg-utils")
# PDF output and binary .xlt forms need LibreOffice; the schedule itself does not.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-calc-nogui | libreoffice-calc")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Only the program: the project builds no libraries or headers for others.
set(CPACK_COMPONENTS_ALL Unspecified)
include(CPack)
