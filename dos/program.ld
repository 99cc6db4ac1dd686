/* The layout of a real-mode program: one segment, the PSP's, for code, stack
   and small data (CS = DS = ES = SS, offsets from 100h as in a .COM file),
   and far data above its first 64 KiB, reached with 32-bit offsets. The
   file is a 32-byte MZ header and the image up to the end of the far data
   that has contents; the zero-filled far data after it the start-up code
   clears. link.sh has gathered the far sections into .far.data and
   .far.bss beforehand. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(start)

__psp = 0;  /* the program segment prefix, which DOS puts below the image */

SECTIONS
{
  /* Just before the image in the file, nowhere in memory. */
  .mz_header 0 : AT(0x100 - 32)
  {
    SHORT(0x5A4D)                                 /* "MZ" */
    SHORT(__file_bytes % 512)                     /* bytes in the last page */
    SHORT((__file_bytes + 511) / 512)             /* pages */
    SHORT(0)                                      /* relocations */
    SHORT(2)                                      /* header paragraphs */
    SHORT(0)        /* extra paragraphs needed: none, so that the program itself can say what it lacks */
    SHORT(0xFFFF)                                 /* and wanted: all there is */
    SHORT(0xFFF0)                                 /* SS: the PSP's segment */
    SHORT(__stack_top)                            /* SP */
    SHORT(0)                                      /* checksum */
    SHORT(start)                                  /* IP */
    SHORT(0xFFF0)                                 /* CS: the PSP's segment */
    SHORT(0x1C)                                   /* relocation table */
    SHORT(0)                                      /* overlay */
    LONG(0)
  }

  .text 0x100 : AT(0x100)
  {
    *(.text.start)
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  ASSERT(SIZEOF(.init_array) == 0, "a global constructor in the program")
  .bss (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    __bss_end = .;
    KEEP(*(.stack))
  }
  __near_end = .;
  ASSERT(__near_end <= 0x10000, "the near part (code, stack, small data) outgrows 64 KiB")

  .far.data ALIGN(16) : { *(.far.data) }
  __file_bytes = 32 + . - 0x100;
  .far.bss (NOLOAD) :
  {
    __far_bss_start = .;
    *(.far.bss)
    __far_bss_end = .;
  }
  __image_end = ALIGN(16);
  __image_paragraphs = __image_end / 16;

  /DISCARD/ : { *(.eh_frame .comment .note .note.*) }
}
