# Settings every target of the project shares: link orax_common to get them.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_AUTOMOC ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_library(orax_common INTERFACE)
target_compile_options(orax_common INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(orax_common INTERFACE
  QT_NO_CONTEXTLESS_CONNECT
  ORAX_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  ORAX_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  ORAX_VERSION_PATCH=${PROJECT_VERSION_PATCH})

# The sanitizer build (scripts/sanitize): AddressSanitizer and UndefinedBehavior-
# Sanitizer on every target, with libFuzzer's coverage hooks compiled in, so the
# targets under fuzz/ explore our libraries and not only their own file. Clang
# only: the fuzzer runtime comes with it. The flags go on every target through
# the directory scope, because a library left uninstrumented hides its own
# overflows and gives the fuzzers no coverage to follow.
option(ORAX_SANITIZE "Build with ASan and UBSan, and build the fuzz targets" OFF)
if(ORAX_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORAX_SANITIZE needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # UBSan stops at its first report, as ASan does, so no finding scrolls by in
  # a passing run; frame pointers give the reports whole stacks.
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  # lld links the hundred instrumented test programs in a fraction of ld's time.
  add_link_options(-fsanitize=address,undefined -fuse-ld=lld)
endif()
