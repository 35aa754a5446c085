// The release package as a FreeDOS user installs it: TALLEX.ZIP on the hard disk, the floppy's
// own package tool FDINST unpacks it into the FreeDOS directory, and TALLEX, loaded from where
// FDINST put it, opens and closes its dialog over the prompt.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "count_once.h"
#include "freedos_machine.h"

namespace {

std::string HostFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FreedosPackage, FdinstInstallsItAndTheInstalledCopyRuns) {
  const std::string package = HostFile(TALLEX_PACKAGE);
  ASSERT_FALSE(package.empty()) << TALLEX_PACKAGE;
  FreedosMachine pc("Package");
  pc.AddHardDisk(8);
  pc.WriteDiskFile("TALLEX.ZIP", package);
  // An installed FreeDOS sets DOSDIR and keeps FDNPKG.CFG in its BIN folder; here the
  // floppy's copy serves, whose settings leave the sources out.
  pc.Boot({"SET DOSDIR=C:\\FDOS", "SET FDNPKG.CFG=A:\\FREEDOS\\BIN\\FDNPKG.CFG", "SET TEMP=C:\\", "MD C:\\FDOS",
           FreedosMachine::RunRecorded("FDINST INSTALL C:\\TALLEX.ZIP", "FDINST"),
           FreedosMachine::RunRecorded("C:\\FDOS\\BIN\\TALLEX", "TALLEX")});
  ASSERT_NO_FATAL_FAILURE(CountOnceAtTheLoadedPrompt(pc, "installed"));
  pc.Quit();

  EXPECT_EQ(pc.ExitCode("FDINST"), 0);
  EXPECT_EQ(pc.ExitCode("TALLEX"), 0);
  EXPECT_EQ(pc.ReadDiskFile("FDOS/BIN/TALLEX.COM"), HostFile(TALLEX_COM_PATH));
  EXPECT_EQ(pc.ReadDiskFile("FDOS/DOC/TALLEX/TALLEX.TXT"), HostFile(TALLEX_MANUAL));
  EXPECT_NE(pc.ReadDiskFile("FDOS/DOC/TALLEX/LICENSE.TXT"), "");
  EXPECT_NE(pc.ReadDiskFile("FDOS/APPINFO/TALLEX.LSM"), "");
  // FDINST's record of the package, by which FDNPKG can remove it again.
  EXPECT_NE(pc.ReadDiskFile("FDOS/PACKAGES/TALLEX.LST"), "");
}

}  // namespace
