set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# A section for each function and each datum: the linker drops those that nothing refers to, and can lay out the
# ones that a start runs side by side.
add_compile_options(-fPIC -pthread "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" -ffunction-sections -fdata-sections)
add_link_options(-pthread -Wl,--as-needed,-z,relro,-z,now,--gc-sections)
# lld is quicker, but not for optimized code: g++ leaves empty cold sections, lld 14 lets the unwind entry of one hide
# that of the next function, and an exception that passes through there aborts the program.
add_link_options($<$<CONFIG:Debug>:-fuse-ld=lld>)
# Thin archives name their objects instead of holding a second copy of them.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")

add_compile_options(
    -Werror -Wall -Wextra -Wpedantic -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -fstack-protector-strong
    # Leaving members out of a designated initializer is how we ask for their defaults.
    -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports these inside its own std::string, std::vector and std::optional when it optimizes.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-array-bounds)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # libstdc++ 12 calls its own deprecated std::get_temporary_buffer inside std::stable_sort.
    add_compile_options(-Wno-deprecated-declarations)
endif()

set(PARVEX_SANITIZERS "" CACHE STRING "The argument of -fsanitize, or empty")
option(PARVEX_FUZZ "Build the fuzz targets, which need clang" OFF)
if(PARVEX_SANITIZERS)
    add_compile_options(-fsanitize=${PARVEX_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${PARVEX_SANITIZERS})
    # Every check carries pointers to where it stands in the source: in a position-independent program each is a
    # relocation, hundreds of megabytes of them on disk and at every start.
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

find_program(PARVEX_CCACHE ccache)
if(PARVEX_CCACHE)
    # Relative paths let several checkouts share one cache; the sloppiness is what precompiled headers need.
    set(CMAKE_CXX_COMPILER_LAUNCHER env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1 CCACHE_INODECACHE=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime "${PARVEX_CCACHE}")
endif()
