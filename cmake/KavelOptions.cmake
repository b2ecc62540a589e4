# Warnings and sanitizers shared by every target of the project.
add_library(kavel_options INTERFACE)
target_compile_options(kavel_options INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)
if(KAVEL_WERROR)
  target_compile_options(kavel_options INTERFACE -Werror)
endif()

if(KAVEL_SANITIZE)
  set(_kavel_san "-fsanitize=${KAVEL_SANITIZE}" -fno-omit-frame-pointer)
  if(KAVEL_SANITIZE MATCHES "undefined")
    list(APPEND _kavel_san -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_kavel_san})
  add_link_options("-fsanitize=${KAVEL_SANITIZE}")
  if(KAVEL_SANITIZE MATCHES "address")
    # Every test runs in a program of its own, and a position-independent program spends a
    # third of its start-up relocating its tables; the checked builds start fixed in place.
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")
  endif()
endif()

if(KAVEL_FUZZ)
  # Everything is instrumented for coverage; only fuzz targets link the fuzzer's main.
  # Undefined behaviour stops the run like a crash, so the fuzzer reports and keeps the input.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The usual mark of a fuzzing build: code may trade what only a fuzzer's throughput needs.
  add_compile_definitions(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
endif()

# lld links the large test programs several times faster than the default linker; it is used
# where it is installed.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" KAVEL_HAVE_LLD)
if(KAVEL_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
