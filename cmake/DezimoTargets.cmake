# Helpers shared by all subsystem folders.
#
# dezimo_gui_free_library(NAME SOURCES ... [LIBS ...]) declares a static library that must never
# reach Qt. dezimo_check_gui_free_libraries() runs at the end of configuration and fails it when
# one of them links Qt, directly or through another library.
#
# dezimo_add_test(NAME SOURCES ... [LIBS ...] [LABELS ...]) builds a GoogleTest executable and
# registers its cases with CTest. Suites labelled gui run on Qt's offscreen platform.

set_property(GLOBAL PROPERTY DEZIMO_GUI_FREE_LIBRARIES "")

function(dezimo_gui_free_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    if(ARG_LIBS)
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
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
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        DEZIMO_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
        DEZIMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    if(NOT ARG_LABELS)
        set(ARG_LABELS unit)
    endif()
    set(properties LABELS "${ARG_LABELS}")
    if("gui" IN_LIST ARG_LABELS)
        list(APPEND properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    endif()
    gtest_discover_tests(${name} PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
endfunction()
