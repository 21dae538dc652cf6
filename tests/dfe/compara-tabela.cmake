# Runs scripts/gera-tabela-servicos.py on the lists of tests/dfe/dados and compares
# its output with the built-in table byte for byte.
execute_process(COMMAND ${PYTHON} ${RAIZ}/scripts/gera-tabela-servicos.py ${RAIZ}/tests/dfe/dados
                OUTPUT_VARIABLE _gerada RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "gera-tabela-servicos.py falhou: ${_rc}")
endif()
file(READ ${RAIZ}/src/dfe/recursos/ZIVoNFeServicos.ini _tabela)
if(NOT _gerada STREQUAL _tabela)
  message(FATAL_ERROR "src/dfe/recursos/ZIVoNFeServicos.ini difere do que scripts/gera-tabela-servicos.py gera "
                      "das listas de tests/dfe/dados: gere a tabela de novo")
endif()
