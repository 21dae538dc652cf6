# The Qt headers nearly every source of the component libraries includes, precompiled
# once in a target of their own and reused by every pdv_library target: parsing them
# was most of a library batch's compile. The target has the libraries' Qt definitions
# and flags and none of its own, so GCC accepts the header in each of them.
function(pdv_library_pch)
  # Its translation unit is written in the build folder: a folder of its own under src/
  # would be a folder on no floor of the include check (tests/includes).
  set(_fonte ${CMAKE_BINARY_DIR}/pdv_library_pch.cpp)
  file(CONFIGURE OUTPUT ${_fonte} CONTENT "// The translation unit that builds the libraries' precompiled header.\n")
  add_library(pdv_library_pch OBJECT ${_fonte})
  target_link_libraries(pdv_library_pch PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::SerialPort)
  target_precompile_headers(pdv_library_pch PRIVATE
    <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList>
    <QObject> <QRegularExpression> <QSaveFile> <QScopeGuard> <QString> <QStringList> <QVariant>
    <algorithm> <functional> <memory> <mutex> <vector>)
endfunction()

# One static library per source folder. Every .cpp of the folder (and of its
# subfolders) is part of it, so adding a unit means adding its two files.
# LOTE <n>: its unity batches hold n sources instead of 8 (pdv_unidades).
function(pdv_library target)
  cmake_parse_arguments(ARG "" "LOTE" "LIBS" ${ARGN})
  set(PDV_LOTE ${ARG_LOTE})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${_sources})
  pdv_automoc(${target})
  pdv_unidades(${target} ${_sources})
  target_precompile_headers(${target} REUSE_FROM pdv_library_pch)
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# One GoogleTest executable per test folder, every .cpp of the folder in it,
# linked with pdv_test_support_<folder> when tests/support/<folder> makes one.
# Tests whose name contains "Mysql" need the MariaDB server of scripts/test.sh
# and carry the label "mysql"; the rest carry the folder's name as label.
#
# CTest runs the executable as a few shards (GoogleTest's GTEST_TOTAL_SHARDS and
# GTEST_SHARD_INDEX), not one process per case: every process starts Qt and the
# fixtures again, which costs more than most cases. A folder gets one shard per
# about 30 cases, at most 8, unless SHARDS says how many; the MySQL cases as
# many, since each of them builds its schemas on the server. A failing shard's
# output names the failed cases.
# LONGOS <filter> <count>: cases that each take far longer than the others (a
# harness that replays a day) run apart as <folder>_longos_<i>/<count>, so that
# the round-robin of the shards does not stack two of them on one entry.
function(pdv_tests folder)
  cmake_parse_arguments(ARG "" "SHARDS" "LIBS;LONGOS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_exe test_${folder})
  add_executable(${_exe} ${_sources})
  pdv_automoc(${_exe})
  pdv_unidades(${_exe} ${_sources})
  target_link_libraries(${_exe} PRIVATE pdv_test_support ${ARG_LIBS})
  target_precompile_headers(${_exe} REUSE_FROM pdv_test_pch)
  # The shortcut of the engine's ICU lookups (src/app/AtalhoIcu.cpp), exported so
  # that the engine's calls reach it.
  target_sources(${_exe} PRIVATE $<TARGET_OBJECTS:pdv_atalho_icu_obj>)
  target_link_options(${_exe} PRIVATE -Wl,--export-dynamic-symbol=dlopen)
  # A test file compiled in a batch is not the main file, so GCC would warn on every case
  # whose fixture lives in the file's anonymous namespace.
  target_compile_options(${_exe} PRIVATE -Wno-subobject-linkage)
  # The folder's own fixtures in tests/support/<folder>, when there are any.
  if(TARGET pdv_test_support_${folder})
    target_link_libraries(${_exe} PRIVATE pdv_test_support_${folder})
  endif()

  # Cases declared in the folder, and whether any of them is a MySQL one (named so,
  # or instantiated on both engines by PDV_TESTE_NOS_BANCOS).
  set(_casos 0)
  set(_mysql FALSE)
  foreach(_f ${_sources})
    file(STRINGS ${_f} _linhas REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH _linhas _n)
    math(EXPR _casos "${_casos} + ${_n}")
    file(STRINGS ${_f} _m REGEX "Mysql|PDV_TESTE_NOS_BANCOS" LIMIT_COUNT 1)
    if(_m)
      set(_mysql TRUE)
    endif()
  endforeach()
  if(ARG_SHARDS)
    set(_shards ${ARG_SHARDS})
  else()
    math(EXPR _shards "(${_casos} + 29) / 30")
    if(_shards LESS 1)
      set(_shards 1)
    elseif(_shards GREATER 8)
      set(_shards 8)
    endif()
  endif()
  set(_fora "*Mysql*")
  if(ARG_LONGOS)
    list(GET ARG_LONGOS 0 _longos)
    list(GET ARG_LONGOS 1 _shards_longos)
    string(APPEND _fora ":${_longos}")
    pdv_test_shards(${_exe} ${folder}_longos "${_longos}" ${_shards_longos} "${folder}")
  endif()
  pdv_test_shards(${_exe} ${folder} "-${_fora}" ${_shards} "${folder}")
  if(_mysql)
    pdv_test_shards(${_exe} ${folder}_mysql "*Mysql*" ${_shards} "mysql;${folder}")
  endif()
endfunction()

# CTest entries <name>_<i>/<count> running the cases of Filter in Count shards.
function(pdv_test_shards exe name filter count labels)
  math(EXPR _ultimo "${count} - 1")
  foreach(_i RANGE ${_ultimo})
    set(_teste ${name}_${_i}/${count})
    # Niced: the real-program days beside them wait on a program that answers keys in
    # real time, and on a machine the suite keeps busy they are its longest entries.
    add_test(NAME ${_teste} COMMAND nice -n 10 $<TARGET_FILE:${exe}> --gtest_filter=${filter})
    set_tests_properties(${_teste} PROPERTIES
      LABELS "${labels}"
      TIMEOUT 600
      FIXTURES_REQUIRED pdv_pasta_temporaria
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${_i};TMPDIR=${PDV_TEST_TMPDIR};PDV_ATALHO_ICU=$<TARGET_FILE:pdv_atalho_icu>")
    pdv_custo(${_teste})
    # The MySQL entries take turns at six places on the tests' MariaDB server, one lock
    # each, dealt in turn: many at once queue on its DDL and leave the cores idle, a few
    # run beside the other entries.
    if("mysql" IN_LIST labels)
      get_property(_vez GLOBAL PROPERTY PDV_VEZ_MYSQL)
      if(NOT _vez)
        set(_vez 0)
      endif()
      math(EXPR _lugar "${_vez} % 6")
      math(EXPR _vez "${_vez} + 1")
      set_property(GLOBAL PROPERTY PDV_VEZ_MYSQL ${_vez})
      set_tests_properties(${_teste} PROPERTIES RESOURCE_LOCK "servidor_mysql_${_lugar}")
    endif()
  endforeach()
endfunction()

# pdv_executa(<target> <executable> ...): the target's tests run those executables of the
# build, so its link waits for them. Only its link: add_dependencies would hold every
# source of the target back until the executables are linked.
function(pdv_executa alvo)
  foreach(_e ${ARGN})
    set_property(TARGET ${alvo} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${_e}>)
  endforeach()
endfunction()

# The entry's seconds in tests/custos.txt (read by tests/CMakeLists.txt) as its COST:
# the order in which a build folder without ctest's record of a run starts them.
function(pdv_custo teste)
  if(DEFINED "PDV_CUSTO_${teste}")
    set_tests_properties(${teste} PROPERTIES COST ${PDV_CUSTO_${teste}})
  endif()
endfunction()

# AUTOMOC only where a header or source of the target declares a Q_OBJECT.
function(pdv_automoc target)
  get_target_property(_sources ${target} SOURCES)
  foreach(_f ${_sources})
    file(STRINGS ${_f} _q REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(_q)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      return()
    endif()
  endforeach()
endfunction()

# The program's own folders (screens, controllers, globals) build into one
# library, pdv_program: their screens call each other, so they are one target.
function(pdv_program_library)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS" ${ARGN})
  set(_sources)
  foreach(_f ${ARG_FOLDERS})
    file(GLOB _s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${_f}/*.cpp ${CMAKE_SOURCE_DIR}/src/${_f}/*.h)
    list(APPEND _sources ${_s})
  endforeach()
  if(_sources)
    add_library(pdv_program STATIC ${_sources})
    pdv_automoc(pdv_program)
    pdv_unidades(pdv_program ${_sources})
    target_include_directories(pdv_program PUBLIC ${CMAKE_SOURCE_DIR}/src)
    foreach(_f ${ARG_FOLDERS})
      target_include_directories(pdv_program PUBLIC ${CMAKE_SOURCE_DIR}/src/${_f})
    endforeach()
    target_link_libraries(pdv_program PUBLIC ${ARG_LIBS})
    # The Qt and project headers nearly every screen and controller includes, parsed
    # once for the target instead of once a batch.
    target_precompile_headers(pdv_program PRIVATE
      <QComboBox> <QDate> <QDateTime> <QDialog> <QDir> <QFile> <QFileInfo> <QGridLayout>
      <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QList> <QLoggingCategory>
      <QPushButton> <QSqlError> <QSqlQuery> <QSqlRecord> <QStandardItemModel> <QString>
      <QStringList> <QTableView> <QTimer> <QVBoxLayout> <QVariant> <functional> <memory> <optional>
      ${CMAKE_SOURCE_DIR}/src/core/ConsultaBanco.h ${CMAKE_SOURCE_DIR}/src/core/Globais.h
      ${CMAKE_SOURCE_DIR}/src/core/UDataModule.h ${CMAKE_SOURCE_DIR}/src/platform/Dialogs.h
      ${CMAKE_SOURCE_DIR}/src/platform/Exception.h ${CMAKE_SOURCE_DIR}/src/platform/Formatacao.h)
  else()
    add_library(pdv_program INTERFACE)
    target_link_libraries(pdv_program INTERFACE ${ARG_LIBS})
  endif()
endfunction()


# The unity batches of a target: its sources of one folder, 8 at a time (PDV_LOTE at a
# time when the caller sets it) in name order, so that a batch holds related sources
# (the headers of one subsystem, which may share enumerator names with another's). A
# source whose names clash with a neighbour's is given another round in
# cmake/LotesUnidade.txt ("<round> <path>"):
# the sources of a round are batched apart from the other rounds', and round 0
# compiles alone.
function(pdv_unidades target)
  if(NOT PDV_UNITY)
    return()
  endif()
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/LotesUnidade.txt _linhas REGEX "^[0-9]")
  foreach(_l ${_linhas})
    string(REGEX MATCH "^([0-9]+) +(.+)$" _ ${_l})
    set("_rodada_${CMAKE_MATCH_2}" ${CMAKE_MATCH_1})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  set(_tamanho 8)
  if(PDV_LOTE)
    set(_tamanho ${PDV_LOTE})
  endif()
  set(_lote 0)
  set(_fontes ${ARGN})
  list(FILTER _fontes INCLUDE REGEX "\\.cpp$")
  list(SORT _fontes)
  foreach(_f ${_fontes})
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_f})
    set(_rodada 1)
    if(DEFINED "_rodada_${_rel}")
      set(_rodada "${_rodada_${_rel}}")
    endif()
    if(_rodada EQUAL 0)
      continue()
    endif()
    get_filename_component(_pasta ${_f} DIRECTORY)
    set(_chave "${_rodada}:${_pasta}")
    if(NOT DEFINED "_n_${_chave}" OR "${_n_${_chave}}" EQUAL ${_tamanho})
      math(EXPR _lote "${_lote} + 1")
      set("_n_${_chave}" 0)
      set("_lote_${_chave}" ${_lote})
    endif()
    math(EXPR "_n_${_chave}" "${_n_${_chave}} + 1")
    set_source_files_properties(${_f} PROPERTIES UNITY_GROUP "lote${_lote_${_chave}}")
  endforeach()
endfunction()
