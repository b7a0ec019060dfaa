# The members of ProtocolId, made from protocol_ids.txt when CMake runs (an edit of the list makes
# CMake run again): the list becomes the X-macro QX_PROTOCOL_ID_LIST(X), one X(name, value) per
# member in declaration order, in <build>/net/qxgen/net_protocol_id_list.h.
set(qx_protocol_id_list ${CMAKE_CURRENT_LIST_DIR}/protocol_ids.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qx_protocol_id_list})

file(STRINGS ${qx_protocol_id_list} qx_protocol_id_lines)
set(qx_protocol_id_members "")
set(qx_line_number 0)
foreach(line IN LISTS qx_protocol_id_lines)
  math(EXPR qx_line_number "${qx_line_number} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]*=[ \t]*([0-9]+)$")
    set(name ${CMAKE_MATCH_1})
    set(value ${CMAKE_MATCH_2})
  elseif(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*_([0-9]+))$")
    set(name ${CMAKE_MATCH_1})
    set(value ${CMAKE_MATCH_2})
  else()
    message(FATAL_ERROR "${qx_protocol_id_list}:${qx_line_number}: \"${line}\" is neither "
                        "NAME_<value> nor NAME = <value>")
  endif()
  if(value GREATER 2147483647)
    message(FATAL_ERROR "${qx_protocol_id_list}:${qx_line_number}: ${value} is not a 32-bit id")
  endif()
  string(APPEND qx_protocol_id_members "    X(${name}, ${value}) \\\n")
endforeach()

set(qx_protocol_id_header ${CMAKE_CURRENT_BINARY_DIR}/qxgen/net_protocol_id_list.h)
file(CONFIGURE OUTPUT ${qx_protocol_id_header} CONTENT
"// Made by net/protocol_id/protocol_id.cmake from net/protocol_id/protocol_ids.txt; do not edit.
#pragma once

#define QX_PROTOCOL_ID_LIST(X) \\
@qx_protocol_id_members@
" @ONLY)
target_include_directories(qx_net PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/qxgen)
