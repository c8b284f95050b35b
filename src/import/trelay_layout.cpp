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

// Each row's exception, by identity: its index in kExceptions plus one, or 0.
constexpr std::array<uint8_t, cat::kRowCount> kExceptionOf = [] {
  std::array<uint8_t, cat::kRowCount> of{};
  for (size_t i = 0; i < std::size(kExceptions); ++i) {
    uint8_t& e = of[static_cast<size_t>(kExceptions[i].row)];
    if (e != 0) throw "a row has two TRELAY exceptions";
    e = static_cast<uint8_t>(i + 1);
  }
  return of;
}();

constexpr const Exception* exception_of(Id id) {
  const uint8_t e = kExceptionOf[static_cast<size_t>(id)];
  return e == 0 ? nullptr : &kExceptions[e - 1];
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
// without regard to letter case (both names given in lower case): where one
// name is the beginning of the other, the shorter name's apostrophe meets
// the longer name's next character, and the shorter comes first when they
// are the same.
constexpr bool sorts_before(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  if (i < n) return a[i] < b[i];
  if (a.size() == b.size()) return false;
  if (a.size() < b.size()) return b[n] == '\'' || '\'' < b[n];
  return a[n] != '\'' && a[n] < '\'';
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

// A line's name as the exporter writes it, in lower case: the row's name,
// and the element number after a blank where the group numbers its lines.
struct Name {
  std::array<char, 48> chars{};
  size_t len = 0;
  constexpr std::string_view view() const { return {chars.data(), len}; }
};
constexpr Name name_of(const cat::GroupDef& g, const cat::LineDef& l, int k) {
  Name n;
  auto put = [&n](char c) {
    if (n.len == n.chars.size()) throw "a setting name is longer than its place";
    n.chars[n.len++] = fold(c);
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

// Every line in the exporter's order: its step, its name, and its group in
// layout order; the groups' keys in layout order.
struct Lines {
  std::array<Step, kStepCount> steps{};
  std::array<Name, kStepCount> names{};
  std::array<uint8_t, kStepCount> group{};
  std::array<std::string_view, kGroupCount> keys{};
};

constexpr Lines kLines = [] {
  Lines out;
  size_t nkeys = 0;
  for (const cat::GroupDef& g : kGroupDefs) {
    const std::string_view key = group_key(g.key);
    bool seen = false;
    for (size_t i = 0; i < nkeys; ++i) seen = seen || out.keys[i] == key;
    if (seen) continue;
    size_t at = nkeys++;
    for (; at > 0 && group_before(key, out.keys[at - 1]); --at) out.keys[at] = out.keys[at - 1];
    out.keys[at] = key;
  }
  size_t n = 0;
  for (size_t g = 0; g < kGroupDefs.size(); ++g) {
    const cat::GroupDef& d = kGroupDefs[g];
    size_t key = 0;
    while (out.keys[key] != group_key(d.key)) ++key;
    for (int k = 0; k < d.count; ++k) {
      for (size_t r = 0; r < d.lines.size(); ++r) {
        const cat::LineDef& l = d.lines[r];
        if (!has_line(l, k)) continue;
        Step& s = out.steps[n];
        s = {static_cast<uint8_t>(g), static_cast<uint8_t>(r), static_cast<int8_t>(k)};
        const Exception* x = exception_of(l.id);
        s.handling = handling_of(l, x);
        if (x != nullptr) {
          s.choice = x->choice;
          s.flags = x->flags;
        }
        out.names[n] = name_of(d, l, k);
        out.group[n++] = static_cast<uint8_t>(key);
      }
    }
  }
  return out;
}();

struct Order {
  std::array<Step, kStepCount> steps{};
  std::array<StepGroup, kGroupCount> groups{};
};

// Each group's lines sorted by name, by a stable merge sort: lines of one
// name stay in the exporter's order (element order).
constexpr Order kOrder = [] {
  Order out;
  // The lines of each group, in the exporter's order (plain arrays: few
  // steps for the compiler to take).
  uint16_t first[kGroupCount + 1] = {};
  for (size_t i = 0; i < kStepCount; ++i) ++first[kLines.group[i] + 1];
  for (size_t gi = 0; gi < kGroupCount; ++gi) first[gi + 1] += first[gi];
  uint16_t order[kStepCount] = {};
  uint16_t merged[kStepCount] = {};
  uint16_t at_of[kGroupCount] = {};
  for (size_t gi = 0; gi < kGroupCount; ++gi) at_of[gi] = first[gi];
  for (size_t i = 0; i < kStepCount; ++i) order[at_of[kLines.group[i]]++] = static_cast<uint16_t>(i);
  for (size_t gi = 0; gi < kGroupCount; ++gi) {
    const size_t lo_group = first[gi];
    const size_t n = first[gi + 1] - lo_group;
    uint16_t* const o = order + lo_group;
    for (size_t width = 1; width < n; width *= 2) {
      for (size_t lo = 0; lo < n; lo += 2 * width) {
        const size_t mid = lo + width < n ? lo + width : n;
        const size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
        size_t a = lo;
        size_t b = mid;
        for (size_t at = lo; at < hi; ++at) {
          const bool take_b = b < hi && (a == mid || sorts_before(kLines.names[o[b]].view(), kLines.names[o[a]].view()));
          merged[at] = take_b ? o[b++] : o[a++];
        }
      }
      for (size_t i = 0; i < n; ++i) o[i] = merged[i];
    }
    for (size_t i = 1; i < n; ++i) {
      const Step& s = kLines.steps[o[i]];
      const Exception* x = exception_of(kGroupDefs[s.group].lines[s.row].id);
      if (x != nullptr && x->before_previous) {
        const uint16_t e = o[i];
        o[i] = o[i - 1];
        o[i - 1] = e;
      }
    }
    out.groups[gi] = {static_cast<uint16_t>(lo_group), static_cast<uint16_t>(n)};
    for (size_t i = 0; i < n; ++i) out.steps[lo_group + i] = kLines.steps[o[i]];
  }
  return out;
}();

// Each choice table's texts as a value is matched on them: without their
// apostrophes, the empty ones left out.
struct ValueTexts {
  std::array<std::string_view, 4> texts{};
  size_t count = 0;
};
// Made on first use (a TRELAY reading), not at every start of the program.
const std::array<ValueTexts, kChoiceCount>& value_texts_of_tables() {
  static const auto texts = [] {
    std::array<ValueTexts, kChoiceCount> out{};
    for (size_t t = 0; t < kChoiceCount; ++t) {
      for (size_t i = 0; i < kChoices[t].texts.size(); ++i) {
        std::string_view v = kChoices[t].texts[i].text();
        if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') v = v.substr(1, v.size() - 2);
        if (!v.empty()) out[t].texts[out[t].count++] = v;
      }
    }
    return out;
  }();
  return texts;
}

}  // namespace

std::span<const std::string_view> value_texts(uint8_t table) {
  const ValueTexts& v = value_texts_of_tables()[table];
  return {v.texts.data(), v.count};
}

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
