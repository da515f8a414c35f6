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
