# qx_schema_descriptors(SCHEMA_TARGET lib OUTPUT file TARGET name)
#
# Writes the descriptor set of the joined schema unit of `lib` (a qx_schema_library target) to
# OUTPUT through the custom target TARGET, so libprotobuf can stand for the same schema in tests
# (an oracle, a peer) without protoc's generated classes.
function(qx_schema_descriptors)
  cmake_parse_arguments(D "" "SCHEMA_TARGET;OUTPUT;TARGET" "" ${ARGN})
  if(NOT D_SCHEMA_TARGET OR NOT D_OUTPUT OR NOT D_TARGET)
    message(FATAL_ERROR "qx_schema_descriptors: SCHEMA_TARGET, OUTPUT and TARGET are required")
  endif()
  get_target_property(unit ${D_SCHEMA_TARGET} QX_SCHEMA_UNIT)
  get_target_property(dir ${D_SCHEMA_TARGET} QX_SCHEMA_DIR)
  add_custom_command(
    OUTPUT ${D_OUTPUT}
    COMMAND protobuf::protoc --descriptor_set_out=${D_OUTPUT} -I${dir} ${unit}
    DEPENDS ${unit} ${D_SCHEMA_TARGET}
    COMMENT "Writing the ${D_SCHEMA_TARGET} schema descriptors"
    VERBATIM)
  add_custom_target(${D_TARGET} DEPENDS ${D_OUTPUT})
endfunction()
