# Windows module resources of the plug-in DLL: version information, two icon groups and the
# manifest. JUCE 7 writes a resource script only for applications, so plug-ins get this one.
# Also names the module in its export table (MODULE_NAME, a .def file: the linker would take
# the bundle's file name, which ends in .vst3) and lists its exports there.
#
# vemra_add_windows_resources(<target> COMPANY <s> PRODUCT <s> DESCRIPTION <s> VERSION <x.y.z>
#                             ICONS <png>... MANIFEST <file> MODULE_NAME <name.dll>
#                             EXPORTS <symbol>...)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(vemra_add_windows_resources target)
    cmake_parse_arguments(ARG "" "COMPANY;PRODUCT;DESCRIPTION;VERSION;MANIFEST;MODULE_NAME"
        "ICONS;EXPORTS" ${ARGN})
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources")
    file(MAKE_DIRECTORY "${out}")

    set(icon "${out}/icon.ico")
    set(icon_script "${PROJECT_SOURCE_DIR}/scripts/make-windows-icon.py")
    add_custom_command(OUTPUT "${icon}"
        COMMAND Python3::Interpreter "${icon_script}" "${icon}" ${ARG_ICONS}
        DEPENDS "${icon_script}" ${ARG_ICONS}
        COMMENT "Generating ${target}'s Windows icon"
        VERBATIM)

    string(REPLACE "." ";" parts "${ARG_VERSION}")
    list(APPEND parts 0 0 0 0)
    list(SUBLIST parts 0 4 parts)
    string(REPLACE ";" "," VEMRA_RC_FILEVERSION "${parts}")
    set(VEMRA_RC_COMPANY "${ARG_COMPANY}")
    set(VEMRA_RC_PRODUCT "${ARG_PRODUCT}")
    set(VEMRA_RC_DESCRIPTION "${ARG_DESCRIPTION}")
    set(VEMRA_RC_VERSION "${ARG_VERSION}")
    set(VEMRA_RC_ICON "${icon}")
    set(VEMRA_RC_MANIFEST "${ARG_MANIFEST}")
    set(rc "${out}/resources.rc")
    configure_file("${PROJECT_SOURCE_DIR}/resources/Vemra_Ableton_Link.rc.in" "${rc}" @ONLY)

    # windres is run directly: the target's compile definitions (JUCE's quoted strings and
    # brace lists) are not for the resource compiler.
    set(obj "${out}/resources.rc.obj")
    add_custom_command(OUTPUT "${obj}"
        COMMAND "${CMAKE_RC_COMPILER}" -O coff -i "${rc}" -o "${obj}"
        DEPENDS "${rc}" "${icon}" "${ARG_MANIFEST}"
        COMMENT "Compiling ${target}'s Windows resources"
        VERBATIM)
    set_source_files_properties("${obj}" PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    target_sources(${target} PRIVATE "${obj}")

    list(JOIN ARG_EXPORTS "\n    " exports)
    set(def "${out}/module.def")
    file(CONFIGURE OUTPUT "${def}" CONTENT "LIBRARY \"${ARG_MODULE_NAME}\"\nEXPORTS\n    ${exports}\n")
    target_sources(${target} PRIVATE "${def}")
endfunction()
