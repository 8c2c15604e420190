# The programs and the libraries they are made of are built with Debian's
# standard hardening flags, as dpkg-buildflags gives them (fortified string
# and I/O calls, the stack protector, format checks, full RELRO with
# immediate binding); PIE is the compiler's default on Debian. Debug info
# and the optimisation level are left to the build type. The sanitizer
# build takes none of them: they do not mix with AddressSanitizer.
option(CROMLET_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)

function(cromlet_buildflags variable out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DPKG_BUILDFLAGS} --get ${variable}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(CROMLET_HARDENING AND NOT CROMLET_SANITIZE)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags not found: install the Debian package dpkg-dev, "
                        "or configure with -DCROMLET_HARDENING=OFF")
  endif()
  cromlet_buildflags(CPPFLAGS cppflags)
  cromlet_buildflags(CXXFLAGS cxxflags)
  cromlet_buildflags(LDFLAGS ldflags)
  foreach(target cromlet_core cromlet_ui cromlet cromlet-cli)
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE ${cppflags} ${cxxflags})
    endif()
  endforeach()
  foreach(program cromlet cromlet-cli)
    if(TARGET ${program})
      target_link_options(${program} PRIVATE ${ldflags})
    endif()
  endforeach()
endif()

# The compiler's version notes (.comment) tell a user nothing; Debian's
# packages leave them out. Taken from the installed programs, after the
# install has stripped them.
foreach(program cromlet cromlet-cli)
  if(TARGET ${program})
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                    COMMAND_ERROR_IS_FATAL ANY)")
  endif()
endforeach()
