# Fuzzers for the game image preparation: arbitrary images through the add path's preparation
# and the backup's restore, and arbitrary text through the cheat file reader.
quarn_fuzzer(fuzz_image_prepare
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImagePrepareFuzzer.cpp
  LIBS quarn_cart
  SECONDS 30)
quarn_fuzzer(fuzz_cheat_text
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CheatTextFuzzer.cpp
  LIBS quarn_cart
  SECONDS 30)
