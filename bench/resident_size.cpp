// What TALLEX keeps in memory once resident, part by part from its link map, and the resident
// block as DOS reports it after loading it on the emulated PC. Also the start-up part, which
// is loaded with the program but runs above that block and goes with the process.
//
// Then the map of the program's own resident bytes (code, read-only data, data, BSS): by
// folder of dos/, by source file, and the code function by function. The link map gives the
// sections; whole-program compiling puts every compiled one in one object, so the source file
// of a function comes from the line tables of TALLEX.elf (`nm -l`), that of a global variable
// from the symbol table of the compiler's object for each source file (`gcc-nm`), and that of
// a variable local to its file from the one source file under dos/ that names it.
#include "link_map.h"

#include <pcsim/machine.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Part {
  const char* what;
  long bytes;
};

long Symbol(const LinkMap& map, const char* name) {
  const auto value = map.Symbol(name);
  if (!value) std::fprintf(stderr, "%s is not in TALLEX.map\n", name);
  return value.value_or(0);
}

long Section(const LinkMap& map, const char* name) { return map.SectionSize(name).value_or(0); }
long Address(const LinkMap& map, const char* name) { return map.SectionAddress(name).value_or(0); }

// Each line a command prints.
std::vector<std::string> Lines(const std::string& command) {
  std::vector<std::string> out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe.get())) {
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    out.push_back(s);
  }
  return out;
}

// "dos/popup/hooks.S" from a path under the source tree or an object under the build's dos/.
std::string SourceOf(const std::string& path) {
  const std::string objects = DOS_BUILD_DIR "/";
  if (path.rfind(objects, 0) == 0) {
    const std::string rest = path.substr(objects.size());  // "popup/CMakeFiles/dos_popup.dir/hooks.S.o"
    const size_t folder = rest.find('/'), file = rest.rfind('/');
    if (folder == std::string::npos || rest.size() < file + 3) return "";
    return "dos/" + rest.substr(0, folder) + "/" + rest.substr(file + 1, rest.size() - file - 3);
  }
  const std::string root = TALLEX_SOURCE_DIR "/";
  if (path.rfind(root, 0) == 0) return path.substr(root.size(), path.find(':') - root.size());
  return "";
}

// Symbol name -> source file, from the line tables and the compiler's objects.
std::map<std::string, std::string> SymbolSources() {
  std::map<std::string, std::string> out;
  for (const std::string& line : Lines("nm -l '" TALLEX_ELF "' 2>/dev/null")) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || line.size() < 11) continue;
    out[line.substr(11, tab - 11)] = SourceOf(line.substr(tab + 1));
  }
  for (const std::string& line : Lines("gcc-nm -A " DOS_BUILD_DIR "/*/CMakeFiles/dos_*.dir/*.cpp.o 2>/dev/null")) {
    // "<object>:<address> <type> <name>" for a symbol the object defines.
    const size_t colon = line.find(".o:");
    const size_t type = line.rfind(' ', line.size() - 1);
    if (colon == std::string::npos || type == std::string::npos || type < 2 || line[type - 1] == 'U') continue;
    const std::string name = line.substr(type + 1);
    if (!out.count(name) || out[name].empty()) out[name] = SourceOf(line.substr(0, colon + 2));
  }
  return out;
}

// The source file under dos/ that defines a name local to its file: the one that names it.
std::string LocalSource(const std::string& name) {
  const auto files = Lines("cd '" TALLEX_SOURCE_DIR
                           "' && grep -rlw --include='*.cpp' --include='*.h' --include='*.S' "
                           "--exclude='*_test.cpp' --exclude-dir=host '" +
                           name + "' dos");
  return files.size() == 1 ? files[0] : "";
}

