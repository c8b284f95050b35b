// The TRELAY reading order, worked out from the catalogue when the program
// is compiled, and its exceptions; see trelay_layout.h.
#include "import/trelay_layout.h"

#include <iterator>

#include "catalogue/catalogue.h"
#include "catalogue/definitions.h"
#include "codecs/numfmt.h"
#include "import/trelay_exceptions.h"

namespace setxfer::trelay {
namespace {

using cat::Id;
using cat::kGroupDefs;

// ---- The exceptions ---------------------------------------------------------

// Choice tables, in the order of ChoiceIndex.
constexpr ChoiceTable kChoices[] = {
    {Match::FirstContained, {{{"'ENABLED'", 1}}}, 0},
    {Match::Exact, {{{"'ENABLED'", 1}}}, 0},
    {Match::EachContained, {{{"'ENABLED'", 1}, {"'DISABLED'", 0}}}, 0},
    {Match::FirstContained, {{{"'DFT'", 1}}}, 0},
    {Match::FirstContained, {{{"'5'", 1}}}, 0},
    {Match::FirstContained, {{{"'60'", 1}}}, 0},
    {Match::FirstContained, {{{"'ABC'", 1}}}, 0},
    {Match::FirstContained, {{{"'DELTA-AC'", 2}, {"'DELTA-AB'", 1}}}, 0},
    {Match::FirstContained, {{{"'Line-Ground to Line-Line'", 2}, {"'Line to Ground'", 1}}}, 0},
    {Match::Exact, {{{"'PHASE C'", 2}, {"'PHASE CA'", 2}, {"'PHASE B'", 1}, {"'PHASE BC'", 1}}}, 0},
    {Match::Exact, {{{"'REACTIVE'", 1}}}, 0},
    {Match::Exact, {{{"'UNDERPOWER'", 1}}}, 0},
    {Match::Exact, {{{"'VOLTAGE RESTRAINT'", 3}, {"'VOLTAGE CONTROL'", 2}}}, 1},
    {Match::Exact, {{{"'PHSOvV POSITIVE SEQUENCE VOLTAGE'", 1}}}, 0},
    {Match::Exact, {{{"'VX'", 1}}}, 0},
    {Match::FirstContained, {{{"'IN'", 1}}}, 0},
    {Match::FirstContained, {{{"'VX'", 2}, {"'VN'", 1}}}, 0},
    {Match::FirstContained, {{{"'I^2T'", 1}}}, 0},
    {Match::FirstContained, {{{"'KA^2'", 1}}}, 0},
    {Match::FirstContained, {{{"'DROPOUT TIMER'", 1}}}, 0},
};
static_assert(std::size(kChoices) == kChoiceCount);

constexpr Exception kExceptions[] = {
    // 21. The form test follows the three CIRCLE DIAMETER lines.
    marked(Id::PhsDistCircleDiameter3, kFormTestAfter),
    flag(Id::PhsDistLoadEncrBlinder), flag(Id::PhsDistLoadEncrBlinder3), flag(Id::PhsDistOutOfStepBlockEna),
    flag(Id::PhsDistOutOfStepDelayEna3), flag(Id::PhsDistOvercurrentSupervisionEna),
    flag(Id::PhsDistOvercurrentSupervisionEna3),
    // 25D, 25S. Of the two 25S phase rows the first is read, with the texts of both.
    flag(Id::DeadV1DeadVx), flag(Id::DeadV1HotVx), flag(Id::HotV1DeadVx),
    choice(Id::K25sSyncCheckPhase, kSyncPhase), flag(Id::SynChkDeltaFEna), flag(Id::SynChkDeltaVoltageEna),
    // 27TN: the block enables; the two INPUTS lines may stand in either
    // order, and each zone check takes the one of its own element; the
    // pickups stand element 2 first.
    tn_enable(Id::TharuForwardUnderPowerBlockEna2), tn_enable(Id::TharuForwardUnderPowerBlockEna),
    tn_enable(Id::TharuHighLowBandForwardPowerBlockEna2), tn_enable(Id::TharuHighLowBandForwardPowerBlockEna),
    tn_enable(Id::TharuLagPowerFactorBlockEna2), tn_enable(Id::TharuLagPowerFactorBlockEna),
    tn_enable(Id::TharuLagUnderVarBlockEna2), tn_enable(Id::TharuLagUnderVarBlockEna),
    tn_enable(Id::TharuLeadPowerFactorBlockEna2), tn_enable(Id::TharuLeadPowerFactorBlockEna),
    tn_enable(Id::TharuLeadUnderVarBlockEna2), tn_enable(Id::TharuLeadUnderVarBlockEna),
    tn_enable(Id::TharuPositiveSequenceVoltageBlockEna2), tn_enable(Id::TharuPositiveSequenceVoltageBlockEna),
    tn_enable(Id::TharuReverseUnderPowerBlockEna2), tn_enable(Id::TharuReverseUnderPowerBlockEna),
    marked(Id::TharuInputs2, kAnyOrderWithNext),
    marked(Id::TharuZoneCheck1, kByElement), marked(Id::TharuZoneCheck2, kByElement),
    Exception{Id::TharuPickup2, Handling::Skip, false, 0, 0, true},
    // 32.
    choice(Id::DirPwrDirectionalPowerSensing, kReactive), choice(Id::DirPwrOverpowerUnderpower, kUnderpower),
    exact_flag(Id::DirPwrTargetLed),
    // 40. The VC outputs and the zone-checked inputs word are also stored
    // where the catalogue keeps their copies (8 and 6); a VC1 or VC2 line sets
    // the enable of the VC inputs word kept before it.
    marked(Id::LosfVcOutputs1, kCopy), marked(Id::LosfVcOutputs2, kCopy),
    marked(Id::LosfZoneCheck1, kCopy), marked(Id::LosfZoneCheck2, kCopy),
    as(Id::Vc1, Handling::VcEnable, kExactFlag), as(Id::Vc2, Handling::VcEnable, kExactFlag),
    // 50BF, 51V.
    exact_flag(Id::BrkFailNeutralCurrentEna), exact_flag(Id::BrkFailPhaseCurrentEna),
    choice(Id::InvTimePhsovVoltagecontrolRestraint, kVoltageMode),
    // 59: the voltage-selection lines (named " 1", " 2", " 3") set bit n - 1
    // of the mask the three elements share.
    as(Id::K59VoltageSelection, Handling::MaskBit, kPositiveSequence),
    // 59D, 59N, 60FL, 64S, 67NDT, 67NIT, 78, BM.
    choice(Id::LineSideVoltage, kVx), exact_flag(Id::Neuovv20HzInjectionMode),
    exact_flag(Id::K3PhaseFuseLossDetection), flag(Id::LfinjUnderVoltageInhibit),
    flag(Id::ResdirOvDirectionalElement),
    choice(Id::RdovInvTimeDirectionalElement, kEnabledThenDisabled), choice(Id::RdovInvTimeOperatingCurrent, kIn),
    choice(Id::RdovInvTimePolarizingQuantity, kPolarizing),
    choice(Id::MhochrTripOnMhoExit, kEnabledThenDisabled),
    choice(Id::BrkmnTimingMethodSelectI2t, kI2t), choice(Id::BrkmnTimingMethodSelectKa2, kKa2),
    // XPRL: each DROPOUT OR RESET TIMER line sets its gate's bit of the
    // timer-mode mask the six gates share; three rows are read only from
    // form E texts.
    flag(Id::XprlBlockViaCommPort), flag(Id::XprlInitiateViaCommPort),
    as(Id::XprlDropoutOrResetTimer, Handling::MaskBit, kDropoutTimer).with(kFormEOnly),
    marked(Id::XprlDropoutOrResetdelay, kFormEOnly), marked(Id::XprlNewGateConfig, kFormEOnly),
    // System setup. RELAYType, a bookkeeping byte the own layout derives, is
    // stored here.
    choice(Id::K50dtSplitPhaseDifferential, kEnabledThenDisabled), choice(Id::K5927MagnitudeSelect, kDft),
    choice(Id::Ct2ndRating, kCt5), choice(Id::DeltaY, kDeltaY), choice(Id::Frequency, kHz60),
    choice(Id::PhaseRotation, kAbc), choice(Id::VtConfiguration, kVtConfig), as(Id::Relaytype, Handling::RelayType),
};

constexpr const Exception* exception_of(Id id) {
  for (const Exception& e : kExceptions) {
    if (e.row == id) return &e;
  }
  return nullptr;
}

// ---- The order --------------------------------------------------------------

// The group a key's lines stand in: 24IT's with 24DT's.
constexpr std::string_view group_key(std::string_view key) { return key == "24IT" ? "24DT" : key; }

// Group order: key text, then XPRL, SS and TCM.
constexpr int group_rank(std::string_view key) {
  return key == "XPRL" ? 1 : key == "SS" ? 2 : key == "TCM" ? 3 : 0;
}
constexpr bool group_before(std::string_view a, std::string_view b) {
  const int ra = group_rank(a);
  const int rb = group_rank(b);
  return ra != rb ? ra < rb : a < b;
}

constexpr char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The names as they stand in the line, up to the closing apostrophe,
// without regard to letter case: where one name is the beginning of the
// other, the shorter name's apostrophe meets the longer name's next
// character, and the shorter comes first when they are the same.
constexpr bool sorts_before(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
  }
  if (a.size() == b.size()) return false;
  if (a.size() < b.size()) return fold(b[n]) == '\'' || '\'' < fold(b[n]);
  return fold(a[n]) != '\'' && fold(a[n]) < '\'';
}

// Whether the layout has a line for row l of group g, element k: every row
// the exporter writes for that element but the second of the two 25S phase
// rows, whose setting the first row reads.
constexpr bool has_line(const cat::LineDef& l, int k) {
  if (l.alternative < 0) return false;
  if (l.cond == cat::Cond::First) return k == 0;
  if (l.cond == cat::Cond::Later) return k != 0;
  return true;
}

constexpr size_t kStepCount = [] {
  size_t n = 0;
  for (const cat::GroupDef& g : kGroupDefs) {
    for (int k = 0; k < g.count; ++k) {
      for (const cat::LineDef& l : g.lines) n += has_line(l, k) ? 1 : 0;
    }
  }
  return n;
}();

constexpr size_t kGroupCount = [] {
  size_t n = 0;
  for (size_t i = 0; i < kGroupDefs.size(); ++i) {
    bool seen = false;
    for (size_t j = 0; j < i; ++j) seen = seen || group_key(kGroupDefs[j].key) == group_key(kGroupDefs[i].key);
    n += seen ? 0 : 1;
  }
  return n;
}();

// A line's name as the exporter writes it: the row's name, and the element
// number after a blank where the group numbers its lines.
struct Name {
  std::array<char, 64> chars{};
  size_t len = 0;
  constexpr std::string_view view() const { return {chars.data(), len}; }
};
constexpr Name name_of(const cat::GroupDef& g, const cat::LineDef& l, int k) {
  Name n;
  auto put = [&n](char c) {
    if (n.len == n.chars.size()) throw "a setting name is longer than its place";
    n.chars[n.len++] = c;
  };
  for (char c : l.name()) put(c);
  if (cat::takes_element_number(g, l)) {
    put(' ');
    char digits[kMaxIntChars] = {};
    int v = cat::element_number(g, k);
    size_t d = 0;
    do {
      digits[d++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0);
    while (d > 0) put(digits[--d]);
  }
  return n;
}

struct Order {
  std::array<Step, kStepCount> steps{};
  std::array<StepGroup, kGroupCount> groups{};
};

constexpr Order kOrder = [] {
  Order out;
  // The groups' keys, in layout order.
  std::array<std::string_view, kGroupCount> keys{};
  size_t nkeys = 0;
  for (const cat::GroupDef& g : kGroupDefs) {
    const std::string_view key = group_key(g.key);
    bool seen = false;
    for (size_t i = 0; i < nkeys; ++i) seen = seen || keys[i] == key;
    if (seen) continue;
    size_t at = nkeys++;
    for (; at > 0 && group_before(key, keys[at - 1]); --at) keys[at] = keys[at - 1];
    keys[at] = key;
  }
  struct Entry {
    Step step;
    Name name;
  };
  size_t placed = 0;
  for (size_t gi = 0; gi < nkeys; ++gi) {
    // The group's lines in the exporter's order, sorted by name (a stable
    // sort: lines of one name stay in element order).
    std::array<Entry, 160> lines{};
    size_t n = 0;
    for (size_t g = 0; g < kGroupDefs.size(); ++g) {
      const cat::GroupDef& d = kGroupDefs[g];
      if (group_key(d.key) != keys[gi]) continue;
      for (int k = 0; k < d.count; ++k) {
        for (size_t r = 0; r < d.lines.size(); ++r) {
          const cat::LineDef& l = d.lines[r];
          if (!has_line(l, k)) continue;
          if (n == lines.size()) throw "a TRELAY group has more lines than its place";
          Entry e{{static_cast<uint8_t>(g), static_cast<uint8_t>(r), static_cast<int8_t>(k)}, name_of(d, l, k)};
          const Exception* x = exception_of(l.id);
          e.step.handling = handling_of(l, x);
          if (x != nullptr) {
            e.step.choice = x->choice;
            e.step.flags = x->flags;
          }
          size_t at = n++;
          for (; at > 0 && sorts_before(e.name.view(), lines[at - 1].name.view()); --at) lines[at] = lines[at - 1];
          lines[at] = e;
        }
      }
    }
    for (size_t i = 1; i < n; ++i) {
      const Exception* x = exception_of(kGroupDefs[lines[i].step.group].lines[lines[i].step.row].id);
      if (x != nullptr && x->before_previous) {
        const Entry e = lines[i];
        lines[i] = lines[i - 1];
        lines[i - 1] = e;
      }
    }
    out.groups[gi] = {static_cast<uint16_t>(placed), static_cast<uint16_t>(n)};
    for (size_t i = 0; i < n; ++i) out.steps[placed++] = lines[i].step;
  }
  return out;
}();

}  // namespace

std::span<const Step> steps() { return kOrder.steps; }
std::span<const StepGroup> step_groups() { return kOrder.groups; }
std::span<const ChoiceTable> choice_tables() { return kChoices; }

std::vector<std::string> expected_names(Form form, bool ext_sys) {
  std::vector<std::string> names;
  const auto groups = cat::export_groups();
  for (const Step& s : kOrder.steps) {
    const cat::Group& g = groups[s.group];
    const cat::Line& l = g.lines[s.row];
    const bool form_e_only = l.cond == cat::Cond::FormE || (s.flags & kFormEOnly) != 0;
    if ((form_e_only && form != Form::E) || (l.cond == cat::Cond::ExtSys && !ext_sys)) continue;
    std::string name(l.name());
    if (cat::takes_element_number(g, l)) name += " " + std::to_string(cat::element_number(g, s.k));
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace setxfer::trelay
