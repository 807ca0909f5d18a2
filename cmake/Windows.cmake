# How we make Windows programs, DLLs and type libraries on Linux.

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(KO_ARCH x86)
  set(KO_WIDL i686-w64-mingw32-widl)
else()
  set(KO_ARCH x64)
  set(KO_WIDL x86_64-w64-mingw32-widl)
endif()

set(KO_SCRIPTS ${PROJECT_SOURCE_DIR}/scripts/lib)
set(KO_WINE64 ${KO_SCRIPTS}/wine64 ${PROJECT_SOURCE_DIR}/build/wine)
set(KO_TYPELIB_DIR ${PROJECT_BINARY_DIR}/typelib)
# A folder of their own: beside a program, the loader would find them without any registration.
set(KO_COMPANIONS_DIR ${PROJECT_BINARY_DIR}/companions)

add_compile_definitions(UNICODE NOMINMAX)
add_link_options(-static LINKER:--dynamicbase,--nxcompat,--no-insert-timestamp)

# add_dll(NAME FOLDER SOURCE...): a DLL that exports just what the .def among its sources names.
function(add_dll name folder)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${folder})
  target_link_options(${name} PRIVATE LINKER:--enable-stdcall-fixup $<$<CONFIG:Release>:-s>)
endfunction()

# embed_type_library(TARGET RC NAME): lets the target's resource script include NAME.tlb.
function(embed_type_library target rc name)
  add_dependencies(${target} ${name}_tlb)
  set_source_files_properties(${rc} PROPERTIES
    INCLUDE_DIRECTORIES ${KO_TYPELIB_DIR}
    OBJECT_DEPENDS ${KO_TYPELIB_DIR}/${name}.tlb)
endfunction()

# add_stand_in_type_library(NAME IDL [WIDL_OPTION...]): NAME.dll, which regsvr32 can register.
function(add_stand_in_type_library name idl)
  set(sources ${PROJECT_SOURCE_DIR}/typelib)
  add_custom_command(OUTPUT ${KO_TYPELIB_DIR}/${name}.tlb
    COMMAND ${KO_WIDL} ${ARGN} -I/usr/include/wine/wine/windows
      -L/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
      -t -o ${KO_TYPELIB_DIR}/${name}.tlb ${sources}/${idl}
    DEPENDS ${sources}/${idl}
    VERBATIM)
  add_custom_target(${name}_tlb DEPENDS ${KO_TYPELIB_DIR}/${name}.tlb)

  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  file(CONFIGURE OUTPUT ${rc} CONTENT "1 TYPELIB \"${name}.tlb\"\n")
  add_dll(${name} ${KO_COMPANIONS_DIR} ${sources}/StandIn.cpp ${sources}/StandIn.def ${rc})
  target_link_libraries(${name} PRIVATE com)
  embed_type_library(${name} ${rc} ${name})
endfunction()