// ".text._ZN12_GLOBAL__N_14EmitEPKct" -> "_ZN12_GLOBAL__N_14EmitEPKct"; ".rodata.X.str1.1" -> "X".
std::string SymbolOfSection(const std::string& section) {
  const size_t dot = section.find('.', 1);
  if (dot == std::string::npos) return "";
  std::string name = section.substr(dot + 1);
  for (const char* suffix : {".str1.1", ".part.0", ".constprop.0", ".isra.0", ".cold"}) {
    const size_t at = name.find(suffix);
    if (at != std::string::npos) name.erase(at);
  }
  return name;
}

// "(anonymous namespace)::EnterNote" -> "EnterNote".
std::string ShortName(std::string demangled) {
  const std::string anonymous = "(anonymous namespace)::";
  if (demangled.rfind(anonymous, 0) == 0) demangled.erase(0, anonymous.size());
  std::string name = demangled.substr(0, demangled.find('('));
  const size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::string Folder(const std::string& source) {
  if (source.rfind("dos/", 0) != 0) return source;
  const size_t end = source.find('/', 4);
  return end == std::string::npos ? source : source.substr(0, end);
}

struct Bytes {
  long code = 0, rodata = 0, data = 0, bss = 0;
  long Total() const { return code + rodata + data + bss; }
  void Add(int kind, long n) { (kind == 0 ? code : kind == 1 ? rodata : kind == 2 ? data : bss) += n; }
};

void PrintTable(const char* title, const std::map<std::string, Bytes>& rows) {
  std::vector<std::pair<std::string, Bytes>> sorted(rows.begin(), rows.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second.Total() > b.second.Total(); });
  std::printf("\n%-38s %7s %7s %7s %7s %7s\n", title, "code", "rodata", "data", "bss", "total");
  Bytes sum;
  for (const auto& [name, b] : sorted) {
    std::printf("%-38s %7ld %7ld %7ld %7ld %7ld\n", name.c_str(), b.code, b.rodata, b.data, b.bss, b.Total());
    sum.code += b.code, sum.rodata += b.rodata, sum.data += b.data, sum.bss += b.bss;
  }
  std::printf("%-38s %7ld %7ld %7ld %7ld %7ld\n", "all", sum.code, sum.rodata, sum.data, sum.bss, sum.Total());
}

// The resident code, read-only data, data and BSS by folder, by file, and the code by function.
void PrintSizeMap(const LinkMap& map) {
  const long bounds[] = {0x100, Address(map, ".rodata"), Address(map, ".data"), Symbol(map, "ImageEnd"),
                         Symbol(map, "BssEnd")};
  const auto sources = SymbolSources();
  std::vector<LinkMap::InputSection> sections;
  for (const auto& s : map.InputSections())
    if (s.Size != 0) sections.push_back(s);
  std::stable_sort(sections.begin(), sections.end(),
                   [](const auto& a, const auto& b) { return a.Address < b.Address; });
  std::map<std::string, Bytes> byFolder, byFile;
  struct Function {
    std::string name, source;
    long bytes;
  };
  std::vector<Function> functions;
  for (size_t i = 0; i < sections.size(); ++i) {
    const auto& s = sections[i];
    int kind = -1;
    for (int k = 0; k < 4; ++k)
      if (s.Address >= bounds[k] && s.Address < bounds[k + 1]) kind = k;
    if (kind < 0) continue;
    // Up to the next section, so that fill and alignment count with the section before them;
    // strings merged into another section's count there.
    const long end = std::min<long>(i + 1 < sections.size() ? sections[i + 1].Address : bounds[4], bounds[kind + 1]);
    const long bytes = end - s.Address;
    if (bytes <= 0) continue;
    std::string source = SourceOf(s.Object);
    const std::string symbol = SymbolOfSection(s.Name);
    if (source.empty() && sources.count(symbol)) source = sources.at(symbol);
    const std::string whole = s.Name.substr(std::min(s.Name.size(), s.Name.find('.', 1) + 1));
    if (source.empty() && sources.count(whole)) source = sources.at(whole);
    if (source.empty() && !symbol.empty()) source = LocalSource(ShortName(LinkMap::Demangled(symbol)));
    if (source.empty()) source = s.Name == ".rodata.str1.1" ? "(strings merged by the linker)" : "(file not known)";
    byFolder[Folder(source)].Add(kind, bytes);
    byFile[source].Add(kind, bytes);
    if (kind == 0 && s.Object.find(".S.o") == std::string::npos)
      functions.push_back({LinkMap::Demangled(symbol), source, bytes});
  }
  // The assembly objects by their global symbols, each up to the next place in the map.
  const auto places = map.Places();
  for (size_t i = 0; i + 1 < places.size(); ++i) {
    const auto& p = places[i];
    if (p.Address < bounds[0] || p.Address >= bounds[1] || p.Name.find(' ') != std::string::npos) continue;
    const auto found = sources.find(p.Name);
    if (found == sources.end() || found->second.size() < 2 || found->second.substr(found->second.size() - 2) != ".S")
      continue;
    const long next = places[i + 1].Address;
    if (next > p.Address) functions.push_back({p.Name, found->second, std::min(next, bounds[1]) - p.Address});
  }
  PrintTable("resident bytes by folder", byFolder);
  PrintTable("resident bytes by file", byFile);
  std::stable_sort(functions.begin(), functions.end(),
                   [](const Function& a, const Function& b) { return a.bytes > b.bytes; });
  std::printf("\n%-60s %-32s %7s\n", "resident code by function", "file", "bytes");
  for (const Function& f : functions) {
    const std::string name = ShortName(f.name);
    std::printf("%-60s %-32s %7ld\n", name.c_str(), f.source.c_str(), f.bytes);
  }
}

}  // namespace

