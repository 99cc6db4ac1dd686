# The real-mode target: an 80386 under MS-DOS, 16-bit code that uses 32-bit
# registers and offsets (g++ -m16), freestanding, linked by dos/link.sh into
# an MZ executable.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

find_program(CMAKE_CXX_COMPILER NAMES g++ REQUIRED)
find_program(CMAKE_ASM_NASM_COMPILER NAMES nasm REQUIRED)
set(CMAKE_ASM_NASM_OBJECT_FORMAT elf32)

# The C library's headers have no 16-bit variant; dos/sysinclude stands in for
# the three the program uses, beside the compiler's own. Freestanding, but
# with the compiler's knowledge of memcpy and memset kept (-fbuiltin), so
# that a copy of a few fixed bytes is a move, not a call. The debugging
# information serves bench/dos/profile.sh; the image leaves it out.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE compiler_include OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -ffreestanding -fbuiltin -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-pic \
-fno-asynchronous-unwind-tables -fno-stack-protector -g -ffunction-sections -fdata-sections \
-nostdinc -isystem ${CMAKE_CURRENT_LIST_DIR}/sysinclude -isystem ${compiler_include} -Wno-psabi")
