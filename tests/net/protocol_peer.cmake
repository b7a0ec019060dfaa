# The test peer: a server on 127.0.0.1 (cpp-httplib, with TLS) that reads and writes frame bodies
# with libprotobuf from the catalogue's own descriptors. qx_link_protocol_peer(TARGET) gives a
# test executable the peer's libraries and its descriptor file.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
include(QxSchemaDescriptors)
function(qx_link_protocol_peer target)
  set(descriptors ${CMAKE_CURRENT_BINARY_DIR}/${target}_catalogue.desc)
  qx_schema_descriptors(SCHEMA_TARGET qx_protocol OUTPUT ${descriptors}
                        TARGET ${target}_catalogue_descriptors)
  add_dependencies(${target} ${target}_catalogue_descriptors)
  target_compile_definitions(${target} PRIVATE QX_CATALOGUE_DESCRIPTORS="${descriptors}")
  target_link_libraries(${target} PRIVATE PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto
                                          protobuf::libprotobuf)
endfunction()
