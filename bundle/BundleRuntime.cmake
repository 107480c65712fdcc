# Fills an album's runtime folder: the program, every shared library it and its Qt plug-ins
# need (the C library and its dynamic loader included), the plug-ins, the fonts and Qt's
# Russian translation. Run as a script:
#   cmake -DPROGRAM=... -DPLUGINS="platforms/a.so;imageformats/b.so" -DPLUGIN_ROOT=...
#         -DLOADED="libraries the program opens at run time by name"
#         -DFONTS="..." -DFONTS_CONF=... -DTRANSLATIONS="..." -DSTRIP=... -DOUT=... -P this
# STAND_INS lists small libraries carried in place of the same-named ones the program's
# libraries link but the album never calls (an encoder where it only decodes).
cmake_minimum_required(VERSION 3.25)

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM "linux+elf")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL "objdump")
find_program(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND objdump REQUIRED)

# Starts empty, so nothing of an earlier build stays behind.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/lib" "${OUT}/fonts" "${OUT}/translations")

set(plugin_files "")
foreach(plugin IN LISTS PLUGINS)
    list(APPEND plugin_files "${PLUGIN_ROOT}/${plugin}")
endforeach()

file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${PROGRAM}"
    MODULES ${plugin_files} ${LOADED}
    RESOLVED_DEPENDENCIES_VAR libraries
    UNRESOLVED_DEPENDENCIES_VAR unresolved)
if(unresolved)
    message(FATAL_ERROR "Libraries not found: ${unresolved}")
endif()
# The loader is the C library's own dependency; the launcher starts the program through it.
list(APPEND libraries "/lib64/ld-linux-x86-64.so.2" ${LOADED})
list(REMOVE_DUPLICATES libraries)

# Copies a file's contents under the name the program asks for, without debug information.
function(copy_stripped source destination)
    file(REAL_PATH "${source}" real)
    file(COPY_FILE "${real}" "${destination}")
    execute_process(COMMAND "${STRIP}" --strip-unneeded "${destination}"
                    RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Cannot strip ${destination}: ${error}")
    endif()
endfunction()

foreach(library IN LISTS libraries)
    get_filename_component(name "${library}" NAME)
    copy_stripped("${library}" "${OUT}/lib/${name}")
endforeach()
foreach(stand_in IN LISTS STAND_INS)
    get_filename_component(name "${stand_in}" NAME)
    if(NOT EXISTS "${OUT}/lib/${name}")
        message(FATAL_ERROR "No library ${name} for its stand-in to replace")
    endif()
    file(REMOVE "${OUT}/lib/${name}")
    copy_stripped("${stand_in}" "${OUT}/lib/${name}")
endforeach()
foreach(plugin IN LISTS PLUGINS)
    get_filename_component(folder "${plugin}" DIRECTORY)
    get_filename_component(name "${plugin}" NAME)
    file(MAKE_DIRECTORY "${OUT}/plugins/${folder}")
    copy_stripped("${PLUGIN_ROOT}/${plugin}" "${OUT}/plugins/${folder}/${name}")
endforeach()
copy_stripped("${PROGRAM}" "${OUT}/mrl")
file(CHMOD "${OUT}/mrl" "${OUT}/lib/ld-linux-x86-64.so.2"
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)

foreach(font IN LISTS FONTS)
    get_filename_component(name "${font}" NAME)
    file(COPY_FILE "${font}" "${OUT}/fonts/${name}")
endforeach()
file(COPY_FILE "${FONTS_CONF}" "${OUT}/fonts/fonts.conf")
foreach(translation IN LISTS TRANSLATIONS)
    get_filename_component(name "${translation}" NAME)
    file(COPY_FILE "${translation}" "${OUT}/translations/${name}")
endforeach()
