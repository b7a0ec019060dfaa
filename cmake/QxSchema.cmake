# Protobuf (protoc and libprotoc) is needed at build time only: to parse schemas for the generator.
find_package(Protobuf REQUIRED)
# qx_schema_library(TARGET target NAME base FILES a.proto ... [NAMESPACE ns] [MODEL class] [CHUNK_SIZE n]
#                   [KEY_ORDER file])
#
# Joins the schema files (sorted by path; each file's syntax and package lines dropped) into
# ${CMAKE_CURRENT_BINARY_DIR}/qxgen/<base>.proto and runs protoc with protoc-gen-qx on it, which emits
# <base>.h (record classes, writers/readers, the type model class MODEL, default CmdSerializer) and
# the sources; <base>.h includes <base>_common.h (enumerations, the type model class) and one
# header per schema file, <base>/<path below the files' common folder>.h, which a file that uses a
# few records includes instead. The sources are split into chunks of about CHUNK_SIZE records
# (default 40) so they compile in parallel; the generator evens the chunks out by the records'
# compile cost.
# The sources are added to TARGET (a static library made here when it does not exist yet), which gets
# the generated folder as a public include directory and links qx_wire, the codec.
# KEY_ORDER names a file that lists every type of the schema, one per line in key order (nested
# types as Outer/Inner; "#" starts a comment line), for a type model whose keys are fixed by a
# registry; without it the keys follow the lower-cased names.
# TARGET's properties QX_SCHEMA_UNIT, QX_SCHEMA_DIR and QX_SCHEMA_FILES hold the joined unit, its
# folder and the schema files (for tests and benchmarks that run protoc on the same schema).
function(qx_schema_library)
  cmake_parse_arguments(S "" "TARGET;NAME;NAMESPACE;MODEL;CHUNK_SIZE;KEY_ORDER" "FILES" ${ARGN})
  if(NOT S_TARGET OR NOT S_NAME OR NOT S_FILES)
    message(FATAL_ERROR "qx_schema_library: TARGET, NAME and FILES are required")
  endif()
  if(NOT S_CHUNK_SIZE)
    set(S_CHUNK_SIZE 40)
  endif()
  list(SORT S_FILES)

  # The chunk count follows the number of records in the files when CMake runs; a schema edit that
  # adds records only makes chunks larger until the next configure.
  set(records 0)
  foreach(file IN LISTS S_FILES)
    file(READ ${file} text)
    string(REGEX MATCHALL "(^|[\n \t{])message[ \t]+[A-Za-z_]" found "${text}")
    list(LENGTH found n)
    math(EXPR records "${records} + ${n}")
  endforeach()
  math(EXPR chunks "(${records} + ${S_CHUNK_SIZE} - 1) / ${S_CHUNK_SIZE}")
  if(chunks LESS 1)
    set(chunks 1)
  endif()

  set(gen ${CMAKE_CURRENT_BINARY_DIR}/qxgen)
  set(unit ${gen}/${S_NAME}.proto)
  set(map ${gen}/${S_NAME}.sources)
  file(MAKE_DIRECTORY ${gen})

  set(outputs ${gen}/${S_NAME}.h ${gen}/${S_NAME}_common.h ${gen}/${S_NAME}_model.cpp)
  # One header per schema file, named by its path below the files' common folder.
  list(GET S_FILES 0 common)
  get_filename_component(common ${common} DIRECTORY)
  foreach(file IN LISTS S_FILES)
    string(FIND "${file}" "${common}/" at)
    while(NOT at EQUAL 0)
      get_filename_component(common ${common} DIRECTORY)
      string(FIND "${file}" "${common}/" at)
    endwhile()
  endforeach()
  foreach(file IN LISTS S_FILES)
    file(RELATIVE_PATH rel ${common} ${file})
    string(REGEX REPLACE "\\.proto$" ".h" rel "${rel}")
    list(APPEND outputs ${gen}/${S_NAME}/${rel})
  endforeach()
  math(EXPR last "${chunks} - 1")
  foreach(i RANGE ${last})
    list(APPEND outputs ${gen}/${S_NAME}_${i}.cpp)
  endforeach()

  set(params "chunks=${chunks},sources=${map}")
  if(S_NAMESPACE)
    string(APPEND params ",namespace=${S_NAMESPACE}")
  endif()
  if(S_MODEL)
    string(APPEND params ",model=${S_MODEL}")
  endif()
  if(S_KEY_ORDER)
    string(APPEND params ",key_order=${S_KEY_ORDER}")
  endif()

  add_custom_command(
    OUTPUT ${unit} ${map}
    COMMAND qxschemajoin ${unit} ${map} ${CMAKE_SOURCE_DIR} ${S_FILES}
    DEPENDS qxschemajoin ${S_FILES}
    COMMENT "Joining the ${S_NAME} schema"
    VERBATIM)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND protobuf::protoc --plugin=protoc-gen-qx=$<TARGET_FILE:protoc-gen-qx>
            --qx_out=${params}:${gen} -I${gen} ${unit}
    DEPENDS ${unit} ${map} protoc-gen-qx ${S_KEY_ORDER}
    COMMENT "Generating the ${S_NAME} record classes"
    VERBATIM)

  if(NOT TARGET ${S_TARGET})
    add_library(${S_TARGET} STATIC)
  endif()
  target_sources(${S_TARGET} PRIVATE ${outputs})
  # Line tables are enough for the generated writers and readers (a backtrace names the line); the
  # full debug information of their locals took a sixth of each unit's time and a third of its
  # memory.
  list(FILTER outputs INCLUDE REGEX "\\.cpp$")
  set_property(SOURCE ${outputs} APPEND PROPERTY
               COMPILE_OPTIONS $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
  target_include_directories(${S_TARGET} PUBLIC ${gen})
  target_link_libraries(${S_TARGET} PUBLIC qx_wire)
  set_property(TARGET ${S_TARGET} PROPERTY QX_SCHEMA_UNIT ${unit})
  set_property(TARGET ${S_TARGET} PROPERTY QX_SCHEMA_DIR ${gen})
  set_property(TARGET ${S_TARGET} PROPERTY QX_SCHEMA_FILES ${S_FILES})
endfunction()