int main() {
  const LinkMap map("TALLEX");
  if (!map.Loaded()) {
    std::fprintf(stderr, "TALLEX.map not found\n");
    return 1;
  }
  const long paragraphs = Symbol(map, "ResidentParagraphs");
  const long heapStart = Symbol(map, "HeapParagraphs") * 16;
  const Part parts[] = {
      {"PSP", 0x100},
      // Each up to the next, so that the alignment between them is counted.
      {"code", Address(map, ".rodata") - 0x100},
      {"read-only data", Address(map, ".data") - Address(map, ".rodata")},
      {"data", Symbol(map, "ImageEnd") - Address(map, ".data")},
      {"BSS (and its alignment)", Symbol(map, "StackBottom") - Symbol(map, "ImageEnd")},
      {"stack", Symbol(map, "StackTop") - Symbol(map, "StackBottom")},
      {"to the heap's paragraph", heapStart - Symbol(map, "StackTop")},
      {"paragraph of the allocation pointer", 16},
      {"heap", (paragraphs - 1) * 16 - heapStart},
  };
  long sum = 0;
  std::printf("%-38s %7s\n", "resident part", "bytes");
  for (const Part& p : parts) {
    std::printf("%-38s %7ld\n", p.what, p.bytes);
    sum += p.bytes;
  }
  std::printf("%-38s %7ld  (%ld paragraphs)\n", "total", sum, paragraphs);
  if (sum != paragraphs * 16) std::printf("the parts do not add up to the resident block\n");
  std::printf("%-38s %7ld  (not resident)\n", "start-up part", Section(map, ".startup"));

  pcsim::Machine pc;
  const pcsim::RunResult run = pc.Run("TALLEX.COM");
  if (run.type != pcsim::ExitType::Resident) {
    std::printf("TALLEX did not stay resident on the emulated PC\n");
    return 1;
  }
  for (const pcsim::Mcb& m : pc.Mcbs()) {
    if (m.owner != run.psp) continue;
    const char* what = m.segment + 1 == run.psp ? "program" : "environment";
    std::printf("DOS memory block: %-20s %7u  (%u paragraphs)\n", what, m.size * 16u, unsigned(m.size));
  }
  PrintSizeMap(map);
  return 0;
}
