# One folder is one target, made of the sources that lie directly in it.
#
#   parvex_library(name [QT] [PUBLIC targets...] [PRIVATE targets...])
#   parvex_tests(name [QT] [FOLDER tests] [PROCESSORS n] [LOCK resource] [LINK targets...])
#                                                                builds name_tests from FOLDER; each test counts as n
#                                                                of ctest's parallel jobs, and runs while no other
#                                                                test that holds the same LOCK does
#   parvex_program(name [QT] SOURCES files... [LINK targets...])
#   parvex_benchmark(name SOURCES files... [LINK targets...])     run by `make bench`
#
# QT links Qt Widgets. Only ui/, ui-kit/, CindralApp/ and platform/linux/ may ask for it.

include(GoogleTest)

# Where the build assembles the application.
set(PARVEX_BUNDLE_DIR "${PROJECT_BINARY_DIR}/Parvex Pro.app")

set(standard_headers <algorithm> <array> <chrono> <filesystem> <functional> <map> <memory> <mutex> <optional> <set>
    <span> <string> <unordered_map> <variant> <vector> <fmt/format.h>)
set(qt_headers <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QKeyEvent> <QLabel>
    <QLineEdit> <QMenu> <QPainter> <QPointer> <QPushButton> <QSlider> <QWidgetAction>)

function(parvex_precompiled_header name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LINK;OPTIONS")
    add_library(${name} OBJECT "${PROJECT_SOURCE_DIR}/cmake/Empty.cpp")
    target_precompile_headers(${name} PRIVATE ${standard_headers} ${arg_HEADERS})
    target_link_libraries(${name} PRIVATE fmt::fmt ${arg_LINK})
    target_compile_options(${name} PRIVATE ${arg_OPTIONS})
endfunction()

# Optimizing test bodies would double their compile time and check nothing more.
set(PARVEX_TEST_OPTIONS -O0)
parvex_precompiled_header(pch_core)
parvex_precompiled_header(pch_qt HEADERS ${qt_headers} LINK Qt6::Widgets)
parvex_precompiled_header(pch_core_tests HEADERS <gmock/gmock.h> LINK GTest::gmock OPTIONS ${PARVEX_TEST_OPTIONS})
parvex_precompiled_header(pch_qt_tests HEADERS <gmock/gmock.h> ${qt_headers} LINK GTest::gmock Qt6::Widgets
    OPTIONS ${PARVEX_TEST_OPTIONS})

function(parvex_common name uses_qt header_suffix)
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC fmt::fmt)
    if(uses_qt)
        target_link_libraries(${name} PUBLIC Qt6::Widgets)
        target_precompile_headers(${name} REUSE_FROM pch_qt${header_suffix})
    else()
        target_precompile_headers(${name} REUSE_FROM pch_core${header_suffix})
    endif()
endfunction()

function(parvex_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "QT" "" "PUBLIC;PRIVATE")
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(NOT sources)
        set(sources "${PROJECT_SOURCE_DIR}/cmake/Empty.cpp")
    endif()
    add_library(${name} STATIC ${sources})
    parvex_common(${name} ${arg_QT} "")
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

function(parvex_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "QT" "" "SOURCES;LINK")
    add_executable(${name} ${arg_SOURCES})
    parvex_common(${name} ${arg_QT} "")
    target_link_libraries(${name} PRIVATE ${arg_LINK})
endfunction()

function(parvex_tests name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "QT" "FOLDER;PROCESSORS;LOCK" "LINK")
    if(NOT arg_FOLDER)
        set(arg_FOLDER tests)
    endif()
    if(NOT arg_PROCESSORS)
        set(arg_PROCESSORS 1)
    endif()
    set(lock)
    if(arg_LOCK)
        set(lock RESOURCE_LOCK ${arg_LOCK})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS "${arg_FOLDER}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name}_tests ${sources})
    parvex_common(${name}_tests ${arg_QT} _tests)
    target_compile_options(${name}_tests PRIVATE ${PARVEX_TEST_OPTIONS})
    target_link_libraries(${name}_tests PRIVATE ${arg_LINK} $<IF:$<BOOL:${arg_QT}>,test_support_ui,GTest::gtest_main>
        test_support)
    gtest_discover_tests(${name}_tests TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES PROPERTIES TIMEOUT 300 PROCESSORS ${arg_PROCESSORS} ${lock})
endfunction()

add_custom_target(benchmarks)
function(parvex_benchmark name)
    parvex_program(${name}-bench ${ARGN})
    target_link_libraries(${name}-bench PRIVATE benchmark::benchmark benchmark::benchmark_main)
    set_target_properties(${name}-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bench")
    add_dependencies(benchmarks ${name}-bench)
    if(PARVEX_SANITIZERS)
        # A sanitized benchmark measures the sanitizer; `make bench` still builds it on request.
        set_target_properties(${name}-bench PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
endfunction()
