# Statements on records related to others: mass deletes and changes carried to the records
# that refer, and a long chain of records deleted from its head, against the same statements
# with the relationships not enforced.
add_executable(bench_relationships ${CMAKE_CURRENT_LIST_DIR}/relationship_bench.cpp)
target_link_libraries(bench_relationships PRIVATE quillan_mdbengine)
target_compile_definitions(bench_relationships PRIVATE
  QUILLAN_MDB_CORPUS="${QUILLAN_MDB_CORPUS}"
  QUILLAN_MDB_TEMPLATE="${PROJECT_SOURCE_DIR}/tools/mdbfill/templates/overflowTestV2000.mdb"
  QUILLAN_MDBSQL="$<TARGET_FILE:mdbsql>")
add_dependencies(bench_relationships mdbsql)
