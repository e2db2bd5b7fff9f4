# Helpers shared by all subsystem folders.
#
# Include paths follow the link graph. Every library publishes only its own folder, through a
# per-library include root in the build tree (build/include/<target>/<folder> links to the source
# folder), so `#include "engine/Calcer.h"` resolves only in code that links dezimo_engine or a
# library that depends on it. An include from a lower layer to a higher one fails to build.
#
# dezimo_publish_headers(TARGET [INTERFACE]) gives TARGET the include root of its source folder.
#
# dezimo_gui_free_library(NAME SOURCES ... [PUBLIC ...] [PRIVATE ...]) declares a static library
# that must never reach Qt (with no sources, a header-only interface library). LIBS is a synonym
# of PUBLIC. dezimo_check_gui_free_libraries() runs at the end of configuration and fails it when
# one of them links Qt, directly or through another library.
#
# dezimo_add_test(NAME SOURCES ... [LIBS ...] [LABELS ...]) builds a GoogleTest executable and
# registers its cases with CTest. Suites labelled gui run on Qt's offscreen platform.

set_property(GLOBAL PROPERTY DEZIMO_GUI_FREE_LIBRARIES "")

function(dezimo_publish_headers target)
    cmake_parse_arguments(ARG "INTERFACE" "" "" ${ARGN})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    if(ARG_INTERFACE)
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

function(dezimo_gui_free_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC;PRIVATE" ${ARGN})
    if(ARG_SOURCES)
        add_library(${name} STATIC ${ARG_SOURCES})
        dezimo_publish_headers(${name})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS} ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
    else()
        add_library(${name} INTERFACE)
        dezimo_publish_headers(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_LIBS} ${ARG_PUBLIC})
    endif()
    set_property(GLOBAL APPEND PROPERTY DEZIMO_GUI_FREE_LIBRARIES ${name})
endfunction()

function(_dezimo_collect_links target out_var)
    set(seen ${${out_var}})
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(ilinks ${target} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS links ilinks)
        if(NOT lib OR lib IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${lib})
        if(TARGET ${lib})
            _dezimo_collect_links(${lib} seen)
        endif()
    endforeach()
    set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

function(dezimo_check_gui_free_libraries)
    get_property(libs GLOBAL PROPERTY DEZIMO_GUI_FREE_LIBRARIES)
    foreach(lib IN LISTS libs)
        set(all "")
        _dezimo_collect_links(${lib} all)
        foreach(dep IN LISTS all)
            if(dep MATCHES "Qt[0-9]*::|Qt[0-9]*(Core|Gui|Widgets)")
                message(FATAL_ERROR "GUI-free library ${lib} links Qt (${dep})")
            endif()
        endforeach()
    endforeach()
endfunction()

find_package(GTest REQUIRED)
include(GoogleTest)

function(dezimo_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    # Test helpers are included as "tests/<folder>/<file>.h" or, below tests/, as
    # "<folder>/<file>.h"; the libraries under test come through their link targets, like
    # everywhere else.
    target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/include/dezimo_tests ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        DEZIMO_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
        DEZIMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    if(NOT ARG_LABELS)
        set(ARG_LABELS unit)
    endif()
    if("unit" IN_LIST ARG_LABELS)
        add_dependencies(dezimo_unit_tests ${name})
    endif()
    # No test sends anything beyond loopback, whatever a program's default settings say.
    set(properties LABELS "${ARG_LABELS}" ENVIRONMENT_MODIFICATION DEZIMO_LOOPBACK_ONLY=set:1)
    if("gui" IN_LIST ARG_LABELS)
        list(APPEND properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    endif()
    gtest_discover_tests(${name} PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
endfunction()
