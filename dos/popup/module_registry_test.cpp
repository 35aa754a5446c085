/*
 * Runs the registry functions against a simulated interrupt 16h and checks the links they leave in
 * fake memory. Queries go through IntCall, which offers them to the entries of hooks in order
 * until one answers, so a test describes a machine by choosing which modules exist, where they
 * hook and which query forms they know. AddOther registers other programs by hand, using
 * FirstModule itself to find the head it must link to. The hook list, OwnModule and IsRegistered
 * are globals, so SetUp puts them back before each test.
 */
#include "popup/module_registry.h"

#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/host/host_memory.h"
#include "platform/intcall.h"
#include "runtime/pstring.h"

// Interrupt 16h as a chain of hooks, newest first: our own responder and other resident
// modules' responders, each answering the registry query only while registered.
namespace {
// SecondFormOnly lets the first query pass by, while FirstFormWithoutAddress claims it but hands
// back no pointer. FirstModule goes on to the second form only in the latter case.
enum class Answers { Both, SecondFormOnly, FirstFormWithoutAddress };
struct Hook {
  bool own;
  FarPtr record;  // other modules: their record in the fake memory
  // For our own entry this stays false; IntCall looks at IsRegistered instead.
  bool registered;
  Answers answers;
};
std::vector<Hook> hooks;
// Lets a test prove that a call returned before asking interrupt 16h at all.
int queries;

void Answer(Regs* r, FarPtr record, bool secondForm) {
  if (secondForm) {
    r->ax = MODULE_ANSWER_SECOND;
    PokeFar(BiosCommArea, record);
  } else {
    r->ax = MODULE_ANSWER_FIRST;
    r->es = record.Segment;
    r->di = record.Offset;
  }
  // Both forms clear the head's Prev, so a new module has to write its own address there after the
  // query; a link stored earlier would be lost.
  PokeFar(FarAdd(record, offsetof(ModuleRecord, Prev)), NilPtr);
}
}  // namespace

void IntCall(uint8_t vector, const Regs* in, Regs* out) {
  ASSERT_EQ(vector, 0x16);
  Regs r = *in;
  ++queries;
  if (r.ax == MODULE_QUERY_FIRST) {
    // ES:DI must go in as zero, because a responder that leaves the registers alone is recognised
    // by zero coming back.
    EXPECT_TRUE(r.es == 0 && r.di == 0);
  }
  for (const Hook& h : hooks) {
    bool first = r.ax == MODULE_QUERY_FIRST, second = r.ax == MODULE_QUERY_SECOND;
    if (!first && !second) break;
    if (h.own) {
      // Passing on rather than stopping lets the query reach older modules while we are
      // unregistered, which is how RegisterModule finds the head it links in front of.
      if (!IsRegistered) continue;
      Answer(&r, NearToFar(&OwnModule), second);
      break;
    }
    if (!h.registered) continue;
    // If nobody further down answers, AX keeps F0F0h and FirstModule reports nil without trying
    // the second form.
    if (first && h.answers == Answers::SecondFormOnly) continue;
    if (first && h.answers == Answers::FirstFormWithoutAddress) {
      r.ax = MODULE_ANSWER_FIRST;  // an older responder that leaves ES:DI alone
      break;
    }
    if (second && h.answers == Answers::FirstFormWithoutAddress) continue;
    Answer(&r, h.record, second);
    break;
  }
  *out = r;  // past the last hook the BIOS leaves an unknown function's AX as it was
}

