# The DOS side: g++ -m16 objects compiled as a whole at link time and linked by ld into flat
# tiny-model .COM images. Each flag's reason is written beside it, here and nowhere else; what
# the size-chosen ones buy, `cmake --build build --target flag-sizes` prints
# (scripts/measure-flags.sh builds TALLEX.COM once per variant).
# Appended last, so a flag given here wins over the list: scripts/measure-flags.sh uses it.
set(DOS_EXTRA_CXX_FLAGS "" CACHE STRING "extra compiler flags for the DOS side")
separate_arguments(DOS_EXTRA_CXX_FLAGS)
set(DOS_CXX_FLAGS
  # Real-mode code for the 80386 with no floating point; nothing of a hosted run time.
  -m16 -march=i386 -ffreestanding -fno-pic -fno-exceptions -fno-rtti
  -fno-asynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics
  -mno-80387 -mno-mmx -mno-sse -fno-builtin-printf
  # The smallest program: -Os, -O1 and -O2 inline and unroll at a cost in bytes.
  -Oz
  # A section for each function and table, so that the linker's --gc-sections drops what the
  # whole-program compile must keep but nothing reaches from the entry: a function assembly
  # refers to, when that assembly is itself unreached. TALLEX has none, so there they cost 2
  # bytes of padding between sections and no resident paragraph (flag-sizes); the test
  # programs that use a part of the pop-up manager are 108 to 146 bytes smaller with them
  # (MGRSTART drops ReadKeyWord and FreeMemoryBlock), as TALLEX would be with such code.
  -ffunction-sections -fdata-sections
  # The stack at 4-byte alignment: the default of 16 pads every frame.
  -mpreferred-stack-boundary=2
  # -m16 keeps a frame pointer otherwise.
  -fomit-frame-pointer
  # FarPtr and other small records come back in EAX (EDX:EAX for eight bytes) rather than
  # through a hidden pointer. No assembly routine returns a record or takes one back from C++;
  # keep it that way, or follow this convention there.
  -freg-struct-return
  # Each global at its type's own alignment, not the 32 bytes gcc gives larger arrays for cache
  # lines we do not have. Records other programs or the image rely on are packed structs.
  -malign-data=abi
  # The first three arguments in EAX, EDX and ECX; a routine with more pops the rest itself.
  # Assembly passes and takes 4-byte stack slots that the caller pops: whatever it calls or
  # implements with arguments is ASM_LINKAGE (platform/asm_linkage.h), except memcpy and its
  # kin, which the compiler calls on its own and which take this convention. flag-sizes'
  # -mregparm=0 variant keeps those taking registers, so it leaves out what they would cost
  # taking their arguments from the stack.
  -mregparm=3 -mrtd
  # Optimisations that cost bytes here; what they would buy in speed no loop of ours needs.
  -fno-move-loop-invariants -fno-forward-propagate
  # The whole program compiled at link time shares one copy of a string among all the
  # functions that use it, so start-up code keeps its strings with the resident ones
  # (platform/startup.h); no jump tables, so no resident table points into start-up code.
  -fno-jump-tables
  # The program compiled as a whole at link time, which inlines and drops across files; one
  # partition keeps every symbol under its own name. The link goes through the compiler with
  # these flags.
  -flto -flto-partition=one
  # Line tables (and little else) in the linked ELF, for the source lines of the places the
  # interrupt sweep reports; objcopy leaves them out of the .COM, whose bytes do not change.
  -g1
  # Compiled code is emitted in AT&T syntax, the default: with -masm=intel, GNU as in
  # .code16gcc mode encodes `push OFFSET sym` as a 32-bit push with a 16-bit immediate. Inline
  # assembly is therefore AT&T syntax; .S files are Intel syntax.
  -std=c++20 -Wall -Wextra -Werror ${DOS_EXTRA_CXX_FLAGS})
