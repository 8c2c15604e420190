# Man pages and other documents are installed gzip-compressed with
# "gzip -9n" (no name, no time stamp), as Debian's policy wants them.
find_program(GZIP_PROGRAM gzip REQUIRED)

# cromlet_gzip(<source> <output>): <output> is <source> compressed, made at build time.
function(cromlet_gzip source output)
  get_filename_component(dir ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${GZIP_PROGRAM} ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
  get_filename_component(name ${output} NAME)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# cromlet_install_man_page(<source> <section>): installs the page compressed
# under share/man/man<section>.
function(cromlet_install_man_page source section)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/man/${name}.gz)
  cromlet_gzip(${source} ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