namespace {
constexpr PLiteral OwnName{"TALLEX"};
// Nonzero, so that a FirstModule which clears the dword and fails to put it back is noticed.
constexpr uint32_t CommSentinel = 0xC0FFEE42;

struct Other {
  FarPtr record;
  std::string name;
};

class ModuleRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHostMemory();
    memset(&OwnModule, 0, sizeof OwnModule);
    IsRegistered = false;
    hooks = {{true, NilPtr, false, Answers::Both}};
    PokeD(BiosCommArea, CommSentinel);
  }
  // Another resident module, registered the ordinary way on top of the chain as it stands.
  // Loaded `afterUs` it hooks interrupt 16h in front of our own hook.
  Other AddOther(const std::string& name, bool afterUs = false, Answers answers = Answers::Both) {
    // Each module gets 100h paragraphs of its own: the first record lies at 2000h:0100h, the
    // second at 2100h:0100h. A test that calls SetUp again keeps counting from where it was.
    uint16_t seg = uint16_t(0x2000 + 0x100 * others_++);
    FarPtr record = MakeFar(seg, 0x0100), text = MakeFar(seg, 0x0200);
    PokeB(text, uint8_t(name.size()));
    for (size_t i = 0; i < name.size(); ++i) PokeB(FarAdd(text, uint16_t(1 + i)), uint8_t(name[i]));
    // Asked before the new hook goes in below, so the answer is the old head and not the record
    // being built.
    FarPtr head = FirstModule();
    if (!IsNil(head)) PokeFar(FarAdd(head, offsetof(ModuleRecord, Prev)), record);
    PokeFar(FarAdd(record, offsetof(ModuleRecord, Name)), text);
    PokeW(FarAdd(record, offsetof(ModuleRecord, FixedWord)), ModuleFixedWordValue);
    PokeFar(FarAdd(record, offsetof(ModuleRecord, Next)), head);
    PokeFar(FarAdd(record, offsetof(ModuleRecord, Prev)), NilPtr);
    Hook h{false, record, true, answers};
    // The search relies on the own entry that SetUp puts in. An older module's hook goes directly
    // behind it, ahead of those added earlier there, which keeps the list newest first.
    auto own = hooks.begin();
    while (!own->own) ++own;
    hooks.insert(afterUs ? hooks.begin() : own + 1, h);
    return {record, name};
  }
  static FarPtr NextOf(FarPtr r) { return PeekFar(FarAdd(r, offsetof(ModuleRecord, Next))); }
  static FarPtr PrevOf(FarPtr r) { return PeekFar(FarAdd(r, offsetof(ModuleRecord, Prev))); }
  static FarPtr Own() { return NearToFar(&OwnModule); }
  static FarPtr Find(const std::string& name) {
    // The length-prefixed form FindModule compares, length byte first; the buffer holds at most
    // 255 characters.
    uint8_t b[256] = {uint8_t(name.size())};
    memcpy(b + 1, name.data(), name.size());
    return FindModule(b);
  }
  void Register() { RegisterModule(NearToFar(&OwnName), NilPtr); }
  int others_ = 0;
};

TEST_F(ModuleRegistry, FirstModuleOnAnEmptyChainAndFirstRegistration) {
  EXPECT_TRUE(IsNil(FirstModule()));
  Register();
  EXPECT_TRUE(IsRegistered);
  EXPECT_EQ(OwnModule.Name, NearToFar(&OwnName));
  EXPECT_EQ(OwnModule.FixedWord, 0x0400);
  EXPECT_EQ(OwnModule.ServiceEntry, NearToFar(&DefaultServiceEntry));
  EXPECT_EQ(DefaultServiceEntry, 0xCF);
  EXPECT_TRUE(IsNil(OwnModule.Next));
  EXPECT_TRUE(IsNil(OwnModule.Prev));
  EXPECT_EQ(FirstModule(), Own());
  EXPECT_EQ(Find("TALLEX"), Own());
  EXPECT_EQ(PeekD(BiosCommArea), CommSentinel);
}

TEST_F(ModuleRegistry, NotRegisteredWeDoNotFindOurselves) {
  // The name is already in place, so it is the cleared IsRegistered that keeps our record from
  // being found.
  OwnModule.Name = NearToFar(&OwnName);
  Other a = AddOther("ALPHA");
  EXPECT_EQ(FirstModule(), a.record);
  EXPECT_TRUE(IsNil(Find("TALLEX")));
}