# --noexecstack gives each assembly object the empty .note.GNU-stack section that compiled
# objects carry, so the linker does not warn that it implies an executable stack; the linker
# script discards the notes, and DOS has no stack permissions either way.
set(DOS_ASM_FLAGS -m16 -g -Wa,--fatal-warnings -Wa,--noexecstack)
set(DOS_LINKER_SCRIPT ${CMAKE_SOURCE_DIR}/dos/com.ld)
# The link goes through the compiler, which compiles the whole program at once (-flto) with the
# same flags, then lets ld place it by the linker script. A .COM is one segment that is read,
# written and run alike, so the ELF's LOAD segments are RWX by design (they only feed objcopy,
# and DOS has no page permissions): --no-warn-rwx-segments keeps ld quiet about it.
set(DOS_LINK ${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS} -nostdlib -nostartfiles -static -no-pie
    -Wl,--gc-sections -Wl,--build-id=none -Wl,--no-warn-rwx-segments -T ${DOS_LINKER_SCRIPT})
set(DOS_OUTPUT_DIR ${CMAKE_BINARY_DIR}/dosbin)
file(MAKE_DIRECTORY ${DOS_OUTPUT_DIR})

# dos_library(NAME sources... [USES lib...]): an object library compiled for the DOS target.
# USES names the libraries whose headers it includes and whose code it needs, each by its name
# without the dos_ prefix (screen for dos_screen) or by its full name. A program links the
# libraries it names and everything they use, so a link list never has to be written out.
function(dos_library name)
  cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
  add_library(${name} OBJECT ${ARG_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${DOS_CXX_FLAGS}>
    $<$<COMPILE_LANGUAGE:ASM>:${DOS_ASM_FLAGS}>)
  target_compile_definitions(${name} PRIVATE TALLEX_DOS=1)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/dos)
  set_property(TARGET ${name} PROPERTY DOS_USES ${ARG_USES})
endfunction()

# The library a USES entry names: dos_NAME when there is one, else NAME itself.
function(_dos_library_target entry user out)
  if(TARGET dos_${entry})
    set(${out} dos_${entry} PARENT_SCOPE)
  elseif(TARGET ${entry})
    set(${out} ${entry} PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${user} uses ${entry}, which is no DOS library")
  endif()
endfunction()

# Appends to the list named by out the libraries lib uses, each after those it uses in turn,
# then lib itself; what is already on the list stays where it is.
function(_dos_closure lib out)
  set(done ${${out}})
  if(${lib} IN_LIST done)
    return()
  endif()
  get_property(uses TARGET ${lib} PROPERTY DOS_USES)
  foreach(entry ${uses})
    _dos_library_target(${entry} ${lib} used)
    _dos_closure(${used} done)
  endforeach()
  list(APPEND done ${lib})
  set(${out} ${done} PARENT_SCOPE)
endfunction()

# dos_com(NAME LIBS lib...): links the libraries and all they use into ${DOS_OUTPUT_DIR}/NAME.COM.
# The run time's start-up object must be among them; the linker script puts it first. The link
# is set up once every directory has declared its libraries, so the order in which the folders
# are added does not matter.
function(dos_com name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  # A deferred call reads its arguments' variables when it runs: the values go in as text.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL
                 _dos_com_link [[${name}]] [[${CMAKE_CURRENT_BINARY_DIR}]] [[${ARG_LIBS}]])")
endfunction()

function(_dos_com_link name dir names)
  set(libs "")
  foreach(lib ${names})
    _dos_library_target(${lib} ${name} target)
    _dos_closure(${target} libs)
  endforeach()
  # The run time, which holds the entry code, goes first, then the rest bottom up.
  if(dos_runtime IN_LIST libs)
    list(REMOVE_ITEM libs dos_runtime)
    list(PREPEND libs dos_runtime)
  endif()
  set(out ${DOS_OUTPUT_DIR}/${name}.COM)
  set(objs "")
  foreach(lib ${libs})
    list(APPEND objs $<TARGET_OBJECTS:${lib}>)
  endforeach()
  # Linked as ELF and flattened by objcopy: ld collects no unused sections when it writes
  # the binary format itself.
  set(elf ${dir}/${name}.elf)
  add_custom_command(OUTPUT ${out}
    COMMAND ${DOS_LINK} -Wl,-Map=${DOS_OUTPUT_DIR}/${name}.map -o ${elf} ${objs}
    COMMAND objcopy -O binary ${elf} ${out}
    DEPENDS ${libs} ${objs} ${DOS_LINKER_SCRIPT}
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name}_com ALL DEPENDS ${out})
endfunction()
