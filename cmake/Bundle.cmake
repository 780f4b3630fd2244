# Assembles "Parvex Pro.app" in PARVEX_BUNDLE_DIR. Folders are given relative to its "Contents".
#
#   parvex_bundle_program(target folder)      the program is linked there, and built whenever ParvexPro is
#   parvex_bundle_file(source destination)    copied there, with @VARIABLES@ filled in when it ends in ".in"
#   parvex_bundle_bitmaps(target folder size drawings...)
#                                             each SVG drawing made into a PNG file of size by size sRGB pixels
#                                             there, of the same name, by the target

# The build settings, which the application reads from its Info.plist.
set(PARVEX_BUILD_NUMBER 1 CACHE STRING "CFBundleVersion")
set(SecurePocketTreskBaseURL "" CACHE STRING "The address of the Tresk server for Secure Links, or empty")
set(PrivacyPolicyURL "" CACHE STRING "The address of the privacy notice, or empty")
set(SupportEmailAddress "" CACHE STRING "Where bug reports and feedback are addressed to, or empty")
set(UpdateFeedURL "" CACHE STRING "The https address of the update feed, or empty")
set(UpdatePublicKey "" CACHE STRING "The public half of the release key, in Base64, or empty")

# Every program in the bundle other than the application itself.
add_custom_target(bundled_programs)

function(parvex_bundle_program target folder)
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${PARVEX_BUNDLE_DIR}/Contents/${folder}"
        LIBRARY_OUTPUT_DIRECTORY "${PARVEX_BUNDLE_DIR}/Contents/${folder}")
    if(target STREQUAL "ParvexPro")
        add_dependencies(ParvexPro bundled_programs)
    else()
        add_dependencies(bundled_programs ${target})
    endif()
endfunction()

function(parvex_bundle_file source destination)
    set(output "${PARVEX_BUNDLE_DIR}/Contents/${destination}")
    if(NOT source MATCHES "\\.in$")
        configure_file("${source}" "${output}" COPYONLY)
        return()
    endif()
    # The templates are XML, and an address may well hold an "&".
    file(READ "${source}" template)
    string(REGEX MATCHALL "@[A-Za-z_]+@" placeholders "${template}")
    list(REMOVE_DUPLICATES placeholders)
    foreach(placeholder IN LISTS placeholders)
        string(REPLACE "@" "" variable "${placeholder}")
        string(REPLACE "&" "&amp;" escaped "${${variable}}")
        string(REPLACE "<" "&lt;" ${variable} "${escaped}")
    endforeach()
    configure_file("${source}" "${output}" @ONLY)
endfunction()

# Runs on the build machine, so it is built without the sanitizers, which would only check Qt.
add_executable(rasterise-svg "${PROJECT_SOURCE_DIR}/cmake/RasteriseSvg.cpp")
target_link_libraries(rasterise-svg PRIVATE Qt6::Svg PNG::PNG)
target_compile_options(rasterise-svg PRIVATE -fno-sanitize=all)
target_link_options(rasterise-svg PRIVATE -fno-sanitize=all)

function(parvex_bundle_bitmaps target folder size)
    set(output "${PARVEX_BUNDLE_DIR}/Contents/${folder}")
    set(bitmaps)
    foreach(drawing IN LISTS ARGN)
        get_filename_component(name "${drawing}" NAME_WE)
        add_custom_command(OUTPUT "${output}/${name}.png"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${output}"
            COMMAND rasterise-svg "${drawing}" "${output}/${name}.png" ${size}
            DEPENDS rasterise-svg "${drawing}" VERBATIM)
        list(APPEND bitmaps "${output}/${name}.png")
    endforeach()
    add_custom_target(${target} DEPENDS ${bitmaps})
endfunction()

parvex_bundle_file("${PROJECT_SOURCE_DIR}/packaging/Info.plist.in" Info.plist)
file(GLOB_RECURSE resources CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/packaging"
    "${PROJECT_SOURCE_DIR}/packaging/Resources/*")
foreach(resource IN LISTS resources)
    parvex_bundle_file("${PROJECT_SOURCE_DIR}/packaging/${resource}" "${resource}")
endforeach()
