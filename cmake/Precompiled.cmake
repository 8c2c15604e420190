# Precompiled headers for the test executables, whose files each parse the
# large Qt and GoogleTest headers. Only system headers are precompiled, so a
# file compiles the same with or without them. ccache caches such files only
# with "sloppiness = pch_defines,time_macros" in its configuration (README);
# without it they are compiled afresh, still correctly.
option(CROMLET_PCH "Precompile the Qt and GoogleTest headers of the tests" ON)

set(CROMLET_GTEST_PCH <gtest/gtest.h> <cstdint> <string> <vector>)
set(CROMLET_QT_PCH <QApplication> <QWidget> <QImage> <QString> <QTest>)
set(CROMLET_REAL_PCH <QImage> <filesystem> <functional> <thread>)

# The target precompiles `headers` itself, or takes the headers already
# precompiled by `owner` (a target of the same compile options).
function(cromlet_precompile target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "REUSE_FROM" "HEADERS")
  if(NOT CROMLET_PCH)
    return()
  endif()
  if(arg_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${arg_REUSE_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${arg_HEADERS})
  endif()
endfunction()
