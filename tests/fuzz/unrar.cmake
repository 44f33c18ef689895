# The RAR decoder from raw bytes: block walk, listing and extraction of every member.
quarn_fuzzer(fuzz_unrar
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/unrar_fuzzer.cpp
  LIBS quarn_unrar
  SEEDS ${QUARN_SHARED_DIR}/fixtures/rar
  SECONDS 60)
