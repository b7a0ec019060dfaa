# The test peer: a server on 127.0.0.1 (cpp-httplib, with TLS) that reads and writes frame bodies
# with libprotobuf from the catalogue's own descriptors.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
include(QxSchemaDescriptors)
set(net_catalogue_descriptors ${CMAKE_CURRENT_BINARY_DIR}/protocol_catalogue.desc)
qx_schema_descriptors(SCHEMA_TARGET qx_protocol OUTPUT ${net_catalogue_descriptors}
                      TARGET net_catalogue_descriptors)
add_dependencies(net_tests net_catalogue_descriptors)
target_compile_definitions(net_tests PRIVATE QX_CATALOGUE_DESCRIPTORS="${net_catalogue_descriptors}")
target_link_libraries(net_tests PRIVATE PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto
                                        protobuf::libprotobuf)