TEST_F(ModuleRegistry, RegisteringOnTopOfTwoOlderModules) {
  Other a = AddOther("ALPHA");
  Other b = AddOther("BETA");
  FarPtr entry = MakeFar(0x0BAD, 0x0777);
  RegisterModule(NearToFar(&OwnName), entry);
  EXPECT_EQ(OwnModule.ServiceEntry, entry);
  EXPECT_EQ(OwnModule.Next, b.record);
  EXPECT_EQ(PrevOf(b.record), Own());
  EXPECT_EQ(Find("ALPHA"), a.record);
  EXPECT_EQ(Find("BETA"), b.record);
  EXPECT_TRUE(IsNil(Find("GAMMA")));

  UnregisterModule();
  EXPECT_FALSE(IsRegistered);
  // We were the newest, so the older neighbour inherits our nil Prev and becomes the head.
  EXPECT_TRUE(IsNil(PrevOf(b.record)));
  EXPECT_EQ(NextOf(b.record), a.record);
  EXPECT_EQ(FirstModule(), b.record);  // our hook now passes the query on
}

TEST_F(ModuleRegistry, UnregisteringTheMiddleOfThreeLinksTheNeighbours) {
  Other a = AddOther("ALPHA");
  Register();
  Other c = AddOther("GAMMA", /*afterUs=*/true);
  // GAMMA found us through the query and wrote our Prev, so the chain now reads GAMMA, TALLEX,
  // ALPHA.
  ASSERT_EQ(OwnModule.Prev, c.record);
  ASSERT_EQ(NextOf(c.record), Own());
  EXPECT_EQ(Find("ALPHA"), a.record);

  UnregisterModule();
  EXPECT_EQ(NextOf(c.record), a.record);
  EXPECT_EQ(PrevOf(a.record), c.record);
  EXPECT_EQ(Find("ALPHA"), a.record);
  EXPECT_TRUE(IsNil(Find("TALLEX")));
}

TEST_F(ModuleRegistry, RepeatedCallsDoNothing) {
  Other a = AddOther("ALPHA");
  UnregisterModule();
  EXPECT_TRUE(IsNil(PrevOf(a.record)));
  Register();
  ModuleRecord first = OwnModule;
  queries = 0;
  RegisterModule(MakeFar(2, 1), MakeFar(4, 3));
  EXPECT_EQ(queries, 0);
  EXPECT_EQ(memcmp(&first, &OwnModule, sizeof first), 0);
  UnregisterModule();
  PokeFar(FarAdd(a.record, offsetof(ModuleRecord, Prev)), MakeFar(6, 5));  // as if someone newer came
  // OwnModule.Next still points at ALPHA, so without the early return this call would overwrite
  // the link just planted.
  UnregisterModule();
  EXPECT_EQ(PrevOf(a.record), (MakeFar(6, 5)));
}

TEST_F(ModuleRegistry, NamesMatchExactly) {
  // Near misses: other case at equal length, one byte too long, one too short. The last two
  // already fail on the length byte, 7 and 5 against 6.
  AddOther("tallex");
  AddOther("TALLEX2");
  AddOther("TALLE");
  const uint8_t* name = OwnName.Bytes();
  EXPECT_FALSE(ModuleInstalled(name));
  Other exact = AddOther("TALLEX");
  EXPECT_TRUE(ModuleInstalled(name));
  EXPECT_EQ(FindModule(name), exact.record);
  AddOther("");
  EXPECT_TRUE(ModuleInstalled(reinterpret_cast<const uint8_t*>("")));
}

TEST_F(ModuleRegistry, QueryFormsAndTheCommunicationArea) {
  const struct {
    Answers answers;
    bool found;
  } cases[] = {{Answers::Both, true}, {Answers::SecondFormOnly, false}, {Answers::FirstFormWithoutAddress, false}};
  for (const auto& c : cases) {
    SetUp();
    Other a = AddOther("ALPHA", false, c.answers);
    EXPECT_EQ(FirstModule(), c.found ? a.record : NilPtr) << int(c.answers);
    EXPECT_EQ(PeekD(BiosCommArea), CommSentinel);
  }
  // An old-style responder in front of a full one: the first form comes back without an
  // address, and the second form is answered by the full one through 0040:00F0.
  SetUp();
  Other full = AddOther("FULL");
  AddOther("OLD", true, Answers::FirstFormWithoutAddress);
  EXPECT_EQ(FirstModule(), full.record);
  EXPECT_EQ(PeekD(BiosCommArea), CommSentinel);
}
}  // namespace
