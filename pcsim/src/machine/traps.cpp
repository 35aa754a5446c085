// The trap table: each ROM entry's trap id and the part of the machine that serves it. After
// any trap that left console output behind, the ROM's drain writes it out through 29h before
// the code the trap returned to carries on.
#include "machine/emulator.h"

namespace pcsim {

Machine::Impl::Impl(const Config& c) : cfg(c), core(cfg, *this), bios(core), shell(core, dos), dos(core, shell) {
  bios.Init();
  dos.Init();
}

void Machine::Impl::Trap(uint8_t id) {
  switch (id) {
    // BIOS
    case T_TICK: bios.Tick(); break;
    case T_KEY: bios.KeyboardIrq(); break;
    case T_KBD: bios.KeyboardService(); break;
    case T_VIDEO: bios.Video(); break;
    case T_SCROLL_ROW: bios.ScrollRowTrap(); break;
    case T_DISK_BEGIN: bios.DiskBegin(); break;
    case T_DISK_WAIT: bios.DiskWait(); break;
    case T_DISK_END: bios.DiskEnd(); break;
    case T_FLOPPY_IRQ: bios.SetBda(bda::kFloppyStatus, uint8_t(bios.Bda(bda::kFloppyStatus) | 0x80)); break;
    case T_FIXED_DISK_IRQ: bios.SetBda(bda::kFixedDiskDone, 0xFF); break;
    case T_EQUIPMENT: bios.SetAX(bios.BdaW(bda::kEquipment)); break;
    case T_MEMSIZE: bios.SetAX(bios.BdaW(bda::kMemoryKb)); break;
    case T_PRINTSCREEN: break;
    case T_SERIAL: bios.SetAX(0x8000); break;  // time-out: no port
    case T_PRINTER: bios.SetAH(0x30); break;   // selected, not busy, no time-out
    case T_MOUSE: bios.Mouse(); break;
    case T_SYSTEM: bios.System(); break;
    case T_WAIT_BEGIN: bios.WaitBegin(); break;
    case T_WAIT_CHECK: bios.SetFlag(kFlagZero, bios.Now() < bios.waitUntil); break;
    case T_TIME: bios.Time(); break;
    // DOS
    case T_DOS_ENTER: dos.DosEnter(); break;
    case T_DOS_BREAK: dos.DosBreak(); break;
    case T_DOS: dos.Call(); break;
    case T_DOS_POLLED: dos.DosPolled(); break;
    case T_DOS_TAKEN: dos.DosTaken(); break;
    case T_CON_NEXT: dos.ConsoleNext(); break;
    case T_DOS_KEY: dos.DosKey(); break;
    case T_DOS_WAIT_BREAK: dos.KeyWaitBreak(); break;
    case T_DOS_DONE: dos.DosDone(); break;
    case T_CRIT_SETUP: dos.CritSetup(); break;
    case T_CRIT_ANSWER: dos.CritAnswer(); break;
    case T_CRIT_RESUME: dos.CritResume(); break;
    case T_ABS_DISK: dos.AbsDisk(false); break;
    case T_ABS_WRITE: dos.AbsDisk(true); break;
    case T_ABS_DONE: dos.AbsDone(); break;
    case T_DOS_SECTOR: dos.NextSector(); break;
    case T_DOS_SECTOR_DONE: dos.SectorDone(); break;
    case T_DOS_FILE_DONE: dos.FileDone(); break;
    case T_DIVIDE: dos.DivideOverflow(); break;
    case T_CTRL_C: dos.CtrlCDefault(); break;
    case T_CRIT_DEFAULT: dos.CritDefault(); break;
    case T_CRIT_ASK: dos.CritAsk(); break;
    case T_CRIT_KEY: dos.CritKey(); break;
    case T_CRIT_IN_DOS: dos.CritInDos(); break;
    case T_TSR27: dos.KeepResident27(); break;
    // the command interpreter
    case T_SHELL_NEXT: shell.Next(); break;
    case T_SHELL_LINE: shell.Line(); break;
    case T_SHELL_EXEC: shell.Exec(); break;
    case T_SHELL_RETURN: shell.Return(); break;
    case T_SHELL_ANSWER: shell.TerminateBatchAnswer(); break;
    default: break;
  }
  if (id != T_CON_NEXT && dos.OutputPending()) dos.StartConsoleDrain();
}

}  // namespace pcsim
